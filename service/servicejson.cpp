#include "service/servicejson.h"

#include "online/eventdecoding.h"
#include "service/jsonline.h"

#include <QJsonDocument>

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

namespace {

void addUser(JsonLine &line, const UserFields &user)
{
    line.addInteger(QLatin1StringView("userId"), user.userId);
    line.addText(QLatin1StringView("user1"), user.user1);
    line.addText(QLatin1StringView("user2"), user.user2);
    line.addText(QLatin1StringView("user3"), user.user3);
    line.addText(QLatin1StringView("user4"), user.user4);
}

// The fields that an event and a transmitter's last report share.
void addCommon(JsonLine &line, const TransmitterEvent &e, const UserFields &user, const QString &time)
{
    line.addText(QLatin1StringView("serial"), e.serial);
    line.addText(QLatin1StringView("button"), e.button);
    line.addText(QLatin1StringView("buttonText"), buttonStateText(e.serial, e.button));
    line.addBool(QLatin1StringView("lowBatt"), e.lowBattery);
    line.addBool(QLatin1StringView("lowBattShown"), lowBatteryShown(e));
    line.addText(QLatin1StringView("time"), time);
    addUser(line, user);
}

bool hasTemperature(const TransmitterEvent &e)
{
    return e.family() == QLatin1Char('B') && !e.empty;
}

} // namespace

QByteArray event(const TransmitterEvent &e, const UserFields &user, const QString &time, quint64 seq)
{
    // The fields of "tavrel-cli events" (LinkEvents::toJson), the user fields, time and number.
    JsonLine line;
    addCommon(line, e, user, time);
    if (e.memoryPosition == 0xFFFF)
        line.addText(QLatin1StringView("memPos"), memoryPositionText(e.memoryPosition));
    else
        line.addInteger(QLatin1StringView("memPos"), e.memoryPosition + 1);
    if (hasTemperature(e))
        line.addText(QLatin1StringView("temperature"), temperatureText(e.temperatureRaw));
    else
        line.addNull(QLatin1StringView("temperature"));
    line.addInteger(QLatin1StringView("relays"), int(e.relays));
    line.addBool(QLatin1StringView("empty"), e.empty);
    line.addInteger(QLatin1StringView("seq"), qint64(seq));
    return line.text();
}

QByteArray transmitter(const TransmitterEvent &e, const UserFields &user, const QString &time)
{
    JsonLine line;
    addCommon(line, e, user, time);
    if (hasTemperature(e))
        line.addNumber(QLatin1StringView("temperature"), celsius(e.temperatureRaw));
    else
        line.addNull(QLatin1StringView("temperature"));
    return line.text();
}

QByteArray battery(const BatteryEntry &entry)
{
    JsonLine line;
    line.addText(QLatin1StringView("serial"), entry.serial);
    line.addText(QLatin1StringView("state"),
                 entry.state == BatteryEntry::kLow ? QStringLiteral("low") : QStringLiteral("changed"));
    // The list keeps local wall-clock time marked as UTC; read back as local time.
    line.addText(QLatin1StringView("time"), isoTime(QDateTime(entry.time.date(), entry.time.time())));
    addUser(line, entry.user);
    return line.text();
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace ServiceJson
