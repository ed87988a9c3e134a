#include "sim/simdatafileimage.h"

#include "model/datafile.h"

SimDataFileImage SimDataFileImage::read(const QString &path, const QString &rxDefPath)
{
    SimDataFileImage image;
    const DataFile::ReadResult file = DataFile::read(path, rxDefPath, false, TDevice{});
    if (!file.ok) {
        image.error = file.message.entry >= 0 ? QStringLiteral("not a usable data file (message %1)").arg(file.message.entry)
                                              : file.message.literal;
        return image;
    }
    image.typeId = file.memory.Device.TypeId;
    image.bytes = QByteArray::fromHex(file.memory.MemData.toLatin1());
    return image;
}
