#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A mosquitto broker of the test's own on a free loopback port, with its own
// configuration file (never the system's service). Stopped when destroyed.
class MosquittoBroker final
{
public:
    // extraConfig: lines added to the listener's configuration (TLS, passwords).
    explicit MosquittoBroker(const QStringList &extraConfig = {});
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    // Where mosquitto is; empty when it is not installed.
    static QString program();

    // Starts it (again, on the same port) and waits until it takes connections.
    // False and why in error() otherwise.
    bool start();
    // Ends it with SIGTERM, or at once with SIGKILL.
    void stop();
    void kill();

    quint16 port() const { return m_port; }
    QString url() const { return QStringLiteral("mqtt://127.0.0.1:%1").arg(m_port); }
    QString dir() const { return m_dir.path(); }
    QString error() const { return m_error; }
    QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QStringList m_extra;
};
