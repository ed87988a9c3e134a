#include "sylk/sylkwriter.h"

#include "model/safefilewriter.h"
#include "sylk/sylkerror.h"
#include "sylk/sylkformat.h"

#include <charconv>

#include <QDateTime>

#include <optional>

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

constexpr qint64 kCopyChunk = 64 * 1024;
constexpr qsizetype kFlushSize = 64 * 1024;

void appendNumber(std::string &out, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

} // namespace

SylkWriter::SylkWriter(const QString &fileName)
    : m_fileName(fileName)
    , m_tempName(temporaryNameFor(fileName))
    , m_temp(m_tempName)
{
    // Opening a FIFO or a device in the scratch file's place would block or write into it.
    if (const std::optional<QString> why = SafeFileWriter::refusal(m_tempName))
        throw SylkError(kCreateError.arg(m_tempName, *why));
    // Unbuffered: cells collect in m_pending, which is written in large pieces, so that a
    // failing write is seen by the cell write that flushed it.
    if (!m_temp.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw SylkError(kCreateError.arg(m_tempName, m_temp.errorString()));

    setFont(1, 10, 0);

    const QByteArray header = SylkFormat::header();
    if (m_temp.write(header) != header.size()) {
        const QString cause = m_temp.errorString();
        m_temp.close();
        m_temp.remove();
        throw SylkError(kHeaderError.arg(m_tempName, cause));
    }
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
}

void SylkWriter::appendFormatLine(int format, int row, int column)
{
    m_pending += "F;P";
    appendNumber(m_pending, format);
    m_pending += ';';
    m_pending.append(m_alignmentText.constData(), std::size_t(m_alignmentText.size()));
    m_pending += 'S';
    m_pending.append(m_styleText.constData(), std::size_t(m_styleText.size()));
    m_pending += 'M';
    appendNumber(m_pending, m_fontNumber);
    m_pending += ";Y";
    appendNumber(m_pending, row);
    m_pending += ";X";
    appendNumber(m_pending, column);
    m_pending += " \r\n";
}

void SylkWriter::writeCell(int row, int column, int format, std::string_view value, bool text)
{
    const QString &error = text ? kTextError : kNumberError;
    if (value.empty())
        throw SylkError(error.arg(m_tempName).arg(row).arg(column).arg(QStringLiteral("not a finite number")));
    if (m_finished || !m_temp.isOpen())
        throw SylkError(error.arg(m_tempName).arg(row).arg(column).arg(QStringLiteral("the file is closed")));
    // Cells are appended in place: an export writes hundreds of thousands of them.
    if (m_pending.capacity() < std::size_t(kFlushSize) + 256)
        m_pending.reserve(std::size_t(kFlushSize) + 256);
    appendFormatLine(format, row, column);
    m_pending += "C;Y";
    appendNumber(m_pending, row);
    m_pending += ";X";
    appendNumber(m_pending, column);
    m_pending += ";K";
    m_pending.append(value);
    m_pending += "\r\n";
    if (m_pending.size() < std::size_t(kFlushSize))
        return;
    if (const std::optional<QString> cause = flushPending())
        throw SylkError(error.arg(m_tempName).arg(row).arg(column).arg(*cause));
}

std::optional<QString> SylkWriter::flushPending()
{
    if (m_pending.empty())
        return std::nullopt;
    if (!m_temp.isOpen())
        return QStringLiteral("the file is closed");
    const auto size = qint64(m_pending.size());
    const bool written = m_temp.write(m_pending.data(), size) == size;
    m_pending.clear();
    if (!written)
        return m_temp.errorString();
    return std::nullopt;
}

void SylkWriter::writeText(int row, int column, const QString &text)
{
    if (row <= 0 || column <= 0)
        throw SylkError(kPositionError);
    m_scratch.clear();
    SylkFormat::appendQuotedText(m_scratch, text);
    writeCell(row, column, SylkFormat::kFormatGeneral, m_scratch, true);
}

void SylkWriter::writeNumber(int row, int column, double value)
{
    if (row <= 0 || column <= 0)
        throw SylkError(kPositionError);
    const QByteArray number = SylkFormat::numberText(value);
    writeCell(row, column, SylkFormat::kFormatGeneral, std::string_view(number.constData(), std::size_t(number.size())), false);
}

void SylkWriter::writeDateTime(int row, int column, double value)
{
    if (row <= 0 || column <= 0)
        throw SylkError(kPositionError);
    const QByteArray number = SylkFormat::numberText(value);
    writeCell(row, column, SylkFormat::kFormatDateTime, std::string_view(number.constData(), std::size_t(number.size())), false);
}

void SylkWriter::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    std::optional<QString> failure = flushPending();
    m_temp.close();
    if (!failure)
        failure = assembleTarget();
    m_temp.remove();
    if (failure)
        throw SylkError(kCloseError.arg(m_fileName, *failure));
}

std::optional<QString> SylkWriter::assembleTarget()
{
    QFile source(m_tempName);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    // The target replaces an old one only once it is complete.
    SafeFileWriter target(m_fileName);
    if (!target.open())
        return target.errorString();

    QByteArray head = source.read(static_cast<qint64>(SylkFormat::kHeaderSize));
    if (head.size() != static_cast<qsizetype>(SylkFormat::kHeaderSize))
        return QStringLiteral("the temporary file lost its header");
    for (const QByteArray &font : std::as_const(m_fonts))
        head += font + "\r\n";
    head += SylkFormat::fixedLines();
    for (std::size_t c = 0; c < m_widths.size(); ++c) {
        if (m_widths[c] == 0)
            continue;
        const QByteArray column = QByteArray::number(static_cast<int>(c) + 1);
        head += "F;W" + column + ' ' + column + ' ' + QByteArray::number(m_widths[c]) + "\r\n";
    }
    if (!target.write(head))
        return target.errorString();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty())
            return source.errorString();
        if (!target.write(chunk))
            return target.errorString();
    }
    if (!target.write("E\r\n") || !target.commit())
        return target.errorString();
    return std::nullopt;
}
