#pragma once

#include <QByteArray>
#include <QString>

// The user-record memory that a data file (*.tvd) holds, to start a simulated receiver with.
struct SimDataFileImage {
    QString typeId;
    QByteArray bytes; // from memoryStart on
    QString error;    // why the file could not be used; empty on success

    static SimDataFileImage read(const QString &path, const QString &rxDefPath);
};
