// Any bytes as Rx.def: every loader ends with a result and never reads out of bounds.
#include "fuzzinput.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("Rx.def", data, size);
    const auto types = RxDefinitions::readTypeList(path);
    for (const TRxArray &type : types.types) {
        TDevice device;
        if (!RxDefinitions::loadForLogin(path, type.TypeId, device).ok())
            continue;
        RxDefinitions::loadForDataFile(path, type.TypeId, device);
        // Whatever the maps say, decoding and encoding a small image stay within bounds.
        device.RecordCount = 3;
        RecordList list;
        if (RecordCodec::decode(device, device.EmptyPattern + device.ErasedPattern + device.EmptyPattern, list)) {
            QString upload;
            RecordCodec::encode(device, list, upload);
        }
        RecordCodec::newRecordList(device, list);
    }
    return 0;
}
