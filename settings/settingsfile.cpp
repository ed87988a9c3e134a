/*
 * Reads and writes the program's settings file, an INI file at m_path. Each method that reads or
 * writes keys loads the file afresh through IniProfile, and each writer starts from that loaded
 * copy, changes its own keys and saves through written(). The keys of section Setup are listed
 * once in tables of pointers to members, which load() and save() both walk, so a key added to a
 * table is read and written alike. Numbers with a range fall back to their defaults through
 * readRanged().
 */
#include "settings/settingsfile.h"

#include "settings/connectionprofiles.h"
#include "settings/iniprofile.h"

#include <QDir>
#include <QFileInfo>
#include <QLatin1String>

#include <array>
#include <limits>

namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kWindow = QStringLiteral("Window");
const QString kGridConfig = QStringLiteral("Grid_Config");
const QString kUserMulti = QStringLiteral("User_Multi");
const QString kUserSingle = QStringLiteral("User_Single");
constexpr int kPageDirectControl = 5;
constexpr int kIntMax = std::numeric_limits<int>::max();

// Ties a Setup key to a TavrelSettings member, so that one loop reads it and another writes it.
struct StringKey {
    QLatin1String key;
    QString TavrelSettings::*member;
};
struct BoolKey {
    QLatin1String key;
    bool TavrelSettings::*member;
};
// A value outside min..max reads as the default: other code indexes or sizes with it.
struct IntKey {
    QLatin1String key;
    int TavrelSettings::*member;
    int min;
    int max;
};

const std::array<StringKey, 5> kStringKeys = {{
    {QLatin1String("Language"), &TavrelSettings::language},
    {QLatin1String("MonitorFont"), &TavrelSettings::monitorFont},
    {QLatin1String("OpenDataPath"), &TavrelSettings::openDataPath},
    {QLatin1String("OpenMonitorPath"), &TavrelSettings::openMonitorPath},
    {QLatin1String("LastMonitorFile"), &TavrelSettings::lastMonitorFile},
}};

const std::array<BoolKey, 16> kBoolKeys = {{
    {QLatin1String("Welcome"), &TavrelSettings::welcome},
    {QLatin1String("Login"), &TavrelSettings::login},
    {QLatin1String("Backup"), &TavrelSettings::backup},
    {QLatin1String("FindLast"), &TavrelSettings::findLast},
    {QLatin1String("Beep"), &TavrelSettings::beep},
    {QLatin1String("SoundCard"), &TavrelSettings::soundCard},
    {QLatin1String("SoundSpeaker"), &TavrelSettings::soundSpeaker},
    {QLatin1String("SortUpSingle"), &TavrelSettings::sortAscendingSingle},
    {QLatin1String("SortUpMulti"), &TavrelSettings::sortAscendingMulti},
    {QLatin1String("Download"), &TavrelSettings::download},
    {QLatin1String("Online"), &TavrelSettings::online},
    {QLatin1String("Monitor"), &TavrelSettings::monitor},
    {QLatin1String("OpenDataFile"), &TavrelSettings::openDataFile},
    {QLatin1String("OpenMonitorFile"), &TavrelSettings::openMonitorFile},
    {QLatin1String("BatteryMonitorSortUp"), &TavrelSettings::batteryMonitorSortAscending},
    {QLatin1String("MonitorSortUp"), &TavrelSettings::monitorSortAscending},
}};

// The min..max of each entry is checked only on reading; save() writes the members as they stand.
// PageControl may be read up to the direct control page, which load() then sets back to 0.
const std::array<IntKey, 8> kIntKeys = {{
    {QLatin1String("SortColSingle"), &TavrelSettings::sortColumnSingle, 0, kIntMax},
    {QLatin1String("SortColMulti"), &TavrelSettings::sortColumnMulti, 0, kIntMax},
    {QLatin1String("BatteryMonitorLevel"), &TavrelSettings::batteryMonitorLevel, 0, 4},
    {QLatin1String("BatteryMonitorSortCol"), &TavrelSettings::batteryMonitorSortColumn, 0, kIntMax},
    {QLatin1String("HistoryMonitorLevel"), &TavrelSettings::historyMonitorLevel, 0, 4},
    {QLatin1String("HistoryLength"), &TavrelSettings::historyLength, 1, 99999},
    {QLatin1String("MonitorSortCol"), &TavrelSettings::monitorSortColumn, 0, kIntMax},
    {QLatin1String("PageControl"), &TavrelSettings::pageIndex, 0, kPageDirectControl},
}};

