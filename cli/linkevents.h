#pragma once

#include "online/transmitterevent.h"

#include <QJsonObject>

#include <functional>

class LinkSession;

// The events subcommand: online mode on the command line.
namespace LinkEvents {

// One polled event as the online panel would show it.
QJsonObject toJson(const TransmitterEvent &event);

// Why listening ended.
enum class End { Stopped, TimeUp, Lost };

// Waits for the receiver's announcements and reads the event of each one,
// handing it to handle until handle returns false, the seconds have passed
// (negative: no limit) or the receiver is lost.
End listen(LinkSession &session, double seconds, const std::function<bool(const TransmitterEvent &)> &handle);

// Waits for the receiver's announcements and prints one line per poll, until
// count events were printed or the seconds have passed (negative: no limit).
int run(LinkSession &session, int count, double seconds);

} // namespace LinkEvents
