#include "model/datafile.h"

#include "model/cp1250.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/safefilewriter.h"
#include "model/singleline.h"
#include "model/textfile.h"
#include "model/textpool.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>

namespace DataFile {

namespace {

UserMessage entry(int number) { return UserMessage::fromEntry(number); }

// A file far too large is none of ours (entry 82); any other failure is one that cannot be
// opened (entry 80), a FIFO, a device or a folder included. The reason names the file.
UserMessage readFailure(const TextFile::ReadResult &file)
{
    return UserMessage::fromEntry(file.error == TextFile::ReadError::TooLarge ? 82 : 80, file.reason);
}

// Decimal digits with an optional sign; an empty text is not a number.
bool parseDecimal(QStringView text, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

// The header of a data file: type, record count and image line, checked
// against the Rx.def block of the type.
struct Header {
    ReceiverType device;
    int count = 0;
    UserMessage failure;
};

Header readHeader(const QString &typeId, QStringView countText, const QString &rxDefPath)
{
    Header header;
    const RxDefinitions::LoadResult loaded = RxDefinitions::loadForDataFile(rxDefPath, typeId, header.device);
    if (loaded.status == RxDefinitions::LoadStatus::Failed) {
        header.failure = loaded.message;
        return header;
    }
    if (loaded.status == RxDefinitions::LoadStatus::NotFound) {
        header.failure = entry(85);
        return header;
    }
    if (!parseDecimal(countText, header.count) || header.count < 0)
        header.failure = entry(82);
    return header;
}

// The lines of a file's bytes as TextFile::splitLines cuts them: at LF, without the
// CR before it; past the last line, empty lines.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    QByteArrayView next()
    {
        if (atEnd())
            return {};
        const qsizetype start = m_at;
        const auto *lf = static_cast<const char *>(
            std::memchr(m_bytes.data() + start, '\n', std::size_t(m_bytes.size() - start)));
        qsizetype end = lf ? lf - m_bytes.data() : m_bytes.size();
        m_at = lf ? end + 1 : m_bytes.size();
        if (end > start && m_bytes.at(end - 1) == '\r')
            --end;
        return m_bytes.sliced(start, end - start);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// A number field that is not plain digits, as parseDecimal reads its text;
// short fields are decoded on the stack.
Q_NEVER_INLINE bool parseOtherDecimalBytes(QByteArrayView bytes, int &value)
{
    char16_t units[32];
    if (bytes.size() > qsizetype(std::size(units)))
        return parseDecimal(Cp1250::decode(bytes), value);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        units[i] = Cp1250::decodeByte(bytes.at(i)).unicode();
    return parseDecimal(QStringView(units, bytes.size()), value);
}

// A number field of a comment line as parseDecimal reads its text.
bool parseDecimalBytes(QByteArrayView bytes, int &value)
{
    // Plain digits, as a store writes them, need no conversion.
    if (!bytes.isEmpty() && bytes.size() <= 9) {
        unsigned v = 0;
        bool digits = true;
        for (const char c : bytes) {
            digits = digits && c >= '0' && c <= '9';
            v = v * 10 + unsigned(c - '0');
        }
        if (digits) {
            value = int(v);
            return true;
        }
    }
    return parseOtherDecimalBytes(bytes, value);
}

// Reads the comment and type lines of records 1..count into list; returns true
// when every position and user number was well formed. With textOffset of a
// type whose text field carries User1 (decoded without it), a record whose
// line sets no User1 takes it from the text field.
bool readCommentLines(LineCursor &lines, int count, RecordList &list, int textOffset = -1)
{
    bool wellFormed = true;
    // Types, prefixes and many comments repeat from record to record.
    TextPool texts;
    int i = 1;
    for (; i <= count && !lines.atEnd() && i < list.size(); ++i) {
        UserRecord &record = list[i];
        const QByteArrayView comment = lines.next();
        int position = 0;
        char number[4];
        qsizetype digits = 0;
        for (const char c : comment.first(std::min<qsizetype>(4, comment.size()))) {
            if (c != ' ')
                number[digits++] = c;
        }
        if (!parseDecimalBytes(QByteArrayView(number, digits), position) || position != i)
            wellFormed = false;
        // Only the texts ended by "#" are fields: the user number, then User1 to User4.
        QString *users[] = {&record.user1, &record.user2, &record.user3, &record.user4};
        const char *at = comment.data() + std::min<qsizetype>(4, comment.size());
        const char *const end = comment.data() + comment.size();
        int fields = 0;
        for (; fields < 5 && at != end; ++fields) {
            const auto *mark = static_cast<const char *>(std::memchr(at, '#', std::size_t(end - at)));
            if (!mark)
                break;
            const QByteArrayView text(at, mark - at);
            if (fields == 0) {
                if (!parseDecimalBytes(text, record.userId))
                    wellFormed = false;
            } else {
                *users[fields - 1] = texts.take(text);
            }
            at = mark + 1;
        }
        if (fields < 2 && textOffset >= 0)
            record.user1 = RecordCodec::userTextOf(record, textOffset);
        if (lines.atEnd()) {
            ++i;
            break;
        }
        const QByteArrayView type = lines.next();
        record.codePrefix = texts.take(type.first(std::min<qsizetype>(2, type.size())));
        record.txType = type.size() > 3 ? texts.take(type.sliced(3)) : QString();
    }
    if (textOffset >= 0) {
        for (; i < list.size(); ++i)
            list[i].user1 = RecordCodec::userTextOf(list.at(i), textOffset);
    }
    return wellFormed;
}

// The key by which imported comments find their record: characters 3 to 8 of the raw text.
QString importKey(const UserRecord &record) { return record.raw.mid(2, 6); }

} // namespace

// A line break in a comment (the receiver's text field of some types lands in
// User1 as it is) would end the comment line early and shift every line after it.
QString commentLine(const UserRecord &record)
{
    const QString hash = QStringLiteral("#");
    return QString::number(record.position).leftJustified(4, QLatin1Char(' ')) + QString::number(record.userId) + hash
        + SingleLine::of(record.user1) + hash + SingleLine::of(record.user2) + hash + SingleLine::of(record.user3)
        + hash + SingleLine::of(record.user4) + hash;
}

QString typeLine(const UserRecord &record)
{
    return SingleLine::of(record.codePrefix + QLatin1Char(' ') + record.txType);
}

namespace {

void appendNumber(QByteArray &out, int value)
{
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

// The comment line and the type line of a record, as commentLine and typeLine
// give them, written in place into room made for their longest form.
void appendRecordLines(QByteArray &out, int position, const UserRecord &record)
{
    constexpr qsizetype kNumberRoom = 12;
    const qsizetype at = out.size();
    const qsizetype room = 2 * kNumberRoom + record.user1.size() + record.user2.size() + record.user3.size()
        + record.user4.size() + record.codePrefix.size() + record.txType.size() + 16;
    if (out.capacity() < at + room)
        out.reserve(std::max(at + room, 2 * out.capacity()));
    out.resize(at + room);
    char *const start = out.data() + at;
    char *p = std::to_chars(start, start + kNumberRoom, position).ptr;
    while (p - start < 4)
        *p++ = ' ';
    p = std::to_chars(p, p + kNumberRoom, record.userId).ptr;
    *p++ = '#';
    for (const QString *text : {&record.user1, &record.user2, &record.user3, &record.user4}) {
        p = Cp1250::encodeSingleLine(p, *text);
        *p++ = '#';
    }
    *p++ = '\r';
    *p++ = '\n';
    p = Cp1250::encodeSingleLine(p, record.codePrefix);
    *p++ = ' ';
    p = Cp1250::encodeSingleLine(p, record.txType);
    *p++ = '\r';
    *p++ = '\n';
    out.truncate(p - out.constData());
}

// The file is built from the list as it is: the encoder's compaction and new raw
// texts reach the caller's list and device only once the file is written, so that
// a failed save changes nothing.
WriteResult writeWith(const QString &path, ReceiverMemory &memory, RecordList &list,
                      std::optional<unsigned> permissions)
{
    WriteResult result;
    const ReceiverType &device = memory.receiverType;
    RecordCodec::Encoded encoded;
    // A failed encoding would leave an incomplete image: write nothing then.
    if (!RecordCodec::encodeImage(device, list, encoded)) {
        result.message = UserMessage::fromEntry(82, QStringLiteral("Rx.def"));
        return result;
    }

    QByteArray bytes;
    const int count = device.recordCount;
    bytes.reserve(device.typeId.size() + encoded.image.size() + 16 + qsizetype(std::max(count, 0)) * 96);
    bytes += Cp1250::encode(device.typeId);
    bytes += "\r\n";
    appendNumber(bytes, count);
    bytes += "\r\n";
    const qsizetype imageAt = bytes.size();
    bytes.resize(imageAt + encoded.image.size());
    Cp1250::encodeInto(bytes.data() + imageAt, encoded.image);
    bytes += "\r\n";
    // Kept records move to the front; the positions after them are written cleared.
    const UserRecord cleared;
    const qsizetype kept = encoded.sources.size();
    for (int k = 1; k <= count; ++k)
        appendRecordLines(bytes, k, k <= kept ? list.at(encoded.sources.at(k - 1)) : cleared);

    QString why;
    if (!SafeFileWriter::writeFile(path, bytes, &why, permissions)) {
        result.message = entry(80);
        result.message.detail = why;
        return result;
    }
    RecordCodec::applyEncoded(memory.receiverType, list, encoded);
    memory.uploadImage = std::move(encoded.image);
    result.ok = true;
    return result;
}

} // namespace

WriteResult write(const QString &path, ReceiverMemory &memory, RecordList &list)
{
    return writeWith(path, memory, list, std::nullopt);
}

WriteResult writeBackup(const QString &path, ReceiverMemory &memory, RecordList &list)
{
    // Read-only from the start: the file never exists writable, not even for a moment.
    return writeWith(path, memory, list, 0444);
}

QString backupFileName(const QString &backupDir, const QString &typeId, const QDateTime &when)
{
    return backupDir + QLatin1Char('/') + typeId + QLatin1Char('_') + when.toString(QStringLiteral("yyMMdd_HHmmss"))
        + QStringLiteral(".tvd");
}

ReadResult read(const QString &path, const QString &rxDefPath, bool loggedIn, const ReceiverType &loggedInDevice)
{
    ReadResult result;
    const TextFile::ReadResult file = TextFile::readBytes(path);
    if (!file.ok()) {
        result.message = readFailure(file);
        return result;
    }
    LineCursor lines(file.bytes);
    const QString typeId = Cp1250::decode(lines.next());
    Header header = readHeader(typeId, Cp1250::decode(lines.next()), rxDefPath);
    if (!header.failure.isNull()) {
        result.message = header.failure;
        return result;
    }
    const int count = header.count;
    ReceiverType device = header.device;
    if (loggedIn) {
        if (device.typeId != loggedInDevice.typeId) {
            result.message = entry(86);
            return result;
        }
        if (count > loggedInDevice.recordCount) {
            result.message = entry(87);
            return result;
        }
        device = loggedInDevice;
    } else {
        device.recordCount = count;
    }
    const qsizetype length = device.emptyPattern.size();
    const QByteArrayView image = lines.next();
    if (image.size() != qint64(count) * length) {
        result.message = entry(81);
        return result;
    }
    result.memory.receiverType = device;
    QString &memoryImage = result.memory.memoryImage;
    const qsizetype full = std::max<qsizetype>(qsizetype(device.recordCount) * length, image.size());
    memoryImage = Cp1250::decode(image);
    if (memoryImage.size() < full) {
        memoryImage.reserve(full);
        while (memoryImage.size() < full)
            memoryImage += device.emptyPattern;
    }
    // User1 of a type that keeps it in the text field comes from the comment line
    // where the file has one: decoding it from the text field first would be in vain.
    if (!RecordCodec::decode(result.memory.receiverType, memoryImage, result.records, RecordCodec::UserText::FromCaller)) {
        result.message = UserMessage::fromEntry(82, QStringLiteral("Rx.def"));
        return result;
    }
    if (!readCommentLines(lines, count, result.records, RecordCodec::userTextOffset(device.typeId)))
        result.warning = entry(82);
    result.ok = true;
    return result;
}

ImportResult importComments(const QString &path, const QString &rxDefPath, const ReceiverType &current, RecordList &list)
{
    ImportResult result;
    const TextFile::ReadResult file = TextFile::readBytes(path);
    if (!file.ok()) {
        result.message = readFailure(file);
        return result;
    }
    LineCursor lines(file.bytes);
    const QString typeId = Cp1250::decode(lines.next());
    const Header header = readHeader(typeId, Cp1250::decode(lines.next()), rxDefPath);
    if (!header.failure.isNull()) {
        result.message = header.failure;
        return result;
    }
    const QString image = Cp1250::decode(lines.next());
    if (image.size() != qint64(header.count) * header.device.emptyPattern.size()) {
        result.message = entry(81);
        return result;
    }

    // The imported image is cut with the record length of the current type.
    const qsizetype length = current.emptyPattern.size();
    RecordList imported(header.count + 1);
    for (int j = 1; j <= header.count; ++j) {
        imported[j].position = j;
        imported[j].raw = image.mid(qsizetype(j - 1) * length, length);
    }
    if (!readCommentLines(lines, header.count, imported))
        result.warning = entry(82);

    QHash<QString, QList<int>> byKey;
    byKey.reserve(header.count);
    for (int j = 1; j <= header.count; ++j)
        byKey[importKey(imported.at(j))].append(j);

    for (qsizetype k = 1; k < list.size(); ++k) {
        UserRecord &record = list[k];
        const auto found = byKey.constFind(importKey(record));
        if (found == byKey.constEnd())
            continue;
        bool filled = false;
        for (const int j : found.value()) {
            const UserRecord &source = imported.at(j);
            const auto fill = [&filled](QString &target, const QString &value, const QString &unset) {
                if (target == unset && value != unset) {
                    target = value;
                    filled = true;
                }
            };
            if (record.userId == 0 && source.userId != 0) {
                record.userId = source.userId;
                filled = true;
            }
            fill(record.user1, source.user1, QString());
            fill(record.user2, source.user2, QString());
            fill(record.user3, source.user3, QString());
            fill(record.user4, source.user4, QString());
            fill(record.txType, source.txType, QStringLiteral("-"));
            fill(record.codePrefix, source.codePrefix, QStringLiteral("x0"));
        }
        if (filled)
            ++result.filledRecords;
    }
    result.ok = true;
    return result;
}

} // namespace DataFile
