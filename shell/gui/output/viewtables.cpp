/*
 * Maps a main-window tab to the table that print and export work on. The memory and file tabs take
 * the record models held by the views; the history and battery tabs take the model of a grid
 * looked up on the tab's page. The result also names the print layout view and, for the file tab,
 * the kind of each column in column order.
 */
#include "shell/gui/output/viewtables.h"

#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/recordtablemodel.h"

#include <QAbstractItemView>
#include <QTabWidget>

namespace ViewTables {

namespace {

// The grid of the history or battery page: the one with the expected name, else the first table on the page.
const QAbstractItemModel *pageModel(QWidget *page, const QString &gridName)
{
    if (!page)
        return nullptr;
    auto *grid = page->findChild<QAbstractItemView *>(gridName);
    if (!grid) {
        const QList<QAbstractItemView *> views = page->findChildren<QAbstractItemView *>();
        // With no child of the expected name, the first item view among the page's children is
        // used.
        grid = views.isEmpty() ? nullptr : views.constFirst();
    }
    return grid ? grid->model() : nullptr;
}

} // namespace

std::optional<Table> forTab(MainWindow &window, int tab)
{
    Table table;
    switch (tab) {
    case StatusRefresh::MemoryPage:
        table.view = PrintLayout::View::Memory;
        table.model = window.views().memoryModel();
        break;
    case StatusRefresh::UserPage: {
        table.view = PrintLayout::View::File;
        const RecordTableModel *file = window.views().fileModel();
        table.model = file;
        // One kind per model column, so entry c of fileKinds describes column c.
        for (int c = 0; c < file->columnCount(); ++c)
            table.fileKinds.append(file->kindAt(c));
        break;
    }
    case StatusRefresh::HistoryPage:
        table.view = PrintLayout::View::History;
        table.model = pageModel(window.pageControl()->widget(tab), QStringLiteral("HistoryGrid"));
        break;
    case StatusRefresh::BatteryPage:
        table.view = PrintLayout::View::Battery;
        table.model = pageModel(window.pageControl()->widget(tab), QStringLiteral("BatteryGrid"));
        break;
    default:
        return std::nullopt;
    }
    // A tab whose page has no item view, or whose view has no model, yields no table.
    if (!table.model)
        return std::nullopt;
    return table;
}

} // namespace ViewTables
