#include "link/ttyspeed.h"

// The kernel's termios2 interface takes any speed; glibc's termios.h clashes
// with it, so this file uses it alone.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace TtySpeed {

bool apply(int fd, int speed)
{
    if (speed <= 0)
        return false;
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = speed;
    tio.c_ospeed = speed;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

} // namespace TtySpeed
