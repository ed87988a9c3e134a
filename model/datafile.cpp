#include "model/datafile.h"

#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/textfile.h"

#include <QFile>
#include <QHash>

namespace DataFile {

namespace {

UserMessage entry(int number) { return UserMessage::fromEntry(number); }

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
    TDevice device;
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
        TData &record = list[i];
        const QString &comment = lines.at(line++);
        int position = 0;
        QString number = comment.left(4);
        number.remove(QLatin1Char(' '));
        if (!parseDecimal(number, position) || position != i)
            wellFormed = false;
        const QStringList parts = comment.mid(4).split(QLatin1Char('#'));
        // The text after the last "#" is not a field, so only parts.size() - 1 fields are complete.
        const qsizetype complete = parts.size() - 1;
        if (complete >= 1 && !parseDecimal(parts.at(0), record.UserID))
            wellFormed = false;
        QString *users[] = {&record.User1, &record.User2, &record.User3, &record.User4};
        for (qsizetype u = 0; u < 4 && u + 1 < complete; ++u)
            *users[u] = parts.at(u + 1);
        if (line >= lines.size())
            break;
        const QString &type = lines.at(line++);
        record.CodePrefix = type.left(2);
        record.TxType = type.mid(3);
    }
    return wellFormed;
}

// The key by which imported comments find their record: characters 3 to 8 of the raw text.
QString importKey(const TData &record) { return record.Raw.mid(2, 6); }

} // namespace

QString commentLine(const TData &record)
{
    const QString hash = QStringLiteral("#");
    return QString::number(record.Position).leftJustified(4, QLatin1Char(' ')) + QString::number(record.UserID) + hash
        + record.User1 + hash + record.User2 + hash + record.User3 + hash + record.User4 + hash;
}

QString typeLine(const TData &record)
{
    return record.CodePrefix + QLatin1Char(' ') + record.TxType;
}

WriteResult write(const QString &path, ReceiverMemory &memory, RecordList &list)
{
    WriteResult result;
    TDevice &device = memory.Device;
    QString uploadData;
    // A failed encoding would leave an incomplete image: write nothing then.
    if (!RecordCodec::encode(device, list, uploadData)) {
        result.message = UserMessage::fromEntry(82, QStringLiteral("Rx.def"));
        return result;
    }
    memory.UploadData = uploadData;

    QStringList lines;
    lines.reserve(3 + 2 * device.RecordCount);
    lines << device.TypeId << QString::number(device.RecordCount) << uploadData;
    for (int k = 1; k <= device.RecordCount; ++k) {
        lines << commentLine(list.at(k));
        lines << typeLine(list.at(k));
    }
    if (!TextFile::write(path, lines)) {
        result.message = entry(80);
        return result;
    }
    result.ok = true;
    return result;
}

WriteResult writeBackup(const QString &path, ReceiverMemory &memory, RecordList &list)
{
    WriteResult result = write(path, memory, list);
    if (result.ok)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return result;
}

QString backupFileName(const QString &backupDir, const QString &typeId, const QDateTime &when)
{
    return backupDir + QLatin1Char('/') + typeId + QLatin1Char('_') + when.toString(QStringLiteral("yyMMdd_HHmmss"))
        + QStringLiteral(".tvd");
}

ReadResult read(const QString &path, const QString &rxDefPath, bool loggedIn, const TDevice &loggedInDevice)
{
    ReadResult result;
    const TextFile::ReadResult file = TextFile::read(path);
    if (!file.ok()) {
        result.message = file.error == TextFile::ReadError::TooLarge ? entry(82) : entry(80);
        return result;
    }
    Header header = readHeader(file.lines, rxDefPath);
    if (!header.failure.isNull()) {
        result.message = header.failure;
        return result;
    }
    const int count = header.count;
    TDevice device = header.device;
    if (loggedIn) {
        if (device.TypeId != loggedInDevice.TypeId) {
            result.message = entry(86);
            return result;
        }
        if (count > loggedInDevice.RecordCount) {
            result.message = entry(87);
            return result;
        }
        device = loggedInDevice;
    } else {
        device.RecordCount = count;
    }
    const qsizetype length = device.EmptyPattern.size();
    const QString image = file.lines.value(2);
    if (image.size() != qint64(count) * length) {
        result.message = entry(81);
        return result;
    }
    result.memory.Device = device;
    QString &memData = result.memory.MemData;
    memData.reserve(qsizetype(device.RecordCount) * length);
    memData = image;
    while (memData.size() < qsizetype(device.RecordCount) * length)
        memData += device.EmptyPattern;
    if (!RecordCodec::decode(result.memory.Device, memData, result.records)) {
        result.message = UserMessage::fromEntry(82, QStringLiteral("Rx.def"));
        return result;
    }
    if (!readCommentLines(file.lines, count, result.records))
        result.warning = entry(82);
    result.ok = true;
    return result;
}

ImportResult importComments(const QString &path, const QString &rxDefPath, const TDevice &current, RecordList &list)
{
    ImportResult result;
    const TextFile::ReadResult file = TextFile::read(path);
    if (!file.ok()) {
        result.message = file.error == TextFile::ReadError::TooLarge ? entry(82) : entry(80);
        return result;
    }
    const Header header = readHeader(file.lines, rxDefPath);
    if (!header.failure.isNull()) {
        result.message = header.failure;
        return result;
    }
    const QString image = file.lines.value(2);
    if (image.size() != qint64(header.count) * header.device.EmptyPattern.size()) {
        result.message = entry(81);
        return result;
    }

    // The imported image is cut with the record length of the current type.
    const qsizetype length = current.EmptyPattern.size();
    RecordList imported(header.count + 1);
    for (int j = 1; j <= header.count; ++j) {
        imported[j].Position = j;
        imported[j].Raw = image.mid(qsizetype(j - 1) * length, length);
    }
    if (!readCommentLines(file.lines, header.count, imported))
        result.warning = entry(82);

    QHash<QString, QList<int>> byKey;
    byKey.reserve(header.count);
    for (int j = 1; j <= header.count; ++j)
        byKey[importKey(imported.at(j))].append(j);

    for (qsizetype k = 1; k < list.size(); ++k) {
        TData &record = list[k];
        const auto found = byKey.constFind(importKey(record));
        if (found == byKey.constEnd())
            continue;
        bool filled = false;
        for (const int j : found.value()) {
            const TData &source = imported.at(j);
            const auto fill = [&filled](QString &target, const QString &value, const QString &unset) {
                if (target == unset && value != unset) {
                    target = value;
                    filled = true;
                }
            };
            if (record.UserID == 0 && source.UserID != 0) {
                record.UserID = source.UserID;
                filled = true;
            }
            fill(record.User1, source.User1, QString());
            fill(record.User2, source.User2, QString());
            fill(record.User3, source.User3, QString());
            fill(record.User4, source.User4, QString());
            fill(record.TxType, source.TxType, QStringLiteral("-"));
            fill(record.CodePrefix, source.CodePrefix, QStringLiteral("x0"));
        }
        if (filled)
            ++result.filledRecords;
    }
    result.ok = true;
    return result;
}

} // namespace DataFile
