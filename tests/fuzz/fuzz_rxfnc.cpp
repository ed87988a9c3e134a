// Any bytes as a relay function file: loading, then every conversion and rule on a record.
#include "fuzzinput.h"
#include "model/relayfunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("RxFnc.def", data, size);
    // The first line names the block to load.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString typeId = QString::fromLatin1(bytes.left(bytes.indexOf('\r') < 0 ? 16 : bytes.indexOf('\r')));
    RelayFunctions fnc(path);
    if (!fnc.load(typeId).ok)
        return 0;
    UserRecord record;
    record.code = QStringLiteral("12345");
    record.button = QStringLiteral("1");
    record.functionCode = QStringLiteral("01");
    record.channels = QStringLiteral("03");
    record.timeCode = QStringLiteral("00320000");
    record.textCode = QStringLiteral("4142");
    fnc.functionName(record);
    fnc.functionNameOfRelay(record, 2);
    fnc.timeText(record);
    fnc.timeTextOfRelay(record, 3);
    for (const QString &name : fnc.functionList) {
        fnc.functionCode(name);
        fnc.functionCodeForRelay(name);
    }
    if (fnc.check(record))
        fnc.applySetRules(record);
    return 0;
}
