#pragma once

#include <QStringView>

// Parses a text of 1 to maxDigits decimal digits (no sign, no blanks) into value.
inline bool parseDecimalDigits(QStringView text, int &value, qsizetype maxDigits = 9)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    int v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    value = v;
    return true;
}
