#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

// Where Paho keeps the messages it has not yet handed to the broker: one file
// per message in a folder of the service's state, each written whole through
// the one file writer, so that they survive a broker outage and a restart
// (even SIGKILL) of the service and are sent in order after it. A message
// that cannot be written (a full disk) is kept in memory instead and the
// problem is told; it is then lost only if the service ends before the broker
// took it.
class DiskQueue final
{
public:
    // problem: called on Paho's threads, with the file and the reason; empty
    // text once a write succeeded again after a failure.
    DiskQueue(const QString &dir, std::function<void(const QString &)> problem);
    ~DiskQueue();
    DiskQueue(const DiskQueue &) = delete;
    DiskQueue &operator=(const DiskQueue &) = delete;

    // The MQTTClient_persistence structure to hand to Paho's create.
    void *persistence() { return m_persistence; }
    QString dir() const { return m_dir; }
    // Files in the folder (a test's view of the queue).
    int storedCount() const;

private:
    struct Callbacks;
    QString path(const char *key) const;
    bool put(const char *key, const QByteArray &bytes);
    bool get(const char *key, QByteArray &bytes);
    void remove(const char *key);
    QStringList keys() const;
    void clear();

    QString m_dir;
    std::function<void(const QString &)> m_problem;
    void *m_persistence = nullptr;
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_inMemory; // what the disk did not take
    bool m_failing = false;
};
