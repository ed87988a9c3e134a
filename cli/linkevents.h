#pragma once

#include "online/transmitterevent.h"

#include <QJsonObject>

#include <functional>

class LinkSession;

// The events subcommand: online mode on the command line.
namespace LinkEvents {

// One polled event as the online panel would show it.
QJsonObject toJson(const TransmitterEvent &event);

// Waits for the receiver's announcements and prints one line per poll, until
// count events were printed or the seconds have passed (negative: no limit).
// Each printed event is then handed to recorded, when given.
int run(LinkSession &session, int count, double seconds,
        const std::function<void(const TransmitterEvent &)> &recorded = {});

} // namespace LinkEvents
