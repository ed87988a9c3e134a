#include "monitor/windowslots.h"

namespace WindowSlots {

int take(QList<WindowSlot> &slots, const QRect &workArea, int message)
{
    for (int i = 0; i < slots.size(); ++i) {
        if (slots.at(i).message < 0) {
            slots[i].message = message;
            return i;
        }
    }
    // Positions are worked out within the work area and then moved to where it lies.
    const int bottomRow = workArea.height() - kStepY;
    WindowSlot slot;
    if (slots.isEmpty()) {
        slot.top = bottomRow;
        slot.left = kMargin;
    } else {
        const WindowSlot &previous = slots.constLast();
        slot.top = previous.top - workArea.top();
        slot.left = previous.left - workArea.left() + kStepX;
        if (workArea.width() < slot.left + kStepX) {
            slot.top -= kStepY;
            slot.left = kMargin;
            if (slot.top <= kMargin) {
                slot.top = bottomRow;
                slot.left = kMargin;
            }
        }
    }
    slot.top += workArea.top();
    slot.left += workArea.left();
    slot.message = message;
    slots.append(slot);
    return int(slots.size()) - 1;
}

void release(QList<WindowSlot> &slots, int slot)
{
    if (slot >= 0 && slot < slots.size())
        slots[slot].message = -1;
}

} // namespace WindowSlots
