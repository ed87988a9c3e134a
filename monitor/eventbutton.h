#pragma once

#include <QString>

// The button of a monitoring event as stored (an input state text for input
// modules) and as the button digit that the event dialog edits.
namespace EventButton {

// "A=0,B=0" -> "3", "A=1,B=0" -> "6", "A=0,B=1" -> "9", "A=1,B=1" -> "C",
// "Ini" -> "F"; any other text unchanged.
QString digitOf(const QString &stored);
// What is stored for a digit: the input state text for serials of family "A", else the digit.
QString storedOf(const QString &serial, const QString &digit);

} // namespace EventButton
