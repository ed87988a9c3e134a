/*
 * Maps message colour codes to background and text colours through a fixed table, with its own
 * swatch rule for code 3, and works out the colours shown in each blink phase.
 */
#include "monitor/messagestyle.h"

#include <array>

namespace MessageStyle {

namespace {

constexpr std::array<MessageColours, kColourCount> kTable = {{
    {0xFFFFFF, 0x000000}, // white
    {0xFF0000, 0x000000}, // red
    {0x0000FF, 0xFFFF00}, // blue, yellow text
    {0x00FF00, 0x000000}, // lime
    {0xFFFF00, 0x000000}, // yellow
    {0xFF00FF, 0x000000}, // fuchsia
    {0x000000, 0xFFFFFF}, // black, white text
}};

} // namespace

MessageColours colours(int code)
{
    // Codes below 0 or from 7 up fall back to entry 0.
    return code >= 0 && code < kColourCount ? kTable[size_t(code)] : kTable[0];
}

Rgb swatch(int code)
{
    // Only code 3 differs from the table; unknown codes get entry 0's background.
    return code == 3 ? 0x008000 : colours(code).background;
}

MessageLook look(int colourCode, int size, bool blink, const QString &fontName)
{
    MessageLook l;
    l.colours = colours(colourCode);
    l.fontName = fontName;
    l.fontSize = size;
    l.blink = blink;
    return l;
}

MessageColours shown(const MessageLook &look, bool blinkPhase)
{
    if (!look.blink || !blinkPhase)
        return look.colours;
    // Black swapped onto black would show nothing, so a black message blinks to white instead.
    if (look.colours.background != kBlack)
        return {kBlack, look.colours.background};
    return {kWhite, kBlack};
}

} // namespace MessageStyle
