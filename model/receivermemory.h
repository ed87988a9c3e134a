#pragma once

#include "model/receivertype.h"

#include <QString>

// The receiver type in use with the memory images: memoryImage as downloaded or read
// from a data file, uploadImage as built by the record encoder. The receiver
// session holds one; a data file works on the same one.
struct ReceiverMemory {
    ReceiverType receiverType;
    QString memoryImage;
    QString uploadImage;
};
