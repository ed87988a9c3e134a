#include "sylk/sylkwriter.h"

#include "model/safefilewriter.h"
#include "sylk/sylkerror.h"
#include "sylk/sylkformat.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr std::array<const char *, 34> kFontNames = {
    "Courier", "Courier New CE", "Courier New Baltic", "Courier New CYR", "Courier New Greek",
    "Courier New TUR", "Times New Roman CE", "Arial", "Arial CE", "Arial Baltic", "Arial Black",
    "Arial CYR", "Arial Greek", "Arial Narrow", "Arial TUR", "AvantGarde Bk BT", "AvantGarde Md BT",
    "Book Antiqua", "Bookman Old Style", "Century Gothic", "Comic Sans MS", "CommonBullets",
    "Estrangelo Edessa", "Fixedsys", "Franklin Gothic Medium", "Garamond", "Gautami", "Georgia",
    "Haettenschweiler", "Impact", "Latha", "Lucida Blackletter", "Lucida Bright", "Lucida Calligraphy",
};
constexpr std::array<int, 5> kColourCodes = {11, 12, 14, 13, 9};

// Font records are numbered after the four default fonts of the header and the "General" one.
constexpr int kFirstFontNumber = 5;

enum FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
enum Border { Left = 1, Right = 2, Top = 4, Bottom = 8 };

const QString kCreateError = QStringLiteral("Soubor \"%1\" nelze vytvořit - chyba:\r\n%2");
const QString kHeaderError = QStringLiteral("Nelze zapsat počáteční hodnoty do souboru \"%1\" - chyba:\r\n%2");
const QString kPositionError = QStringLiteral("Hodnoty (X,Y) nesmějí dosáhnout hodnotu 0");
const QString kNumberError =
    QStringLiteral("Chyba zápisu číselné hodnoty do souboru %1 na řádku %2 a sloupci %3 - chyba:\r\n%4");
const QString kTextError =
    QStringLiteral("Chyba zápisu  textové hodnoty do souboru %1 na řádku %2 a sloupci %3 - chyba:\r\n%4");
const QString kCloseError = QStringLiteral("Soubor \"%1\" nelze uzavřít - chyba:\r\n%2");

constexpr std::size_t kFlushSize = 256 * 1024;

// The lines of a cell between its format line's position and its content line's.
constexpr std::string_view kCellLine = " \r\nC;Y";
// Room for a position number, and for both lines of a cell less the format line and the
// value: the row and the column twice, ";X" twice, ";K" and the line end.
constexpr std::size_t kIntegerRoom = 11;
constexpr std::size_t kCellRoom = 4 * kIntegerRoom + kCellLine.size() + 3 * 2 + 2;

