#pragma once

#include "online/batteryentry.h"
#include "online/transmitterevent.h"
#include "online/userfields.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

// The JSON payloads the service publishes.
namespace ServiceJson {

// ISO 8601 with milliseconds and the zone's offset ("2026-12-15T22:30:01.250+01:00").
QString isoTime(const QDateTime &time);

// Compact payloads, written straight into their text; time as isoTime gives it.
// One event: the fields of "tavrel-cli events", the user fields, the time and the sequence number.
QByteArray event(const TransmitterEvent &event, const UserFields &user, const QString &time, quint64 seq);
// The last report of one transmitter.
QByteArray transmitter(const TransmitterEvent &event, const UserFields &user, const QString &time);
// One entry of the battery list.
QByteArray battery(const BatteryEntry &entry);

QByteArray compact(const QJsonObject &o);

} // namespace ServiceJson
