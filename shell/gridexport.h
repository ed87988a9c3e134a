#pragma once

#include <QSet>
#include <QStringList>

#include <functional>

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

} // namespace GridExport