void appendNumber(std::string &out, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

void append(std::string &out, const QByteArray &bytes)
{
    out.append(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

SylkWriter::SylkWriter(const QString &fileName)
    : m_fileName(fileName)
    , m_tempName(temporaryNameFor(fileName))
{
    // Opening a FIFO or a device in the scratch file's place would block or write into it.
    if (const std::optional<QString> why = SafeFileWriter::refusal(m_tempName))
        throw SylkError(kCreateError.arg(m_tempName, *why));
    // Unbuffered, so that a failing write shows here and not at the close.
    QFile scratch(m_tempName);
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw SylkError(kCreateError.arg(m_tempName, scratch.errorString()));

    setFont(1, 10, 0);

    const QByteArray header = SylkFormat::header();
    if (scratch.write(header) != header.size()) {
        const QString cause = scratch.errorString();
        scratch.close();
        scratch.remove();
        throw SylkError(kHeaderError.arg(m_tempName, cause));
    }
    scratch.close();

    // Nothing changes the font list or the column widths once the writer exists, so
    // the head of the target goes first and the cells follow in write order.
    m_pending.reserve(kFlushSize + 4096);
    m_pending += header;
    for (const QByteArray &font : std::as_const(m_fonts)) {
        m_pending += font;
        m_pending += "\r\n";
    }
    m_pending += SylkFormat::fixedLines();
    for (std::size_t c = 0; c < m_widths.size(); ++c) {
        if (m_widths[c] == 0)
            continue;
        const QByteArray column = QByteArray::number(static_cast<int>(c) + 1);
        m_pending += ("F;W" + column + ' ' + column + ' ' + QByteArray::number(m_widths[c]) + "\r\n");
    }
    m_used = m_pending.size();
    m_data = m_pending.data();
}

SylkWriter::~SylkWriter()
{
    try {
        finish();
    } catch (const SylkError &) {
        // A destructor must not throw; callers who care call finish() first.
    }
}

QString SylkWriter::temporaryNameFor(const QString &fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = QStringLiteral(".$$$");
    QString name = dot > slash ? fileName.left(dot) + extension : fileName + extension;
    // A target that already ends in ".$$$" must not share its name with the scratch file.
    if (name == fileName)
        name += extension;
    return name;
}

double SylkWriter::dateTimeValue(const QDateTime &dateTime)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return static_cast<double>(days) + fraction;
}

void SylkWriter::setFont(int choice, int size, int style)
{
    m_fontChoice = choice;
    m_fontSize = size;
    m_fontStyle = style;

    QByteArray styleText;
    if (m_fontStyle != 0 || m_borders != 0 || m_shaded)
        styleText = ";S";
    if (m_fontStyle & StrikeOut)
        styleText += 'S';
    if (m_fontStyle & Bold)
        styleText += 'B';
    if (m_fontStyle & Italic)
        styleText += 'I';
    if (m_fontStyle & Underline)
        styleText += 'U';

    const QByteArray record = "P;E" + QByteArray(kFontNames.at(static_cast<std::size_t>(m_fontChoice))) + ";M"
        + QByteArray::number(m_fontSize * 20) + styleText + ";L"
        + QByteArray::number(kColourCodes.at(static_cast<std::size_t>(m_colour)));
    qsizetype index = m_fonts.indexOf(record);
    if (index < 0) {
        m_fonts.append(record);
        index = m_fonts.size() - 1;
    }
    m_fontNumber = static_cast<int>(index) + kFirstFontNumber;

    m_alignmentText = m_alignment == 0 ? QByteArray("FG0C;") : m_alignment == 2 ? QByteArray("FG0R;") : QByteArray();

    m_styleText.clear();
    if (m_shaded)
        m_styleText += 'S';
    if (m_borders & Left)
        m_styleText += 'L';
    if (m_borders & Right)
        m_styleText += 'R';
    if (m_borders & Top)
        m_styleText += 'T';
    if (m_borders & Bottom)
        m_styleText += 'B';

    for (const int format : {SylkFormat::kFormatGeneral, SylkFormat::kFormatDateTime}) {
        std::string &line = format == SylkFormat::kFormatGeneral ? m_generalFormatLine : m_dateTimeFormatLine;
        line = "F;P";
        appendNumber(line, format);
        line += ';';
        append(line, m_alignmentText);
        line += 'S';
        append(line, m_styleText);
        line += 'M';
        appendNumber(line, m_fontNumber);
        line += ";Y";
    }
    m_generalFormatPiece = pieceOf(m_generalFormatLine);
    m_dateTimeFormatPiece = pieceOf(m_dateTimeFormatLine);
}

SylkWriter::Piece SylkWriter::pieceOf(std::string_view text)
{
    Piece piece;
    const std::size_t size = std::min(text.size(), piece.bytes.size() - 1);
    std::copy_n(text.data(), size, piece.bytes.data());
    piece.bytes.back() = static_cast<char>(size);
    return piece;
}

const std::array<SylkWriter::Piece, 2> &SylkWriter::addColumnPieces(int column)
{
    const auto at = std::size_t(column);
    while (m_columnPieces.size() <= at) {
        std::string number;
        appendNumber(number, int(m_columnPieces.size()));
        m_columnPieces.push_back({pieceOf(";X" + number + std::string(kCellLine)), pieceOf(";X" + number + ";K")});
    }
    return m_columnPieces[at];
}

void SylkWriter::growPending(qsizetype size)
{
    m_pending.resize(std::max(size, 2 * m_pending.size()));
    m_data = m_pending.data();
}

Q_ALWAYS_INLINE char *SylkWriter::beginCell(int format, int row, int column, std::size_t valueRoom)
{
    // Both lines are written in place into room made for their longest form and
    // the overhang of the last piece; the buffer keeps its size and only the used
    // part counts, so making room costs no more than a comparison.
    const Piece &formatLine = format == SylkFormat::kFormatDateTime ? m_dateTimeFormatPiece : m_generalFormatPiece;
    const qsizetype need = m_used + qsizetype(formatLine.size() + kCellRoom + valueRoom + sizeof(Piece::bytes));
    if (need > m_pending.size()) [[unlikely]]
        growPending(need);
    // The cells of a row follow one another: its number is written out once.
    if (row != m_row) {
        m_row = row;
        char digits[16];
        m_rowPiece = pieceOf(std::string_view(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, row).ptr - digits)));
    }
    const std::array<Piece, 2> &columnLines = columnPieces(column);
    char *p = put(m_data + m_used, formatLine);
    p = put(p, m_rowPiece);
    p = put(p, columnLines[0]);
    p = put(p, m_rowPiece);
    return put(p, columnLines[1]);
}

