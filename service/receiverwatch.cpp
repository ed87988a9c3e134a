#include "service/receiverwatch.h"

#include "online/linkjobs.h"
#include "protocol/transferworker.h"

#include <memory>
#include <utility>

namespace {

// A read that got no answer is tried again after one second, not the window's 30.
constexpr int kPauseSteps = 4;
constexpr int kPauseStepMs = 250;
// Language entries: the password is too long / wrong.
constexpr int kMaxPassword = 16;

} // namespace

ReceiverWatch::ReceiverWatch(const AppPaths &paths, const QStringList &texts,
                             std::function<void(ReceiverLink &)> configure, std::optional<QString> password,
                             QObject *parent)
    : QObject(parent)
    , m_rx(m_link, paths)
    , m_mode(m_rx)
    , m_jobs(std::make_unique<LinkJobs>())
    , m_texts(texts)
    , m_configure(std::move(configure))
    , m_password(std::move(password))
{
    m_rx.setTexts(texts);
    m_mode.setPause(kPauseSteps, kPauseStepMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ReceiverWatch::tryNow);
    connect(&m_pollAlarm, &PollAlarm::rang, &m_mode, &OnlineMode::pollNow);
    // Polled by online mode's own timer first, the alarm is void: it must not
    // run the poll of the next announcement before its time.
    connect(&m_mode, &OnlineMode::eventPolled, &m_pollAlarm, &PollAlarm::stop);
    connect(&m_mode, &OnlineMode::activeChanged, this, [this](bool active) {
        if (active) {
            m_backoff.reset();
            setState(State::Connected);
        } else {
            lost();
        }
    });
    connect(&m_mode, &OnlineMode::startFailed, this, &ReceiverWatch::lost);
    connect(&m_mode, &OnlineMode::eventPolled, this, &ReceiverWatch::eventPolled);
    connect(&m_mode, &OnlineMode::relayStatesChanged, this, &ReceiverWatch::relayStatesChanged);
    connect(&m_mode, &OnlineMode::relaysSent, this, [this](int dropped) {
        // The outputs as they are now, as the direct control page reads them after a send.
        // The send is told once they are read and the receiver is heard again: an event
        // announced while that read starts would be lost with the input it clears.
        m_sentDropped = dropped;
        m_sendEnding = true;
        m_mode.refreshRelays();
    });
    // The send's own end comes first; the next is that of a read of the outputs
    // (the one asked for above, or a poll due before it), listening again.
    connect(&m_mode, &OnlineMode::operationFinished, this, [this] {
        if (!std::exchange(m_sendEnding, false))
            tellRelaysSent();
    });
    connect(&m_mode, &OnlineMode::messagesPending, this, &ReceiverWatch::reportMessages);
    connect(&m_mode, &OnlineMode::pauseStarted, this,
            [this] { Q_EMIT problem(QStringLiteral("the receiver did not answer a read; trying again")); });
    connect(&m_mode, &OnlineMode::receiverSilent, this,
            [this](const UserMessage &m) { Q_EMIT problem(m.text(m_texts)); });
}

ReceiverWatch::~ReceiverWatch()
{
    m_retry.stop();
    if (m_jobs->busy())
        m_link.cancel = true;
    m_jobs.reset();
    m_rx.close();
    m_link.cancel = false;
}

void ReceiverWatch::setState(State state)
{
    if (state == m_state && state != State::Lost)
        return;
    m_state = state;
    m_since = QDateTime::currentDateTime();
    Q_EMIT stateChanged(state);
}

void ReceiverWatch::reportMessages()
{
    const QList<UserMessage> messages = m_link.messages.take();
    for (const UserMessage &m : messages) {
        QString text = m.text(m_texts);
        if (text.isEmpty())
            text = QStringLiteral("message %1").arg(m.entry);
        Q_EMIT problem(text);
    }
}

void ReceiverWatch::start()
{
    m_stopping = false;
    tryNow();
}

void ReceiverWatch::tryNow()
{
    if (m_stopping)
        return;
    if (m_state != State::Lost)
        setState(State::Connecting);
    m_configure(m_link);
    m_opening = true;
    auto ok = std::make_shared<bool>(false);
    m_jobs->run([this, ok] { *ok = m_rx.open(); }, [this, ok] { loggedIn(*ok); });
}

void ReceiverWatch::loggedIn(bool ok)
{
    m_opening = false;
    if (m_stopping) {
        closed();
        return;
    }
    if (!ok) {
        reportMessages();
        lost();
        return;
    }
    const QString &expected = m_rx.receiverType.password;
    if (!expected.isEmpty()) {
        const QString given = m_password.value_or(QString());
        if (given.size() > kMaxPassword || given != expected) {
            Q_EMIT loginRefused(m_password ? QStringLiteral("the receiver refused the password given")
                                           : QStringLiteral("the receiver has a password and none was given"));
            lost();
            return;
        }
    }
    m_mode.start();
    // Heard after online mode heard it: its poll timer runs already when announced() looks.
    if (TransferWorker *worker = m_rx.worker.get())
        connect(worker, &TransferWorker::backToPolling, this, &ReceiverWatch::announced,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void ReceiverWatch::announced()
{
    if (m_pollDelayMs <= 0 || !m_mode.isActive() || m_mode.isBusy() || !m_mode.isPollPending())
        return;
    // The delay counts from when the worker heard the announcement, not from when this
    // thread got to it; the alarm is set after online mode's own timer started.
    const qint64 now = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    const qint64 delay = qint64(m_pollDelayMs) * 1000000;
    const TransferWorker *worker = m_rx.worker.get();
    const qint64 heard = worker ? worker->announcedAtNSecs() : 0;
    QDeadlineTimer due;
    due.setPreciseDeadline(0, (heard > now - delay && heard <= now ? heard : now) + delay, Qt::PreciseTimer);
    m_pollAlarm.start(due);
}

void ReceiverWatch::tellRelaysSent()
{
    m_sendEnding = false;
    if (const std::optional<int> dropped = std::exchange(m_sentDropped, std::nullopt))
        Q_EMIT relaysSent(*dropped);
}

void ReceiverWatch::lost()
{
    m_pollAlarm.stop();
    // What the send did is told before the loss, even without the read that follows it.
    tellRelaysSent();
    reportMessages();
    if (m_stopping) {
        closed();
        return;
    }
    const int delay = m_backoff.nextDelayMs();
    m_nextAttempt = QDateTime::currentDateTime().addMSecs(delay);
    // The session's worker goes with the link; the next try starts afresh.
    m_jobs->run([this] { m_rx.close(); }, [this, delay] {
        if (m_stopping) {
            closed();
            return;
        }
        setState(State::Lost);
        m_retry.start(delay);
    });
}

void ReceiverWatch::stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_retry.stop();
    m_pollAlarm.stop();
    if (m_mode.isActive() || m_mode.isBusy()) {
        // activeChanged(false) or startFailed follows, then closed().
        m_mode.leave();
        return;
    }
    if (m_opening) {
        m_link.cancel = true;
        return;
    }
    closed();
}

void ReceiverWatch::closed()
{
    m_jobs->run([this] { m_rx.close(); }, [this] {
        m_link.cancel = false;
        m_state = State::Stopped;
        Q_EMIT stopped();
    });
}

bool ReceiverWatch::sendRelays(const RelayControl::Order &order)
{
    if (!m_mode.isActive())
        return false;
    m_mode.sendRelays(order);
    return true;
}
