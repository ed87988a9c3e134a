#pragma once

#include "loggertool/loggerconnection.h"

#include <QString>

class LoggerRequest;

// The logger device for a command line run: waits for each step of the core's
// exchanges in a local event loop, every wait with a deadline.
class LoggerClient final
{
public:
    LoggerClient(const QString &host, quint16 port, int replyTimeoutMs);

    // Connects; the reason on failure.
    bool open(QString &error);
    // Runs an exchange to its end; its failure text when it failed.
    bool run(LoggerRequest &request, QString &error);
    // Queues a frame that has no reply.
    bool send(const QByteArray &frame);
    // Closes the connection once the queued frames went out; false when some
    // never did (the connection ended or the deadline passed first).
    bool close();
    LoggerConnection &connection() { return m_connection; }
    int replyTimeout() const { return m_replyTimeoutMs; }

private:
    bool waitUntilSent();

    QString m_host;
    quint16 m_port;
    int m_replyTimeoutMs;
    LoggerConnection m_connection;
};
