#pragma once

#include "model/userrecord.h"
#include "model/receivertype.h"

#include <QString>

#include <optional>

// The list changes behind the Add commands: finding a free memory position and
// keeping the end of the used list marked.
namespace RecordEditing {

// Takes the first empty position from 1 to recordCount, clears it and extends
// the used part of the list when the position lies at or beyond its end.
// nullopt when every position is in use; the list is then unchanged.
std::optional<int> takeFreePosition(ReceiverType &device, RecordList &list);

// The record of the last received transmitter: a free position holding its
// serial number (2 prefix characters and the 5-digit code) and button.
std::optional<int> placeReceived(ReceiverType &device, RecordList &list, const QString &serial, const QString &button);

} // namespace RecordEditing
