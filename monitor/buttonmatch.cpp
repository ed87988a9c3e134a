/*
 * Compares two button texts. They must have equal length; identical texts match at once. Otherwise
 * both must parse fully as hexadecimal so that their low four bits can be counted in common.
 */
#include "monitor/buttonmatch.h"

#include <optional>

namespace {

std::optional<unsigned> hexValue(QStringView text)
{
    unsigned value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        unsigned digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else
            return std::nullopt;
        // Only the lowest digit carries buttons; higher digits may shift out.
        value = (value << 4) | digit;
    }
    return value;
}

} // namespace

bool buttonsMatch(QStringView a, QStringView b, int minCommon)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    const std::optional<unsigned> va = hexValue(a);
    const std::optional<unsigned> vb = hexValue(b);
    if (!va || !vb)
        return false;
    // Example: "5" and "7" parse to 5 and 7, which share bits 1 and 4, so common is 2 and they
    // match when minCommon is at most 2.
    int common = 0;
    for (const unsigned bit : {1u, 2u, 4u, 8u}) {
        if ((*va & bit) && (*vb & bit))
            ++common;
    }
    return common >= minCommon;
}
