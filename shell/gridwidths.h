#pragma once

#include <QList>

// Column widths (pixels) of the grids outside the record views, and the heights
// of the two monitoring event panels.
struct GridWidths {
    QList<int> BatteryGrid = QList<int>(8, 64);
    QList<int> HistoryGrid = QList<int>(9, 64);
    QList<int> MonitorGrid = QList<int>(9, 64);
    QList<int> ActiveGrid = QList<int>(9, 64);
    QList<int> DeactiveGrid = QList<int>(9, 64);
    QList<int> MessageGrid = {32, 64, 200, 100, 64, 64, 64, 64, 64};
    int ActiveHeight = 125;
    int DeactiveHeight = 125;

    bool operator==(const GridWidths &) const = default;
};
