#pragma once

#include "model/userrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Home Assistant's MQTT discovery for one receiver: the receiver as a device
// with a connectivity sensor; each transmitter of the data file as a device
// connected through it, with an event entity for its buttons, a low-battery
// sensor and, for temperature sensors, a temperature sensor; the relays as
// switches while relay control is on. Every configuration is retained; an
// empty one removes the entity.
namespace Discovery {

struct Input {
    QString discoveryPrefix; // "homeassistant"
    QString topicPrefix;     // "tavrel/<id>"
    QString receiverId;
    QString receiverType; // may be empty before the first login
    int relayCount = 0;
    bool relayControl = false;
    RecordList records;
    // The monitoring messages: topic level after "alarm/" and text.
    QList<std::pair<QString, QString>> alarms;
};

using Message = std::pair<QString, QByteArray>;

// The configuration messages, topic and payload.
QList<Message> messages(const Input &input);

} // namespace Discovery
