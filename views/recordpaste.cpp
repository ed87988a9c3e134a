/*
 * Reads clipboard text back into records. linesOf splits the tab-separated text with its quoting,
 * and readRows drops a leading header line and checks each row's cell count. recordOf maps a row's
 * cells to column kinds and runs the checks in order: serial, button, function and time, user
 * fields, then the definitions' whole-record check. paste first reserves enough empty positions,
 * then builds every record, and places them only when all rows passed. Failures are reported as
 * language entry numbers, with 0 meaning success.
 */
#include "views/recordpaste.h"

#include "model/editrules.h"
#include "model/recordcodec.h"
#include "model/singleline.h"
#include "views/columnkind.h"
#include "views/recordcells.h"
#include "views/recordediting.h"

#include <QHash>

namespace RecordPaste {

namespace {

// Language entries of the edit dialog's messages.
constexpr int kSerialNotValid = 138;
constexpr int kTimeNotValid = 139;
constexpr int kFunctionNotValid = 79;
constexpr int kRecordNotValid = 78;
constexpr int kNoFreePosition = 94;

// The views show "-" for no value: no type, no relay, no time.
const QString kNone = QStringLiteral("-");

// Every line of the text as its cells; the cell texts come back unquoted.
QList<QStringList> linesOf(const QString &text)
{
    QList<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    // endCell clears cellStarted, so the next cell may again open with a quote.
    const auto endCell = [&] {
        cells << cell;
        cell.clear();
        cellStarted = false;
    };
    const auto endLine = [&] {
        endCell();
        lines << cells;
        cells.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes, a doubled quote is a literal quote and a single quote ends the quoting;
        // tabs and line breaks are kept as text.
        if (quoted) {
            if (c != QLatin1Char('"'))
                cell += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                cell += text.at(++i);
            else
                quoted = false;
            continue;
        }
        // A quote opens quoting only at the start of a cell; in the middle, as in ab"c, it is an
        // ordinary character.
        if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == QLatin1Char('\t')) {
            endCell();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as a single break, so text with CR LF endings gives no blank lines
            // between rows.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endLine();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // Text that ends without a line break still yields its last line; text ending in a break adds
    // nothing more, and empty text gives no lines.
    if (cellStarted || !cells.isEmpty())
        endLine();
    return lines;
}

// "1, 3" as the views show a relay mask: the mask as 2 hexadecimal digits.
std::optional<QString> channelsOf(const QString &text, int relayCount)
{
    // For example, "1, 3" sets bits 0 and 2, giving mask 5 and the text "05"; "-" means no relay,
    // mask 0.
    if (text == kNone)
        return QStringLiteral("00");
    int mask = 0;
    const QStringList relays = text.split(QLatin1Char(','));
    for (const QString &relay : relays) {
        bool ok = false;
        // Spaces around each number are trimmed; one number outside 1 to min(relayCount, 8)
        // refuses the whole text.
        const int r = relay.trimmed().toInt(&ok);
        // The dialog offers a box for each relay of the type, at most 8.
        if (!ok || r < 1 || r > std::min(relayCount, 8))
            return std::nullopt;
        // A relay named twice simply sets its bit again.
        mask |= 1 << (r - 1);
    }
    // Two uppercase, zero-padded hex digits: mask 10 gives "0A".
    return QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper();
}

// A time as the views show it, in units of 100 ms; nullopt when it is no time.
std::optional<int> timeUnitsOf(const QString &text)
{
    const std::optional<EditRules::TimeParts> parts = EditRules::parseTimeText(text);
    if (!parts)
        return std::nullopt;
    // nullopt only when parseTimeText refuses the text.
    return EditRules::timeUnits(*parts);
}

bool isHexDigit(QChar c)
{
    // Only uppercase letters count here; takeButton uppercases the text before testing it.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The row's cells by column kind; a kind shown twice takes its last cell.
struct Cells {
    // Keyed by kind, so the checks need not know the order of the columns.
    QHash<int, QString> byKind;
    bool has(int kind) const { return byKind.contains(kind); }
    QString at(int kind) const { return byKind.value(kind); }
};

int checkSerial(const Cells &cells, const Checks &checks, UserRecord &record)
{
    if (cells.has(ColumnKind::TxType)) {
        // A type that Tx.def does not know, or one without buttons, is no type.
        const int found = EditRules::findType(checks.types, cells.at(ColumnKind::TxType));
        // An unknown type, or a type whose count is 0, is stored as "-" rather than refused.
        record.txType = found >= 0 && checks.types.at(found).count != 0 ? cells.at(ColumnKind::TxType) : kNone;
    }
    // Without a serial column the record keeps base's code and prefix, unchecked against any
    // pasted type.
    if (!cells.has(ColumnKind::Serial))
        return 0;
    // The lookup uses record.txType, which is the pasted type when that column exists and base's
    // otherwise; when no type is found, checkSerial gets no prefix.
    const int found = EditRules::findType(checks.types, record.txType);
    const std::optional<QString> prefix =
        found >= 0 ? std::optional<QString>(checks.types.at(found).codePrefix) : std::nullopt;
    const std::optional<QString> serial = EditRules::checkSerial(cells.at(ColumnKind::Serial), prefix);
    if (!serial)
        return kSerialNotValid;
    record.codePrefix = serial->left(2);
    record.code = serial->mid(2, 5);
    return 0;
}

int takeButton(const Cells &cells, UserRecord &record)
{
    if (!cells.has(ColumnKind::Button))
        return 0;
    const QString button = cells.at(ColumnKind::Button).toUpper();
    // Exactly one character, 0–9 or A–F after uppercasing: "a" becomes "A", while "10" or an empty
    // cell is refused.
    if (button.size() != 1 || !isHexDigit(button.at(0)))
        return kRecordNotValid;
    record.button = button;
    return 0;
}

int takeMaskFunction(const Cells &cells, const Checks &checks, bool inputModule, UserRecord &record)
{
    if (cells.has(ColumnKind::Function)) {
        const QString name = cells.at(ColumnKind::Function);
        const std::optional<QString> code = checks.functions.functionCode(name);
        // An unknown name is refused, and for an input module so is any name other than Direct and
        // Inverse.
        if (!code || (inputModule && name != QStringLiteral("Direct") && name != QStringLiteral("Inverse")))
            return kFunctionNotValid;
        record.functionCode = *code;
    }
    if (cells.has(ColumnKind::Relays)) {
        const std::optional<QString> channels = channelsOf(cells.at(ColumnKind::Relays), checks.relayCount);
        if (!channels)
            return kRecordNotValid;
        record.channels = *channels;
    }
    // A "-" in the Time column keeps base's time code.
    if (cells.has(ColumnKind::Time) && cells.at(ColumnKind::Time) != kNone) {
        const std::optional<int> units = timeUnitsOf(cells.at(ColumnKind::Time));
        if (!units)
            return kTimeNotValid;
        record.timeCode = RelayFunctions::timeCode(*units);
    }
    return 0;
}

int takeRelayFunctions(const Cells &cells, const Checks &checks, bool inputModule, UserRecord &record)
{
    // The record holds one function for all its relays: the columns must agree.
    std::optional<QString> code;
    // The first named relay sets code; any later relay whose name gives a different code refuses
    // the row.
    for (int relay = 1; relay <= ColumnKind::MaxRelays; ++relay) {
        const int kind = ColumnKind::RelayFunctionBase + relay;
        // Columns for relays beyond the type's count are ignored rather than refused.
        if (!cells.has(kind) || relay > checks.relayCount)
            continue;
        const QString name = cells.at(kind);
        const std::optional<QString> relayCode = checks.functions.functionCodeForRelay(name);
        if (!relayCode || (code && *code != *relayCode)
            || (inputModule && name != QStringLiteral("Direct") && name != QStringLiteral("Inverse")))
            return kFunctionNotValid;
        code = relayCode;
    }
    if (code)
        record.functionCode = *code;
    for (int relay = 1; relay <= ColumnKind::MaxRelays; ++relay) {
        const int kind = ColumnKind::RelayTimeBase + relay;
        if (!cells.has(kind) || relay > checks.relayCount || cells.at(kind) == kNone)
            continue;
        const std::optional<int> units = timeUnitsOf(cells.at(kind));
        if (!units)
            return kTimeNotValid;
        // Each time is written into its relay's slot of the running timeCode, so relays without a
        // time keep base's values.
        record.timeCode = RelayFunctions::timeCodeForRelay(record.timeCode, relay, *units);
    }
    return 0;
}

int takeUserFields(const Cells &cells, UserRecord &record)
{
    if (cells.has(ColumnKind::UserId)) {
        bool ok = false;
        // Surrounding spaces are allowed; any other non-numeric text is refused.
        const int id = cells.at(ColumnKind::UserId).trimmed().toInt(&ok);
        if (!ok)
            return kRecordNotValid;
        record.userId = id;
    }
    // Indexed by kind − User1, so the loop relies on User1 to User4 being four consecutive kinds.
    QString *users[] = {&record.user1, &record.user2, &record.user3, &record.user4};
    for (int k = ColumnKind::User1; k <= ColumnKind::User4; ++k) {
        if (cells.has(k))
            *users[k - ColumnKind::User1] = SingleLine::of(cells.at(k));
    }
    return 0;
}

} // namespace

QList<int> memoryColumnKinds(const RecordCells &cells, const QString &typeId)
{
    using namespace ColumnKind;
    // Mirrors RecordCells::memoryHeaders column for column. The extra kind is added only when
    // memoryColumnCount exceeds the kinds gathered so far, which happens only with a user column.
    QList<int> kinds = {Position, Serial, Button};
    if (cells.functions().perRelay()) {
        for (int j = 1; j <= cells.relayCount(); ++j)
            kinds << RelayFunctionBase + j << RelayTimeBase + j;
    } else {
        kinds << Function << Relays << Time;
    }
    // The last column of some types shows the first comment; the per-relay
    // VR8BOX-K leaves it blank, so its text says nothing.
    if (cells.memoryColumnCount() > kinds.size())
        kinds << (cells.functions().perRelay() && typeId == QStringLiteral("VR8BOX-K") ? None : User1);
    return kinds;
}

std::optional<QList<QStringList>> readRows(const QString &text, const QStringList &headers)
{
    QList<QStringList> rows;
    const QList<QStringList> lines = linesOf(text);
    for (const QStringList &line : lines) {
        // A blank line reads as a single empty cell and is skipped.
        if (line.size() == 1 && line.constFirst().isEmpty())
            continue;
        // Only a first kept line equal to the headers is treated as the header; the same text
        // later on counts as a row.
        if (rows.isEmpty() && line == headers)
            continue;
        // A single row of the wrong width refuses the whole text.
        if (line.size() != headers.size())
            return std::nullopt;
        rows << line;
    }
    if (rows.isEmpty())
        return std::nullopt;
    return rows;
}

Row recordOf(const QStringList &cells, const QList<int> &kinds, const Checks &checks, const UserRecord &base)
{
    Cells byKind;
    // Extra cells or extra kinds are ignored. Position and None carry nothing back, so the target
    // position never comes from the text.
    for (qsizetype c = 0; c < cells.size() && c < kinds.size(); ++c) {
        if (kinds.at(c) != ColumnKind::Position && kinds.at(c) != ColumnKind::None)
            byKind.byKind.insert(kinds.at(c), cells.at(c));
    }
    Row row{base, 0};
    UserRecord &record = row.record;
    // Stores the entry and reports whether it is a failure, so each step can be checked and
    // returned from in one line.
    const auto failed = [&row](int entry) {
        row.errorEntry = entry;
        return entry != 0;
    };
    // In the order of the dialog's checks at OK.
    if (failed(checkSerial(byKind, checks, record)))
        return row;
    // An input module knows only Direct and Inverse, with button code F.
    const bool inputModule = record.codePrefix.startsWith(QLatin1Char('A'));
    if (failed(takeButton(byKind, record)))
        return row;
    // Overrides any pasted button.
    if (inputModule)
        record.button = QStringLiteral("F");
    // The layout of the definitions decides which function columns are read.
    const int function = checks.functions.perRelay() ? takeRelayFunctions(byKind, checks, inputModule, record)
                                                     : takeMaskFunction(byKind, checks, inputModule, record);
    if (failed(function) || failed(takeUserFields(byKind, record)))
        return row;
    // The definitions' whole-record check comes after the field checks, so applySetRules runs only
    // on a record that passed it.
    if (!checks.functions.check(record) && failed(kRecordNotValid))
        return row;
    // A row without a serial column keeps base's cleared code; when that is "00000" the record
    // stays marked empty.
    checks.functions.applySetRules(record);
    // As after Add: a record without a transmitter code stays empty.
    record.empty = record.code == QStringLiteral("00000");
    return row;
}

Result paste(ReceiverType &device, RecordList &list, int start, const QList<QStringList> &rows, const QList<int> &kinds,
             const Checks &checks)
{
    Result result;
    // Asks for exactly as many positions as there are rows; with fewer, entry 94 is returned
    // before any row is read.
    const QList<int> positions = RecordEditing::emptyPositionsFrom(device, list, start, int(rows.size()));
    if (positions.size() < rows.size()) {
        result.errorEntry = kNoFreePosition;
        return result;
    }
    QList<UserRecord> records;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Each row is built on the cleared content of its own target position, so fields without a
        // column get that position's cleared values.
        UserRecord base = list.at(positions.at(r));
        RecordCodec::clearRecord(device, base);
        base.position = positions.at(r);
        const Row row = recordOf(rows.at(r), kinds, checks, base);
        // The first failing row stops the paste; failedRow is its 0-based index among the rows.
        if (row.errorEntry) {
            result.errorEntry = row.errorEntry;
            result.failedRow = int(r);
            return result;
        }
        records << row.record;
    }
    // Records are placed only after every row has passed, so the list is either wholly changed or
    // left untouched.
    for (qsizetype r = 0; r < rows.size(); ++r)
        RecordEditing::place(device, list, positions.at(r), records.at(r));
    result.positions = positions;
    return result;
}

} // namespace RecordPaste
