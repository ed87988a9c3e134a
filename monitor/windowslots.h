#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// A place on the screen for one message window; a freed place keeps its position.
struct WindowSlot {
    int top = 0;
    int left = 0;
    int width = 200;  // of the window placed there last
    int height = 150;
    int message = -1; // index of the message using it, -1 = free

    QRect rect() const { return QRect(left, top, width, height); }
};

// Where message windows go: along the bottom of the work area from left to
// right, each beside the window before it, then the row above the tallest
// window of that row, and back to the bottom row when the next row would
// reach the top. No window is put over another while there is room.
namespace WindowSlots {

inline constexpr int kStepX = 200;
inline constexpr int kStepY = 150;
inline constexpr int kMargin = 10;

// Gives message the first free slot where a window of the given size covers
// no other, else a new slot; a window covers another only when the work area
// has no room left. Returns the slot's index.
int take(QList<WindowSlot> &slots, const QRect &workArea, int message, QSize size = QSize(kStepX, kStepY));
void release(QList<WindowSlot> &slots, int slot);

} // namespace WindowSlots