struct WidthSection {
    QLatin1String name;
    ColumnWidths GridWidths::*member;
};
// Each section's column count comes from the size of the matching member of a default GridWidths,
// which load() passes to readWidths().
const std::array<WidthSection, 6> kWidthSections = {{
    {QLatin1String("BatteryGrid"), &GridWidths::batteryGrid},
    {QLatin1String("HistoryGrid"), &GridWidths::historyGrid},
    {QLatin1String("MonitorGrid"), &GridWidths::monitorGrid},
    {QLatin1String("ActiveGrid"), &GridWidths::activatingGrid},
    {QLatin1String("DeactiveGrid"), &GridWidths::deactivatingGrid},
    {QLatin1String("MessageGrid"), &GridWidths::messageGrid},
}};

// Column indexes start at 0 but keys at 1: index 0 gives Col1.
QString columnKey(qsizetype index)
{
    return QStringLiteral("Col") + QString::number(index + 1);
}

// Field 0 is the ID column: visibleKey(false, 0) gives "UserSingleIDVisible", and visibleKey(true,
// 3) gives "UserMulti3Visible".
QString visibleKey(bool multi, int field)
{
    const QString variant = multi ? QStringLiteral("UserMulti") : QStringLiteral("UserSingle");
    const QString name = field == 0 ? QStringLiteral("ID") : QString::number(field);
    return variant + name + QStringLiteral("Visible");
}

// The fallback is returned for a missing key and for a value outside min..max alike: HistoryLength
// 0 reads as the default, since 1..99999 excludes it. The fallback itself is not checked against
// the range.
int readRanged(const IniProfile &ini, const QString &section, const QString &key, int fallback, int min, int max)
{
    const int value = ini.readInteger(section, key, fallback);
    return value >= min && value <= max ? value : fallback;
}

// A column whose key is missing or not a width (a negative one would hide the
// column for good) has no stored width: the grid fits it to its content.
ColumnWidths readWidths(const IniProfile &ini, const QString &section, qsizetype count)
{
    ColumnWidths widths(count);
    for (qsizetype i = 0; i < count; ++i) {
        // The fallback -1 lies below the range, so a missing key and a negative one both end as -1
        // and leave the column unstored.
        const int width = readRanged(ini, section, columnKey(i), -1, 0, kIntMax);
        if (width >= 0)
            widths.store(i, width);
    }
    return widths;
}

// Only stored widths are written, so that the other columns keep fitting their
// content at the next start; a key already in the file stays as it is.
void writeWidths(IniProfile &ini, const QString &section, const ColumnWidths &widths)
{
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (const std::optional<int> width = widths.stored(i))
            ini.writeInteger(section, columnKey(i), *width);
    }
}

WindowSettings readWindow(const IniProfile &ini)
{
    const WindowSettings defaults;
    WindowSettings window;
    window.width = readRanged(ini, kWindow, QStringLiteral("Width"), defaults.width, 1, kIntMax);
    window.height = readRanged(ini, kWindow, QStringLiteral("Height"), defaults.height, 1, kIntMax);
    // Top and Left are read without a range, so negative positions load as stored.
    window.top = ini.readInteger(kWindow, QStringLiteral("Top"), defaults.top);
    window.left = ini.readInteger(kWindow, QStringLiteral("Left"), defaults.left);
    // A State outside Normal..Minimised reads as Normal.
    window.state = readRanged(ini, kWindow, QStringLiteral("State"), WindowSettings::Normal,
                              WindowSettings::Normal, WindowSettings::Minimised);
    return window;
}

void writeWindow(IniProfile &ini, const WindowSettings &window)
{
    // A maximised or minimised window writes only its state, so the geometry keys keep the last
    // normal size and position from an earlier save.
    if (window.state == WindowSettings::Maximised || window.state == WindowSettings::Minimised) {
        ini.writeInteger(kWindow, QStringLiteral("State"), window.state);
        return;
    }
    ini.writeInteger(kWindow, QStringLiteral("Width"), window.width);
    ini.writeInteger(kWindow, QStringLiteral("Height"), window.height);
    ini.writeInteger(kWindow, QStringLiteral("Top"), window.top);
    ini.writeInteger(kWindow, QStringLiteral("Left"), window.left);
    ini.writeInteger(kWindow, QStringLiteral("State"), WindowSettings::Normal);
}

} // namespace

SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
{
}

// The return after the switch serves MemorySingle and any value outside the enum, so each path
// returns a section name.
QString SettingsFile::recordGridSection(RecordGrid grid)
{
    switch (grid) {
    case RecordGrid::FileMulti:
        return QStringLiteral("UserGrid_Multi");
    case RecordGrid::FileSingle:
        return QStringLiteral("UserGrid_Single");
    case RecordGrid::MemoryMulti:
        return QStringLiteral("MemGrid_Multi");
    case RecordGrid::MemorySingle:
        break;
    }
    return QStringLiteral("MemGrid_Single");
}

QString SettingsFile::readTrace(const QString &section) const
{
    // A Trace name is taken relative to the folder of the settings file, an absolute name stays as
    // it is, and an empty or blank name gives an empty path.
    const QString name = IniProfile::load(m_path).readString(section, QStringLiteral("Trace"), QString()).trimmed();
    if (name.isEmpty())
        return {};
    return QFileInfo(m_path).dir().absoluteFilePath(name);
}

QString SettingsFile::readLanguage() const
{
    return IniProfile::load(m_path).readString(kSetup, QStringLiteral("Language"), TavrelSettings().language);
}

UserLabels SettingsFile::readUserLabels(const UserLabels &defaults) const
{
    const IniProfile ini = IniProfile::load(m_path);
    UserLabels labels;
    // Each label index pairs with the key of the same index in UserLabelKeys::kKeys; a missing key
    // takes the matching entry of defaults.
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = ini.readString(kSetup, UserLabelKeys::kKeys[i], defaults[i]);
    return labels;
}

TavrelSettings SettingsFile::load() const
{
    const IniProfile ini = IniProfile::load(m_path);
    TavrelSettings s;
    // The link is read first because ConnectionProfiles::read() below takes it.
    s.link = ConnectionProfiles::readLink(ini, kSetup);
    // Each entry's fallback is the member's value in the freshly constructed TavrelSettings, that
    // is, its default.
    for (const StringKey &k : kStringKeys)
        s.*k.member = ini.readString(kSetup, k.key, s.*k.member);
    for (const BoolKey &k : kBoolKeys)
        s.*k.member = ini.readBool(kSetup, k.key, s.*k.member);
    for (const IntKey &k : kIntKeys)
        s.*k.member = readRanged(ini, kSetup, k.key, s.*k.member, k.min, k.max);
    // The direct control tab needs a receiver login, which a fresh start does not have.
    if (s.pageIndex == kPageDirectControl)
        s.pageIndex = 0;
    s.lastFile = ini.readString(kSetup, QStringLiteral("LastFile"), s.lastFile);

    s.connections = ConnectionProfiles::read(ini, s.link);

    for (const WidthSection &w : kWidthSections)
        s.gridWidths.*w.member = readWidths(ini, w.name, (s.gridWidths.*w.member).size());
    s.window = readWindow(ini);
    s.gridWidths.activatingHeight =
        readRanged(ini, QStringLiteral("ActiveGrid"), QStringLiteral("Height"), s.gridWidths.activatingHeight, 0, kIntMax);
    s.gridWidths.deactivatingHeight = readRanged(ini, QStringLiteral("DeactiveGrid"), QStringLiteral("Height"),
                                        s.gridWidths.deactivatingHeight, 0, kIntMax);
    return s;
}

bool SettingsFile::save(const TavrelSettings &settings, const UserLabels &labels, const UserLabels &labelDefaults,
                        const QString &currentFile) const
{
    // Starting from the loaded file leaves every key this method does not write at its loaded
    // value.
    IniProfile ini = IniProfile::load(m_path);
    ConnectionProfiles::writeLink(ini, kSetup, settings.link);
    for (const StringKey &k : kStringKeys)
        ini.writeString(kSetup, k.key, settings.*k.member);
    for (const BoolKey &k : kBoolKeys)
        ini.writeBool(kSetup, k.key, settings.*k.member);
    for (const IntKey &k : kIntKeys)
        ini.writeInteger(kSetup, k.key, settings.*k.member);
    ini.writeInteger(QStringLiteral("ActiveGrid"), QStringLiteral("Height"), settings.gridWidths.activatingHeight);
    ini.writeInteger(QStringLiteral("DeactiveGrid"), QStringLiteral("Height"), settings.gridWidths.deactivatingHeight);

    ConnectionProfiles::write(ini, settings.connections);

    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A label equal to its language default is deleted rather than written, so a later
        // language with other defaults shows its own labels.
        if (labels[i] == labelDefaults[i])
            ini.deleteKey(kSetup, UserLabelKeys::kKeys[i]);
        else
            ini.writeString(kSetup, UserLabelKeys::kKeys[i], labels[i]);
    }
    // An empty currentFile leaves the stored LastFile as it was.
    if (!currentFile.isEmpty())
        ini.writeString(kSetup, QStringLiteral("LastFile"), currentFile);

    for (const WidthSection &w : kWidthSections)
        writeWidths(ini, w.name, settings.gridWidths.*w.member);
    writeWindow(ini, settings.window);
    return written(ini);
}

