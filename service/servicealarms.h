#pragma once

#include "monitor/monitormessage.h"
#include "monitor/monitorreception.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

// The monitoring messages as alarm topics: each message active or inactive with
// its text, time and transmitter, as the events of the receiver switch them,
// and the link alarm of the window while the receiver is lost.
class ServiceAlarms final
{
public:
    using Message = std::pair<QString, QByteArray>; // topic level after "alarm/", JSON

    ServiceAlarms(const QList<MonitorMessage> &messages, const QString &linkAlarmText);

    // Every message as it stands, for a (re)connected broker.
    QList<Message> all() const;
    // What an event switched.
    QList<Message> receive(const QString &serial, const QString &buttonDigit, const QDateTime &now);
    // The receiver was lost / answers again.
    QList<Message> linkLost(const QDateTime &now);
    QList<Message> linkBack(const QDateTime &now);

    const QList<MonitorMessage> &messages() const { return m_messages; }
    static QString linkTopic() { return QStringLiteral("link"); }

private:
    struct Shown {
        bool active = false;
        QDateTime time;
        QString serial;
        QString button;
    };
    Message message(int index) const;
    QList<Message> apply(const QList<MessageAction> &actions, const QDateTime &now);

    QList<MonitorMessage> m_messages;
    MonitorReception m_reception;
    QList<Shown> m_shown; // one per message, the link alarm last
};
