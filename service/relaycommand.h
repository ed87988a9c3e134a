#pragma once

#include "protocol/relaycontrol.h"

#include <QByteArray>
#include <QString>

// One command of a relay's set topic: "ON", "OFF" or "PULSE <seconds>",
// checked against the receiver's relays and the pulse limits of the direct
// control page before anything reaches the receiver.
struct RelayCommand {
    static constexpr int kMaxPayload = 32;

    enum class Check { Valid, Invalid, Disabled };

    Check check = Check::Invalid;
    RelayControl::Order order;
    QString reason; // why it is not valid

    // relay: the topic level before "/set"; relayCount: the receiver's relays.
    static RelayCommand parse(const QString &relay, const QByteArray &payload, int relayCount, bool enabled);
};
