#include "monitor/windowslots.h"

#include <algorithm>
#include <optional>

namespace WindowSlots {

namespace {

// Windows of a row stand on the same bottom line.
int bottomOf(const WindowSlot &slot)
{
    return slot.top + slot.height;
}

// A window in use that rect would cover, except the one at slot except.
const WindowSlot *coveredBy(const QList<WindowSlot> &slots, const QRect &rect, int except)
{
    for (int i = 0; i < slots.size(); ++i) {
        if (i != except && slots.at(i).message >= 0 && slots.at(i).rect().intersects(rect))
            return &slots.at(i);
    }
    return nullptr;
}

// The row above the one standing on bottom stands on the top of its tallest
// window; above a row without windows, a window of the given height higher.
int rowAbove(const QList<WindowSlot> &slots, int bottom, int height)
{
    int top = bottom;
    for (const WindowSlot &s : slots) {
        if (bottomOf(s) == bottom)
            top = std::min(top, s.top);
    }
    return top < bottom ? top : bottom - height;
}

struct Place {
    QRect free;                  // the first place that covers no window, if any
    std::optional<QRect> first;  // the next place in order, used when the work area is full
};

// Walks the places after the last slot in order: to the right, a row up when
// the row is full, back to the bottom row when a row would reach the top.
// Windows in use are stepped over.
Place nextPlace(const QList<WindowSlot> &slots, const QRect &area, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    const int floor = area.top() + area.height();
    const int right = area.left() + area.width();
    int left = area.left() + kMargin;
    int bottom = floor;
    if (!slots.isEmpty()) {
        left = slots.constLast().left + slots.constLast().width;
        bottom = bottomOf(slots.constLast());
    }
    Place place;
    int wraps = 0;
    // Each step moves right or up; two returns to the bottom row have seen every place.
    while (wraps < 2) {
        if (left + w > right) {
            bottom = rowAbove(slots, bottom, h);
            left = area.left() + kMargin;
            continue;
        }
        if (bottom != floor && bottom - h - area.top() <= kMargin) {
            bottom = floor;
            left = area.left() + kMargin;
            ++wraps;
            continue;
        }
        const QRect rect(left, bottom - h, w, h);
        if (!place.first)
            place.first = rect;
        const WindowSlot *other = coveredBy(slots, rect, -1);
        if (!other) {
            place.free = rect;
            break;
        }
        left = std::max(left + 1, other->left + other->width);
    }
    if (!place.first)
        place.first = QRect(area.left() + kMargin, floor - h, w, h);
    return place;
}

int use(QList<WindowSlot> &slots, int index, const QRect &rect, int message)
{
    WindowSlot &slot = slots[index];
    slot.left = rect.left();
    slot.top = rect.top();
    slot.width = rect.width();
    slot.height = rect.height();
    slot.message = message;
    return index;
}

int append(QList<WindowSlot> &slots, const QRect &rect, int message)
{
    slots.append(WindowSlot{});
    return use(slots, int(slots.size()) - 1, rect, message);
}

} // namespace

int take(QList<WindowSlot> &slots, const QRect &workArea, int message, QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    // A freed place keeps its left edge and its row.
    const auto atFreed = [&](const WindowSlot &s) {
        return QRect(s.left, bottomOf(s) - size.height(), size.width(), size.height());
    };
    int firstFree = -1;
    for (int i = 0; i < slots.size(); ++i) {
        if (slots.at(i).message >= 0)
            continue;
        if (firstFree < 0)
            firstFree = i;
        const QRect rect = atFreed(slots.at(i));
        if (workArea.contains(rect) && !coveredBy(slots, rect, i))
            return use(slots, i, rect, message);
    }
    const Place place = nextPlace(slots, workArea, size);
    if (!place.free.isNull())
        return append(slots, place.free, message);
    // The work area is full: windows cover each other from here on.
    if (firstFree >= 0)
        return use(slots, firstFree, atFreed(slots.at(firstFree)), message);
    return append(slots, *place.first, message);
}

void release(QList<WindowSlot> &slots, int slot)
{
    if (slot >= 0 && slot < slots.size())
        slots[slot].message = -1;
}

} // namespace WindowSlots
