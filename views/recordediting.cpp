/*
 * Finds free positions in a receiver's record list and keeps its used count and end marker in step
 * as records go in. Each entry point picks a position through firstEmpty or emptyPositionsFrom and
 * calls extendUsedEnd before writing, so the used part covers every new record.
 */
#include "views/recordediting.h"

#include "model/recordcodec.h"

#include <algorithm>

namespace RecordEditing {

namespace {

std::optional<int> firstEmpty(const ReceiverType &device, const RecordList &list)
{
    // Position 0 is skipped, and the scan stops at the smaller of recordCount and the list's last
    // index, so a short list is never read past its end.
    const int last = std::min(device.recordCount, int(list.size()) - 1);
    for (int p = 1; p <= last; ++p) {
        if (list.at(p).empty)
            return p;
    }
    return std::nullopt;
}

// Worked example: with usedCount 5, p 5 gives a count of 6 and p 9 gives 9; any p below 5 changes
// nothing.
void extendUsedEnd(ReceiverType &device, RecordList &list, int p)
{
    if (p < device.usedCount)
        return;
    // The record after the new one marks the end of the list for the encoder.
    if (p < device.recordCount && p + 1 < list.size())
        list[p + 1].raw = device.erasedPattern;
    // A pasted record may lie past the first free position; the encoder keeps
    // only what lies within the used part.
    device.usedCount = std::max(device.usedCount + 1, p);
}

} // namespace

std::optional<int> takeFreePosition(ReceiverType &device, RecordList &list)
{
    const std::optional<int> p = firstEmpty(device, list);
    if (!p)
        return std::nullopt;
    extendUsedEnd(device, list, *p);
    RecordCodec::clearRecord(device, list[*p]);
    // clearRecord comes first and the position is set after it, so the cleared record carries its
    // real position.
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
    // The serial splits as prefix and code: "AB12345" gives prefix "AB" and code "12345".
    record.code = serial.mid(2, 5);
    record.codePrefix = serial.left(2);
    record.button = button;
    return p;
}

QList<int> emptyPositionsFrom(const ReceiverType &device, const RecordList &list, int start, int count)
{
    QList<int> positions;
    const int last = std::min(device.recordCount, int(list.size()) - 1);
    // A start below 1 is raised to 1, and the scan ends as soon as count positions have been
    // found.
    for (int p = std::max(start, 1); p <= last && positions.size() < count; ++p) {
        if (list.at(p).empty)
            positions.append(p);
    }
    return positions;
}

void place(ReceiverType &device, RecordList &list, int p, const UserRecord &record)
{
    extendUsedEnd(device, list, p);
    list[p] = record;
    list[p].position = p;
}

} // namespace RecordEditing
