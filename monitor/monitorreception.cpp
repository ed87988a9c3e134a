/*
 * Matches each received event against the event lists of every message and keeps one MessageState
 * per message, plus one for the link alarm at index messageCount(). start must run before receive
 * acts; raiseLinkAlarm calls it itself when needed. activate, reactivate and deactivate each
 * refuse a message already handled in the current call, and receive, raiseLinkAlarm and
 * deactivateMarked clear those flags when they end, so a message gets at most one action per call.
 * Active messages hold orders 1..activeCount, and deactivation closes the gap.
 */
#include "monitor/monitorreception.h"

#include "monitor/buttonmatch.h"
#include "online/eventdecoding.h"

namespace {

constexpr int kAlarmColour = 1; // red
constexpr int kAlarmSound = 4;  // alarm
constexpr int kAlarmSize = 14;

// Characters 2 to 6 of the serial, so the first two take no part in matching; "A123456" gives
// "23456".
QStringView recordKey(QStringView serial)
{
    return serial.mid(2, 5);
}

} // namespace

MonitorReception::MonitorReception(const QList<MonitorMessage> &messages)
    : m_messages(messages)
{
    m_linkAlarm.colour = kAlarmColour;
    m_linkAlarm.size = kAlarmSize;
    m_linkAlarm.sound = kAlarmSound;
    m_linkAlarm.blink = true;
    m_linkAlarm.bringToFront = true;
    m_linkAlarm.window = true;
}

void MonitorReception::start(const QString &alarmText)
{
    m_linkAlarm.text = alarmText;
    // One state more than there are messages, for the link alarm; every message starts inactive.
    m_states = QList<MessageState>(m_messages.size() + 1);
    m_activeCount = 0;
    for (WindowSlot &slot : m_slots)
        slot.message = -1;
}

const MonitorMessage &MonitorReception::message(int index) const
{
    return index == linkAlarmIndex() ? m_linkAlarm : m_messages.at(index);
}

QList<MessageAction> MonitorReception::receive(const QString &serial, const QString &buttonDigit,
                                               const QDateTime &now)
{
    QList<MessageAction> actions;
    // Before start, or after the message list changed size, nothing is matched.
    if (m_states.size() != m_messages.size() + 1)
        return actions;
    const QString text = buttonStateText(serial, buttonDigit);
    const QStringView key = recordKey(serial);
    // Passes run from the strongest button match, 4, down to 1. The first pass with any matching
    // definition ends the search, even when it produced no action, so weaker matches are never
    // tried once a stronger one exists.
    for (int minCommon = 4; minCommon >= 1; --minCommon) {
        if (matchPass(key, text, minCommon, actions, serial, now) > 0)
            break;
    }
    clearHandled();
    return actions;
}

// One pass at one strength of button match; the number of matching definitions.
int MonitorReception::matchPass(QStringView key, QStringView buttonText, int minCommon,
                                QList<MessageAction> &actions, const QString &serial, const QDateTime &now)
{
    using Kind = MessageAction::Kind;
    int matched = 0;
    const auto matches = [&](const MonitorEvent &e) {
        return recordKey(e.serial) == key && buttonsMatch(buttonText, e.button, minCommon);
    };
    const auto record = [&](Kind kind, int index) {
        actions.append(MessageAction{kind, index, serial, buttonText.toString()});
    };
    for (int i = 0; i < messageCount(); ++i) {
        const MonitorMessage &m = m_messages.at(i);
        for (const MonitorEvent &e : m.activating) {
            if (!matches(e))
                continue;
            ++matched;
            // Activating runs before deactivating, and reactivation comes last. A message
            // activated in this pass is handled, so the third loop cannot reactivate it. A message
            // deactivated here has order 0, so it is not reactivated either.
            if (m_states.at(i).order == 0 && activate(i, now))
                record(Kind::Activate, i);
        }
        for (const MonitorEvent &e : m.deactivating) {
            if (!matches(e))
                continue;
            ++matched;
            if (m_states.at(i).order > 0 && deactivate(i))
                record(Kind::Deactivate, i);
        }
        // Only a message that was already active before this event is reactivated by one of its
        // activating definitions.
        for (const MonitorEvent &e : m.activating) {
            if (matches(e) && m_states.at(i).order > 0 && reactivate(i, now))
                record(Kind::Reactivate, i);
        }
    }
    return matched;
}

