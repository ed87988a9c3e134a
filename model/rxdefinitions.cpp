/*
 * Reads receiver type blocks from the receiver type file. Each block starts with its identifier
 * line and ends with a line that is exactly "#E". load compares only the first line of each block,
 * reached by jumping past the previous end mark. It hands a matching block to readBlock and then
 * either stops at the first match (data files) or goes on, so that a later match overwrites device
 * (login). readTypeList makes the same jumps to list the identifier and name of every block.
 */
#include "model/rxdefinitions.h"

#include "model/textfile.h"

#include <limits>

namespace RxDefinitions {

namespace {

const QString kFileName = QStringLiteral("Rx.def");
const QString kEndMark = QStringLiteral("#E");

// Messages name the file as Rx.def, whatever path was read.
UserMessage cannotOpen() { return UserMessage::fromEntry(80, kFileName); }
UserMessage wrongFormat() { return UserMessage::fromEntry(82, kFileName); }

LoadResult failed(const UserMessage &message)
{
    return {LoadStatus::Failed, message};
}

// Reads the block whose identifier line is at index `first`. Missing lines read
// as empty text and so fail their checks, as a cut-off file must.
bool readBlock(const QStringList &lines, qsizetype first, bool withEraseBlock, ReceiverType &device)
{
    const auto line = [&](int number) -> QString {
        const qsizetype index = first + number - 1;
        return index < lines.size() ? lines.at(index) : QString();
    };
    const QString name = line(2);
    if (name.isEmpty())
        return false;
    int relayCount = 0;
    if (!parseInteger(line(3), relayCount) || relayCount < 0)
        return false;
    const QString emptyPattern = line(4);
    if (emptyPattern.isEmpty())
        return false;
    // Each pattern character takes three map characters, so a four-character pattern needs maps of
    // exactly 12 characters.
    const qsizetype mapLength = 3 * emptyPattern.size();
    const QString decodeMap = line(5);
    const QString encodeMap = line(6);
    if (decodeMap.size() != mapLength || encodeMap.size() != mapLength)
        return false;
    // Without the erase block line, device keeps the eraseBlock it already had.
    int eraseBlock = device.eraseBlock;
    if (withEraseBlock && !parseInteger(line(7), eraseBlock))
        return false;

    // device is written only after every check has passed, so a rejected block leaves it
    // untouched.
    device.typeId = lines.at(first);
    device.name = name;
    device.relayCount = relayCount;
    device.emptyPattern = emptyPattern;
    device.erasedPattern = QString(emptyPattern.size(), QLatin1Char('F'));
    device.decodeMap = decodeMap;
    device.encodeMap = encodeMap;
    device.eraseBlock = eraseBlock;
    return true;
}

// Index of the line after the next end mark at or after `from`.
qsizetype afterEndMark(const QStringList &lines, qsizetype from)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (lines.at(i) == kEndMark)
            return i + 1;
    }
    return lines.size();
}

LoadResult load(const QString &rxDefPath, const QString &typeId, ReceiverType &device, bool forLogin)
{
    const TextFile::ReadResult file = TextFile::read(rxDefPath);
    if (!file.ok())
        return failed(file.error == TextFile::ReadError::TooLarge ? wrongFormat() : cannotOpen());

    LoadResult result;
    qsizetype i = 0;
    while (i < file.lines.size()) {
        if (file.lines.at(i) == typeId) {
            // A malformed matching block fails the whole load, even after an earlier match was
            // read. In that case device still holds the earlier block.
            if (!readBlock(file.lines, i, forLogin, device))
                return failed(wrongFormat());
            result.status = LoadStatus::Loaded;
            if (!forLogin)
                return result;
        }
        i = afterEndMark(file.lines, i + 1);
    }
    return result;
}

} // namespace

bool parseInteger(const QString &text, int &value)
{
    bool ok = false;
    qlonglong v = 0;
    if (text.startsWith(QLatin1Char('$'))) {
        const QStringView digits = QStringView(text).mid(1);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        const qulonglong u = digits.toULongLong(&ok, 16);
        // Up to eight hex digits are taken as a 32-bit pattern, so "$FFFFFFFF" gives -1.
        v = static_cast<qint32>(static_cast<quint32>(u));
    } else {
        // Only digits and signs get through, so text with spaces fails here, although toLongLong
        // would skip spaces at either end.
        for (const QChar c : text) {
            if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+'))
                return false;
        }
        v = text.toLongLong(&ok, 10);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            ok = false;
    }
    // On failure value keeps what it held.
    if (ok)
        value = int(v);
    return ok;
}

LoadResult loadForDataFile(const QString &rxDefPath, const QString &typeId, ReceiverType &device)
{
    return load(rxDefPath, typeId, device, false);
}

LoadResult loadForLogin(const QString &rxDefPath, const QString &typeId, ReceiverType &device)
{
    return load(rxDefPath, typeId, device, true);
}

TypeListResult readTypeList(const QString &rxDefPath)
{
    TypeListResult result;
    const TextFile::ReadResult file = TextFile::read(rxDefPath);
    if (!file.ok()) {
        // Unlike the loaders, this message names the full path.
        result.message = UserMessage::fromEntry(80, rxDefPath);
        return result;
    }
    qsizetype i = 0;
    while (i < file.lines.size()) {
        ReceiverTypeEntry entry;
        entry.typeId = file.lines.at(i);
        // The name of a type is the line after its identifier. A file that ends right after an
        // identifier gives an empty name.
        entry.name = i + 1 < file.lines.size() ? file.lines.at(i + 1) : QString();
        entry.index = int(result.types.size());
        result.types.append(entry);
        i = afterEndMark(file.lines, i + 2);
    }
    return result;
}

} // namespace RxDefinitions
