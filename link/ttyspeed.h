#pragma once

// Sets input and output speed of a tty, also speeds that have no Bnnn constant.
namespace TtySpeed {

bool apply(int fd, int speed);

} // namespace TtySpeed
