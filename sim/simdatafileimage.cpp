/*
 * Loads a data file through DataFile::read and turns its hexadecimal memory image into raw bytes,
 * or records why the file could not be used.
 */
#include "sim/simdatafileimage.h"

#include "model/datafile.h"

SimDataFileImage SimDataFileImage::read(const QString &path, const QString &rxDefPath)
{
    SimDataFileImage image;
    const DataFile::ReadResult file = DataFile::read(path, rxDefPath, false, ReceiverType{});
    if (!file.ok) {
        // A numbered message is reported by its entry number; otherwise the message's literal text
        // is used.
        image.error = file.message.entry >= 0 ? QStringLiteral("not a usable data file (message %1)").arg(file.message.entry)
                                              : file.message.literal;
        return image;
    }
    image.typeId = file.memory.receiverType.typeId;
    image.bytes = QByteArray::fromHex(file.memory.memoryImage.toLatin1());
    return image;
}
