#pragma once

#include <QString>

#include <optional>

class QFile;

// Opening files for reading without ever waiting on them: a FIFO, a device or a folder
// in place of a file is refused at once instead of blocking the caller until some
// writer appears.
namespace RegularFile {

// Opens path read-only into file. Returns nullopt when it is open; otherwise the
// reason, naming the file ("... is not a regular file", or the system's text).
std::optional<QString> openForReading(QFile &file, const QString &path);

// The reason path cannot be read as a regular file, without opening it for long;
// nullopt when it can.
std::optional<QString> checkReadable(const QString &path);

} // namespace RegularFile
