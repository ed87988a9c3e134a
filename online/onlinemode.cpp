/*
 * Runs online mode as one task at a time, held in m_task: a start, a poll, a relay refresh or
 * send, or a leave. Each blocking link step runs through LinkJobs, and its completion, back on
 * this object's thread, takes the next step; done() returns to no task and starts what was asked
 * for meanwhile. Between tasks the transfer worker listens; an announcement from it arms the poll
 * timer, and each poll, refresh or send stops the worker first and resumes it after. Failed reads
 * are retried until online mode is left.
 */
#include "online/onlinemode.h"

#include "link/receiverlink.h"
#include "online/eventdecoding.h"
#include "online/linkjobs.h"
#include "protocol/receivercommands.h"
#include "protocol/receiversession.h"
#include "protocol/transferworker.h"

#include <QDeadlineTimer>

#include <memory>
#include <utility>

namespace {

// The listener stops at once when told; this only bounds a worker that hangs.
constexpr int kWorkerStopMs = 5000;

} // namespace

// One read job's outcome, filled on the link thread and read in readDone; openFailed ends online
// mode rather than counting as a failed read.
struct OnlineMode::ReadResult {
    bool openFailed = false;
    bool ok = false;
    QString hex;
};

OnlineMode::OnlineMode(ReceiverSession &rx, QObject *parent)
    : QObject(parent)
    , m_rx(rx)
    , m_jobs(std::make_unique<LinkJobs>())
{
    // Single-shot: each announcement or held poll starts it again with the delay it needs.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    m_pollTimer.setInterval(m_pollDelayMs);
    m_pauseTimer.setInterval(kPauseStepMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &OnlineMode::poll);
    connect(&m_pauseTimer, &QTimer::timeout, this, &OnlineMode::pauseTick);
}

OnlineMode::~OnlineMode()
{
    m_pollTimer.stop();
    m_pauseTimer.stop();
    for (const QMetaObject::Connection &c : std::as_const(m_workerConnections))
        disconnect(c);
    stopWorker();
    // A read in progress ends at once; then the link is closed here.
    if (m_jobs->busy()) {
        m_rx.link().cancel = true;
        m_cancelSet = true;
    }
    // Resetting waits for the job in progress and drops its completion, so the close and the
    // clearing of the cancel flag that the completion would have done happen here.
    m_jobs.reset();
    if (m_active || m_task != Task::None)
        m_rx.link().close();
    if (m_cancelSet)
        m_rx.link().cancel = false;
}

void OnlineMode::setPollDelay(int ms)
{
    m_pollDelayMs = qMax(0, ms);
    m_pollTimer.setInterval(m_pollDelayMs);
}

void OnlineMode::setPause(int steps, int stepMs)
{
    // At least one step, so that pauseTick never divides by zero.
    m_pauseSteps = qMax(1, steps);
    m_pauseTimer.setInterval(qMax(0, stepMs));
}

void OnlineMode::setCommandsEnabled(bool enabled)
{
    if (m_commandsDisabled == !enabled)
        return;
    m_commandsDisabled = !enabled;
    Q_EMIT linkCommandsEnabled(enabled);
}

void OnlineMode::reportMessages()
{
    if (!m_rx.messages().isEmpty())
        Q_EMIT messagesPending();
}

void OnlineMode::connectWorker()
{
    // Old connections go first, so a second start does not deliver each worker signal twice.
    for (const QMetaObject::Connection &c : std::as_const(m_workerConnections))
        disconnect(c);
    m_workerConnections.clear();
    TransferWorker *worker = m_rx.worker.get();
    if (!worker)
        return;
    // The worker signals from its own thread.
    m_workerConnections << connect(worker, &TransferWorker::backToPolling, this, &OnlineMode::announced,
                                   Qt::QueuedConnection);
    m_workerConnections << connect(worker, &TransferWorker::relayStatesReceived, this,
                                   &OnlineMode::relayStatesChanged, Qt::QueuedConnection);
}

void OnlineMode::stopWorker()
{
    if (TransferWorker *worker = m_rx.worker.get()) {
        worker->stopOnline();
        worker->waitIdle(QDeadlineTimer(kWorkerStopMs));
    }
}

void OnlineMode::resumeListening()
{
    if (TransferWorker *worker = m_rx.worker.get())
        worker->start(TransferWorker::Order::Online);
}

void OnlineMode::start()
{
    // Only from idle and inactive, with a worker; a call while a task runs or online mode is on
    // does nothing.
    if (m_active || m_task != Task::None || !m_rx.worker)
        return;
    m_task = Task::Start;
    setCommandsEnabled(false);
    connectWorker();
    auto ok = std::make_shared<bool>(false);
    m_jobs->run(
        [this, ok] {
            ReceiverLink &link = m_rx.link();
            *ok = (link.isConnected() || link.open()) && m_rx.verifyPassword();
        },
        [this, ok] {
            // A leave asked for meanwhile, or a failed open or password check, goes to
            // finishLeave, which reports startFailed because the task is still Start.
            if (m_leaveRequested || !*ok) {
                finishLeave();
                return;
            }
            // The first read must succeed before online mode becomes active.
            beginReads(Task::Start);
        });
}

