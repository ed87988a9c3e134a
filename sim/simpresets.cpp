/*
 * Builds one simulator preset per receiver type in Rx.def, combining the type's login data with a
 * record count from a relay function file. load() reads both files on every call, and find() and
 * largest() only scan its result. Types that fail to load, lack a record length or erase block, or
 * have an identifier over 8 characters are left out, and a repeated identifier keeps only its
 * first entry.
 */
#include "sim/simpresets.h"

#include "model/rxdefinitions.h"
#include "model/textfile.h"

#include <QDir>

#include <algorithm>

namespace {

constexpr int kDefaultRecords = 64;
constexpr int kTop = 0x10000;

// Returns an empty string when no relay function file exists, which leaves every type on the
// default record count.
QString relayFunctionFile(const QString &dataDir)
{
    const QDir dir(dataDir);
    if (dir.exists(QStringLiteral("RxFncUS.def")))
        return dir.filePath(QStringLiteral("RxFncUS.def"));
    const QStringList others = dir.entryList({QStringLiteral("RxFnc*.def")}, QDir::Files, QDir::Name);
    return others.isEmpty() ? QString() : dir.filePath(others.first());
}

// Line 2 of the type's block in the relay function file; 0 when absent.
int recordCountOf(const QStringList &lines, const QString &typeId)
{
    // A line counts as a type header only at the start of the file or right after a line beginning
    // with "#E", so an identifier inside a block body is never matched; an unparsable count gives
    // 0, as a missing type does.
    bool blockStart = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (blockStart && lines.at(i) == typeId && i + 1 < lines.size()) {
            int count = 0;
            return RxDefinitions::parseInteger(lines.at(i + 1), count) ? count : 0;
        }
        blockStart = lines.at(i).startsWith(QLatin1String("#E"));
    }
    return 0;
}

} // namespace

namespace SimPresets {

QList<SimPreset> load(const QString &dataDir)
{
    const QString rxDef = QDir(dataDir).filePath(QStringLiteral("Rx.def"));
    const RxDefinitions::TypeListResult types = RxDefinitions::readTypeList(rxDef);
    // A missing or unreadable Rx.def yields no presets at all rather than a partial list.
    if (!types.ok())
        return {};
    QStringList fncLines;
    const QString fnc = relayFunctionFile(dataDir);
    if (!fnc.isEmpty())
        fncLines = TextFile::read(fnc).lines;

    QList<SimPreset> presets;
    for (const ReceiverTypeEntry &type : types.types) {
        const bool seen = std::any_of(presets.cbegin(), presets.cend(),
                                      [&type](const SimPreset &p) { return p.typeId == type.typeId; });
        if (seen)
            continue; // the login loader already took the last block of this identifier
        ReceiverType device;
        if (!RxDefinitions::loadForLogin(rxDef, type.typeId, device).ok())
            continue;
        const int recordLength = int(device.emptyPattern.size()) / 2;
        if (recordLength <= 0 || device.eraseBlock <= 0 || type.typeId.size() > 8)
            continue;
        SimPreset p;
        p.typeId = type.typeId;
        p.name = device.name;
        p.relayCount = device.relayCount;
        p.recordLength = recordLength;
        p.eraseBlock = device.eraseBlock;
        const int count = recordCountOf(fncLines, type.typeId);
        // A count that is missing or not positive becomes 64, then the count is capped so the
        // records end below 0x10000; with memoryStart 0x1000 and 16-byte records the cap is 0xF000
        // / 16 = 3840.
        p.recordCount = qMin(count > 0 ? count : kDefaultRecords, (kTop - p.memoryStart) / recordLength);
        presets.append(p);
    }
    return presets;
}

std::optional<SimPreset> find(const QString &dataDir, const QString &typeId)
{
    for (const SimPreset &p : load(dataDir)) {
        if (p.typeId == typeId)
            return p;
    }
    return std::nullopt;
}

std::optional<SimPreset> largest(const QString &dataDir)
{
    std::optional<SimPreset> best;
    for (const SimPreset &p : load(dataDir)) {
        // The strict comparison keeps the earliest of equally large presets.
        if (!best || p.memorySize() > best->memorySize())
            best = p;
    }
    return best;
}

} // namespace SimPresets
