/*
 * Computes the frame rectangle of the main window from a stored client size and place. Each stored
 * number is clamped before the frame size is added to it, so no sum can overflow. centredWithin
 * builds a WindowSettings from the wanted size, lets frameWithin limit it, then moves it to the
 * centre of the area.
 */
#include "shell/windowplacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

// The largest width or height of a window, and how far off it may stand without a screen.
constexpr int kLargest = (1 << 24) - 1;

} // namespace

QRect frameWithin(const WindowSettings &stored, const QSize &frame, const QRect &available)
{
    const bool screen = available.isValid();
    const int maxWidth = screen ? available.width() : kLargest;
    const int maxHeight = screen ? available.height() : kLargest;
    // The frame is kept at least one pixel smaller than the area, so the client gets at least 1:
    // with an area 1000 wide and a 16-pixel frame, the client is clamped to 1..984 and the frame
    // width stays within 1000.
    const int frameWidth = std::clamp(frame.width(), 0, maxWidth - 1);
    const int frameHeight = std::clamp(frame.height(), 0, maxHeight - 1);
    const int width = std::clamp(stored.width, 1, maxWidth - frameWidth) + frameWidth;
    const int height = std::clamp(stored.height, 1, maxHeight - frameHeight) + frameHeight;
    if (!screen)
        return {std::clamp(stored.left, -kLargest, kLargest), std::clamp(stored.top, -kLargest, kLargest), width, height};
    // Since width never exceeds the area's width, the upper bound is never below the lower one, as
    // std::clamp requires.
    const int left = std::clamp(stored.left, available.left(), available.left() + available.width() - width);
    const int top = std::clamp(stored.top, available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

QRect centredWithin(const QSize &wanted, const QSize &minimum, const QSize &frame, const QRect &available)
{
    WindowSettings window;
    window.width = std::max(wanted.width(), minimum.width());
    window.height = std::max(wanted.height(), minimum.height());
    window.left = available.left();
    window.top = available.top();
    QRect placed = frameWithin(window, frame, available);
    if (available.isValid())
        placed.moveCenter(available.center());
    return placed;
}

} // namespace WindowPlacement
