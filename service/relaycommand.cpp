/*
 * Turns one relay's set-topic level and payload into a relay order, or into a reason for refusing
 * it. The checks run in a fixed order: control enabled, relay number within the clamped count,
 * payload size, then the ON, OFF or PULSE form. Each failure returns at once, with check left
 * Invalid, or set to Disabled when control is off. A valid command puts the relay's bit into
 * onMask, offMask or pulseMask, plus the time for a pulse.
 */
#include "service/relaycommand.h"

#include "cli/linkrelays.h"

namespace {

// Builds a result whose check keeps its default, Invalid, with only the reason set.
RelayCommand invalid(const QString &reason)
{
    RelayCommand c;
    c.reason = reason;
    return c;
}

} // namespace

RelayCommand RelayCommand::parse(const QString &relay, const QByteArray &payload, int relayCount, bool enabled)
{
    if (!enabled) {
        RelayCommand c;
        c.check = Check::Disabled;
        c.reason = QStringLiteral("relay control is off (--allow-relay-control or [Service] RelayControl=1)");
        return c;
    }
    bool ok = false;
    const int n = relay.toInt(&ok);
    const int count = qBound(0, relayCount, RelayControl::kMaxRelays);
    // The round trip through QString::number refuses forms that toInt accepts, such as "01" or
    // "+1", so each relay answers to one spelling only; a relay count of 0 or less refuses every
    // relay.
    if (!ok || relay != QString::number(n) || n < 1 || n > count)
        return invalid(QStringLiteral("the receiver has relays 1 to %1").arg(count));
    if (payload.size() > kMaxPayload)
        return invalid(QStringLiteral("a command is at most %1 bytes").arg(kMaxPayload));
    const QString text = QString::fromUtf8(payload);
    // Relay 1 is bit 0; relay 3 is bit 2, value 4.
    const int bit = 1 << (n - 1);
    RelayCommand c;
    c.check = Check::Valid;
    if (text == QLatin1String("ON")) {
        c.order.onMask = bit;
        return c;
    }
    if (text == QLatin1String("OFF")) {
        c.order.offMask = bit;
        return c;
    }
    const QString pulse = QStringLiteral("PULSE ");
    if (!text.startsWith(pulse))
        return invalid(QStringLiteral("the commands are ON, OFF and PULSE <seconds>"));
    const QString seconds = text.mid(pulse.size());
    bool number = false;
    const double value = seconds.toDouble(&number);
    // The limits of the direct control page: 0.5 s to 6553.5 s in steps of 0.1 s.
    const double minSeconds = RelayControl::kMinTime / 10.0;
    const double maxSeconds = RelayControl::kMaxTime / 10.0;
    const std::optional<int> units = LinkRelays::parseTime(seconds);
    if (!number || seconds.trimmed() != seconds || !units || value < minSeconds || value > maxSeconds)
        return invalid(QStringLiteral("a pulse lasts %1 s to %2 s").arg(minSeconds).arg(maxSeconds));
    c.order.pulseMask = bit;
    c.order.time = *units;
    return c;
}
