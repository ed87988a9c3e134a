// Any bytes as Rx.def: every loader ends with a result and never reads out of bounds.
#include "fuzzinput.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("Rx.def", data, size);
    const auto types = RxDefinitions::readTypeList(path);
    for (const ReceiverTypeEntry &type : types.types) {
        ReceiverType device;
        if (!RxDefinitions::loadForLogin(path, type.typeId, device).ok())
            continue;
        RxDefinitions::loadForDataFile(path, type.typeId, device);
        // Whatever the maps say, decoding and encoding a small image stay within bounds.
        device.recordCount = 3;
        RecordList list;
        if (RecordCodec::decode(device, device.emptyPattern + device.erasedPattern + device.emptyPattern, list)) {
            QString upload;
            RecordCodec::encode(device, list, upload);
        }
        RecordCodec::newRecordList(device, list);
    }
    return 0;
}
