#pragma once

#include <QAbstractItemView>

class GridHeader;
class QTableView;

// The look and behaviour that the monitoring grids share with the record
// grids: the program's header, one line per row, no editing, no row numbers.
namespace GridStyle {

// Gives grid a GridHeader and the shared settings; returns the header.
GridHeader *apply(QTableView *grid, QAbstractItemView::SelectionMode selection);

} // namespace GridStyle
