/*
 * Computes the display order of records for the file view's sort. Each non-empty record from index
 * 1 on gets a key: a number for position, serial, time and user id, and otherwise its cell text as
 * bytes from Cp1250::encode. The record indices are returned in key order.
 */
#include "views/fileviewsort.h"

#include "model/cp1250.h"
#include "views/columnkind.h"

#include <algorithm>

namespace FileViewSort {

namespace {

// A hexadecimal number; 0 when the text is not one.
qint64 hexOrZero(const QString &text)
{
    bool ok = false;
    // For example, "1A" gives 26; text that does not parse gives 0 and sorts among real zeros.
    const qint64 value = text.toLongLong(&ok, 16);
    return ok ? value : 0;
}

template<typename Key>
QList<int> ordered(QList<std::pair<Key, int>> &keyed, bool ascending)
{
    // A stable sort keeps memory order among equal keys in both directions.
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return b.first < a.first; });
    QList<int> positions;
    positions.reserve(keyed.size());
    for (const auto &entry : keyed)
        positions.append(entry.second);
    return positions;
}

} // namespace

qint64 numericKey(const UserRecord &record, int kind)
{
    switch (kind) {
    case ColumnKind::Position: return record.position;
    case ColumnKind::Serial: return hexOrZero(record.code);
    case ColumnKind::Time: return hexOrZero(record.timeCode);
    case ColumnKind::UserId: return record.userId;
    // Kinds without a numeric key all give 0.
    default: return 0;
    }
}

QList<int> rowOrder(const RecordList &records, const RecordCells &cells, int kind, bool ascending)
{
    if (ColumnKind::isNumericKind(kind)) {
        QList<std::pair<qint64, int>> keyed;
        keyed.reserve(records.size());
        // Index 0 is never ordered and empty records are left out, so the result can be shorter
        // than records.
        for (qsizetype k = 1; k < records.size(); ++k) {
            if (!records.at(k).empty)
                keyed.append({numericKey(records.at(k), kind), int(k)});
        }
        return ordered(keyed, ascending);
    }
    // Texts compare byte by byte in the code page the files use.
    QList<std::pair<QByteArray, int>> keyed;
    keyed.reserve(records.size());
    for (qsizetype k = 1; k < records.size(); ++k) {
        if (!records.at(k).empty)
            keyed.append({Cp1250::encode(cells.fileCell(records.at(k), kind)), int(k)});
    }
    return ordered(keyed, ascending);
}

} // namespace FileViewSort
