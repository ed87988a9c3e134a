/*
 * Keeps, for each monitoring message and for the link alarm, whether it is shown as active, and
 * renders changes as topic and JSON pairs. MonitorReception decides which messages an event or a
 * lost link switches; apply stores the new state by index and renders each touched message. The
 * link alarm takes the extra last slot of m_shown, and it publishes under the topic "link" with a
 * null number.
 */
#include "service/servicealarms.h"

#include "service/servicejson.h"

#include <QJsonObject>
#include <QJsonValue>

ServiceAlarms::ServiceAlarms(const QList<MonitorMessage> &messages, const QString &linkAlarmText)
    : m_messages(messages)
    , m_reception(messages)
    , m_shown(messages.size() + 1)
{
    // The reception gets the link alarm text here; message() reads every text from m_reception,
    // not from m_messages.
    m_reception.start(linkAlarmText);
}

ServiceAlarms::Message ServiceAlarms::message(int index) const
{
    const Shown &s = m_shown.at(index);
    const MonitorMessage &m = m_reception.message(index);
    const bool link = index == m_reception.linkAlarmIndex();
    QJsonObject o;
    o.insert(QStringLiteral("number"), link ? QJsonValue() : QJsonValue(m.number));
    o.insert(QStringLiteral("text"), m.text);
    o.insert(QStringLiteral("state"), s.active ? QStringLiteral("active") : QStringLiteral("inactive"));
    // Fields that were never set become JSON null rather than empty strings, so a message that has
    // never switched shows time, serial and button as null.
    o.insert(QStringLiteral("time"), s.time.isValid() ? QJsonValue(ServiceJson::isoTime(s.time)) : QJsonValue());
    o.insert(QStringLiteral("serial"), s.serial.isEmpty() ? QJsonValue() : QJsonValue(s.serial));
    o.insert(QStringLiteral("button"), s.button.isEmpty() ? QJsonValue() : QJsonValue(s.button));
    return {link ? linkTopic() : QString::number(m.number), ServiceJson::compact(o)};
}

QList<ServiceAlarms::Message> ServiceAlarms::all() const
{
    QList<Message> out;
    for (int i = 0; i < m_shown.size(); ++i)
        out.append(message(i));
    return out;
}

QList<ServiceAlarms::Message> ServiceAlarms::apply(const QList<MessageAction> &actions, const QDateTime &now)
{
    QList<Message> out;
    for (const MessageAction &a : actions) {
        // Actions whose index falls outside the shown list are dropped without a message.
        if (a.index < 0 || a.index >= m_shown.size())
            continue;
        Shown &s = m_shown[a.index];
        // Every kind other than Deactivate makes the message active.
        s.active = a.kind != MessageAction::Kind::Deactivate;
        s.time = now;
        s.serial = a.serial;
        s.button = a.button;
        out.append(message(a.index));
    }
    return out;
}

QList<ServiceAlarms::Message> ServiceAlarms::receive(const QString &serial, const QString &buttonDigit, const QDateTime &now)
{
    return apply(m_reception.receive(serial, buttonDigit, now), now);
}

QList<ServiceAlarms::Message> ServiceAlarms::linkLost(const QDateTime &now)
{
    // Every failed try is no new loss.
    if (m_shown.last().active)
        return {};
    return apply({m_reception.raiseLinkAlarm(now)}, now);
}

QList<ServiceAlarms::Message> ServiceAlarms::linkBack(const QDateTime &now)
{
    // Nobody sits at the service to close the alarm: the answering receiver ends it.
    Shown &s = m_shown.last();
    if (!s.active)
        return {};
    // Only state and time change here; serial and button keep the values of the last apply.
    s.active = false;
    s.time = now;
    return {message(m_reception.linkAlarmIndex())};
}
