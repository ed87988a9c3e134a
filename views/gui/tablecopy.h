#pragma once

class QTableView;

// Copy of a table view for the clipboard: the selected rows with the header,
// columns in the order the view shows them.
namespace TableCopy {

// False when no row is selected; the clipboard is then left alone.
bool copySelectedRows(const QTableView &view);

} // namespace TableCopy