void OnlineMode::announced()
{
    if (!m_active)
        return;
    // The listener stops itself after an announcement; a poll is due in 500 ms.
    if (m_task == Task::None) {
        m_pollTimer.start(m_pollDelayMs);
    } else if (m_task == Task::Refresh || m_task == Task::Send) {
        // Heard just before the relay work stopped the listener.
        m_pollDue = true;
        // The poll waits for the relay work; done() starts the timer with what is left of this
        // delay.
        m_pollDeadline = QDeadlineTimer(m_pollDelayMs);
    }
}

void OnlineMode::holdPoll()
{
    // The relay work needs the link now; the poll follows it, at its time or at once.
    if (!m_pollTimer.isActive())
        return;
    // Keeps the time left, e.g. 320 ms of 500; if the relay work takes 100 ms, done() starts the
    // poll timer with 220.
    m_pollDeadline = QDeadlineTimer(m_pollTimer.remainingTime());
    m_pollTimer.stop();
    m_pollDue = true;
}

void OnlineMode::resumeUnlessPollDue()
{
    // A due poll stops the listener again at once; the receiver keeps what it sends meanwhile.
    if (!m_pollDue)
        resumeListening();
}

void OnlineMode::pollNow()
{
    if (m_pollTimer.isActive()) {
        m_pollTimer.stop();
        poll();
    }
}

void OnlineMode::poll()
{
    if (!m_active || m_task != Task::None)
        return;
    m_rx.link().stopKeepAlive();
    setCommandsEnabled(false);
    beginReads(Task::Poll);
}

void OnlineMode::refreshRelays()
{
    // While another task runs the refresh is queued for done(); while leaving, or when inactive,
    // it is dropped.
    if (m_active && m_task != Task::None && m_task != Task::Leave) {
        m_pendingRefresh = true;
        return;
    }
    if (!m_active || m_task != Task::None)
        return;
    holdPoll();
    beginReads(Task::Refresh);
}

void OnlineMode::beginReads(Task task)
{
    m_task = task;
    m_failures = 0;
    stopWorker();
    readAttempt();
}

void OnlineMode::readAttempt()
{
    auto result = std::make_shared<ReadResult>();
    // Copied into the job on this thread; without a worker the link is not opened first and the
    // read goes straight out.
    const int address = m_rx.receiverType.eventAddress;
    const bool loggedIn = m_rx.worker != nullptr;
    m_jobs->run(
        [this, result, address, loggedIn] {
            ReceiverLink &link = m_rx.link();
            if (loggedIn && !link.isConnected() && !link.open()) {
                result->openFailed = true;
                return;
            }
            result->ok = m_rx.readBlock(QLatin1Char('7'), address, ReceiverCommands::kBlockBytes, result->hex);
        },
        [this, result] { readDone(*result); });
}

void OnlineMode::readDone(const ReadResult &result)
{
    // A leave asked for during the read wins over its result; a link that would not open ends
    // online mode at once.
    if (m_leaveRequested || result.openFailed) {
        finishLeave();
        return;
    }
    if (result.ok) {
        readSucceeded(result.hex);
        return;
    }
    // Early failures pause before the retry and are counted when the pause ends; later ones count
    // and retry at once.
    if (m_failures < kPausedReads) {
        m_pauseStep = 0;
        Q_EMIT pauseStarted(kWaitingForAnswer);
        m_pauseTimer.start();
        return;
    }
    ++m_failures;
    afterFailure();
}

void OnlineMode::pauseTick()
{
    ++m_pauseStep;
    // Percent done, e.g. with 10 steps: 10, 20 ... 100 on the last tick.
    Q_EMIT pauseProgress(m_pauseStep * 100 / m_pauseSteps);
    if (m_pauseStep < m_pauseSteps)
        return;
    m_pauseTimer.stop();
    Q_EMIT pauseEnded();
    ++m_failures;
    afterFailure();
}

void OnlineMode::afterFailure()
{
    // Retries until kReads failures; then online mode ends and the receiver is reported silent.
    if (m_failures < kReads) {
        readAttempt();
        return;
    }
    // Told once online mode is seen to have ended, so that nothing waits for the box.
    m_silent = true;
    finishLeave();
}

void OnlineMode::cancelPause()
{
    if (!m_pauseTimer.isActive())
        return;
    m_pauseTimer.stop();
    Q_EMIT pauseEnded();
    finishLeave();
}