Q_ALWAYS_INLINE void SylkWriter::endCell(char *valueEnd, const QString &error, int row, int column)
{
    *valueEnd++ = '\r';
    *valueEnd++ = '\n';
    m_used = valueEnd - m_data;
    if (m_used >= qsizetype(kFlushSize)) [[unlikely]]
        flushFull(error, row, column);
}

void SylkWriter::flushFull(const QString &error, int row, int column)
{
    if (const std::optional<QString> cause = flushPending(WholePages))
        throw SylkError(error.arg(m_tempName).arg(row).arg(column).arg(*cause));
}

std::optional<QString> SylkWriter::flushPending(Flush flush)
{
    // The file grows by whole pages until its end: a write into the last page
    // of the file would wait while the disk takes that page, and the writer
    // syncs what it has along the way.
    constexpr qsizetype kPage = 4096;
    const qsizetype size = flush == WholePages ? m_used / kPage * kPage : m_used;
    std::optional<QString> failure;
    if (!m_target) {
        m_target = std::make_unique<SafeFileWriter>(m_fileName);
        if (!m_target->open())
            failure = m_target->errorString();
    }
    if (!failure && !m_target->write(QByteArrayView(m_data, size)))
        failure = m_target->errorString();
    // Taken as written whatever happened: after a failure the target's temporary
    // file takes no further write, so no later piece can leave a gap in it.
    m_used -= size;
    std::memmove(m_data, m_data + size, std::size_t(m_used));
    return failure;
}

void SylkWriter::writeText(int row, int column, QStringView text)
{
    if (row <= 0 || column <= 0)
        throw SylkError(kPositionError);
    if (m_finished)
        throw SylkError(kTextError.arg(m_tempName).arg(row).arg(column).arg(QStringLiteral("the file is closed")));
    char *value = beginCell(SylkFormat::kFormatGeneral, row, column, SylkFormat::quotedTextRoom(text.size()));
    endCell(SylkFormat::writeQuotedText(value, text), kTextError, row, column);
}

void SylkWriter::writeNumber(int row, int column, double value)
{
    writeNumberCell(SylkFormat::kFormatGeneral, row, column, value);
}

void SylkWriter::writeDateTime(int row, int column, double value)
{
    writeNumberCell(SylkFormat::kFormatDateTime, row, column, value);
}

void SylkWriter::writeNumberCell(int format, int row, int column, double value)
{
    if (row <= 0 || column <= 0)
        throw SylkError(kPositionError);
    const auto fail = [&](const QString &cause) {
        return SylkError(kNumberError.arg(m_tempName).arg(row).arg(column).arg(cause));
    };
    if (!std::isfinite(value))
        throw fail(QStringLiteral("not a finite number"));
    if (m_finished)
        throw fail(QStringLiteral("the file is closed"));
    char *text = beginCell(format, row, column, SylkFormat::kNumberRoom);
    endCell(SylkFormat::writeNumberText(text, value), kNumberError, row, column);
}

void SylkWriter::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_pending.truncate(m_used);
    m_pending += "E\r\n";
    m_used = m_pending.size();
    m_data = m_pending.data();
    std::optional<QString> failure = flushPending(All);
    if (!failure && !m_target->commit())
        failure = m_target->errorString();
    m_target.reset(); // a target that was not committed takes its temporary file with it
    QFile::remove(m_tempName);
    if (failure)
        throw SylkError(kCloseError.arg(m_fileName, *failure));
}
