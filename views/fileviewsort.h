#pragma once

#include "model/userrecord.h"
#include "views/recordcells.h"

#include <QList>

// The row order of the file view: every non-empty record, ordered by the key
// of the sort column's kind; equal keys keep memory order in both directions.
namespace FileViewSort {

// Positions of the rows in display order.
QList<int> rowOrder(const RecordList &records, const RecordCells &cells, int kind, bool ascending);

// The numeric key of a record for the numeric kinds (position, serial, time, user number).
qint64 numericKey(const UserRecord &record, int kind);

} // namespace FileViewSort
