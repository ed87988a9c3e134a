#pragma once

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class RecordTableModel;
class SylkWriter;

// Writes what a view shows into a spreadsheet: the title row and every row, cell
// (row r, column c) to spreadsheet cell (r + 1, c + 1). Some columns go as numbers
// so that a spreadsheet can calculate with them.
namespace GridExport {

using CellText = std::function<QString(int row, int column)>;

// rows: the data rows below the title row. Cells of numberColumns (data rows only)
// are written as integers when their text is one, else as text. Throws SylkError.
void writeTable(SylkWriter &writer, const QStringList &titles, int rows, const CellText &cell,
                const QSet<int> &numberColumns);

// The memory view (positions in column 0 as numbers) or the file view (the columns
// that show the memory position or the user number as numbers). An empty view
// exports its one blank row.
void writeRecordView(SylkWriter &writer, const RecordTableModel &view);

// The history or the battery list as its model shows it. Data rows of
// dateColumn go as date-times: the model's Qt::UserRole value when it is a
// valid QDateTime (the stored time of the entry, whatever the cell shows), else
// the cell text read as dd.MM.yyyy hh:mm:ss, else text. Data rows of
// numberColumn go as integers when their text is one.
void writeModel(SylkWriter &writer, const QAbstractItemModel &model, int dateColumn, int numberColumn);

// The date-time of a dated cell as the export takes it; invalid when there is none.
QDateTime cellDateTime(const QAbstractItemModel &model, int row, int column);

} // namespace GridExport
