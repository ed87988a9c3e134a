/*
 * Turns records into the texts the file view and the memory view show. The file view asks by
 * column kind, through fileCell or fileCellView. fileCellView builds numbers, serials and relay
 * texts into a caller's CellRoom and caches the record's function lookup there, so many relay
 * columns of one record share a single lookup. The memory view asks by column index, and its
 * layout depends on whether the definitions are per relay and whether the type has a user column.
 * Both views mark a row incomplete when a checked cell reads "-" or "?".
 */
#include "views/recordcells.h"

#include "model/recordcodec.h"
#include "views/columnkind.h"

#include <algorithm>
#include <charconv>

namespace {

bool marksIncomplete(QStringView text)
{
    // These are the untimed and unknown texts the cell functions produce; a checked cell showing
    // either makes the row incomplete.
    return text == u"-" || text == u"?";
}

} // namespace

// The relay count is clamped to 0..MaxRelays, so relay loops and relay columns never go past the
// column kinds that exist.
RecordCells::RecordCells(const RelayFunctions &functions, const QString &typeId, int relayCount)
    : m_functions(functions)
    , m_typeId(typeId)
    , m_relayCount(std::clamp(relayCount, 0, ColumnKind::MaxRelays))
{
}

QString RecordCells::fileCell(const UserRecord &record, int kind) const
{
    using namespace ColumnKind;
    // The record's own texts are shared, not copied.
    switch (kind) {
    // Text fields come back as the record's own strings. Every other kind is built by fileCellView
    // and copied out of a local room before that room is destroyed.
    case TxType: return record.txType;
    case Button: return record.button;
    case User1: return record.user1;
    case User1 + 1: return record.user2;
    case User1 + 2: return record.user3;
    case User4: return record.user4;
    default: break;
    }
    // A fresh room for each call: the returned view may point into room, so it becomes a QString
    // before room goes out of scope.
    CellRoom room;
    return fileCellView(record, kind, room).toString();
}

void RecordCells::lookUpFunction(const UserRecord &record, CellRoom &room) const
{
    // A cache hit is the same record pointer as the last lookup. That is why a room must not
    // outlive a pass in which records change.
    if (room.record == &record)
        return;
    room.record = &record;
    // An unknown code gets "?" as its name; whether it is timed is then decided by comparing "?"
    // with the timed function's name.
    const qsizetype k = m_functions.decoderKeys.indexOf(record.functionCode);
    room.function = k < 0 ? QStringView(u"?") : QStringView(m_functions.decoderNames.at(k));
    room.timed = isTimedName(room.function);
}

bool RecordCells::isTimedName(QStringView name) const
{
    // timedFunction indexes functionList; a negative or out-of-range index means that no name
    // counts as timed.
    return m_functions.timedFunction >= 0 && m_functions.timedFunction < m_functions.functionList.size()
        && m_functions.functionList.at(m_functions.timedFunction) == name;
}

QStringView RecordCells::roomText(CellRoom &room, const char *begin, const char *end) const
{
    // Widens the bytes to QChars in room.text; the returned view stays valid only until room.text
    // is next rewritten.
    room.text.resize(end - begin);
    QChar *out = room.text.data();
    for (const char *c = begin; c != end; ++c)
        *out++ = QLatin1Char(*c);
    return room.text;
}

