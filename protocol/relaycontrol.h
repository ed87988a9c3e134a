#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Direct control of the receiver's relay outputs: the pulse time of the
// control page, the relay records and the relay states of the event block.
namespace RelayControl {

constexpr int kMinTime = 5;      // 0.5 s
constexpr int kMaxTime = 65535;  // 6553.5 s
constexpr int kMaxRelays = 8;

// The pulse time as the three spin boxes show it.
struct PulseTime {
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 500;

    friend bool operator==(const PulseTime &, const PulseTime &) = default;
};

// Milliseconds rounded to the hundred (halves to the even hundred), then the
// whole time in units of 100 ms held between kMinTime and kMaxTime.
int pulseUnits(const PulseTime &time);
// The spin box values that show a time in units of 100 ms.
PulseTime pulseTimeOf(int units);
inline PulseTime normalised(const PulseTime &time) { return pulseTimeOf(pulseUnits(time)); }

// What one Send switches: a relay mask per action (bit 0 = relay 1) and the pulse time.
struct Order {
    int onMask = 0;
    int offMask = 0;
    int pulseMask = 0;
    int time = kMinTime;

    // In the order they are sent: on, off, pulse; an action without relays is left out.
    QStringList records() const;
};

// The relay outputs of a 32-digit event block (digits 23 and 24); nullopt when
// they are no hexadecimal number.
std::optional<int> statesFromEventBlock(const QString &hex);

// How many relays the page shows controls for: the receiver's count, 1 to 8.
int shownRelays(int relayCount);

} // namespace RelayControl
