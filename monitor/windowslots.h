#pragma once

#include <QList>
#include <QRect>

// A place on the screen for one message window; a freed place keeps its position.
struct WindowSlot {
    int top = 0;
    int left = 0;
    int message = -1; // index of the message using it, -1 = free
};

// Where message windows go: along the bottom of the work area from left to
// right in steps of 200 pixels, then a row 150 pixels higher, and back to the
// bottom row when the next row would reach the top.
namespace WindowSlots {

inline constexpr int kStepX = 200;
inline constexpr int kStepY = 150;
inline constexpr int kMargin = 10;

// Gives message the first free slot, appending one when none is free; its index.
int take(QList<WindowSlot> &slots, const QRect &workArea, int message);
void release(QList<WindowSlot> &slots, int slot);

} // namespace WindowSlots
