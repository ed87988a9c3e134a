#pragma once

#include "model/receivertype.h"
#include "model/relayfunctions.h"
#include "model/transmittertype.h"
#include "model/userrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordCells;

// Rows that Copy put on the clipboard, taken back into the record list: the
// text is read against the columns of the view it goes into, every row passes
// the checks of the record edit dialog, and the records fill empty positions
// from a start position onward. A paste is whole or nothing.
namespace RecordPaste {

// The file view column kind that each memory view column shows, in column
// order; ColumnKind::None for a column whose text gives no field back.
QList<int> memoryColumnKinds(const RecordCells &cells, const QString &typeId);

// The cells of each row of tab-separated text (lines end with LF or CR LF, a
// cell in quotes may hold tabs, line breaks and doubled quotes). A first line
// equal to headers is the header that Copy writes and is no row; empty lines
// are skipped. nullopt when no row remains or a row has not exactly one cell
// per header.
std::optional<QList<QStringList>> readRows(const QString &text, const QStringList &headers);

// What the rows are checked against: the relay function definitions of the
// receiver type, the transmitter types of Tx.def and the type's relay count.
struct Checks {
    const RelayFunctions &functions;
    QList<TransmitterType> types;
    int relayCount = 0;
};

// A record built from one row, or the language entry of the check it failed.
struct Row {
    UserRecord record;
    int errorEntry = 0;
};

// The record of the cells of one row in columns of the given kinds, built on
// the empty record base; the fields no column names keep base's values.
Row recordOf(const QStringList &cells, const QList<int> &kinds, const Checks &checks, const UserRecord &base);

struct Result {
    // Where the records went, in row order; empty when nothing was pasted.
    QList<int> positions;
    // Language entry of the refusal, 0 when pasted.
    int errorEntry = 0;
    // The row that failed a check, or -1.
    int failedRow = -1;
};

// Puts the rows into the first empty positions from start onward. With too
// few of them (entry 94) or a row that fails a check the list stays as it was.
Result paste(ReceiverType &device, RecordList &list, int start, const QList<QStringList> &rows, const QList<int> &kinds,
             const Checks &checks);

} // namespace RecordPaste
