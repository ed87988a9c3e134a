#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

// Rows of a table as tab-separated text, the way a spreadsheet pastes them: a
// header line, then one line per row, each line ended by a line break.
namespace TableText {

// A cell as a spreadsheet reads it back: in quotes, with its quotes doubled,
// when it holds a tab, a line break or a quote; else as it is.
QString cell(const QString &text);

// The header texts of columns, then the display texts of rows, in the order given.
QString tabSeparated(const QAbstractItemModel &model, const QList<int> &rows, const QList<int> &columns);

} // namespace TableText
