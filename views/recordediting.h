#pragma once

#include "model/userrecord.h"
#include "model/receivertype.h"

#include <QList>
#include <QString>

#include <optional>

// The list changes behind the Add and Paste commands: finding free memory
// positions and keeping the end of the used list marked.
namespace RecordEditing {

// Takes the first empty position from 1 to recordCount, clears it and extends
// the used part of the list when the position lies at or beyond its end.
// nullopt when every position is in use; the list is then unchanged.
std::optional<int> takeFreePosition(ReceiverType &device, RecordList &list);

// The record of the last received transmitter: a free position holding its
// serial number (2 prefix characters and the 5-digit code) and button.
std::optional<int> placeReceived(ReceiverType &device, RecordList &list, const QString &serial, const QString &button);

// Up to count empty positions from start (at least 1) to recordCount, in order.
QList<int> emptyPositionsFrom(const ReceiverType &device, const RecordList &list, int start, int count);

// Puts record into the empty position p and extends the used part of the list
// to cover it, as Add does.
void place(ReceiverType &device, RecordList &list, int p, const UserRecord &record);

} // namespace RecordEditing
