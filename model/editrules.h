#pragma once

#include "model/transmittertype.h"

#include <QList>
#include <QString>

#include <optional>

// The typing rules of the record edit dialog, kept apart from its widgets so
// that rows pasted into the record views pass the same checks.
namespace EditRules {

// Serial number as typed: 5 hexadecimal digits get the prefix of the type
// (typePrefix, or "x0" when no type of that name exists), "x"/"X" plus 6
// hexadecimal digits keep a small "x", 7 hexadecimal digits stand as they are.
// Digits are stored in upper case. nullopt for anything else.
std::optional<QString> checkSerial(const QString &typed, const std::optional<QString> &typePrefix);

struct TimeParts {
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

// Time in units of 100 ms, 1 to 0xFFFF; milliseconds are rounded to the
// nearest hundred, halves to the even hundred.
int timeUnits(const TimeParts &parts);
TimeParts partsOf(int units);

// "minutes:seconds,milliseconds" as the relay functions write a time; nullopt
// when a part is not a number.
std::optional<TimeParts> parseTimeText(const QString &text);

// Button code of the first character: "1"-"9" and "A"-"F", anything else 0.
int buttonCode(const QString &text);
QString hexDigit(int value);

// The type whose name equals name (the last one when several do), or -1.
int findType(const QList<TransmitterType> &types, const QString &name);

} // namespace EditRules
