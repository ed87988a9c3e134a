#pragma once

#include "model/transmittertype.h"
#include "model/usermessage.h"

#include <QList>
#include <QString>

// Reader of the transmitter type file Tx.def.
namespace TxDefinitions {

struct ReadResult {
    QList<TransmitterType> types;    // entries read so far, also after a format error
    UserMessage message; // not null on failure
    bool ok() const { return message.isNull(); }
};

ReadResult read(const QString &txDefPath);

} // namespace TxDefinitions