void OnlineMode::readSucceeded(const QString &hex)
{
    const Task task = m_task;
    // A poll passes on the decoded event and its relay states; a start or refresh takes only the
    // relay states, and a block without them changes nothing.
    if (task == Task::Poll) {
        setCommandsEnabled(true);
        const TransmitterEvent event = decodeEvent(hex);
        Q_EMIT relayStatesChanged(event.relays);
        Q_EMIT eventPolled(event);
    } else if (const std::optional<int> states = RelayControl::statesFromEventBlock(hex)) {
        Q_EMIT relayStatesChanged(quint8(*states));
    }
    resumeUnlessPollDue();
    if (task == Task::Start) {
        m_active = true;
        setCommandsEnabled(true);
        Q_EMIT activeChanged(true);
    }
    done();
}

void OnlineMode::sendRelays(const RelayControl::Order &order)
{
    // As with a refresh; a newer order queued meanwhile replaces an older one.
    if (m_active && m_task != Task::None && m_task != Task::Leave) {
        m_pendingSend = order;
        return;
    }
    if (!m_active || m_task != Task::None)
        return;
    m_task = Task::Send;
    setCommandsEnabled(false);
    holdPoll();
    stopWorker();
    const QStringList records = order.records();
    auto openFailed = std::make_shared<bool>(false);
    auto dropped = std::make_shared<int>(0);
    const bool loggedIn = m_rx.worker != nullptr;
    m_jobs->run(
        [this, records, openFailed, dropped, loggedIn] {
            ReceiverLink &link = m_rx.link();
            if (loggedIn && !link.isConnected() && !link.open()) {
                *openFailed = true;
                return;
            }
            // A record refused three times is dropped; the next one is still sent.
            for (const QString &record : records) {
                if (!m_rx.sendRelayRecord(record))
                    ++*dropped;
            }
        },
        [this, openFailed, dropped] {
            // A leave asked for meanwhile or a failed open ends online mode, and the dropped count
            // is not reported.
            if (m_leaveRequested || *openFailed) {
                finishLeave();
                return;
            }
            setCommandsEnabled(true);
            resumeUnlessPollDue();
            Q_EMIT relaysSent(*dropped);
            done();
        });
}

void OnlineMode::leave()
{
    if (m_task == Task::Leave)
        return;
    if (m_pauseTimer.isActive()) {
        m_pauseTimer.stop();
        Q_EMIT pauseEnded();
        finishLeave();
        return;
    }
    if (m_jobs->busy()) {
        // The read or send in progress ends at its next wait; then online mode is left.
        m_leaveRequested = true;
        // Set once; the completion of finishLeave or the destructor clears it.
        if (!m_cancelSet) {
            m_cancelSet = true;
            m_rx.link().cancel = true;
        }
        return;
    }
    if (!m_active && m_task == Task::None)
        return;
    finishLeave();
}

void OnlineMode::finishLeave()
{
    // Read before m_task becomes Leave, which makes refreshes and sends arriving meanwhile be
    // dropped, not queued.
    const bool wasActive = m_active;
    const bool wasStarting = m_task == Task::Start;
    m_task = Task::Leave;
    m_leaveRequested = false;
    m_pollTimer.stop();
    m_pauseTimer.stop();
    stopWorker();
    for (const QMetaObject::Connection &c : std::as_const(m_workerConnections))
        disconnect(c);
    m_workerConnections.clear();
    m_active = false;
    // Taken and reset here, so the silence is reported for this leave only.
    const bool silent = std::exchange(m_silent, false);
    // The close runs on the link thread like every other link step; everything after waits for it.
    m_jobs->run([this] { m_rx.link().close(); },
                [this, wasActive, wasStarting, silent] {
                    if (m_cancelSet) {
                        m_cancelSet = false;
                        m_rx.link().cancel = false;
                    }
                    setCommandsEnabled(true);
                    // The end first, the reasons after: a message box must not
                    // hold back what the end sets off (the link alarm of monitoring).
                    if (wasActive)
                        Q_EMIT activeChanged(false);
                    else if (wasStarting)
                        Q_EMIT startFailed();
                    if (silent)
                        Q_EMIT receiverSilent(UserMessage::fromEntry(kNoAnswer));
                    reportMessages();
                    done();
                });
}

void OnlineMode::done()
{
    // Back to no task first: each pending request below starts only from there.
    m_task = Task::None;
    reportMessages();
    Q_EMIT operationFinished();
    // What the user asked for meanwhile; a leave drops it. An announcement
    // heard before relay work is polled first: it may be an alarm.
    if (!m_active) {
        m_pendingSend.reset();
        m_pendingRefresh = false;
        m_pollDue = false;
    } else if (m_pollDue) {
        m_pollDue = false;
        // A deadline passed during the relay work gives zero, so the poll runs at once.
        m_pollTimer.start(int(qMax<qint64>(0, m_pollDeadline.remainingTime())));
    } else if (m_pendingSend) {
        const RelayControl::Order order = *m_pendingSend;
        m_pendingSend.reset();
        sendRelays(order);
    } else if (m_pendingRefresh) {
        m_pendingRefresh = false;
        refreshRelays();
    }
}
