/*
 * Computes new part heights as copies. Each drag moves height between two neighbouring parts, so
 * their sum stays the same, and is clamped at the minimums.
 */
#include "monitor/groupheights.h"

#include <algorithm>

GroupHeights GroupHeights::draggedActive(int dy) const
{
    // Example: grid 90, active 200 and dy 100 clamp to 200 - 125 = 75, giving grid 165 and active
    // 125.
    const int d = std::clamp(dy, kGridMinimum - grid, active - kGroupMinimum);
    GroupHeights h = *this;
    h.grid += d;
    h.active -= d;
    return h;
}

GroupHeights GroupHeights::draggedDeactive(int dy) const
{
    const int d = std::clamp(dy, kGroupMinimum - active, deactive - kGroupMinimum);
    GroupHeights h = *this;
    h.active += d;
    h.deactive -= d;
    return h;
}

GroupHeights GroupHeights::fittedTo(int pageHeight) const
{
    GroupHeights h = *this;
    const int spare = pageHeight - grid - active - deactive - kPageMargin;
    if (spare >= 0)
        return h;
    if (h.deactive > kGroupMinimum)
        h.deactive = std::max(kGroupMinimum, h.deactive + spare);
    else if (h.active > kGroupMinimum)
        h.active = std::max(kGroupMinimum, h.active + spare);
    return h;
}
