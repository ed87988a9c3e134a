#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing the suite's text files: code page 1250, lines ended by CR LF.
// The conversion happens here once; everything above works on QString lines.
namespace TextFile {

// Files larger than this are refused as not ours; the largest data file is far smaller.
constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

enum class ReadError { CannotOpen, NotRegularFile, TooLarge };

struct ReadResult {
    QStringList lines; // read() only
    QByteArray bytes;  // readBytes() only
    std::optional<ReadError> error;
    QString reason; // the system's words for an error, naming the file
    bool ok() const { return !error.has_value(); }
};

// Never waits on what is not a regular file (a FIFO, a device): that is refused.
// Splits at LF and drops the CR before it; a final line end does not start another line.
ReadResult read(const QString &path);
// The same checks, the file's bytes as they are: for readers that cut and convert
// only what they keep.
ReadResult readBytes(const QString &path);
QStringList splitLines(const QString &text);

// Writes every line followed by CR LF through a temporary file that replaces the
// target only when everything was written. Returns false and leaves the old file
// in place on any failure; the reason goes to errorText when given. permissions:
// the mode of the new file (by default that of the file it replaces).
bool write(const QString &path, const QStringList &lines, QString *errorText = nullptr,
           std::optional<unsigned> permissions = std::nullopt);

} // namespace TextFile
