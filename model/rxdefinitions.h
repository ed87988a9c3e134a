#pragma once

#include "model/receivertype.h"
#include "model/usermessage.h"

#include <QList>
#include <QString>

// Readers of the receiver type file Rx.def.
namespace RxDefinitions {

enum class LoadStatus {
    Loaded,   // the block was found and read
    NotFound, // no block carries the identifier; the caller shows its own message
    Failed,   // the file is missing or malformed; message says why
};

struct LoadResult {
    LoadStatus status = LoadStatus::NotFound;
    UserMessage message;
    bool ok() const { return status == LoadStatus::Loaded; }
};

// The loader used for data files: the first block with the identifier wins and
// the erase block line is not read. Fills Name, typeId, relayCount, emptyPattern,
// erasedPattern, decodeMap and encodeMap of device.
LoadResult loadForDataFile(const QString &rxDefPath, const QString &typeId, ReceiverType &device);

// The loader used at login: the last block with the identifier wins and eraseBlock is read too.
LoadResult loadForLogin(const QString &rxDefPath, const QString &typeId, ReceiverType &device);

struct TypeListResult {
    QList<ReceiverTypeEntry> types;
    UserMessage message; // not null when the file could not be read
    bool ok() const { return message.isNull(); }
};

// Every type of the file in file order (identifier and name), for type lists.
TypeListResult readTypeList(const QString &rxDefPath);

// Integer text as the definition files write it: decimal, or hexadecimal after "$".
bool parseInteger(const QString &text, int &value);

} // namespace RxDefinitions
