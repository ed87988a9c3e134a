#pragma once

#include "settings/windowsettings.h"

#include <QRect>
#include <QSize>

// Where the main window goes when the settings file gives its place: never
// larger than the screen's available area and never outside it, whatever
// the file says.
namespace WindowPlacement {

// The window's frame for the stored size and place: the stored size is the
// client's, frame the frame's extra size. Every stored number is limited
// before it is added to anything, so that any integer in the file is safe.
// Without a valid available area the frame only stays within what a window
// can be.
QRect frameWithin(const WindowSettings &stored, const QSize &frame, const QRect &available);

// The frame of a window whose client wants the size wanted (what its content
// needs, at least minimum) when no size is stored: as large as that within the
// available area, and centred in it.
QRect centredWithin(const QSize &wanted, const QSize &minimum, const QSize &frame, const QRect &available);

} // namespace WindowPlacement
