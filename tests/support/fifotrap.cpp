#include "support/fifotrap.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoTrap::FifoTrap(const QString &path, Waits side, std::chrono::milliseconds grace)
    : m_path(path)
{
    m_valid = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (m_valid)
        m_watcher = std::thread([this, side, grace] { watch(side, grace); });
}

FifoTrap::~FifoTrap()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
}

bool FifoTrap::waitForStop(std::unique_lock<std::mutex> &lock, std::chrono::milliseconds time)
{
    return m_stop.wait_for(lock, time, [this] { return m_stopping; });
}

void FifoTrap::watch(Waits side, std::chrono::milliseconds grace)
{
    const QByteArray name = QFile::encodeName(m_path);
    std::unique_lock lock(m_mutex);
    if (waitForStop(lock, grace))
        return;
    constexpr std::chrono::milliseconds kPoll(50);
    if (side == Waits::Reader) {
        // A writer's open that does not wait succeeds only while a reader has the FIFO
        // open; a reader that does not wait holds it for no more than a moment.
        do {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_caught = true;
                ::close(fd);
            }
        } while (!waitForStop(lock, kPoll));
        return;
    }
    // The waiting writer's open completes once a reader comes; whatever it writes then
    // shows it was there. The reader stays, so that the writer never meets a closed end.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    char chunk[4096];
    do {
        while (::read(fd, chunk, sizeof chunk) > 0)
            m_caught = true;
    } while (!waitForStop(lock, kPoll));
    ::close(fd);
}
