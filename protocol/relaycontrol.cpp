/*
 * Converts between the control page's pulse time and units of 100 ms, and builds the relay records
 * for one Send in a fixed order. It also reads the relay state byte out of an event block, using
 * ReceiverSession::hexToInt.
 */
#include "protocol/relaycontrol.h"

#include "protocol/receivercommands.h"
#include "protocol/receiversession.h"

#include <algorithm>

namespace RelayControl {

int pulseUnits(const PulseTime &time)
{
    const qint64 ms = qMax(0, time.milliseconds);
    qint64 hundreds = ms / 100;
    const qint64 rest = ms % 100;
    // Rounds half to even on the hundreds: 250 ms stays 2 hundreds and 350 ms becomes 4. Negative
    // fields count as 0.
    if (rest > 50 || (rest == 50 && hundreds % 2 == 1))
        ++hundreds;
    const qint64 total = qint64(qMax(0, time.minutes)) * 60000 + qint64(qMax(0, time.seconds)) * 1000 + hundreds * 100;
    // Clamped after summing: all zeros give 5 units, and 120 minutes gives 72000 units, capped to
    // 65535.
    return int(std::clamp<qint64>(total / 100, kMinTime, kMaxTime));
}

PulseTime pulseTimeOf(int units)
{
    const qint64 ms = qint64(units) * 100;
    PulseTime t;
    t.milliseconds = int(ms % 1000);
    t.seconds = int(ms / 1000 % 60);
    t.minutes = int(ms / 60000);
    return t;
}

QStringList Order::records() const
{
    QStringList out;
    if (onMask != 0)
        out << ReceiverCommands::relayOn(onMask);
    if (offMask != 0)
        out << ReceiverCommands::relayOff(offMask);
    if (pulseMask != 0)
        out << ReceiverCommands::relayPulse(pulseMask, time);
    return out;
}

std::optional<int> statesFromEventBlock(const QString &hex)
{
    const QString digits = hex.mid(22, 2);
    int v = 0;
    // A string shorter than 24 characters yields fewer than 2 digits, which gives nullopt.
    if (digits.size() != 2 || !ReceiverSession::hexToInt(digits, v))
        return std::nullopt;
    return v;
}

int shownRelays(int relayCount)
{
    return std::clamp(relayCount, 0, kMaxRelays);
}

} // namespace RelayControl
