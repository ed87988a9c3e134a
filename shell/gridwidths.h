#pragma once

#include <QList>

// Column widths (pixels) of the grids outside the record views, and the heights
// of the two monitoring event panels.
struct GridWidths {
    QList<int> batteryGrid = QList<int>(8, 64);
    QList<int> historyGrid = QList<int>(9, 64);
    QList<int> monitorGrid = QList<int>(9, 64);
    QList<int> activatingGrid = QList<int>(9, 64);
    QList<int> deactivatingGrid = QList<int>(9, 64);
    QList<int> messageGrid = {32, 64, 200, 100, 64, 64, 64, 64, 64};
    int activatingHeight = 125;
    int deactivatingHeight = 125;

    bool operator==(const GridWidths &) const = default;
};
