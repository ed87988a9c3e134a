#pragma once

#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "online/onlinemode.h"
#include "protocol/receiversession.h"
#include "service/pollalarm.h"
#include "service/reconnectbackoff.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class LinkJobs;

// One receiver kept in online mode for as long as the service runs: logs in,
// listens, and when the receiver is lost (the link gone, or no answer to every
// read) tries again after a capped exponential back-off.
class ReceiverWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiverWatch)

public:
    enum class State { Connecting, Connected, Lost, Stopped };

    // configure: sets the link's settings while it is closed; password: the
    // receiver password the user gave (none: the receiver must have none).
    ReceiverWatch(const AppPaths &paths, const QStringList &texts, std::function<void(ReceiverLink &)> configure,
                  std::optional<QString> password, QObject *parent = nullptr);
    ~ReceiverWatch() override;

    void setPollDelay(int ms)
    {
        m_pollDelayMs = qMax(0, ms);
        m_mode.setPollDelay(ms);
    }
    void setBackoffSeed(quint32 seed) { m_backoff = ReconnectBackoff(seed); }

    void start();
    // Leaves online mode and closes the link; stopped() follows.
    void stop();

    State state() const { return m_state; }
    QDateTime since() const { return m_since; }
    // When the next try is due while Lost.
    QDateTime nextAttempt() const { return m_nextAttempt; }
    const ReceiverType &receiverType() const { return m_rx.receiverType; }
    // The relay records of an order, as the direct control sends them; false while not online.
    bool sendRelays(const RelayControl::Order &order);
    bool isOnline() const { return m_mode.isActive(); }

Q_SIGNALS:
    void stateChanged(ReceiverWatch::State state);
    void eventPolled(const TransmitterEvent &event);
    void relayStatesChanged(quint8 states);
    // Once the outputs were read back after the send (or the receiver was lost).
    void relaysSent(int dropped);
    // Why a try failed or the receiver was lost, one line per reason.
    void problem(const QString &text);
    // A login the configuration cannot pass (wrong or missing receiver password).
    void loginRefused(const QString &text);
    void stopped();

private:
    void tryNow();
    void loggedIn(bool ok);
    void lost();
    void closed();
    void setState(State state);
    void reportMessages();
    void announced();
    void tellRelaysSent();

    ReceiverLink m_link;
    ReceiverSession m_rx;
    OnlineMode m_mode;
    std::unique_ptr<LinkJobs> m_jobs;
    QStringList m_texts;
    std::function<void(ReceiverLink &)> m_configure;
    std::optional<QString> m_password;
    ReconnectBackoff m_backoff;
    QTimer m_retry;
    // Runs the poll at its time: online mode's own timer may fire up to a millisecond late.
    PollAlarm m_pollAlarm;
    int m_pollDelayMs = OnlineMode::kPollDelayMs;
    std::optional<int> m_sentDropped; // a relay send whose outputs are being read back
    bool m_sendEnding = false; // that send has not yet ended
    State m_state = State::Stopped;
    QDateTime m_since;
    QDateTime m_nextAttempt;
    bool m_stopping = false;
    bool m_opening = false;
};
