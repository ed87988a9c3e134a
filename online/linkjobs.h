#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Runs the blocking steps of online mode (open, reads, relay records, close)
// on a thread of their own, one at a time, so that the interface thread never
// waits for the receiver. Each job's completion runs back on the owner's thread.
class LinkJobs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkJobs)

public:
    explicit LinkJobs(QObject *parent = nullptr);
    // Waits for the job in progress; completions not yet run are dropped.
    ~LinkJobs() override;

    // job runs on the link thread, then done on the thread of this object.
    void run(std::function<void()> job, std::function<void()> done);
    bool busy() const { return m_running.load() > 0; }

private:
    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    std::atomic<int> m_running{0};
};
