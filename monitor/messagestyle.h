#pragma once

#include <QString>
#include <QtGlobal>

// An RGB colour as 0xRRGGBB; the core has no colour class of its own.
using Rgb = quint32;

// The colours of a message's text.
struct MessageColours {
    Rgb background = 0xFFFFFF;
    Rgb text = 0x000000;

    friend bool operator==(const MessageColours &, const MessageColours &) = default;
};

// How a message is shown in its window and in the message grid.
struct MessageLook {
    MessageColours colours;
    QString fontName;
    int fontSize = 8;
    bool blink = false;
};

// The colour codes of the messages and how they look, normal and blinking.
namespace MessageStyle {

inline constexpr int kColourCount = 7;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;

// Message windows and the message grid: code 3 is lime; unknown codes are white.
MessageColours colours(int code);
// The swatches of the monitoring page and the message dialog: code 3 is green 00 80 00.
Rgb swatch(int code);
MessageLook look(int colourCode, int size, bool blink, const QString &fontName);
// The colours in a blink phase: a blinking message turns to black with text in
// its own colour, or, when it is black already, to white with black text.
MessageColours shown(const MessageLook &look, bool blinkPhase);

} // namespace MessageStyle