// Saves the changed copy; on failure the reason goes to m_writeFailed when a handler is set, and
// false is returned.
bool SettingsFile::written(const IniProfile &ini) const
{
    QString reason;
    if (ini.save(m_path, &reason))
        return true;
    if (m_writeFailed)
        m_writeFailed(reason);
    return false;
}

ColumnWidths SettingsFile::readRecordGridWidths(RecordGrid grid, int columnCount) const
{
    const IniProfile ini = IniProfile::load(m_path);
    // A negative column count reads no widths.
    return readWidths(ini, recordGridSection(grid), std::max(columnCount, 0));
}

bool SettingsFile::windowSizeStored() const
{
    const IniProfile ini = IniProfile::load(m_path);
    // The fallback 0 lies below the range 1..kIntMax, so a missing, zero or negative Width or
    // Height counts as not stored.
    const auto stored = [&ini](const QString &key) { return readRanged(ini, kWindow, key, 0, 1, kIntMax) > 0; };
    return stored(QStringLiteral("Width")) && stored(QStringLiteral("Height"));
}

bool SettingsFile::saveRecordGridWidths(RecordGrid grid, const ColumnWidths &widths) const
{
    IniProfile ini = IniProfile::load(m_path);
    writeWidths(ini, recordGridSection(grid), widths);
    return written(ini);
}

QMap<int, QString> SettingsFile::readSerialPortMap() const
{
    const IniProfile ini = IniProfile::load(m_path);
    const QString section = QStringLiteral("SerialPorts");
    QMap<int, QString> map;
    // Without the section no key is read and the map stays empty; with it, ports
    // 1..kHighestMappedPort are looked up as COM1, COM2 and so on, and blank paths are skipped.
    if (!ini.hasSection(section))
        return map;
    for (int number = 1; number <= kHighestMappedPort; ++number) {
        const QString path = ini.readString(section, QStringLiteral("COM%1").arg(number), QString()).trimmed();
        if (!path.isEmpty())
            map.insert(number, path);
    }
    return map;
}

GridConfig SettingsFile::loadGridConfig() const
{
    const IniProfile ini = IniProfile::load(m_path);
    GridConfig config;
    // A missing layout key falls back to the default layout text before parsing, so both layouts
    // come from fromText().
    config.multiRelayColumns = ColumnLayout::fromText(ini.readString(kGridConfig, kUserMulti, ColumnLayout::defaultMultiText()));
    config.singleRelayColumns =
        ColumnLayout::fromText(ini.readString(kGridConfig, kUserSingle, ColumnLayout::defaultSingleText()));
    for (int field = 0; field < 5; ++field) {
        const auto i = static_cast<std::size_t>(field);
        // Visibility lives in section Setup, not Grid_Config, and a missing key means visible.
        config.singleVisible[i] = ini.readBool(kSetup, visibleKey(false, field), true);
        config.multiVisible[i] = ini.readBool(kSetup, visibleKey(true, field), true);
    }
    return config;
}

bool SettingsFile::saveGridConfig(const GridConfig &config, bool multi) const
{
    IniProfile ini = IniProfile::load(m_path);
    // Only the layout of the grid named by multi is written, while the visibility of all five
    // fields of both grids is written every time.
    if (multi)
        ini.writeString(kGridConfig, kUserMulti, config.multiRelayColumns.toText());
    else
        ini.writeString(kGridConfig, kUserSingle, config.singleRelayColumns.toText());
    for (int field = 0; field < 5; ++field) {
        const auto i = static_cast<std::size_t>(field);
        ini.writeBool(kSetup, visibleKey(false, field), config.singleVisible[i]);
        ini.writeBool(kSetup, visibleKey(true, field), config.multiVisible[i]);
    }
    return written(ini);
}
