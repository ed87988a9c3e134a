/*
 * Reads and writes the suite's code-page-1250 text files. readBytes opens the path through
 * RegularFile, which may refuse it, caps the size at kMaxFileSize and returns the raw bytes; read
 * decodes them with Cp1250 and splits them into lines. write encodes each line, ends it with CR LF
 * and hands the whole buffer to SafeFileWriter.
 */
#include "model/textfile.h"

#include "model/safefilewriter.h"

#include "model/cp1250.h"
#include "model/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace TextFile {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Example: "a\r\nb\n" gives "a" and "b"; the final LF opens no empty line, since the loop
    // stops once start reaches the size.
    while (start < size) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        qsizetype stop = end;
        // Only the CR right before the line's end is dropped, also on a last line without LF.
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        lines.append(text.mid(start, stop - start));
        start = next;
    }
    return lines;
}

ReadResult read(const QString &path)
{
    ReadResult result = readBytes(path);
    if (result.ok())
        result.lines = splitLines(Cp1250::decode(std::exchange(result.bytes, {})));
    return result;
}

ReadResult readBytes(const QString &path)
{
    ReadResult result;
    QFile file;
    if (const std::optional<QString> refused = RegularFile::openForReading(file, path)) {
        // Separates an existing path that is not a regular file from every other refusal.
        result.error = QFileInfo::exists(path) && !QFileInfo(path).isFile() ? ReadError::NotRegularFile
                                                                              : ReadError::CannotOpen;
        result.reason = *refused;
        return result;
    }
    if (file.size() > kMaxFileSize) {
        result.error = ReadError::TooLarge;
        result.reason = QStringLiteral("%1 is too large").arg(path);
        return result;
    }
    // Straight into the result, one byte beyond the size the file had: a file that
    // grew meanwhile (or reports no size, as some system files do) is read on in
    // growing room, and one that never ends still stops at the limit.
    QByteArray bytes(file.size() + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        // Room is full: the file outgrew its reported size or ends exactly there. Growth stops at
        // one byte past the limit, so an overlong file shows as too large; e.g. a file reporting
        // size 0 gets 1 byte, then 4098.
        if (size == bytes.size()) {
            if (size > kMaxFileSize)
                break;
            bytes.resize(std::min<qsizetype>(2 * size + 4096, kMaxFileSize + 1));
        }
        const qint64 got = file.read(bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            result.error = ReadError::CannotOpen;
            result.reason = QStringLiteral("%1: %2").arg(path, file.errorString());
            return result;
        }
        if (got == 0)
            break;
        size += qsizetype(got);
    }
    bytes.truncate(size);
    if (bytes.size() > kMaxFileSize) {
        result.error = ReadError::TooLarge;
        result.reason = QStringLiteral("%1 is too large").arg(path);
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

bool write(const QString &path, const QStringList &lines, QString *errorText, std::optional<unsigned> permissions)
{
    QByteArray bytes;
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    bytes.reserve(total);
    for (const QString &line : lines) {
        bytes += Cp1250::encode(line);
        bytes += "\r\n";
    }
    return SafeFileWriter::writeFile(path, bytes, errorText, permissions);
}

} // namespace TextFile
