/*
 * Serves a simulated receiver over TCP from one background thread. The constructor binds and
 * listens, then points the receiver's output notifier at the wake descriptor and starts run. The
 * public request methods only record a request under m_requestMutex and signal the wake
 * descriptor. run applies them through takeRequests on its own thread, so only that thread touches
 * the client connection. Each loop pass waits on the wake descriptor, the listener and the client,
 * then reads, pumps and closes as needed.
 */
#include "sim/simtcpserverthread.h"

#include "sim/simpoll.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

SimTcpServerThread::SimTcpServerThread(SimReceiver &receiver, const QHostAddress &address, quint16 port,
                                       SimTcpServer::Mode mode)
    : m_receiver(receiver), m_address(address), m_mode(mode)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    // On any failure m_error is set, m_listenFd stays -1 and no thread starts, so listening()
    // reports false.
    if (!ok) {
        m_error = QStringLiteral("only IPv4 addresses are served");
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(ip);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    // This reads back the port actually bound, which differs from the one asked for when port 0
    // lets the system choose.
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    m_port = ntohs(sa.sin_port);
    m_listenFd = fd;
    m_receiver.setOutputNotifier([this] { m_wake.signal(); });
    // The thread starts last, once the socket and the notifier it relies on are in place.
    m_thread = std::thread([this] { run(); });
}

SimTcpServerThread::~SimTcpServerThread()
{
    // The wake signal pulls run out of its poll so that it sees m_stop. The notifier is cleared
    // only when the constructor set it.
    m_stop = true;
    m_wake.signal();
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0) {
        m_receiver.setOutputNotifier({});
        ::close(m_listenFd);
    }
}

void SimTcpServerThread::dropClient()
{
    QMutexLocker lock(&m_requestMutex);
    m_dropRequested = true;
    m_wake.signal();
}

void SimTcpServerThread::injectDeviceFrame(const QByteArray &frame)
{
    QMutexLocker lock(&m_requestMutex);
    m_frames += frame;
    m_wake.signal();
}

void SimTcpServerThread::setDeviceFrameEvery(int n)
{
    QMutexLocker lock(&m_requestMutex);
    m_frameEvery = n;
    m_wake.signal();
}

void SimTcpServerThread::takeRequests()
{
    QMutexLocker lock(&m_requestMutex);
    if (m_dropRequested) {
        m_dropRequested = false;
        closeClient();
    }
    if (m_client) {
        m_client->setDeviceFrameEvery(m_frameEvery);
        if (!m_frames.isEmpty())
            m_client->queueDeviceFrame(m_frames);
    }
    // Frames are also discarded when no client is connected, so none wait for a later connection.
    m_frames.clear();
}

void SimTcpServerThread::acceptClient()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    closeClient(); // a converter serves one client; the newest wins
    m_client = std::make_unique<SimConnection>(fd, m_receiver, m_mode == SimTcpServer::Mode::Logger);
    m_client->resetLine();
    ++m_connections;
    QMutexLocker lock(&m_requestMutex);
    // The frame setting is read under the mutex because request methods on other threads write it.
    m_client->setDeviceFrameEvery(m_frameEvery);
}

void SimTcpServerThread::closeClient()
{
    if (!m_client)
        return;
    ::close(m_client->fd());
    m_client.reset();
}

void SimTcpServerThread::run()
{
    pthread_setname_np(pthread_self(), "sim-tcp");
    while (!m_stop) {
        SimPoll poll;
        poll.add(m_wake.fd(), false);
        poll.add(m_listenFd, false);
        if (m_client)
            poll.add(m_client->fd(), m_client->wantsWrite());
        // The client's next due time on the receiver's clock serves as the deadline; without a
        // client no deadline is passed.
        poll.wait(m_client ? m_client->nextDueNs() : std::nullopt, m_receiver.clock());
        if (poll.readable(m_wake.fd()))
            m_wake.drain();
        if (m_stop)
            break;
        // Requests are applied before accepting. A drop asked for earlier closes the old client,
        // not one accepted in this pass.
        takeRequests();
        if (poll.readable(m_listenFd))
            acceptClient();
        if (!m_client)
            continue;
        bool alive = true;
        // A hang-up also goes to readHost, whose result says whether the connection is still
        // alive.
        if (poll.readable(m_client->fd()) || poll.hungUp(m_client->fd()))
            alive = m_client->readHost();
        if (alive)
            alive = m_client->pump();
        if (!alive || m_client->shouldClose())
            closeClient();
    }
    closeClient();
}
