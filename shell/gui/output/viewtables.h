#pragma once

#include "shell/printlayout.h"

#include <QList>

#include <optional>

class MainWindow;
class QAbstractItemModel;

// The table that a tab of the main window shows, as print and export take it:
// the memory view, the file view with its column ids, or the model of the
// history or battery grid found on its page.
namespace ViewTables {

struct Table {
    PrintLayout::View view = PrintLayout::View::Memory;
    const QAbstractItemModel *model = nullptr;
    QList<int> fileKinds; // the column ids of the file view
};

// None for the monitoring and direct control tabs and for a page without a grid.
std::optional<Table> forTab(MainWindow &window, int tab);

} // namespace ViewTables
