/*
 * Writes a table's titles and cells into a SylkWriter as spreadsheet cells, with the titles in
 * spreadsheet row 1 and model cell (r, c) at (r + 2, c + 1). writeRecordView picks which columns
 * of a RecordTableModel go as numbers and passes the cells to writeTable through a callback.
 * writeModel walks any item model itself and handles one date column and one number column.
 */
#include "shell/gridexport.h"

#include "sylk/sylkwriter.h"
#include "views/columnkind.h"
#include "views/recordtablemodel.h"

#include <QAbstractItemModel>

namespace GridExport {

namespace {

// A cell that should be a number but holds no integer goes as text.
void writeNumberOrText(SylkWriter &writer, int row, int column, const QString &text)
{
    bool ok = false;
    // Only base 10 is parsed: "007" goes as 7, while "12a" or a value too large for int fails and
    // goes as text.
    const int value = text.toInt(&ok, 10);
    if (ok)
        writer.writeNumber(row, column, value);
    else
        writer.writeText(row, column, text);
}

} // namespace

void writeTable(SylkWriter &writer, const QStringList &titles, int rows, const CellText &cell,
                const QSet<int> &numberColumns)
{
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(1, c + 1, titles.at(c));
    // r is 1-based here, so data row 0 is read with cell(0, c) and written to spreadsheet row 2;
    // with rows = 0 only the title row is written.
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < titles.size(); ++c) {
            const QString text = cell(r - 1, c);
            if (numberColumns.contains(c))
                writeNumberOrText(writer, r + 1, c + 1, text);
            else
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
    // The memory view takes only column 0 as numbers. The file view asks each column's kind, so
    // the number columns are found wherever those kinds are shown.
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

QDateTime cellDateTime(const QAbstractItemModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant stored = model.data(index, Qt::UserRole);
    // The type check keeps a non-date value stored in Qt::UserRole from being converted. Without a
    // valid stored value, the trimmed display text must match dd.MM.yyyy hh:mm:ss exactly, or the
    // result is invalid.
    if (stored.metaType().id() == QMetaType::QDateTime && stored.toDateTime().isValid())
        return stored.toDateTime();
    return QDateTime::fromString(model.data(index, Qt::DisplayRole).toString().trimmed(),
                                 QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// A dateColumn or numberColumn that matches no column, such as -1, turns that handling off.
void writeModel(SylkWriter &writer, const QAbstractItemModel &model, int dateColumn, int numberColumn)
{
    const int columns = model.columnCount();
    QStringList titles;
    titles.reserve(columns);
    for (int c = 0; c < columns; ++c)
        titles.append(model.headerData(c, Qt::Horizontal).toString());
    for (int c = 0; c < columns; ++c)
        writer.writeText(1, c + 1, titles.at(c));
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c == dateColumn) {
                const QDateTime when = cellDateTime(model, r, c);
                if (when.isValid()) {
                    writer.writeDateTime(r + 2, c + 1, SylkWriter::dateTimeValue(when));
                    // continue skips the text write, so a date cell is written once; a date that
                    // could not be read falls through and goes as text.
                    continue;
                }
            }
            const QString text = model.data(model.index(r, c), Qt::DisplayRole).toString();
            if (c == numberColumn)
                writeNumberOrText(writer, r + 2, c + 1, text);
            else
                writer.writeText(r + 2, c + 1, text);
        }
    }
}

} // namespace GridExport
