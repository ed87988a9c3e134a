/*
 * Converts a stored button between its input state text and the hexadecimal digit the dialog
 * edits. digitOf scans a fixed table of five pairs, and storedOf hands the reverse to
 * buttonStateText.
 */
#include "monitor/eventbutton.h"

#include "online/eventdecoding.h"

#include <array>
#include <utility>

namespace EventButton {

QString digitOf(const QString &stored)
{
    static const std::array<std::pair<QLatin1String, QLatin1String>, 5> states = {{
        {QLatin1String("A=0,B=0"), QLatin1String("3")},
        {QLatin1String("A=1,B=0"), QLatin1String("6")},
        {QLatin1String("A=0,B=1"), QLatin1String("9")},
        {QLatin1String("A=1,B=1"), QLatin1String("C")},
        {QLatin1String("Ini"), QLatin1String("F")},
    }};
    for (const auto &[text, digit] : states) {
        if (stored == text)
            return digit;
    }
    // Hexadecimal digits and unknown texts pass through unchanged.
    return stored;
}

QString storedOf(const QString &serial, const QString &digit)
{
    return buttonStateText(serial, digit);
}

} // namespace EventButton
