#include "service/servicejson.h"

#include "cli/linkevents.h"
#include "online/eventdecoding.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// Degrees Celsius with one decimal, as the online panel shows them, as a number.
double celsius(int raw)
{
    return std::round((raw - 16000) / 235.0 * 10.0) / 10.0;
}

} // namespace

namespace ServiceJson {

QString isoTime(const QDateTime &time)
{
    // An offset, not the local zone's name: every reader parses it.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

void insertUser(QJsonObject &o, const UserFields &user)
{
    o.insert(QStringLiteral("userId"), user.userId);
    o.insert(QStringLiteral("user1"), user.user1);
    o.insert(QStringLiteral("user2"), user.user2);
    o.insert(QStringLiteral("user3"), user.user3);
    o.insert(QStringLiteral("user4"), user.user4);
}

QJsonObject event(const TransmitterEvent &e, const UserFields &user, const QDateTime &time, quint64 seq)
{
    QJsonObject o = LinkEvents::toJson(e);
    insertUser(o, user);
    o.insert(QStringLiteral("time"), isoTime(time));
    // Exact in a double up to 2^53; a receiver does not get that far.
    o.insert(QStringLiteral("seq"), double(seq));
    return o;
}

QJsonObject transmitter(const TransmitterEvent &e, const UserFields &user, const QDateTime &time)
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), e.serial);
    o.insert(QStringLiteral("button"), e.button);
    o.insert(QStringLiteral("buttonText"), buttonStateText(e.serial, e.button));
    o.insert(QStringLiteral("time"), isoTime(time));
    o.insert(QStringLiteral("lowBatt"), e.lowBattery);
    o.insert(QStringLiteral("lowBattShown"), lowBatteryShown(e));
    if (e.family() == QLatin1Char('B') && !e.empty)
        o.insert(QStringLiteral("temperature"), celsius(e.temperatureRaw));
    else
        o.insert(QStringLiteral("temperature"), QJsonValue(QJsonValue::Null));
    insertUser(o, user);
    return o;
}

QJsonObject battery(const BatteryEntry &entry)
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), entry.serial);
    o.insert(QStringLiteral("state"), entry.state == BatteryEntry::kLow ? QStringLiteral("low") : QStringLiteral("changed"));
    // The list keeps local wall-clock time marked as UTC; read back as local time.
    o.insert(QStringLiteral("time"), isoTime(QDateTime(entry.time.date(), entry.time.time())));
    insertUser(o, entry.user);
    return o;
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace ServiceJson
