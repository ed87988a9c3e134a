#include "model/recordcodec.h"

#include "model/cp1250.h"
#include "model/textarena.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>
#include <vector>

namespace RecordCodec {

namespace {

constexpr std::array<char, 6> kFieldLetters = {'S', 'B', 'O', 'K', 'T', 'E'};

int letterIndex(QChar letter)
{
    for (std::size_t i = 0; i < kFieldLetters.size(); ++i) {
        if (letter == QLatin1Char(kFieldLetters[i]))
            return int(i);
    }
    return -1;
}

// Position of map group g (characters 2-3): 1..99, or 0 when not a two-digit number.
int mapPosition(const QString &map, qsizetype group)
{
    const qsizetype at = 3 * group + 1;
    if (at + 1 >= map.size())
        return 0;
    const QChar hi = map.at(at);
    const QChar lo = map.at(at + 1);
    if (!hi.isDigit() || !lo.isDigit() || hi.unicode() > '9' || lo.unicode() > '9')
        return 0;
    return (hi.unicode() - '0') * 10 + (lo.unicode() - '0');
}

// Length of each field: the highest position that the map gives for its letter.
// False when a position is not a number.
bool fieldLengths(const QString &map, std::array<int, 6> &lengths, bool failOnBadPosition)
{
    lengths.fill(0);
    const qsizetype groups = map.size() / 3;
    for (qsizetype g = 0; g < groups; ++g) {
        const int field = letterIndex(map.at(3 * g));
        const int p = mapPosition(map, g);
        if (p == 0) {
            if (failOnBadPosition)
                return false;
            continue;
        }
        if (field >= 0)
            lengths[field] = std::max(lengths[field], p);
    }
    return true;
}

void resetComputerFields(UserRecord &record)
{
    record.user1.clear();
    record.user2.clear();
    record.user3.clear();
    record.user4.clear();
    record.userId = 0;
    record.txType = QStringLiteral("-");
    record.codePrefix = QStringLiteral("x0");
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

int userTextOffset(const QString &typeId)
{
    if (typeId == QStringLiteral("VR1BOX-K") || typeId == QStringLiteral("BOXIMP-K"))
        return 0;
    if (typeId == QStringLiteral("VR8BOX-K"))
        return 1;
    return -1;
}

namespace {

// The text of a hexadecimal field written at out (room for hex.size() / 2 units)
// without its trailing blanks; returns its length.
qsizetype hexTextInto(QStringView hex, char16_t *out)
{
    char16_t *const start = out;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex.at(i));
        const int lo = hexDigit(hex.at(i + 1));
        if (hi < 0 || lo < 0) {
            *out++ = 0; // not hexadecimal: the character with code 0
            continue;
        }
        const int code = hi * 16 + lo;
        *out++ = code == 0x00 || code == 0xFF ? u' ' : Cp1250::decodeByte(char(code)).unicode();
    }
    while (out > start && out[-1] == u' ')
        --out;
    return out - start;
}

} // namespace

QString hexText(QStringView hex)
{
    QString text(hex.size() / 2, Qt::Uninitialized);
    text.truncate(hexTextInto(hex, reinterpret_cast<char16_t *>(text.data())));
    return text;
}

QString userTextOf(const UserRecord &record, int offset)
{
    return hexText(QStringView(record.textCode).sliced(std::min<qsizetype>(offset, record.textCode.size())));
}

namespace {

// The hexadecimal pairs of text (code page 1250, then "00" once it ends) over
// the units of out; an odd last unit stays as it is.
void writeHexUnits(QChar *out, qsizetype units, QStringView text)
{
    static const char digits[] = "0123456789ABCDEF";
    qsizetype next = 0;
    for (qsizetype i = 0; i + 1 < units; i += 2) {
        const char16_t unit = next < text.size() ? text.at(next++).unicode() : 0;
        const auto code = static_cast<unsigned char>(unit < 0x80 ? char(unit) : Cp1250::encodeUnit(unit));
        out[i] = QLatin1Char(digits[code >> 4]);
        out[i + 1] = QLatin1Char(digits[code & 0x0F]);
    }
}

} // namespace

void writeHexText(QString &textCode, int from, QStringView text)
{
    if (from < 0 || from >= textCode.size())
        return;
    // Worked out aside and written only where it changes: an unchanged field keeps sharing its storage.
    const QStringView old = QStringView(textCode).sliced(from);
    QVarLengthArray<QChar, 128> units(old.size() / 2 * 2);
    writeHexUnits(units.data(), units.size(), text);
    if (QStringView(units.constData(), units.size()) != old.first(units.size()))
        std::copy(units.cbegin(), units.cend(), textCode.data() + from);
}

namespace {

// The same units. Short texts (most fields) compare unit by unit: the
// library's compare reads short operands with wide masked loads, and from the
// null data of an empty string such a load costs the processor a slow assist
// on every compare (a millisecond per open of ten thousand records). Long ones
// (the raw texts) compare in one call.
bool same(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    if (a.size() > 16)
        return std::memcmp(x, y, std::size_t(a.size()) * sizeof(char16_t)) == 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

// Builds the fields of records from their raw texts. Fields that repeat share one
// string: the short ones (button, function, relays) through a table, the others
// with the record before when they equal its field, as runs of like records do.
class RecordBuilder
{
public:
    RecordBuilder(const ReceiverType &device, const std::array<int, 6> &lengths, UserText userText)
        : m_textOffset(userText == UserText::FromTextField ? userTextOffset(device.typeId) : -1)
    {
        m_groups = std::min(device.decodeMap.size() / 3, device.emptyPattern.size());
        // Characters that go to consecutive places of one field are copied as one run.
        for (qsizetype g = 0; g < m_groups; ++g) {
            const int field = letterIndex(device.decodeMap.at(3 * g));
            if (field < 0)
                continue;
            const int index = mapPosition(device.decodeMap, g) - 1;
            if (index < 0)
                continue;
            if (!m_runs.isEmpty()) {
                Run &last = m_runs.last();
                if (last.field == field && last.from + last.length == g && last.to + last.length == index) {
                    ++last.length;
                    continue;
                }
            }
            m_runs.append({field, int(g), index, 1});
        }
        for (std::size_t f = 0; f < m_work.size(); ++f)
            m_zero[f] = QString(lengths[f], QLatin1Char('0'));
        for (std::size_t f = 0; f < m_work.size(); ++f) {
            QList<bool> reached(lengths[f], false);
            for (const Run &run : std::as_const(m_runs)) {
                if (run.field == int(f) && run.to < lengths[f])
                    std::fill_n(reached.begin() + run.to, std::min(run.length, lengths[f] - run.to), true);
            }
            m_covered[f] = !reached.contains(false);
        }
    }

    // Sets the fields and the computer-only texts of a record whose raw text is set.
    void build(UserRecord &record)
    {
        const QChar *raw = record.raw.constData();
        const qsizetype available = std::min(m_groups, record.raw.size());
        std::array<QChar *, 6> out{};
        for (std::size_t f = 0; f < m_work.size(); ++f) {
            QString &work = m_work[f];
            if (work.size() != m_zero[f].size())
                work.resize(m_zero[f].size());
            // A field the type does not have stays empty, without an allocation each time.
            if (work.isEmpty())
                continue;
            out[f] = work.data();
            // Places no character of a whole raw text reaches stay "0".
            if (!m_covered[f] || available < m_groups)
                std::copy(m_zero[f].cbegin(), m_zero[f].cend(), out[f]);
        }
        // In the order of the raw text, so that a place named twice takes the later character.
        for (const Run &run : std::as_const(m_runs)) {
            if (run.from >= available)
                break;
            std::copy_n(raw + run.from, std::min<qsizetype>(run.length, available - run.from), out[run.field] + run.to);
        }
        std::array<QString *, 6> fields = {&record.code, &record.button, &record.functionCode,
                                           &record.channels, &record.timeCode, &record.textCode};
        if (m_lastBuilt) {
            const std::array<const QString *, 6> last = fieldsOf(*m_lastBuilt);
            for (std::size_t f = 0; f < fields.size(); ++f)
                assignShared(*fields[f], last[f], m_work[f]);
        } else {
            for (std::size_t f = 0; f < fields.size(); ++f)
                assignShared(*fields[f], nullptr, m_work[f]);
        }
        m_lastBuilt = &record;

        resetComputerFields(record);
        if (m_textOffset >= 0) {
            const QStringView hex = QStringView(record.textCode).sliced(std::min<qsizetype>(m_textOffset, record.textCode.size()));
            QVarLengthArray<char16_t, 128> text(hex.size() / 2);
            const qsizetype length = hexTextInto(hex, text.data());
            record.user1 = m_arena.copy(QStringView(text.constData(), length));
        }
    }

    // A copy of text that shares an allocation with the other fields of the list.
    QString copy(QStringView text) { return m_arena.copy(text); }

private:
    // Characters from..from+length-1 of the raw text go to places to.. of the field.
    struct Run {
        int field;
        int from;
        int to;
        int length;
    };

    static std::array<const QString *, 6> fieldsOf(const UserRecord &r)
    {
        return {&r.code, &r.button, &r.functionCode, &r.channels, &r.timeCode, &r.textCode};
    }

    // Sets field to text, sharing the string of the record built before when it
    // holds the same (last), else a short text's or a new one.
    void assignShared(QString &field, const QString *last, const QString &text)
    {
        // Copied, then moved in: both inline, where an assignment is a call.
        if (last && !last->isNull() && same(*last, text)) {
            field = QString(*last);
            return;
        }
        if (text.size() <= 3) {
            // Up to three UTF-16 units and the length make the key.
            quint64 key = quint64(text.size());
            for (qsizetype i = 0; i < text.size(); ++i)
                key |= quint64(text.at(i).unicode()) << (16 * (i + 1));
            if (const QString *known = shortText(key, text)) {
                field = QString(*known);
                return;
            }
        }
        field = m_arena.copy(text);
    }

    // The shared string of a short text, made on its first use; nullptr once the table is half full.
    const QString *shortText(quint64 key, QStringView text)
    {
        if (key == 0)
            return nullptr;
        const std::size_t mask = kShortPlaces - 1;
        for (std::size_t i = std::size_t((key * 0x9e3779b97f4a7c15ull) >> 54) & mask;; i = (i + 1) & mask) {
            ShortText &place = m_short[i];
            if (place.key == key)
                return &place.text;
            if (place.key != 0)
                continue;
            if (2 * m_shortUsed >= kShortPlaces)
                return nullptr;
            ++m_shortUsed;
            place.key = key;
            place.text = m_arena.copy(text);
            return &place.text;
        }
    }

    int m_textOffset = -1;
    qsizetype m_groups = 0;
    QList<Run> m_runs;
    std::array<bool, 6> m_covered{}; // every place of the field is reached by a run
    std::array<QString, 6> m_zero;
    std::array<QString, 6> m_work; // the fields of the record being built
    // The record built before; it stays where it is while the list is decoded.
    const UserRecord *m_lastBuilt = nullptr;
    // The short texts met so far, by key; open addressing, 0 marks a free place
    // (the key of the empty text, which is not kept).
    struct ShortText {
        quint64 key = 0;
        QString text;
    };
    static constexpr std::size_t kShortPlaces = 1024;
    std::vector<ShortText> m_short = std::vector<ShortText>(kShortPlaces);
    std::size_t m_shortUsed = 0;
    TextArena m_arena;
};

} // namespace

bool decode(ReceiverType &device, const QString &memoryImage, RecordList &list, UserText userText)
{
    const int count = std::max(device.recordCount, 0);
    const qsizetype length = device.emptyPattern.size();
    std::array<int, 6> lengths{};
    if (!fieldLengths(device.decodeMap, lengths, true))
        return false;
    RecordBuilder builder(device, lengths, userText);

    // Records that hold one of the two patterns are copies of one record built from it.
    UserRecord emptyRecord;
    emptyRecord.empty = true;
    emptyRecord.raw = device.emptyPattern;
    builder.build(emptyRecord);
    UserRecord erasedRecord = emptyRecord;
    erasedRecord.raw = device.erasedPattern;
    builder.build(erasedRecord);

    list.resize(count + 1);
    device.usedCount = count;
    bool previousErased = false;
    for (int k = 1; k <= count; ++k) {
        UserRecord &record = list[k];
        const qsizetype start = qsizetype(k - 1) * length;
        const bool whole = start + length <= memoryImage.size();
        const QStringView raw = whole ? QStringView(memoryImage).sliced(start, length) : QStringView();
        const bool erased = whole ? same(raw, device.erasedPattern) : memoryImage.mid(start, length) == device.erasedPattern;
        const bool empty = erased || (whole && same(raw, device.emptyPattern));
        if (erased && (k == 1 || !previousErased))
            device.usedCount = k - 1;
        previousErased = erased;
        if (whole && empty) {
            record = erased ? erasedRecord : emptyRecord;
        } else {
            record.raw = whole ? builder.copy(raw) : memoryImage.mid(start, length);
            // A whole raw text is known by now to be neither pattern.
            record.empty = !whole && (erased || record.raw == device.emptyPattern);
            builder.build(record);
        }
        record.position = k;
        record.listMark = 0;
    }
    return true;
}

void clearRecord(const ReceiverType &device, UserRecord &record)
{
    record.empty = true;
    record.raw = device.emptyPattern;
    for (QString *field : {&record.code, &record.button, &record.functionCode, &record.channels, &record.timeCode,
                           &record.textCode})
        field->fill(QLatin1Char('0'));
    resetComputerFields(record);
}

void newRecordList(ReceiverType &device, RecordList &list)
{
    std::array<int, 6> lengths{};
    fieldLengths(device.decodeMap, lengths, false);
    const int count = std::max(device.recordCount, 0);
    list.resize(count + 1);
    for (int k = 1; k <= count; ++k) {
        UserRecord &record = list[k];
        record.listMark = 0;
        record.position = k;
        record.empty = true;
        record.raw = device.emptyPattern;
        record.code = QString(lengths[0], QLatin1Char('0'));
        record.button = QString(lengths[1], QLatin1Char('0'));
        record.functionCode = QString(lengths[2], QLatin1Char('0'));
        record.channels = QString(lengths[3], QLatin1Char('0'));
        record.timeCode = QString(lengths[4], QLatin1Char('0'));
        record.textCode = QString(lengths[5], QLatin1Char('0'));
        resetComputerFields(record);
    }
    device.usedCount = count;
}

bool encodeImage(const ReceiverType &device, const RecordList &list, Encoded &result)
{
    const int count = std::max(device.recordCount, 0);
    if (list.size() < count + 1)
        return false;
    const int used = std::min(device.usedCount, count);
    result.sources.clear();
    for (int k = 1; k <= used; ++k) {
        if (!list.at(k).empty)
            result.sources.append(k);
    }
    const int kept = int(result.sources.size());
    result.usedCount = device.eraseBlock == 2048 ? kept : count;

    // Where the characters come from, worked out once: runs of places that take
    // consecutive characters of one field (index into kFieldLetters, 0-based
    // place). A map that names no field or no position fails as soon as a
    // record is built with it.
    struct Run {
        int field;
        int index;
        qsizetype at;
        qsizetype length;
    };
    const QString &map = device.encodeMap;
    const qsizetype groups = map.size() / 3;
    QList<Run> runs;
    bool mapOk = true;
    for (qsizetype g = 0; g < groups; ++g) {
        const int field = letterIndex(map.at(3 * g));
        const int index = mapPosition(map, g) - 1;
        mapOk = mapOk && field >= 0 && index >= 0;
        if (!runs.isEmpty()) {
            Run &last = runs.last();
            if (last.field == field && last.index + last.length == index && last.at + last.length == g) {
                ++last.length;
                continue;
            }
        }
        runs.append({field, index, g, 1});
    }

    QString &image = result.image;
    // Sized once for the longest records and cut to what was written at the end.
    image.resize(qsizetype(count) * std::max({device.emptyPattern.size(), device.erasedPattern.size(), groups}));
    QChar *const start = image.data();
    qsizetype filled = 0;
    const auto room = [start, &filled](qsizetype n) {
        QChar *const at = start + filled;
        filled += n;
        return at;
    };
    const int offset = userTextOffset(device.typeId);
    QString textCode; // the text field with User1 written in, reused from record to record
    for (int k = 1; k <= count; ++k) {
        if (k > result.usedCount) {
            std::copy(device.erasedPattern.cbegin(), device.erasedPattern.cend(), room(device.erasedPattern.size()));
            continue;
        }
        if (!mapOk)
            return false;
        // Records after the kept ones are cleared first: every field "0" at its length.
        const bool cleared = k > kept;
        const UserRecord &record = list.at(cleared ? k : result.sources.at(k - 1));
        const QString *text = &record.textCode;
        if (offset >= 0 && !cleared) {
            textCode.resize(record.textCode.size());
            std::copy(record.textCode.cbegin(), record.textCode.cend(), textCode.data());
            if (offset < textCode.size())
                writeHexUnits(textCode.data() + offset, textCode.size() - offset, record.user1);
            text = &textCode;
        }
        const std::array<const QString *, 6> fields = {&record.code, &record.button, &record.functionCode,
                                                       &record.channels, &record.timeCode, text};
        if (groups != (cleared ? device.emptyPattern.size() : record.raw.size()))
            return false;
        QChar *out = room(groups);
        for (const Run &run : std::as_const(runs)) {
            const QString &field = *fields[std::size_t(run.field)];
            if (run.index + run.length > field.size())
                return false;
            if (cleared)
                std::fill_n(out + run.at, run.length, QLatin1Char('0'));
            else
                std::copy_n(field.constData() + run.index, run.length, out + run.at);
        }
    }
    image.truncate(filled);
    return true;
}

void applyEncoded(ReceiverType &device, RecordList &list, const Encoded &encoded)
{
    const int count = std::max(device.recordCount, 0);
    const int kept = int(encoded.sources.size());
    for (int k = 1; k <= kept; ++k) {
        const int from = encoded.sources.at(k - 1);
        if (from != k)
            list[k] = list.at(from);
        list[k].position = k;
    }
    device.usedCount = encoded.usedCount;
    for (int k = kept + 1; k <= count; ++k) {
        list[k].position = k;
        clearRecord(device, list[k]);
    }
    const int offset = userTextOffset(device.typeId);
    // Every built record holds one character per map group.
    const qsizetype length = device.encodeMap.size() / 3;
    for (int k = 1; k <= encoded.usedCount; ++k) {
        UserRecord &record = list[k];
        if (offset >= 0)
            writeHexText(record.textCode, offset, record.user1);
        // Written only where it changes: an unchanged raw text keeps sharing its storage.
        const QStringView raw(encoded.image.constData() + qsizetype(k - 1) * length, length);
        if (record.raw != raw) {
            record.raw.resize(length);
            std::copy_n(raw.data(), length, record.raw.data());
        }
    }
}

bool encode(ReceiverType &device, RecordList &list, QString &uploadData)
{
    Encoded encoded;
    if (!encodeImage(device, list, encoded))
        return false;
    applyEncoded(device, list, encoded);
    uploadData = std::move(encoded.image);
    return true;
}

} // namespace RecordCodec
