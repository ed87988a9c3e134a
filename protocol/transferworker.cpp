/*
 * Runs receiver transfers and online listening on a thread of its own. The loop holds the mutex
 * and sleeps on m_changed until start gives an order. It drops the lock while it downloads,
 * uploads or waits for a received byte, then clears the order it ran unless another has replaced
 * it. start and stopOnline wake a listener blocked on the link through wakeWaiters. Progress,
 * result and announcement time come back through atomics and through signals sent from the worker
 * thread, and the destructor sets m_quit, cancels the link and joins the thread.
 */
#include "protocol/transferworker.h"

#include "link/receiverlink.h"
#include "protocol/memorydownload.h"
#include "protocol/memoryupload.h"
#include "protocol/transferquestions.h"
#include "protocol/receiversession.h"

#include <QMutexLocker>
#include <QThread>

namespace {

constexpr int kCancelQuestion = 98;

} // namespace

TransferWorker::TransferWorker(ReceiverSession &rx, QObject *parent)
    : QObject(parent)
    , m_rx(rx)
{
    // The thread starts at once; with no order, its loop marks itself idle and sleeps until start
    // is called.
    m_thread.reset(QThread::create([this] { loop(); }));
    m_thread->setObjectName(QStringLiteral("TransferWorker"));
    m_thread->start();
}

TransferWorker::~TransferWorker()
{
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        m_state = Order::None;
        m_changed.wakeAll();
    }
    // The session is ending: a transfer in progress stops without asking, and
    // the link's own cancel cuts the record in flight, which is never sent again.
    m_questions = nullptr;
    m_cancel = true;
    ReceiverLink &link = m_rx.link();
    const bool linkCancelled = link.cancel;
    link.cancel = true;
    m_thread->wait();
    // The link's flag is restored only after the join, so once the worker is gone the link keeps
    // the cancel state it had before.
    link.cancel = linkCancelled;
}

TransferWorker::Order TransferWorker::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void TransferWorker::start(Order order)
{
    {
        QMutexLocker lock(&m_mutex);
        // Only a transfer clears the flag, so a Cancel left over from the last transfer cannot
        // stop the new one; an Online order leaves the flag as it is.
        if (order == Order::Download || order == Order::Upload)
            m_cancel = false;
        m_state = order;
        // Marked busy here, under the lock, so a waitIdle called right after start cannot see the
        // old idle state before the loop has taken the order.
        m_idle = false;
        m_changed.wakeAll();
    }
    // A listener waiting for input takes the new order at once.
    m_rx.link().wakeWaiters();
}

void TransferWorker::stopOnline()
{
    {
        QMutexLocker lock(&m_mutex);
        // Only online listening is ended; a download or upload in progress keeps its order.
        if (m_state == Order::Online)
            m_state = Order::None;
    }
    // Wakes the loop if it is blocked in waitForInput, so it sees the cleared order and goes idle.
    m_rx.link().wakeWaiters();
}

bool TransferWorker::waitIdle(const QDeadlineTimer &deadline)
{
    QMutexLocker lock(&m_mutex);
    // Both conditions must hold: no order waiting and the loop no longer working. On timeout the
    // answer reflects the state at that moment.
    while (!(m_idle && m_state == Order::None)) {
        if (!m_idleChanged.wait(&m_mutex, deadline))
            return m_idle && m_state == Order::None;
    }
    return true;
}

void TransferWorker::clearState(Order ifState)
{
    QMutexLocker lock(&m_mutex);
    // Conditional, so an order given while the step ran, such as a Download started during
    // listening, is not erased when the Online step ends.
    if (m_state == ifState)
        m_state = Order::None;
}

void TransferWorker::requestCancel()
{
    // Only the worker's own flag: the record in flight finishes with its echo,
    // and the transfer looks at the flag before the next record.
    m_cancel = true;
}

bool TransferWorker::askStop()
{
    TransferQuestions *questions = m_questions.load();
    const bool stop = !questions || questions->askCancel(UserMessage::fromEntry(kCancelQuestion));
    // Answering No clears the flag, so the upload goes on until Cancel is pressed again.
    if (!stop)
        m_cancel = false;
    return stop;
}

void TransferWorker::setProgress(int percent)
{
    // Emits only when the percent changes, so repeated reports of the same value queue no extra
    // signals to the interface thread.
    if (m_progress.exchange(percent) != percent)
        Q_EMIT progressChanged(percent);
}

bool TransferWorker::download()
{
    return MemoryDownload(m_rx, m_cancel, [this](int p) { setProgress(p); }).run();
}

bool TransferWorker::upload()
{
    return MemoryUpload(
               m_rx, [this] { return m_cancel.load(); }, [this] { return askStop(); }, [this](int p) { setProgress(p); })
        .run();
}

void TransferWorker::listenOnce()
{
    ReceiverLink &link = m_rx.link();
    quint8 b = 0;
    if (!link.takeUnsolicitedByte(b))
        return;
    // An announcement ends online listening: the order is cleared, keep-alive stops and the
    // interface is told to poll. After a 'U', the next 9 characters are read and discarded.
    if (b == 'R' || b == 'U') {
        m_announcedAt = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
        if (b == 'U') {
            QString ignored;
            link.readData(9, ignored);
        }
        clearState(Order::Online);
        link.stopKeepAlive();
        Q_EMIT backToPolling();
        return;
    }
    if (b == 'O') {
        // The relay byte follows at once; without it the "O" is dropped.
        quint8 relays = 0;
        if (link.waitForInput(QDeadlineTimer(link.charTimeoutMs())) && link.takeUnsolicitedByte(relays))
            Q_EMIT relayStatesReceived(relays);
    }
}

void TransferWorker::loop()
{
    QMutexLocker lock(&m_mutex);
    // The mutex is held except while a step runs, so start, stopOnline and state block only
    // briefly.
    while (!m_quit) {
        const Order order = m_state;
        if (order == Order::None) {
            m_idle = true;
            m_idleChanged.wakeAll();
            m_changed.wait(&m_mutex);
            continue;
        }
        m_idle = false;
        // Unlocked for the step, so state, start and clearState can be called while it runs.
        lock.unlock();
        if (order == Order::Download || order == Order::Upload) {
            const bool ok = order == Order::Download ? download() : upload();
            m_result = ok;
            clearState(order);
            Q_EMIT transferEnded(ok);
        } else if (!m_rx.link().isConnected()) {
            clearState(Order::Online);
            Q_EMIT backToPolling();
        } else if (m_rx.link().waitForInput(QDeadlineTimer(QDeadlineTimer::Forever)) && state() == Order::Online) {
            listenOnce();
        }
        lock.relock();
    }
    // Marked idle on the way out, so a waitIdle still waiting returns.
    m_idle = true;
    m_idleChanged.wakeAll();
}
