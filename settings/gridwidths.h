#pragma once

#include "views/columnwidths.h"

// Column widths (pixels) of the grids outside the record views, and the heights
// of the two monitoring event panels. A column without a stored width fits its content.
struct GridWidths {
    ColumnWidths batteryGrid = ColumnWidths(8);
    ColumnWidths historyGrid = ColumnWidths(9);
    ColumnWidths monitorGrid = ColumnWidths(9);
    ColumnWidths activatingGrid = ColumnWidths(9);
    ColumnWidths deactivatingGrid = ColumnWidths(9);
    ColumnWidths messageGrid = ColumnWidths(9);
    int activatingHeight = 125;
    int deactivatingHeight = 125;

    bool operator==(const GridWidths &) const = default;
};
