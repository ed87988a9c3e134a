#pragma once

#include <QString>

// Texts that a line-based file keeps on one line: the comments of a record.
namespace SingleLine {

// A CR LF pair, a lone CR and a lone LF each become one blank, so that the
// text can neither end its line early nor start one of its own.
QString of(QString text);
bool hasBreak(const QString &text);

} // namespace SingleLine
