#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the relay subcommand was asked to do: a relay mask per action and the pulse time.
struct LinkRelays {
    int onMask = 0;
    int offMask = 0;
    int pulseMask = 0;
    int time = 5; // pulse time in units of 100 ms, 5 to 65535

    // Relay numbers 1..8 separated by commas; nullopt when a number is bad.
    static std::optional<int> parseList(const QString &list);
    // Seconds as a decimal number to the pulse time of the direct control page:
    // milliseconds rounded to the hundred (halves to the even hundred), then
    // held between 0.5 s and 6553.5 s. nullopt when the text is no number.
    static std::optional<int> parseTime(const QString &seconds);

    // Records in the order they are sent: on, off, pulse; an action without relays is left out.
    QStringList records() const;
};
