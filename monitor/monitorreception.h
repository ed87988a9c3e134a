#pragma once

#include "monitor/monitormessage.h"
#include "monitor/windowslots.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

// The state of one message while monitoring runs.
struct MessageState {
    int order = 0;          // 0 = inactive, else 1-based place among the active messages
    int slot = -1;          // window slot in use, -1 = none
    QDateTime activatedAt;  // last activation or re-activation
    bool handled = false;   // an action already ran in this reception
    bool marked = false;    // ticked in the message grid for deactivation
};

// One thing that happened to a message; the window follows these in order.
struct MessageAction {
    enum class Kind { Activate, Reactivate, Deactivate };
    Kind kind = Kind::Activate;
    int index = 0;    // message index (the link alarm has index messageCount())
    QString serial;   // the event that caused it; empty for a manual deactivation
    QString button;   // the event's button text

    friend bool operator==(const MessageAction &, const MessageAction &) = default;
};

// Matching of received events against the messages of a monitoring, with the
// activation state of every message, the window slots and the sound requests.
// Besides the messages of the file there is one built-in message: the alarm
// raised when the receiver is lost while monitoring runs.
class MonitorReception final
{
public:
    // messages: the monitoring's list; it must not change while monitoring runs.
    explicit MonitorReception(const QList<MonitorMessage> &messages);

    // Starts monitoring: every message inactive, no slots in use. alarmText is
    // the text of the link alarm.
    void start(const QString &alarmText);
    void setWorkArea(const QRect &area) { m_workArea = area; }
    // Called with the sound code and own file of every activation, and with 0 on deactivation.
    void setSoundCue(std::function<void(int code, const QString &file)> cue) { m_soundCue = std::move(cue); }
    // Gives the size of a message's window before it gets a place; without it every window
    // is taken to be as small as a message window can be.
    void setWindowSize(std::function<QSize(int index)> size) { m_windowSize = std::move(size); }

    // One received event (raw button digit). Exact button matches win over
    // partial ones; each message takes at most one action.
    QList<MessageAction> receive(const QString &serial, const QString &buttonDigit, const QDateTime &now);
    // The receiver is gone: the link alarm is raised (or raised again).
    MessageAction raiseLinkAlarm(const QDateTime &now);

    // Ticks in the message grid and "Deactive".
    void setAllMarked(bool marked);
    void toggleMarked(int index);
    QList<MessageAction> deactivateMarked();
    // Leaves no message active.
    QList<MessageAction> deactivateAll();

    int messageCount() const { return int(m_messages.size()); }
    int linkAlarmIndex() const { return messageCount(); }
    // A message of the file, or the link alarm.
    const MonitorMessage &message(int index) const;
    const MessageState &state(int index) const { return m_states.at(index); }
    int activeCount() const { return m_activeCount; }
    // Indexes of the active messages by their order: the rows of the message grid.
    QList<int> activeInOrder() const;
    const QList<WindowSlot> &windowSlots() const { return m_slots; }

private:
    bool activate(int index, const QDateTime &now);
    bool reactivate(int index, const QDateTime &now);
    bool deactivate(int index);
    void clearHandled();
    int takeSlot(int index);
    int matchPass(QStringView key, QStringView buttonText, int minCommon, QList<MessageAction> &actions,
                  const QString &serial, const QDateTime &now);

    const QList<MonitorMessage> &m_messages;
    MonitorMessage m_linkAlarm;
    QList<MessageState> m_states;
    QList<WindowSlot> m_slots;
    QRect m_workArea{0, 0, 1024, 768};
    int m_activeCount = 0;
    std::function<void(int, const QString &)> m_soundCue;
    std::function<QSize(int)> m_windowSize;
};
