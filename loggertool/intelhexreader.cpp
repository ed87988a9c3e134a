/*
 * Parses Intel HEX text into a FirmwareImage, stopping at the first faulty line with a Result that
 * names the problem and its 1-based line. read walks the text line by line: withoutTrailingBlanks
 * trims each line, recordBytes turns the hex after ":" into bytes, and the length and checksum are
 * checked. The record type then either places data bytes, moves the base address or ends the file.
 * readFile refuses unusable or oversized files and hands the whole content to read.
 */
#include "loggertool/intelhexreader.h"

#include "loggertool/loggertexts.h"
#include "model/regularfile.h"

#include <QFile>
#include <QList>

namespace IntelHexReader {

namespace {

// A firmware file is far smaller; anything larger is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Returns the value of one hexadecimal digit in either case, and -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes after ":"; nullopt when a character is no hexadecimal digit or a digit is alone.
std::optional<QList<quint8>> recordBytes(QByteArrayView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    QList<quint8> out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.append(quint8(hi * 16 + lo));
    }
    return out;
}

Result failure(Problem problem, int line)
{
    Result r;
    r.problem = problem;
    r.line = line;
    return r;
}

// Only the end of a line may carry blanks (and the CR of a CR LF end); a
// character before the ":" makes the line no record.
QByteArrayView withoutTrailingBlanks(QByteArrayView line)
{
    // Strips from the end only, repeatedly, so "...\r \t" loses all three; leading blanks stay and
    // make the line fail the ":" check.
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

} // namespace

QString Result::message() const
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::CannotOpen:
        return LoggerTexts::cannotOpenFile() + QStringLiteral(" - ") + detail;
    case Problem::NotRecord:
        return LoggerTexts::hexNotRecord(line);
    case Problem::BadRecord:
        return LoggerTexts::hexBadRecord(line);
    case Problem::BadChecksum:
        return LoggerTexts::hexBadChecksum(line);
    case Problem::Overlap:
        return LoggerTexts::hexOverlap(line);
    case Problem::UnsupportedType:
        return LoggerTexts::hexUnsupportedType(line);
    case Problem::AfterEnd:
        return LoggerTexts::hexAfterEnd(line);
    case Problem::NoEndRecord:
        return LoggerTexts::hexNoEndRecord();
    case Problem::NoData:
        // A file whose data all lie in the device's own area says why nothing is left.
        return leftOutBytes > 0 ? LoggerTexts::noFirmwareData() + QLatin1Char('\n') + leftOutMessage()
                                : LoggerTexts::noFirmwareData();
    }
    return {};
}

QString Result::leftOutMessage() const
{
    if (leftOutBytes <= 0)
        return {};
    // The address is given as uppercase hexadecimal with no prefix, so 0x1F000 becomes "1F000".
    return LoggerTexts::firmwareLeftOut(leftOutBytes, QString::number(leftOutFrom, 16).toUpper());
}

Result read(QByteArrayView content)
{
    FirmwareImage image;
    quint32 base = 0;
    int endLine = 0;
    int leftOut = 0;
    quint64 leftOutFrom = 0;
    // Counts every newline-separated piece, blank or not, so the reported numbers match the file's
    // own lines.
    int lineNumber = 0;
    qsizetype at = 0;
    while (at < content.size()) {
        qsizetype end = content.indexOf('\n', at);
        // The last line need not end in a newline, and a final newline adds no empty pass because
        // the loop stops once at reaches the end.
        if (end < 0)
            end = content.size();
        const QByteArrayView line = withoutTrailingBlanks(content.sliced(at, end - at));
        at = end + 1;
        ++lineNumber;
        if (line.isEmpty())
            continue;
        // Blank lines after the end record were skipped above and are allowed, but any record
        // after it refuses the file.
        if (endLine > 0)
            return failure(Problem::AfterEnd, lineNumber);
        if (line.front() != ':')
            return failure(Problem::NotRecord, lineNumber);
        const std::optional<QList<quint8>> bytes = recordBytes(line.sliced(1));
        // A record is count, two address bytes, type, the data and a checksum, so it has count + 5
        // bytes: a count of 0x02 needs exactly 7.
        if (!bytes || bytes->size() < 5 || bytes->size() != bytes->at(0) + 5)
            return failure(Problem::BadRecord, lineNumber);
        // The checksum byte brings the sum of all bytes to 0 modulo 256: for 01 00 00 00 41 BE,
        // 0x01 + 0x41 + 0xBE = 0x100, which wraps to 0.
        quint8 sum = 0;
        for (const quint8 b : *bytes)
            sum = quint8(sum + b);
        if (sum != 0)
            return failure(Problem::BadChecksum, lineNumber);
        const int count = bytes->at(0);
        const quint32 offset = (quint32(bytes->at(1)) << 8) | bytes->at(2);
        const QList<quint8> data = bytes->sliced(4, count);
        switch (bytes->at(3)) {
        case 0x00:
            for (int i = 0; i < count; ++i) {
                // The sum is taken in 64 bits, so offset 0xFFFF with i = 1 continues to base +
                // 0x10000 instead of wrapping back to base.
                const quint64 address = quint64(base) + offset + quint64(i);
                if (address >= quint64(FirmwareImage::kSize)) {
                    // leftOutFrom takes the first skipped address as it comes and afterwards keeps
                    // the lowest.
                    leftOutFrom = leftOut == 0 ? address : qMin(leftOutFrom, address);
                    ++leftOut;
                    continue;
                }
                if (!image.setByte(int(address), data.at(i)))
                    return failure(Problem::Overlap, lineNumber);
            }
            break;
        case 0x01:
            endLine = lineNumber;
            break;
        case 0x02:
        case 0x04:
            if (count != 2)
                return failure(Problem::BadRecord, lineNumber);
            // Type 02 shifts its value left by 4 bits and type 04 by 16 bits, so data 12 34 give a
            // base of 0x12340 or 0x12340000.
            base = (quint32(data.at(0)) << 8) | data.at(1);
            base <<= bytes->at(3) == 0x02 ? 4 : 16;
            break;
        case 0x03:
        case 0x05:
            if (count != 4)
                return failure(Problem::BadRecord, lineNumber);
            // Start address records only need their four bytes; their content is not used.
            break;
        default:
            return failure(Problem::UnsupportedType, lineNumber);
        }
    }
    Result r;
    r.leftOutBytes = leftOut;
    r.leftOutFrom = leftOutFrom;
    if (endLine == 0) {
        r.problem = Problem::NoEndRecord;
        r.line = lineNumber;
    } else if (image.isEmpty()) {
        r.problem = Problem::NoData;
    } else {
        r.image = std::move(image);
    }
    return r;
}

Result readFile(const QString &path)
{
    QFile file;
    std::optional<QString> refused = RegularFile::openForReading(file, path);
    // A file that opened but exceeds 16 MiB is refused with just its path as the detail; any other
    // refusal carries the text returned by openForReading.
    if (!refused && file.size() > kMaxFileSize)
        refused = path;
    if (refused) {
        Result r;
        r.problem = Problem::CannotOpen;
        r.detail = *refused;
        return r;
    }
    return read(file.readAll());
}

} // namespace IntelHexReader
