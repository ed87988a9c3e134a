// Any bytes as a data file, opened alone, while logged in, and as a source of comments.
#include "fuzzinput.h"
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString rxDef = QStringLiteral(TAVREL_DATA_DIR "/Rx.def");
    const QString path = fuzzInputFile("data.tvd", data, size);
    DataFile::ReadResult read = DataFile::read(path, rxDef, false, ReceiverType());
    if (read.ok) {
        QString upload;
        RecordCodec::encode(read.memory.receiverType, read.records, upload);
        DataFile::importComments(path, rxDef, read.memory.receiverType, read.records);
    }
    ReceiverType receiver;
    if (RxDefinitions::loadForLogin(rxDef, QStringLiteral("RK8-M"), receiver).ok()) {
        receiver.recordCount = 256;
        DataFile::read(path, rxDef, true, receiver);
    }
    return 0;
}
