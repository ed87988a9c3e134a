#pragma once

#include <QString>

#include <optional>

// What tells one version of a file from another without reading it: its
// identity on the disk, size and change times. A store through the safe writer
// gives a new identity; a write in place changes the times.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // The stamp of the file at path; none when it cannot be looked at.
    static std::optional<FileStamp> of(const QString &path);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
