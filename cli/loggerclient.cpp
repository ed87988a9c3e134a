/*
 * Gives the logger subcommands blocking calls over a LoggerConnection. Each call runs a local
 * QEventLoop until the signal it waits for arrives, so callers need no event loop of their own.
 * open comes first, then run and send, and close flushes the queued bytes before disconnecting.
 * replyTimeoutMs limits the connect, each request's reply, the flush and the wait for the socket
 * to close.
 */
#include "cli/loggerclient.h"

#include "loggertool/loggerrequest.h"

#include <QEventLoop>
#include <QTimer>

LoggerClient::LoggerClient(const QString &host, quint16 port, int replyTimeoutMs)
    : m_host(host)
    , m_port(port)
    , m_replyTimeoutMs(replyTimeoutMs)
{
    m_connection.setConnectTimeout(replyTimeoutMs);
}

bool LoggerClient::open(QString &error)
{
    QEventLoop loop;
    LoggerFailure failure = LoggerFailure::None;
    QObject::connect(&m_connection, &LoggerConnection::connected, &loop, &QEventLoop::quit);
    QObject::connect(&m_connection, &LoggerConnection::disconnected, &loop, [&](LoggerFailure why) {
        // A disconnect that carries no reason is counted as a failed connection, so the error
        // always names one.
        failure = why == LoggerFailure::None ? LoggerFailure::ConnectionFailed : why;
        loop.quit();
    });
    m_connection.connectToDevice(m_host, m_port);
    // If the connection finished within connectToDevice, quit was already called before exec,
    // where it would have no effect; the check skips the loop so it cannot hang.
    if (m_connection.state() != LoggerConnection::State::Connected)
        loop.exec();
    if (m_connection.isConnected())
        return true;
    error = loggerFailureText(failure == LoggerFailure::None ? LoggerFailure::ConnectionFailed : failure);
    return false;
}

bool LoggerClient::run(LoggerRequest &request, QString &error)
{
    request.setReplyTimeout(m_replyTimeoutMs);
    QEventLoop loop;
    QObject::connect(&request, &LoggerRequest::finished, &loop, &QEventLoop::quit);
    request.start();
    // Same guard: a request that finished inside start has no signal left to end the loop.
    if (request.isRunning())
        loop.exec();
    if (request.failure() == LoggerFailure::None)
        return true;
    error = request.failureText();
    return false;
}

bool LoggerClient::send(const QByteArray &frame)
{
    return m_connection.send(frame);
}

bool LoggerClient::close()
{
    // The flush runs while the connection is still up; disconnecting first would drop the queued
    // bytes.
    const bool sent = waitUntilSent();
    m_connection.disconnectFromDevice();
    // An already closed socket needs no wait; the result is still the flush result.
    if (m_connection.isSocketClosed())
        return sent;
    QEventLoop loop;
    QObject::connect(&m_connection, &LoggerConnection::socketClosed, &loop, &QEventLoop::quit);
    // The close wait is bounded by the reply timeout; whether the socket actually closed does not
    // change the result.
    QTimer::singleShot(m_replyTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return sent;
}

bool LoggerClient::waitUntilSent()
{
    if (m_connection.isConnected() && m_connection.bytesToWrite() > 0) {
        QEventLoop loop;
        QObject::connect(&m_connection, &LoggerConnection::bytesWritten, &loop, [&] {
            // bytesWritten can report part of the queue, so the loop ends only once nothing is
            // left to write.
            if (m_connection.bytesToWrite() == 0)
                loop.quit();
        });
        QObject::connect(&m_connection, &LoggerConnection::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(m_replyTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Bytes still queued when the connection ended, or when the deadline passed, never left.
    return m_connection.isConnected() && m_connection.bytesToWrite() == 0;
}
