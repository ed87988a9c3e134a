#pragma once

#include <QStringView>

// Whether the button of an event goes with the button of a definition: texts
// of different length never do, equal texts always do, and two hexadecimal
// codes do when they share at least minCommon of the buttons 1, 2, 4 and 8.
// An input state text (not hexadecimal) therefore matches only itself.
bool buttonsMatch(QStringView a, QStringView b, int minCommon);
