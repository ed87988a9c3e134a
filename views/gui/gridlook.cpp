/*
 * Sets up a table view as a main-window grid in one call: it installs the given header and model,
 * adds a GridDelegate owned by the view, then sets selection, editing and the sizing of rows and
 * columns.
 */
#include "views/gui/gridlook.h"

#include "views/gui/griddelegate.h"
#include "views/gui/gridheader.h"

#include <QHeaderView>
#include <QTableView>

namespace {

constexpr int kRowHeight = 20;

} // namespace

void GridLook::apply(QTableView &view, GridHeader *header, QAbstractItemModel *model)
{
    view.setHorizontalHeader(header);
    view.setModel(model);
    view.setItemDelegate(new GridDelegate(&view));
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setWordWrap(false);
    view.setCornerButtonEnabled(false);
    QHeaderView *rows = view.verticalHeader();
    rows->hide();
    // Rows keep their 20 pixels: the vertical header is fixed and its minimum matches, so nothing
    // shrinks or grows them.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setMinimumSectionSize(kRowHeight);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultSectionSize(kDefaultColumnWidth);
    // The last column keeps its width instead of stretching, so ColumnFitter stores and fits it
    // like any other.
    header->setStretchLastSection(false);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}
