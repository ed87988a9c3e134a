#include "model/recordcodec.h"

#include "model/cp1250.h"

#include <array>

namespace RecordCodec {

namespace {

constexpr std::array<char, 6> kFieldLetters = {'S', 'B', 'O', 'K', 'T', 'E'};
constexpr int kMaxPosition = 99;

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

QString hexText(const QString &hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex.at(i));
        const int lo = hexDigit(hex.at(i + 1));
        if (hi < 0 || lo < 0) {
            bytes.append('\0'); // not hexadecimal: the character with code 0
            continue;
        }
        const int code = hi * 16 + lo;
        bytes.append(code == 0x00 || code == 0xFF ? ' ' : char(code));
    }
    QString text = Cp1250::decode(bytes);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

void writeHexText(QString &textCode, int from, const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = Cp1250::encode(text);
    qsizetype next = 0;
    for (qsizetype i = from; i + 1 < textCode.size(); i += 2) {
        const auto code = next < bytes.size() ? static_cast<unsigned char>(bytes.at(next++)) : 0;
        textCode[i] = QLatin1Char(digits[code >> 4]);
        textCode[i + 1] = QLatin1Char(digits[code & 0x0F]);
    }
}

bool decode(ReceiverType &device, const QString &memoryImage, RecordList &list)
{
    const int count = std::max(device.recordCount, 0);
    const qsizetype length = device.emptyPattern.size();
    std::array<int, 6> lengths{};
    if (!fieldLengths(device.decodeMap, lengths, true))
        return false;

    // Where each record character goes, worked out once for the whole image.
    struct Target {
        int field;
        int index;
    };
    QList<Target> targets;
    const qsizetype groups = std::min(device.decodeMap.size() / 3, length);
    targets.reserve(groups);
    for (qsizetype g = 0; g < groups; ++g)
        targets.append({letterIndex(device.decodeMap.at(3 * g)), mapPosition(device.decodeMap, g) - 1});
    std::array<QString, 6> zeroFields;
    for (std::size_t f = 0; f < zeroFields.size(); ++f)
        zeroFields[f] = QString(lengths[f], QLatin1Char('0'));
    const int textOffset = userTextOffset(device.typeId);

    list.resize(count + 1);
    device.usedCount = count;
    bool previousErased = false;
    for (int k = 1; k <= count; ++k) {
        UserRecord &record = list[k];
        record.position = k;
        record.listMark = 0;
        record.raw = memoryImage.mid(qsizetype(k - 1) * length, length);
        const bool erased = record.raw == device.erasedPattern;
        record.empty = erased || record.raw == device.emptyPattern;
        if (erased && (k == 1 || !previousErased))
            device.usedCount = k - 1;
        previousErased = erased;

        std::array<QChar *, 6> out{};
        std::array<QString *, 6> fields = {&record.code, &record.button, &record.functionCode,
                                           &record.channels, &record.timeCode, &record.textCode};
        for (std::size_t f = 0; f < fields.size(); ++f) {
            *fields[f] = zeroFields[f];
            out[f] = fields[f]->data(); // detaches: each record owns its fields
        }
        const QChar *raw = record.raw.constData();
        const qsizetype available = std::min(groups, record.raw.size());
        for (qsizetype g = 0; g < available; ++g) {
            const Target &t = targets.at(g);
            if (t.field >= 0)
                out[t.field][t.index] = raw[g];
        }

        resetComputerFields(record);
        if (textOffset >= 0)
            record.user1 = hexText(record.textCode.mid(textOffset));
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

bool encode(ReceiverType &device, RecordList &list, QString &uploadData)
{
    const int count = std::max(device.recordCount, 0);
    if (list.size() < count + 1)
        return false;
    if (device.usedCount > count)
        device.usedCount = count;

    int kept = 0;
    for (int k = 1; k <= device.usedCount; ++k) {
        if (list.at(k).empty)
            continue;
        ++kept;
        if (kept != k)
            list[kept] = list.at(k);
        list[kept].position = kept;
    }
    device.usedCount = device.eraseBlock == 2048 ? kept : count;
    for (int k = kept + 1; k <= count; ++k) {
        list[k].position = k;
        clearRecord(device, list[k]);
    }

    uploadData.clear();
    uploadData.reserve(qsizetype(count) * device.emptyPattern.size());
    const int offset = userTextOffset(device.typeId);
    const QString &map = device.encodeMap;
    const qsizetype groups = map.size() / 3;
    for (int k = 1; k <= count; ++k) {
        if (k > device.usedCount) {
            uploadData += device.erasedPattern;
            continue;
        }
        UserRecord &record = list[k];
        if (offset >= 0)
            writeHexText(record.textCode, offset, record.user1);
        QString built;
        built.reserve(groups);
        for (qsizetype g = 0; g < groups; ++g) {
            const QString *field = record.field(map.at(3 * g));
            const int p = mapPosition(map, g);
            if (!field || p == 0 || p > field->size())
                return false;
            built += field->at(p - 1);
        }
        if (built.size() != record.raw.size())
            return false;
        record.raw = built;
        uploadData += built;
    }
    return true;
}

} // namespace RecordCodec