QStringView RecordCells::fileCellView(const UserRecord &record, int kind, CellRoom &room) const
{
    using namespace ColumnKind;
    // The names of an unknown function and of a cell without a time.
    constexpr QStringView unknown = u"?";
    constexpr QStringView untimed = u"-";
    // One buffer serves both the integers from to_chars and the time text from writeTimeText; each
    // case copies its written range into the room at once.
    char digits[RelayFunctions::kTimeTextRoom];
    switch (kind) {
    // to_chars returns ptr at the end of the written digits, e.g. position 42 gives "42" with ptr
    // at digits + 2.
    case Position: return roomText(room, digits, std::to_chars(digits, digits + sizeof digits, record.position).ptr);
    case Serial:
        // The serial is built in place as prefix followed by code: prefix "AB" and code "12345"
        // give "AB12345".
        room.text.resize(record.codePrefix.size() + record.code.size());
        std::copy(record.code.cbegin(), record.code.cend(),
                  std::copy(record.codePrefix.cbegin(), record.codePrefix.cend(), room.text.begin()));
        return room.text;
    case TxType: return record.txType;
    case Button: return record.button;
    case Function:
    // Both cases share the lookup: Function returns the cached name, and Time adds the time text
    // only when that name is the timed one.
    case Time:
        // In the other layout the function is unknown, and so is the time of one named so.
        if (m_functions.perRelay())
            return kind == Function || isTimedName(unknown) ? unknown : untimed;
        lookUpFunction(record, room);
        if (kind == Function)
            return room.function;
        if (!room.timed)
            return untimed;
        // In the mask layout the time is the first 4 characters of timeCode.
        return roomText(room, digits, RelayFunctions::writeTimeText(QStringView(record.timeCode).left(4), digits));
    // relayList returns a new string, so it is kept in room.text for the returned view to point
    // at.
    case Relays: room.text = RelayFunctions::relayList(record.channels); return room.text;
    case UserId: return roomText(room, digits, std::to_chars(digits, digits + sizeof digits, record.userId).ptr);
    case User1: return record.user1;
    case User1 + 1: return record.user2;
    case User1 + 2: return record.user3;
    case User4: return record.user4;
    default: break;
    }
    // Any remaining kind must be a relay function or relay time column; any other kind has no
    // text.
    const bool function = isRelayFunction(kind);
    if (!function && !isRelayTime(kind))
        return {};
    // Relay kinds count from their base, e.g. RelayTimeBase + 3 is relay 3.
    const int relay = kind - (function ? RelayFunctionBase : RelayTimeBase);
    // Relays beyond the type's relay count are blank.
    if (relay > m_relayCount)
        return {};
    if (!m_functions.perRelay())
        return function || isTimedName(unknown) ? unknown : untimed;
    lookUpFunction(record, room);
    if (function)
        return room.function;
    if (!room.timed)
        return untimed;
    // Each relay's time is the 4-character slice of timeCode at 4 × (relay − 1); relay 3 reads
    // characters 8 to 11.
    return roomText(room, digits,
                    RelayFunctions::writeTimeText(QStringView(record.timeCode).mid(4 * qsizetype(relay - 1), 4), digits));
}

QString RecordCells::fileHeader(int kind, const QStringList &texts, const QStringList &userLabels)
{
    using namespace ColumnKind;
    // value() returns an empty string for an entry missing from texts, so a short text list gives
    // blank headers instead of an out-of-range access.
    const auto text = [&texts](int entry) { return texts.value(entry); };
    switch (kind) {
    case Position: return text(27);
    case Serial: return text(28);
    case TxType: return text(54);
    case Button: return text(29);
    case Function: return text(150);
    case Relays: return text(151);
    case Time: return text(152);
    default: break;
    }
    // userLabels is indexed by the kind's distance from UserId.
    if (isUserKind(kind))
        return userLabels.value(kind - UserId);
    // Relay headers are a base text followed by the relay number, e.g. entry 31 followed by "2"
    // for relay 2.
    if (isRelayFunction(kind))
        return text(31) + QString::number(kind - RelayFunctionBase);
    if (isRelayTime(kind))
        return text(32) + QString::number(kind - RelayTimeBase);
    return QString();
}

bool RecordCells::fileRowIncomplete(const UserRecord &record, const QList<int> &shownKinds) const
{
    // One room for the whole row, so the function is looked up once however many relay columns are
    // shown.
    CellRoom room;
    for (const int kind : shownKinds) {
        // Only shown columns are tested, and only the Button, Function, Relays and relay function
        // kinds; a Button of "0" is enough.
        if (kind == ColumnKind::Button) {
            if (record.button == QStringLiteral("0"))
                return true;
        } else if (kind == ColumnKind::Function || kind == ColumnKind::Relays || ColumnKind::isRelayFunction(kind)) {
            if (marksIncomplete(fileCellView(record, kind, room)))
                return true;
        }
    }
    return false;
}

