/*
 * Scans a model's rows downward for a case-sensitive substring, in one column or in all, and keeps
 * in the caller's Position where the next scan resumes; it never wraps back to the top.
 */
#include "views/findsearch.h"

#include <QAbstractItemModel>

namespace FindSearch {

bool cellHolds(const QString &cell, const QString &text)
{
    return !cell.isEmpty() && !text.isEmpty() && cell.contains(text, Qt::CaseSensitive);
}

std::optional<int> search(const QAbstractItemModel &model, const QString &text, int column, Position &position)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    if (column >= columns)
        return std::nullopt;
    const int firstColumn = column >= 0 ? column : 0;
    const int lastColumn = column >= 0 ? column : columns - 1;
    // Rows count from 1, so grid row r reads model row r - 1; a startRow below 1 starts at the
    // first row.
    for (int row = std::max(position.startRow, 1); row <= rows; ++row) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QString cell = model.data(model.index(row - 1, c), Qt::DisplayRole).toString();
            if (cellHolds(cell, text)) {
                position.column = c;
                position.startRow = row + 1;
                return row;
            }
        }
    }
    return std::nullopt;
}

} // namespace FindSearch
