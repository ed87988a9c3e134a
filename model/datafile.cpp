#include "model/datafile.h"

#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/singleline.h"
#include "model/textfile.h"

#include <QHash>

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

Header readHeader(const QStringList &lines, const QString &rxDefPath)
{
    Header header;
    const QString typeId = lines.value(0);
    const RxDefinitions::LoadResult loaded = RxDefinitions::loadForDataFile(rxDefPath, typeId, header.device);
    if (loaded.status == RxDefinitions::LoadStatus::Failed) {
        header.failure = loaded.message;
        return header;
    }
    if (loaded.status == RxDefinitions::LoadStatus::NotFound) {
        header.failure = entry(85);
        return header;
    }
    if (!parseDecimal(lines.value(1), header.count) || header.count < 0)
        header.failure = entry(82);
    return header;
}

// Reads the comment and type lines of records 1..count into list; returns true
// when every position and user number was well formed.
bool readCommentLines(const QStringList &lines, int count, RecordList &list)
{
    bool wellFormed = true;
    qsizetype line = 3;
    for (int i = 1; i <= count && line < lines.size() && i < list.size(); ++i) {
        UserRecord &record = list[i];
        const QString &comment = lines.at(line++);
        int position = 0;
        QString number = comment.left(4);
        number.remove(QLatin1Char(' '));
        if (!parseDecimal(number, position) || position != i)
            wellFormed = false;
        const QStringList parts = comment.mid(4).split(QLatin1Char('#'));
        // The text after the last "#" is not a field, so only parts.size() - 1 fields are complete.
        const qsizetype complete = parts.size() - 1;
        if (complete >= 1 && !parseDecimal(parts.at(0), record.userId))
            wellFormed = false;
        QString *users[] = {&record.user1, &record.user2, &record.user3, &record.user4};
        for (qsizetype u = 0; u < 4 && u + 1 < complete; ++u)
            *users[u] = parts.at(u + 1);
        if (line >= lines.size())
            break;
        const QString &type = lines.at(line++);
        record.codePrefix = type.left(2);
        record.txType = type.mid(3);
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

// The encoder compacts the list; it works on copies that replace the caller's
// list and device only once the file is written, so that a failed save changes nothing.
WriteResult writeWith(const QString &path, ReceiverMemory &memory, RecordList &list,
                      std::optional<unsigned> permissions)
{
    WriteResult result;
    ReceiverType device = memory.receiverType;
    RecordList compacted = list;
    QString uploadData;
    // A failed encoding would leave an incomplete image: write nothing then.
    if (!RecordCodec::encode(device, compacted, uploadData)) {
        result.message = UserMessage::fromEntry(82, QStringLiteral("Rx.def"));
        return result;
    }

    QStringList lines;
    lines.reserve(3 + 2 * qsizetype(device.recordCount));
    lines << device.typeId << QString::number(device.recordCount) << uploadData;
    for (int k = 1; k <= device.recordCount; ++k) {
        lines << commentLine(compacted.at(k));
        lines << typeLine(compacted.at(k));
    }
    QString why;
    if (!TextFile::write(path, lines, &why, permissions)) {
        result.message = entry(80);
        result.message.detail = why;
        return result;
    }
    memory.receiverType = device;
    memory.uploadImage = uploadData;
    list = std::move(compacted);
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
    const TextFile::ReadResult file = TextFile::read(path);
    if (!file.ok()) {
        result.message = readFailure(file);
        return result;
    }
    Header header = readHeader(file.lines, rxDefPath);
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
    const QString image = file.lines.value(2);
    if (image.size() != qint64(count) * length) {
        result.message = entry(81);
        return result;
    }
    result.memory.receiverType = device;
    QString &memoryImage = result.memory.memoryImage;
    memoryImage.reserve(qsizetype(device.recordCount) * length);
    memoryImage = image;
    while (memoryImage.size() < qsizetype(device.recordCount) * length)
        memoryImage += device.emptyPattern;
    if (!RecordCodec::decode(result.memory.receiverType, memoryImage, result.records)) {
        result.message = UserMessage::fromEntry(82, QStringLiteral("Rx.def"));
        return result;
    }
    if (!readCommentLines(file.lines, count, result.records))
        result.warning = entry(82);
    result.ok = true;
    return result;
}

ImportResult importComments(const QString &path, const QString &rxDefPath, const ReceiverType &current, RecordList &list)
{
    ImportResult result;
    const TextFile::ReadResult file = TextFile::read(path);
    if (!file.ok()) {
        result.message = readFailure(file);
        return result;
    }
    const Header header = readHeader(file.lines, rxDefPath);
    if (!header.failure.isNull()) {
        result.message = header.failure;
        return result;
    }
    const QString image = file.lines.value(2);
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
    if (!readCommentLines(file.lines, header.count, imported))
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
