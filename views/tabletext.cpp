/*
 * Turns chosen rows and columns of any item model into tab-separated text with spreadsheet-style
 * quoting, a header line first.
 */
#include "views/tabletext.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace TableText {

QString cell(const QString &text)
{
    // Example: a"b becomes "a""b", while text without these characters comes back unchanged.
    const bool quoted = text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('"'));
    if (!quoted)
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString tabSeparated(const QAbstractItemModel &model, const QList<int> &rows, const QList<int> &columns)
{
    QString text;
    const auto appendLine = [&text](const QStringList &cells) {
        text += cells.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    };
    QStringList cells;
    // Header cells are quoted the same way as data cells.
    for (const int column : columns)
        cells << cell(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    appendLine(cells);
    for (const int row : rows) {
        cells.clear();
        for (const int column : columns)
            cells << cell(model.data(model.index(row, column), Qt::DisplayRole).toString());
        appendLine(cells);
    }
    return text;
}

} // namespace TableText
