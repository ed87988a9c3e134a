/*
 * Gives a table view the settings shared by the program's grids and installs a new GridHeader,
 * parented to the grid, as its horizontal header. The header is returned so that callers can tune
 * it further.
 */
#include "monitor/gui/gridstyle.h"

#include "views/gui/gridheader.h"

#include <QHeaderView>
#include <QTableView>

namespace GridStyle {

namespace {

constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 64;

} // namespace

GridHeader *apply(QTableView *grid, QAbstractItemView::SelectionMode selection)
{
    auto *header = new GridHeader(grid);
    grid->setHorizontalHeader(header);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(selection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // The row numbers are hidden, but the vertical header's default section size still sets every
    // row to 20 pixels.
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    header->setDefaultSectionSize(kColumnWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return header;
}

} // namespace GridStyle