MessageAction MonitorReception::raiseLinkAlarm(const QDateTime &now)
{
    const int index = linkAlarmIndex();
    MessageAction action{MessageAction::Kind::Activate, index, {}, {}};
    // Starting here also clears the state of every message.
    if (m_states.size() != m_messages.size() + 1)
        start(m_linkAlarm.text);
    if (m_states.at(index).order > 0) {
        action.kind = MessageAction::Kind::Reactivate;
        reactivate(index, now);
    } else {
        activate(index, now);
    }
    clearHandled();
    return action;
}

bool MonitorReception::activate(int index, const QDateTime &now)
{
    MessageState &s = m_states[index];
    if (s.handled)
        return false;
    // The new message goes to the end of the order; with two active it gets 3.
    s.order = m_activeCount + 1;
    s.activatedAt = now;
    s.handled = true;
    s.marked = false;
    const MonitorMessage &m = message(index);
    if (m_soundCue)
        m_soundCue(m.sound, m.soundFile);
    // Only messages with the window flag take a slot.
    if (m.window)
        s.slot = takeSlot(index);
    ++m_activeCount;
    return true;
}

bool MonitorReception::reactivate(int index, const QDateTime &now)
{
    MessageState &s = m_states[index];
    if (s.handled)
        return false;
    s.activatedAt = now;
    s.handled = true;
    s.marked = false;
    const MonitorMessage &m = message(index);
    if (m_soundCue)
        m_soundCue(m.sound, m.soundFile);
    // A re-activation keeps the slot it has and takes one only when it holds none.
    if (m.window && s.slot < 0)
        s.slot = takeSlot(index);
    return true;
}

bool MonitorReception::deactivate(int index)
{
    MessageState &s = m_states[index];
    // An inactive message cannot be deactivated.
    if (s.handled || s.order == 0)
        return false;
    const int was = s.order;
    s.order = 0;
    s.handled = true;
    s.marked = false;
    // Code 0 asks for the sound to stop.
    if (m_soundCue)
        m_soundCue(0, QString());
    // Closes the gap in the order; with orders 1, 2, 3 and 2 cleared, 3 becomes 2.
    for (MessageState &other : m_states) {
        if (other.order > was)
            --other.order;
    }
    WindowSlots::release(m_slots, s.slot);
    s.slot = -1;
    --m_activeCount;
    return true;
}

int MonitorReception::takeSlot(int index)
{
    // Without m_windowSize, one slot step of kStepX by kStepY is asked for.
    const QSize size = m_windowSize ? m_windowSize(index) : QSize(WindowSlots::kStepX, WindowSlots::kStepY);
    return WindowSlots::take(m_slots, m_workArea, index, size);
}

void MonitorReception::clearHandled()
{
    for (MessageState &s : m_states)
        s.handled = false;
}

void MonitorReception::setAllMarked(bool marked)
{
    // Only active messages take the mark; inactive ones stay unmarked.
    for (MessageState &s : m_states) {
        if (s.order > 0)
            s.marked = marked;
    }
}

void MonitorReception::toggleMarked(int index)
{
    // Out-of-range indexes and inactive messages are ignored.
    if (index >= 0 && index < m_states.size() && m_states.at(index).order > 0)
        m_states[index].marked = !m_states.at(index).marked;
}

QList<MessageAction> MonitorReception::deactivateMarked()
{
    QList<MessageAction> actions;
    // In grid order, as the operator sees them.
    for (const int index : activeInOrder()) {
        if (m_states.at(index).marked && deactivate(index))
            actions.append(MessageAction{MessageAction::Kind::Deactivate, index, {}, {}});
    }
    clearHandled();
    return actions;
}

QList<MessageAction> MonitorReception::deactivateAll()
{
    // Marking every active message first makes deactivateMarked clear them all.
    setAllMarked(true);
    return deactivateMarked();
}

QList<int> MonitorReception::activeInOrder() const
{
    // Each index goes to row order - 1; a row that no state claims stays -1.
    QList<int> rows(m_activeCount, -1);
    for (int i = 0; i < m_states.size(); ++i) {
        const int order = m_states.at(i).order;
        if (order > 0 && order <= m_activeCount)
            rows[order - 1] = i;
    }
    return rows;
}
