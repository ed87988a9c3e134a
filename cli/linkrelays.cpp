/*
 * Turns the relay subcommand's text arguments into relay bit masks and a pulse time, and builds
 * the RelayControl records from the masks and time it holds.
 */
#include "cli/linkrelays.h"

#include "protocol/relaycontrol.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinTime = RelayControl::kMinTime;
constexpr int kMaxTime = RelayControl::kMaxTime;

} // namespace

std::optional<int> LinkRelays::parseList(const QString &list)
{
    int mask = 0;
    // Relay n sets bit n-1, so "3,1" gives 5. A repeated number sets the same bit again. An empty
    // list or empty part fails toInt and gives nullopt.
    for (const QString &part : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int relay = part.trimmed().toInt(&ok);
        if (!ok || relay < 1 || relay > 8)
            return std::nullopt;
        mask |= 1 << (relay - 1);
    }
    return mask;
}

std::optional<int> LinkRelays::parseTime(const QString &seconds)
{
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    // Beyond the longest pulse the exact value no longer matters.
    const qint64 totalMs = value > 1e7 ? qint64(1e10) : std::llround(value * 1000.0);
    // Example: "1.35" gives 1350 ms, hundreds 3, rest 50; 3 is odd, so it rounds up to 4 and t =
    // 10 + 4 = 14. "1.25" stays at 12.
    const qint64 msPart = totalMs % 1000;
    qint64 hundreds = msPart / 100;
    const qint64 rest = msPart % 100;
    if (rest > 50 || (rest == 50 && hundreds % 2 == 1))
        ++hundreds;
    const qint64 t = (totalMs - msPart) / 100 + hundreds;
    return int(std::clamp<qint64>(t, kMinTime, kMaxTime));
}

QStringList LinkRelays::records() const
{
    // The on, off, pulse order and the leaving out of empty actions come from
    // RelayControl::Order::records.
    RelayControl::Order order;
    order.onMask = onMask;
    order.offMask = offMask;
    order.pulseMask = pulseMask;
    order.time = time;
    return order.records();
}
