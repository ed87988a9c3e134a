/*
 * Opens a pseudo-terminal pair and serves its master side from a worker thread that polls the
 * master and a wake descriptor, passing host bytes to a SimConnection and pumping replies back.
 * The receiver's output notifier signals the wake descriptor, so bytes queued outside receive() go
 * out without waiting for host input. Both vanish() and the destructor set a flag, signal and
 * join; after vanish the thread closes the terminal itself, while after a stop the destructor does
 * it.
 */
#include "sim/simptythread.h"

#include "sim/simpoll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

SimPtyThread::SimPtyThread(SimReceiver &receiver) : m_receiver(receiver)
{
    char name[256] = {};
    // On failure no thread starts, isOpen() stays false and errorString() carries the system error
    // text.
    if (::openpty(&m_masterFd, &m_slaveFd, name, nullptr, nullptr) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        m_masterFd = m_slaveFd = -1;
        return;
    }
    // Raw mode keeps the terminal layer from echoing or translating bytes such as CR.
    termios raw{};
    ::tcgetattr(m_slaveFd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slaveFd, TCSANOW, &raw);
    ::fcntl(m_masterFd, F_SETFL, ::fcntl(m_masterFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_masterFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slaveFd, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
    // The connection must exist before the thread starts, since run() dereferences it unchecked.
    m_connection = std::make_unique<SimConnection>(m_masterFd, m_receiver, false);
    m_open = true;
    m_receiver.setOutputNotifier([this] { m_wake.signal(); });
    m_thread = std::thread([this] { run(); });
}

SimPtyThread::~SimPtyThread()
{
    // The flag is set before the signal so the loop sees it as soon as poll returns.
    m_stop = true;
    m_wake.signal();
    if (m_thread.joinable())
        m_thread.join();
    // After vanish the descriptors are already -1, so nothing is closed twice.
    if (m_masterFd >= 0 || m_slaveFd >= 0)
        closeTerminal();
    // Cleared only after the join, so the captured this is never used by a running notifier.
    m_receiver.setOutputNotifier({});
}

void SimPtyThread::vanish()
{
    m_vanish = true;
    m_wake.signal();
    if (m_thread.joinable())
        m_thread.join();
}

void SimPtyThread::closeTerminal()
{
    m_open = false; // before the host can see the hang-up
    m_connection.reset();
    if (m_masterFd >= 0)
        ::close(m_masterFd);
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    m_masterFd = m_slaveFd = -1;
}

void SimPtyThread::run()
{
    pthread_setname_np(pthread_self(), "sim-pty");
    while (!m_stop && !m_vanish) {
        SimPoll poll;
        poll.add(m_wake.fd(), false);
        poll.add(m_masterFd, m_connection->wantsWrite());
        poll.wait(m_connection->nextDueNs(), m_receiver.clock());
        if (poll.readable(m_wake.fd()))
            m_wake.drain();
        if (m_stop || m_vanish)
            break;
        bool alive = true;
        if (poll.readable(m_masterFd))
            alive = m_connection->readHost();
        if (alive)
            alive = m_connection->pump();
        if (!alive || m_connection->shouldClose())
            break;
    }
    // A stopped loop leaves closing to the destructor; any other exit closes the terminal so the
    // host sees a hang-up.
    if (!m_stop)
        closeTerminal();
}
