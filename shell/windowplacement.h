#pragma once

#include <QRect>

// Where the main window goes when the settings file gives its place: never
// larger than the screen's available area and never outside it, whatever
// the file says.
namespace WindowPlacement {

QRect within(const QRect &wanted, const QRect &available);

} // namespace WindowPlacement
