#pragma once

#include "model/usermessage.h"
#include "online/transmitterevent.h"
#include "protocol/relaycontrol.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class LinkJobs;
class ReceiverSession;

// Online mode of a logged-in receiver: the transfer worker listens for the
// receiver's announcements; 500 ms after one the event block is read and
// announced. A read that fails is tried again up to seven times in all, with
// a pause of 30 s after each of the first six failures (Cancel during a pause
// leaves online mode); the seventh failure reports "no answer" and leaves.
// The direct relay control uses the same reads and the relay records.
//
// Lives on the interface thread; everything that waits for the receiver runs
// on a link thread of its own. Leaving always ends with the link closed.
class OnlineMode final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineMode)

public:
    static constexpr int kPollDelayMs = 500;
    static constexpr int kPauseSteps = 100;
    static constexpr int kPauseStepMs = 300;
    static constexpr int kReads = 7;
    static constexpr int kPausedReads = 6;
    static constexpr int kNoAnswer = 125;
    static constexpr int kWaitingForAnswer = 126;

    explicit OnlineMode(ReceiverSession &rx, QObject *parent = nullptr);
    // Stops listening and closes the link if online mode ran.
    ~OnlineMode() override;

    bool isActive() const { return m_active; }
    // A start, poll, relay refresh, relay send or leave is in progress.
    bool isBusy() const { return m_task != Task::None; }
    bool isPausing() const { return m_pauseTimer.isActive(); }
    // A poll is due: an announcement came less than the poll delay ago, or
    // before relay work that the poll now waits for.
    bool isPollPending() const { return m_pollTimer.isActive() || m_pollDue; }

    // Test hooks: the delay before the poll and the length of the pause.
    void setPollDelay(int ms);
    void setPause(int steps, int stepMs);

    // Opens the link if it is closed, checks the receiver password, reads the
    // relay states and starts listening. Needs a logged-in session.
    void start();
    // Stops listening and closes the link; an operation in progress ends first.
    void leave();
    // Reads the relay states again (direct control page). During another
    // operation it runs right after that one.
    void refreshRelays();
    // Sends the relay records of the order, each up to three times; during
    // another operation right after that one.
    void sendRelays(const RelayControl::Order &order);
    // The Cancel button of the progress window during a pause: leaves online mode.
    void cancelPause();
    // Runs the poll now instead of after the delay (an announcement already seen).
    void pollNow();

Q_SIGNALS:
    // Receiver commands of the window off while the link is in use, and on again.
    void linkCommandsEnabled(bool enabled);
    // On once the start succeeded; off once online mode ended with the link closed.
    void activeChanged(bool active);
    // The start did not succeed; messages of the link or session may be waiting.
    void startFailed();
    // An event was read after an announcement (empty events included).
    void eventPolled(const TransmitterEvent &event);
    void relayStatesChanged(quint8 states);
    // The pause after a failed read: the progress window with language entry 126.
    void pauseStarted(int entry);
    void pauseProgress(int step);
    void pauseEnded();
    // All reads failed: language entry 125; sent after online mode has ended.
    void receiverSilent(const UserMessage &message);
    // The link or the session queued messages for the user.
    void messagesPending();
    // The relay records were sent; dropped counts those refused three times.
    void relaysSent(int dropped);
    // Any operation ended, successfully or not.
    void operationFinished();

private:
    enum class Task { None, Start, Poll, Refresh, Send, Leave };
    struct ReadResult;

    void connectWorker();
    void stopWorker();
    void resumeListening();
    void holdPoll();
    void resumeUnlessPollDue();
    void announced();
    void poll();
    void beginReads(Task task);
    void readAttempt();
    void readDone(const ReadResult &result);
    void readSucceeded(const QString &hex);
    void afterFailure();
    void pauseTick();
    void finishLeave();
    void done();
    void setCommandsEnabled(bool enabled);
    void reportMessages();

    ReceiverSession &m_rx;
    std::unique_ptr<LinkJobs> m_jobs;
    QTimer m_pollTimer;
    int m_pollDelayMs = kPollDelayMs;
    // An announcement whose poll waits for relay work, and when it is due.
    bool m_pollDue = false;
    QDeadlineTimer m_pollDeadline;
    QTimer m_pauseTimer;
    QList<QMetaObject::Connection> m_workerConnections;
    Task m_task = Task::None;
    bool m_active = false;
    bool m_leaveRequested = false;
    bool m_commandsDisabled = false;
    bool m_cancelSet = false;
    bool m_silent = false;
    int m_failures = 0;
    std::optional<RelayControl::Order> m_pendingSend;
    bool m_pendingRefresh = false;
    int m_pauseSteps = kPauseSteps;
    int m_pauseStep = 0;
};
