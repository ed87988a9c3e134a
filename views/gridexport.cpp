/*
 * Turns grid contents into spreadsheet cells through a SylkWriter: titles in spreadsheet row 1,
 * each data row one below its model row, each column one right of its index. writeTable takes
 * texts from a callback, writeRecordView reads the file view's records directly, and writeModel
 * serves the dated lists. Chosen columns go as integers or date-times and fall back to text when
 * the cell does not parse.
 */
#include "views/gridexport.h"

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
    // The whole text must be a base-10 integer: "12" becomes the number 12, while "12a" or an
    // empty cell fails and is written as text.
    const int value = text.toInt(&ok, 10);
    if (ok)
        writer.writeNumber(row, column, value);
    else
        writer.writeText(row, column, text);
}

// The entry's stored time: the model's Qt::UserRole value when it is a valid QDateTime.
QDateTime storedDateTime(const QAbstractItemModel &model, const QModelIndex &index)
{
    const QVariant stored = model.data(index, Qt::UserRole);
    // Only a QDateTime counts; a string or an empty variant in Qt::UserRole gives an invalid
    // date-time, which sends the caller to the shown text.
    if (stored.metaType().id() != QMetaType::QDateTime)
        return {};
    return stored.toDateTime();
}

QDateTime shownDateTime(const QString &text)
{
    // After trimming, the text must match the pattern exactly; a text without the seconds part,
    // for one, gives an invalid QDateTime.
    return QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

void writeTable(SylkWriter &writer, const QStringList &titles, int rows, const CellText &cell,
                const QSet<int> &numberColumns)
{
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(1, c + 1, titles.at(c));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < titles.size(); ++c) {
            // The callback takes 0-based data rows, while the spreadsheet row is r + 1 because row
            // 1 holds the titles.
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
    // The memory view goes through writeTable, texts from cellText and only column 0 as numbers.
    if (view.kind() == RecordTableModel::Kind::Memory) {
        writeTable(writer, titles, view.rowCount(), [&view](int row, int column) { return view.cellText(row, column); },
                   {0});
        return;
    }
    // The file view in one pass, cell by cell as it shows them: the numbers go as
    // numbers without a text between, the texts straight from the records.
    for (int c = 0; c < columns; ++c)
        writer.writeText(1, c + 1, titles.at(c));
    QList<int> kinds(columns);
    for (int c = 0; c < columns; ++c)
        kinds[c] = view.kindAt(c);
    const RecordCells *cells = view.cells();
    RecordCells::CellRoom room;
    const int rows = view.rowCount();
    for (int r = 0; r < rows; ++r) {
        // Without cells no record is read, and every cell of the row goes as empty text; a null
        // record from recordAt is written the same way.
        const UserRecord *record = cells ? view.recordAt(r) : nullptr;
        for (int c = 0; c < columns; ++c) {
            const int kind = kinds.at(c);
            if (!record)
                writer.writeText(r + 2, c + 1, QStringView());
            else if (kind == ColumnKind::Position)
                writer.writeNumber(r + 2, c + 1, record->position);
            else if (kind == ColumnKind::UserId)
                writer.writeNumber(r + 2, c + 1, record->userId);
            else
                writer.writeText(r + 2, c + 1, cells->fileCellView(*record, kind, room));
        }
    }
}

QDateTime cellDateTime(const QAbstractItemModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QDateTime stored = storedDateTime(model, index);
    return stored.isValid() ? stored : shownDateTime(model.data(index, Qt::DisplayRole).toString());
}

void writeModel(SylkWriter &writer, const QAbstractItemModel &model, int dateColumn, int numberColumn)
{
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c)
        writer.writeText(1, c + 1, model.headerData(c, Qt::Horizontal).toString());
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each cell's text is asked for once: the model may make it on every call.
            const QModelIndex index = model.index(r, c);
            // A valid stored time is written without asking the model for the display text at all.
            if (c == dateColumn) {
                const QDateTime stored = storedDateTime(model, index);
                if (stored.isValid()) {
                    writer.writeDateTime(r + 2, c + 1, SylkWriter::dateTimeValue(stored));
                    continue;
                }
            }
            const QString text = model.data(index, Qt::DisplayRole).toString();
            // Only then is the shown text read as a date-time; if that fails too, the cell drops
            // through to the number or text handling below.
            if (c == dateColumn) {
                const QDateTime shown = shownDateTime(text);
                if (shown.isValid()) {
                    writer.writeDateTime(r + 2, c + 1, SylkWriter::dateTimeValue(shown));
                    continue;
                }
            }
            if (c == numberColumn)
                writeNumberOrText(writer, r + 2, c + 1, text);
            else
                writer.writeText(r + 2, c + 1, text);
        }
    }
}

} // namespace GridExport
