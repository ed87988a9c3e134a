#pragma once

class GridHeader;
class QAbstractItemModel;
class QTableView;

// The look and behaviour that every grid of the main window shares: whole-row
// selection, no editing in place, fixed 20-pixel rows without row headers and
// a header whose columns the user sizes by dragging.
namespace GridLook {

// A column's width until the grid has measured its content.
inline constexpr int kDefaultColumnWidth = 64;

void apply(QTableView &view, GridHeader *header, QAbstractItemModel *model);

} // namespace GridLook
