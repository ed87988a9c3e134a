/*
 * Builds the clipboard text for a table view's selection. selectedRows collects the selected rows,
 * deferring to RecordGrid when the view is one; shownColumns lists the visible columns in
 * on-screen order. copySelectedRows passes both, with the model, to TableText::tabSeparated.
 */
#include "views/gui/tablecopy.h"

#include "views/gui/recordgrid.h"
#include "views/tabletext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>

#include <algorithm>

namespace TableCopy {

namespace {

QList<int> selectedRows(const QTableView &view)
{
    // The blank row of an empty record view is never a row to copy.
    if (const auto *grid = qobject_cast<const RecordGrid *>(&view))
        return grid->selectedRows();
    // A set, because selectedIndexes yields one index per selected cell, and a row with several
    // selected cells would otherwise be copied several times.
    QSet<int> rows;
    const QModelIndexList indexes = view.selectionModel() ? view.selectionModel()->selectedIndexes() : QModelIndexList();
    for (const QModelIndex &index : indexes)
        rows.insert(index.row());
    QList<int> sorted(rows.cbegin(), rows.cend());
    const QHeaderView *header = view.verticalHeader();
    // Sorting by visual index keeps rows moved in the vertical header in the order the user sees,
    // not in model order.
    std::sort(sorted.begin(), sorted.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    return sorted;
}

QList<int> shownColumns(const QTableView &view)
{
    const QHeaderView *header = view.horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each to its logical column keeps dragged columns in
    // their shown order; hidden sections are dropped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

} // namespace

bool copySelectedRows(const QTableView &view)
{
    if (!view.model())
        return false;
    const QList<int> rows = selectedRows(view);
    if (rows.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(TableText::tabSeparated(*view.model(), rows, shownColumns(view)));
    return true;
}

} // namespace TableCopy
