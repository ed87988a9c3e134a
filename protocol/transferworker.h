#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QThread;
class ReceiverSession;
class TransferQuestions;

// The transfer worker of a receiver session: downloads and uploads the whole
// memory and, in online mode, listens for the bytes the receiver sends of its
// own accord. It waits on its own thread for an order; the signals come from
// that thread, so connect them queued to anything on the interface thread.
class TransferWorker final : public QObject
{
    Q_OBJECT

public:
    enum class Order { None, Download, Upload, Online };

    explicit TransferWorker(ReceiverSession &rx, QObject *parent = nullptr);
    ~TransferWorker() override;
    Q_DISABLE_COPY_MOVE(TransferWorker)

    // Gives the worker an order; a transfer also clears the cancel flag.
    void start(Order order);
    // Ends online listening; the worker goes idle at its next step.
    void stopOnline();
    // True once the worker is idle (within the deadline).
    bool waitIdle(const QDeadlineTimer &deadline);

    Order state() const;
    bool isIdle() const { return m_idle.load(); }
    int progress() const { return m_progress.load(); }
    bool result() const { return m_result.load(); }
    // When the last announcement ("R" or "U") was heard, on QDeadlineTimer's
    // clock in nanoseconds; 0 before the first. Callable from any thread.
    qint64 announcedAtNSecs() const { return m_announcedAt.load(); }

    // The Cancel button of the progress window: the record in flight is
    // finished, and the transfer stops (or, during an upload, asks) before
    // the next one. Callable from any thread.
    void requestCancel();
    bool cancelRequested() const { return m_cancel.load(); }
    // Asked when Cancel is pressed during an upload; without one, Cancel stops.
    void setQuestions(TransferQuestions *questions) { m_questions = questions; }

    // The transfers on the calling thread (the worker runs the same).
    bool download();
    bool upload();
    // One step of the online listener: takes one received byte, if any.
    void listenOnce();

Q_SIGNALS:
    void progressChanged(int percent);
    void transferEnded(bool result);
    // An event is waiting ("R" or "U"): time for the online poll. Also sent
    // when the link went away while listening.
    void backToPolling();
    void relayStatesReceived(quint8 states);

private:
    void loop();
    void setProgress(int percent);
    void clearState(Order ifState);
    bool askStop();

    ReceiverSession &m_rx;
    std::atomic<TransferQuestions *> m_questions{nullptr};
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QWaitCondition m_idleChanged;
    Order m_state = Order::None;
    bool m_quit = false;
    std::atomic<bool> m_idle{true};
    std::atomic<int> m_progress{0};
    std::atomic<bool> m_result{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_announcedAt{0};
    std::unique_ptr<QThread> m_thread;
};
