#pragma once

#include "loggertool/loggerfailure.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class LoggerConnection;

// One exchange with the logger device that waits for replies: each request it
// sends has a deadline, a reply is taken the moment it arrives, and the end of
// the connection ends the exchange with a failure instead of leaving it waiting.
class LoggerRequest : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultReplyTimeout = 5000;

    explicit LoggerRequest(LoggerConnection &connection, QObject *parent = nullptr);
    ~LoggerRequest() override;
    Q_DISABLE_COPY_MOVE(LoggerRequest)

    void start();
    // Ends a running exchange without a message (the user closed the connection).
    void abandon();
    bool isRunning() const { return m_running; }
    LoggerFailure failure() const { return m_failure; }
    // The firmware block a verify failure names.
    int failedBlock() const { return m_failedBlock; }
    QString failureText() const { return loggerFailureText(m_failure, m_failedBlock); }
    // Requests sent that waited for their reply.
    int roundTrips() const { return m_roundTrips; }
    void setReplyTimeout(int ms) { m_deadline.setInterval(ms); }

Q_SIGNALS:
    void finished();

protected:
    virtual void begin() = 0;
    virtual void onFrame(const QByteArray &frame) = 0;
    // What a passed deadline means for this exchange.
    virtual LoggerFailure timeoutFailure() const { return LoggerFailure::Timeout; }

    // Sends a request and arms its deadline; finishes with a failure when the
    // connection is gone. Returns false then.
    bool request(const QByteArray &frame);
    // Sends a frame that has no reply.
    bool post(const QByteArray &frame);
    // Restarts the deadline without a new request (a long write still moving).
    void armDeadline();
    void succeed();
    void fail(LoggerFailure failure, int block = -1);
    LoggerConnection &connection() { return m_connection; }

private:
    void finish();

    LoggerConnection &m_connection;
    QTimer m_deadline;
    bool m_running = false;
    LoggerFailure m_failure = LoggerFailure::None;
    int m_failedBlock = -1;
    int m_roundTrips = 0;
    QMetaObject::Connection m_frames;
    QMetaObject::Connection m_ends;
};