bool RecordCells::hasUserColumn() const
{
    // Per-relay types have a user column when the codec knows an offset for the user text; mask
    // types have one only for a single type id.
    if (m_functions.perRelay())
        return RecordCodec::userTextOffset(m_typeId) >= 0;
    return m_typeId == QStringLiteral("VR8BOX-K");
}

int RecordCells::memoryColumnCount() const
{
    // Position, serial and button come first, followed by a function and a time column per relay,
    // or by three mask columns. For example, 4 relays give 3 + 8 = 11 columns, plus 1 when there
    // is a user column.
    const int fixed = m_functions.perRelay() ? 3 + 2 * m_relayCount : 6;
    return fixed + (hasUserColumn() ? 1 : 0);
}

QStringList RecordCells::memoryHeaders(const QStringList &texts, const QStringList &userLabels) const
{
    QStringList headers = {texts.value(27), texts.value(28), texts.value(29)};
    if (m_functions.perRelay()) {
        for (int j = 1; j <= m_relayCount; ++j) {
            headers << texts.value(31) + QString::number(j);
            headers << texts.value(32) + QString::number(j);
        }
    } else {
        headers << texts.value(150) << texts.value(151) << texts.value(152);
    }
    if (hasUserColumn())
        headers << userLabels.value(1);
    return headers;
}

QString RecordCells::memoryCell(const UserRecord &record, int column) const
{
    switch (column) {
    case 0: return QString::number(record.position);
    case 1: return record.serialNumber();
    case 2: return record.button;
    default: break;
    }
    // The user column, when present, is always the last one.
    const int userColumn = memoryColumnCount() - 1;
    // For one per-relay type the column exists but is shown blank.
    if (hasUserColumn() && column == userColumn) {
        // The per-relay VR8BOX-K keeps its text in the receiver but does not show it here.
        if (m_functions.perRelay() && m_typeId == QStringLiteral("VR8BOX-K"))
            return QString();
        return record.user1;
    }
    if (!m_functions.perRelay()) {
        switch (column) {
        case 3: return m_functions.functionName(record);
        case 4: return RelayFunctions::relayList(record.channels);
        case 5:
            return m_functions.isTimedFunction(m_functions.functionName(record)) ? m_functions.timeText(record)
                                                                                  : QStringLiteral("-");
        default: return QString();
        }
    }
    // After the first three columns, columns pair up per relay: column 6 gives relay (6 − 3) / 2 +
    // 1 = 2, and (6 − 3) % 2 = 1 selects its time.
    const int relay = (column - 3) / 2 + 1;
    // Columns past the relay pairs give an empty text.
    if (relay > m_relayCount)
        return QString();
    const QString function = m_functions.functionNameOfRelay(record, relay);
    if ((column - 3) % 2 == 0)
        return function;
    return m_functions.isTimedFunction(function) ? m_functions.timeTextOfRelay(record, relay) : QStringLiteral("-");
}

bool RecordCells::memoryRowIncomplete(const UserRecord &record) const
{
    // Unlike the file view, these checks are made whether or not the columns are shown.
    if (record.button == QStringLiteral("0"))
        return true;
    // In the mask layout, the function column and the relay list column are checked.
    if (!m_functions.perRelay())
        return marksIncomplete(memoryCell(record, 3)) || marksIncomplete(memoryCell(record, 4));
    const int columns = memoryColumnCount();
    // Visits columns 3, 5, 7 and so on: the function column of each relay pair.
    for (int column = 3; column < columns; column += 2) {
        if (marksIncomplete(memoryCell(record, column)))
            return true;
    }
    return false;
}
