#include "shell/gridexport.h"

#include "sylk/sylkwriter.h"
#include "views/columnkind.h"
#include "views/recordtablemodel.h"

namespace GridExport {

void writeTable(SylkWriter &writer, const QStringList &titles, int rows, const CellText &cell,
                const QSet<int> &numberColumns)
{
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(1, c + 1, titles.at(c));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < titles.size(); ++c) {
            const QString text = cell(r - 1, c);
            if (numberColumns.contains(c)) {
                bool ok = false;
                const int value = text.toInt(&ok, 10);
                if (ok) {
                    writer.writeNumber(r + 1, c + 1, value);
                    continue;
                }
            }
            writer.writeText(r + 1, c + 1, text);
        }
    }
}

void writeRecordView(SylkWriter &writer, const RecordTableModel &view)
{
    const int columns = view.columnCount();
    QStringList titles;
    titles.reserve(columns);
    for (int c = 0; c < columns; ++c)
        titles.append(view.headerData(c, Qt::Horizontal).toString());
    QSet<int> numbers;
    if (view.kind() == RecordTableModel::Kind::Memory) {
        numbers.insert(0);
    } else {
        for (int c = 0; c < columns; ++c) {
            const int kind = view.kindAt(c);
            if (kind == ColumnKind::Position || kind == ColumnKind::UserId)
                numbers.insert(c);
        }
    }
    writeTable(writer, titles, view.rowCount(), [&view](int row, int column) { return view.cellText(row, column); },
               numbers);
}

} // namespace GridExport
