#include "views/recordediting.h"

#include "model/recordcodec.h"

namespace RecordEditing {

namespace {

std::optional<int> firstEmpty(const TDevice &device, const RecordList &list)
{
    const int last = std::min(device.RecordCount, int(list.size()) - 1);
    for (int p = 1; p <= last; ++p) {
        if (list.at(p).Empty)
            return p;
    }
    return std::nullopt;
}

void extendUsedEnd(TDevice &device, RecordList &list, int p)
{
    if (p < device.UsedCount)
        return;
    // The record after the new one marks the end of the list for the encoder.
    if (p < device.RecordCount && p + 1 < list.size())
        list[p + 1].Raw = device.ErasedPattern;
    ++device.UsedCount;
}

} // namespace

std::optional<int> takeFreePosition(TDevice &device, RecordList &list)
{
    const std::optional<int> p = firstEmpty(device, list);
    if (!p)
        return std::nullopt;
    extendUsedEnd(device, list, *p);
    RecordCodec::clearRecord(device, list[*p]);
    list[*p].Position = *p;
    return p;
}

std::optional<int> placeReceived(TDevice &device, RecordList &list, const QString &serial, const QString &button)
{
    const std::optional<int> p = firstEmpty(device, list);
    if (!p)
        return std::nullopt;
    extendUsedEnd(device, list, *p);
    TData &record = list[*p];
    record.Position = *p;
    record.Code = serial.mid(2, 5);
    record.CodePrefix = serial.left(2);
    record.Button = button;
    return p;
}

} // namespace RecordEditing
