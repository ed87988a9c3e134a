/*
 * Runs one exchange over a shared LoggerConnection. start hooks the connection's frame and
 * disconnect signals and calls begin, and request sends a frame and arms the reply deadline. The
 * run ends through succeed or fail, which emit finished once.
 */
#include "loggertool/loggerrequest.h"

#include "loggertool/loggerconnection.h"

LoggerRequest::LoggerRequest(LoggerConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDefaultReplyTimeout);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(timeoutFailure()); });
}

LoggerRequest::~LoggerRequest()
{
    disconnect(m_frames);
    disconnect(m_ends);
}

void LoggerRequest::start()
{
    if (m_running)
        return;
    m_running = true;
    m_failure = LoggerFailure::None;
    m_failedBlock = -1;
    m_roundTrips = 0;
    // These connections last for one run; abandon drops them, so frames that arrive between runs
    // reach no handler.
    m_frames = connect(&m_connection, &LoggerConnection::frameReceived, this, [this](const QByteArray &frame) {
        if (m_running)
            onFrame(frame);
    });
    m_ends = connect(&m_connection, &LoggerConnection::disconnected, this, [this](LoggerFailure why) {
        // Whatever ended the connection, the awaited reply cannot come any more.
        if (m_running)
            fail(why == LoggerFailure::None ? LoggerFailure::ConnectionFailed : why);
    });
    if (!m_connection.isConnected()) {
        // fail runs before start returns, so finished() arrives during the start call.
        fail(LoggerFailure::NotConnected);
        return;
    }
    begin();
}

void LoggerRequest::abandon()
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline.stop();
    disconnect(m_frames);
    disconnect(m_ends);
}

bool LoggerRequest::request(const QByteArray &frame)
{
    if (!m_running)
        return false;
    if (!m_connection.send(frame)) {
        fail(LoggerFailure::ConnectionFailed);
        return false;
    }
    ++m_roundTrips;
    m_deadline.start();
    return true;
}

// Sends without arming the deadline or counting a round trip.
bool LoggerRequest::post(const QByteArray &frame)
{
    if (!m_running)
        return false;
    if (!m_connection.send(frame)) {
        fail(LoggerFailure::ConnectionFailed);
        return false;
    }
    return true;
}

void LoggerRequest::armDeadline()
{
    if (m_running)
        m_deadline.start();
}

void LoggerRequest::succeed()
{
    m_failure = LoggerFailure::None;
    finish();
}

void LoggerRequest::fail(LoggerFailure failure, int block)
{
    if (!m_running)
        return;
    m_failure = failure;
    m_failedBlock = block;
    finish();
}

void LoggerRequest::finish()
{
    if (!m_running)
        return;
    // abandon clears m_running before finished() is emitted, so a handler may start the request
    // again, and a later fail or succeed does nothing.
    abandon();
    Q_EMIT finished();
}
