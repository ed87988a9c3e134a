#pragma once

#include "online/transmitterevent.h"

#include <QJsonObject>

#include <functional>

class LinkHistory;
class LinkSession;
struct CliContext;

// The events subcommand: online mode on the command line.
namespace LinkEvents {

// One polled event as the online panel would show it.
QJsonObject toJson(const TransmitterEvent &event);

// Why listening ended.
enum class End { Stopped, TimeUp, Lost };

// Waits for the receiver's announcements and reads the event of each one,
// handing it to handle until handle returns false, the seconds have passed
// (negative: no limit) or the receiver is lost. The seconds also end a read in
// progress; an event that could not be read counts as a lost receiver.
End listen(LinkSession &session, double seconds, const std::function<bool(const TransmitterEvent &)> &handle);

// Waits for the receiver's announcements and prints one line per poll, until
// count events were printed or the seconds have passed (negative: no limit).
// Each printed event is then given to lists, when given, whose last stores
// are waited for at the end. An event block that cannot be read ends the run
// with what failed; a list that could not be stored makes it a file error.
int run(LinkSession &session, const CliContext &context, int count, double seconds, LinkHistory *lists = nullptr);

} // namespace LinkEvents
