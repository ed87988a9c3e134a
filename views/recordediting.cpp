#include "views/recordediting.h"

#include "model/recordcodec.h"

namespace RecordEditing {

namespace {

std::optional<int> firstEmpty(const ReceiverType &device, const RecordList &list)
{
    const int last = std::min(device.recordCount, int(list.size()) - 1);
    for (int p = 1; p <= last; ++p) {
        if (list.at(p).empty)
            return p;
    }
    return std::nullopt;
}

void extendUsedEnd(ReceiverType &device, RecordList &list, int p)
{
    if (p < device.usedCount)
        return;
    // The record after the new one marks the end of the list for the encoder.
    if (p < device.recordCount && p + 1 < list.size())
        list[p + 1].raw = device.erasedPattern;
    ++device.usedCount;
}

} // namespace

std::optional<int> takeFreePosition(ReceiverType &device, RecordList &list)
{
    const std::optional<int> p = firstEmpty(device, list);
    if (!p)
        return std::nullopt;
    extendUsedEnd(device, list, *p);
    RecordCodec::clearRecord(device, list[*p]);
    list[*p].position = *p;
    return p;
}

std::optional<int> placeReceived(ReceiverType &device, RecordList &list, const QString &serial, const QString &button)
{
    const std::optional<int> p = firstEmpty(device, list);
    if (!p)
        return std::nullopt;
    extendUsedEnd(device, list, *p);
    UserRecord &record = list[*p];
    record.position = *p;
    record.code = serial.mid(2, 5);
    record.codePrefix = serial.left(2);
    record.button = button;
    return p;
}

} // namespace RecordEditing
