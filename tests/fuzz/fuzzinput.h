#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// Writes one fuzz input to a file of its own that the readers under test open.
inline QString fuzzInputFile(const char *name, const uint8_t *data, size_t size)
{
    // Memory-backed when possible: rewriting one disk file per run would wait for the disk.
    static const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path = dir + QStringLiteral("/tavrel-fuzz-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QString::fromLatin1(name));
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
