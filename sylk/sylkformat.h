#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>

// The byte pieces of a SYLK spreadsheet file, independent of any file.
namespace SylkFormat {

// Size of the fixed header (ID record, 36 number formats, four default fonts).
constexpr std::size_t kHeaderSize = 972;

// Number format indexes used by the cell records.
constexpr int kFormatGeneral = 0;
constexpr int kFormatDateTime = 27;

QByteArray header();

// Lines between the font records and the cell records.
QByteArray fixedLines();

// A number as one digit, ".", 14 digits, "E", sign and at least three exponent
// digits, whatever the locale. Empty for NaN and infinities, which SYLK cannot hold.
QByteArray numberText(double value);

// The writers below put their bytes at out, which has room for the most they may
// need, and return the end of what they wrote.

// Room for the text of any finite number.
constexpr std::size_t kNumberRoom = 32;
// The text of numberText for a finite value.
char *writeNumberText(char *out, double value);

// Room for a quoted cell text of length UTF-16 units.
constexpr std::size_t quotedTextRoom(qsizetype length)
{
    return 2 + 3 * static_cast<std::size_t>(length);
}
// A cell text in code page 1250, quoted, with ";" doubled, line breaks as
// ESC " :" and trailing blanks, control characters and line breaks removed.
char *writeQuotedText(char *out, QStringView text);

} // namespace SylkFormat
