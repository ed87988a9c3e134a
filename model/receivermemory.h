#pragma once

#include "model/tdevice.h"

#include <QString>

// The receiver type in use with the memory images: MemData as downloaded or read
// from a data file, UploadData as built by the record encoder. The receiver
// session holds one; a data file works on the same one.
struct ReceiverMemory {
    TDevice Device;
    QString MemData;
    QString UploadData;
};
