#pragma once

// Heights on the monitoring page: the messages grid above the group of
// activating events above the group of deactivating events. Dragging a
// group's caption moves the border above it; no part goes below its minimum.
struct GroupHeights {
    static constexpr int kGridMinimum = 90;
    static constexpr int kGroupMinimum = 125;
    // Space the page needs besides the three parts.
    static constexpr int kPageMargin = 28;

    int grid = kGridMinimum;
    int active = kGroupMinimum;
    int deactive = kGroupMinimum;

    // The active group's caption moved by dy (down positive): the grid takes the difference.
    GroupHeights draggedActive(int dy) const;
    // The deactive group's caption moved by dy: the active group takes the difference.
    GroupHeights draggedDeactive(int dy) const;
    // The page became pageHeight high: when the parts no longer fit, the deactive
    // group gives way first, then the active group.
    GroupHeights fittedTo(int pageHeight) const;

    friend bool operator==(const GroupHeights &, const GroupHeights &) = default;
};
