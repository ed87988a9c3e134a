#pragma once

#include "model/usermessage.h"
#include "online/eventlistfile.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The file of the history or of the battery list, written on a thread of its
// own so that neither the window nor a poll waits for the disk. One store runs
// at a time, 20 ms after it was asked for; of the contents handed over
// meanwhile only the newest is written. A store that fails leaves the old file whole and is reported once,
// until a store succeeds again; the next change tries again. A file whose load
// stopped early is kept under another name before it is first replaced, so
// that nothing that was not read is lost.
class ListStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListStore)

public:
    // How long the end of the program waits for the last store.
    static constexpr int kFinishMs = 10000;
    static constexpr int kCannotWrite = 80;

    explicit ListStore(const QString &path, QObject *parent = nullptr);
    // Waits up to kFinishMs for the stores handed over; nothing is reported.
    ~ListStore() override;

    QString path() const { return m_path; }

    // After a load: reports where it stopped (once for the same stop of the same
    // file) and names the copy the unread file is kept as before the next store.
    void loaded(const std::optional<EventListFile::Stop> &stop);
    // The name the unread file is kept under; empty when nothing needs keeping.
    QString keepName() const;

    // Hands the whole content of the file over; returns at once.
    void store(const QByteArray &bytes);
    // A store is waiting or being written.
    bool busy() const;
    // Nothing waits, nothing is being written and the last store succeeded:
    // the file holds what was last handed over.
    bool upToDate() const;
    // Waits until the stores handed over are written or the deadline passes,
    // then reports like collect(); a store still running then is reported as
    // not done. True when up to date.
    bool finish(QDeadlineTimer deadline);
    // Reports the stores that ended since the last call. Runs by itself through
    // the event loop; a caller without one calls it.
    void collect();

    // Test hook: runs on the store thread before each write, e.g. to hold it
    // as a slow disk would. Empty: none.
    static void setWriteGate(std::function<void()> gate);

Q_SIGNALS:
    // Something the user must be told: a store that failed, a file that could
    // not be read, a load that stopped early.
    void problem(const UserMessage &message);
    // The stores handed over are all done.
    void settled();

private:
    struct Shared;
    void startThread();
    void reportStop(const EventListFile::Stop &stop);

    const QString m_path;
    std::shared_ptr<Shared> m_shared;
    bool m_failing = false;
    std::optional<EventListFile::Stop> m_reportedStop;
};
