/*
 * Reads and writes the program's settings file through IniProfile. Each public method loads the
 * whole file from m_path, reads or changes its keys, and the writing methods save it back; between
 * calls nothing is kept but the path. The main load and save both walk the same tables, which tie
 * Setup keys to TavrelSettings members by member pointer, so a key added to a table is read and
 * written alike. Values read back are checked against ranges and fall back to the defaults of a
 * fresh TavrelSettings, so a damaged file still yields usable settings. Grid widths, the window,
 * record grid widths, serial port names and the grid layout each go to their own sections.
 */
#include "shell/settingsfile.h"

#include "shell/connectionprofiles.h"
#include "shell/iniprofile.h"

#include <QLatin1String>

#include <array>
#include <limits>

namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kWindow = QStringLiteral("Window");
const QString kGridConfig = QStringLiteral("Grid_Config");
const QString kUserMulti = QStringLiteral("User_Multi");
const QString kUserSingle = QStringLiteral("User_Single");
// Width of every column of a record grid whose section does not name that column.
constexpr int kRecordGridDefaultWidth = 64;
// The highest PageControl value the range check accepts; load never keeps it and turns it back to
// 0.
constexpr int kPageDirectControl = 5;
// Used as the upper bound where a value only needs a lower limit.
constexpr int kIntMax = std::numeric_limits<int>::max();

// Because load and save loop over the same table, a key listed here is read into and written from
// the same member.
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
    // Both bounds are inclusive.
    int min;
    int max;
};

const std::array<StringKey, 5> kStringKeys = {{
    {QLatin1String("Language"), &TavrelSettings::Language},
    {QLatin1String("MonitorFont"), &TavrelSettings::MonitorFont},
    {QLatin1String("OpenDataPath"), &TavrelSettings::OpenDataPath},
    {QLatin1String("OpenMonitorPath"), &TavrelSettings::OpenMonitorPath},
    {QLatin1String("LastMonitorFile"), &TavrelSettings::LastMonitorFile},
}};

const std::array<BoolKey, 16> kBoolKeys = {{
    {QLatin1String("Welcome"), &TavrelSettings::Welcome},
    {QLatin1String("Login"), &TavrelSettings::Login},
    {QLatin1String("Backup"), &TavrelSettings::Backup},
    {QLatin1String("FindLast"), &TavrelSettings::FindLast},
    {QLatin1String("Beep"), &TavrelSettings::Beep},
    {QLatin1String("SoundCard"), &TavrelSettings::SoundCard},
    {QLatin1String("SoundSpeaker"), &TavrelSettings::SoundSpeaker},
    {QLatin1String("SortUpSingle"), &TavrelSettings::SortUpSingle},
    {QLatin1String("SortUpMulti"), &TavrelSettings::SortUpMulti},
    {QLatin1String("Download"), &TavrelSettings::Download},
    {QLatin1String("Online"), &TavrelSettings::Online},
    {QLatin1String("Monitor"), &TavrelSettings::Monitor},
    {QLatin1String("OpenDataFile"), &TavrelSettings::OpenDataFile},
    {QLatin1String("OpenMonitorFile"), &TavrelSettings::OpenMonitorFile},
    {QLatin1String("BatteryMonitorSortUp"), &TavrelSettings::BatteryMonitorSortUp},
    {QLatin1String("MonitorSortUp"), &TavrelSettings::MonitorSortUp},
}};

// For example, a HistoryLength of 0 is below its minimum of 1, so load keeps the default 100; save
// writes the members as held, without this check.
const std::array<IntKey, 8> kIntKeys = {{
    {QLatin1String("SortColSingle"), &TavrelSettings::SortColSingle, 0, kIntMax},
    {QLatin1String("SortColMulti"), &TavrelSettings::SortColMulti, 0, kIntMax},
    {QLatin1String("BatteryMonitorLevel"), &TavrelSettings::BatteryMonitorLevel, 0, 4},
    {QLatin1String("BatteryMonitorSortCol"), &TavrelSettings::BatteryMonitorSortCol, 0, kIntMax},
    {QLatin1String("HistoryMonitorLevel"), &TavrelSettings::HistoryMonitorLevel, 0, 4},
    {QLatin1String("HistoryLength"), &TavrelSettings::HistoryLength, 1, 99999},
    {QLatin1String("MonitorSortCol"), &TavrelSettings::MonitorSortCol, 0, kIntMax},
    {QLatin1String("PageControl"), &TavrelSettings::PageControl, 0, kPageDirectControl},
}};

// A section whose keys Col1, Col2, ... hold one width list of GridWidths.
struct WidthSection {
    QLatin1String name;
    QList<int> GridWidths::*member;
};
// The number of widths read from each section is the length of the default list in GridWidths;
// ColN keys beyond it are ignored.
const std::array<WidthSection, 6> kWidthSections = {{
    {QLatin1String("BatteryGrid"), &GridWidths::BatteryGrid},
    {QLatin1String("HistoryGrid"), &GridWidths::HistoryGrid},
    {QLatin1String("MonitorGrid"), &GridWidths::MonitorGrid},
    {QLatin1String("ActiveGrid"), &GridWidths::ActiveGrid},
    {QLatin1String("DeactiveGrid"), &GridWidths::DeactiveGrid},
    {QLatin1String("MessageGrid"), &GridWidths::MessageGrid},
}};

// Keys are counted from 1: index 0 gives "Col1" and index 4 gives "Col5".
QString columnKey(qsizetype index)
{
    return QStringLiteral("Col") + QString::number(index + 1);
}

// For example, multi with field 0 gives "UserMultiIDVisible", and single with field 3 gives
// "UserSingle3Visible".
QString visibleKey(bool multi, int field)
{
    const QString variant = multi ? QStringLiteral("UserMulti") : QStringLiteral("UserSingle");
    const QString name = field == 0 ? QStringLiteral("ID") : QString::number(field);
    return variant + name + QStringLiteral("Visible");
}

// A value outside min..max is replaced by the fallback, not clamped: a BatteryMonitorLevel of 7,
// range 0..4, reads as the fallback 3.
int readRanged(const IniProfile &ini, const QString &section, const QString &key, int fallback, int min, int max)
{
    const int value = ini.readInteger(section, key, fallback);
    return value >= min && value <= max ? value : fallback;
}

// A negative width would hide a column for good; it reads as the default.
QList<int> readWidths(const IniProfile &ini, const QString &section, const QList<int> &defaults)
{
    QList<int> widths;
    widths.reserve(defaults.size());
    // One width is read per default entry, so the result always has the defaults' length.
    for (qsizetype i = 0; i < defaults.size(); ++i)
        widths.append(readRanged(ini, section, columnKey(i), defaults.at(i), 0, kIntMax));
    return widths;
}

// Writes one ColN key per element and deletes no keys, so ColN keys beyond widths.size() from an
// earlier save stay in the file.
void writeWidths(IniProfile &ini, const QString &section, const QList<int> &widths)
{
    for (qsizetype i = 0; i < widths.size(); ++i)
        ini.writeInteger(section, columnKey(i), widths.at(i));
}

// Width and Height must be at least 1; Top and Left take any integer; a State outside
// Normal..Minimised reads as Normal.
WindowSettings readWindow(const IniProfile &ini)
{
    // A default-constructed WindowSettings supplies the fallbacks: 710 by 550 at top 150, left
    // 190.
    const WindowSettings defaults;
    WindowSettings window;
    window.Width = readRanged(ini, kWindow, QStringLiteral("Width"), defaults.Width, 1, kIntMax);
    window.Height = readRanged(ini, kWindow, QStringLiteral("Height"), defaults.Height, 1, kIntMax);
    window.Top = ini.readInteger(kWindow, QStringLiteral("Top"), defaults.Top);
    window.Left = ini.readInteger(kWindow, QStringLiteral("Left"), defaults.Left);
    window.State = readRanged(ini, kWindow, QStringLiteral("State"), WindowSettings::Normal,
                              WindowSettings::Normal, WindowSettings::Minimised);
    return window;
}

// A maximised or minimised window writes only its State, so the size and place of the last normal
// save stay in the file for the next load.
void writeWindow(IniProfile &ini, const WindowSettings &window)
{
    if (window.State == WindowSettings::Maximised || window.State == WindowSettings::Minimised) {
        ini.writeInteger(kWindow, QStringLiteral("State"), window.State);
        return;
    }
    ini.writeInteger(kWindow, QStringLiteral("Width"), window.Width);
    ini.writeInteger(kWindow, QStringLiteral("Height"), window.Height);
    ini.writeInteger(kWindow, QStringLiteral("Top"), window.Top);
    ini.writeInteger(kWindow, QStringLiteral("Left"), window.Left);
    ini.writeInteger(kWindow, QStringLiteral("State"), WindowSettings::Normal);
}

} // namespace

// Only keeps the path; the file is first touched when a method runs.
SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
{
}

// MemSingle, and any value outside the four cases, falls through to MemGrid_Single, so a section
// name is always returned.
QString SettingsFile::recordGridSection(RecordGrid grid)
{
    switch (grid) {
    case RecordGrid::UserMulti:
        return QStringLiteral("UserGrid_Multi");
    case RecordGrid::UserSingle:
        return QStringLiteral("UserGrid_Single");
    case RecordGrid::MemMulti:
        return QStringLiteral("MemGrid_Multi");
    case RecordGrid::MemSingle:
        break;
    }
    return QStringLiteral("MemGrid_Single");
}

QString SettingsFile::readLanguage() const
{
    // Loads the whole file for one key, so the language can be read without a full load; a missing
    // key gives the TavrelSettings default.
    return IniProfile::load(m_path).readString(kSetup, QStringLiteral("Language"), TavrelSettings().Language);
}

UserLabels SettingsFile::readUserLabels(const UserLabels &defaults) const
{
    const IniProfile ini = IniProfile::load(m_path);
    UserLabels labels;
    // Labels pair with UserLabelKeys::kKeys by index, and a missing key takes the caller's default
    // at that index.
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = ini.readString(kSetup, UserLabelKeys::kKeys[i], defaults[i]);
    return labels;
}

TavrelSettings SettingsFile::load() const
{
    const IniProfile ini = IniProfile::load(m_path);
    TavrelSettings s;
    // Link is read first because the connection profiles below are read against it.
    s.Link = ConnectionProfiles::readLink(ini, kSetup);
    for (const StringKey &k : kStringKeys)
        s.*k.member = ini.readString(kSetup, k.key, s.*k.member);
    for (const BoolKey &k : kBoolKeys)
        s.*k.member = ini.readBool(kSetup, k.key, s.*k.member);
    for (const IntKey &k : kIntKeys)
        s.*k.member = readRanged(ini, kSetup, k.key, s.*k.member, k.min, k.max);
    // The direct control tab needs a receiver login, which a fresh start does not have.
    if (s.PageControl == kPageDirectControl)
        s.PageControl = 0;
    // LastFile is outside the tables because save writes it only when a current file is given.
    s.LastFile = ini.readString(kSetup, QStringLiteral("LastFile"), s.LastFile);

    // Place 0 of the list mirrors the link just read, so this must come after readLink.
    s.Connections = ConnectionProfiles::read(ini, s.Link);

    for (const WidthSection &w : kWidthSections)
        s.Grids.*w.member = readWidths(ini, w.name, s.Grids.*w.member);
    s.Window = readWindow(ini);
    // The ActiveGrid and DeactiveGrid sections hold a Height key beside their column widths.
    s.Grids.ActiveHeight =
        readRanged(ini, QStringLiteral("ActiveGrid"), QStringLiteral("Height"), s.Grids.ActiveHeight, 0, kIntMax);
    s.Grids.DeactiveHeight = readRanged(ini, QStringLiteral("DeactiveGrid"), QStringLiteral("Height"),
                                        s.Grids.DeactiveHeight, 0, kIntMax);
    return s;
}

bool SettingsFile::save(const TavrelSettings &settings, const UserLabels &labels, const UserLabels &labelDefaults,
                        const QString &currentFile) const
{
    // The existing file is loaded and written over, so sections this save does not touch, such as
    // record grid widths, serial ports and Grid_Config, survive.
    IniProfile ini = IniProfile::load(m_path);
    ConnectionProfiles::writeLink(ini, kSetup, settings.Link);
    for (const StringKey &k : kStringKeys)
        ini.writeString(kSetup, k.key, settings.*k.member);
    for (const BoolKey &k : kBoolKeys)
        ini.writeBool(kSetup, k.key, settings.*k.member);
    for (const IntKey &k : kIntKeys)
        ini.writeInteger(kSetup, k.key, settings.*k.member);
    ini.writeInteger(QStringLiteral("ActiveGrid"), QStringLiteral("Height"), settings.Grids.ActiveHeight);
    ini.writeInteger(QStringLiteral("DeactiveGrid"), QStringLiteral("Height"), settings.Grids.DeactiveHeight);

    ConnectionProfiles::write(ini, settings.Connections);

    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A label equal to its default is deleted rather than stored, so it follows whatever
        // default the next readUserLabels is given.
        if (labels[i] == labelDefaults[i])
            ini.deleteKey(kSetup, UserLabelKeys::kKeys[i]);
        else
            ini.writeString(kSetup, UserLabelKeys::kKeys[i], labels[i]);
    }
    // An empty currentFile leaves the stored LastFile as it was instead of clearing it.
    if (!currentFile.isEmpty())
        ini.writeString(kSetup, QStringLiteral("LastFile"), currentFile);

    for (const WidthSection &w : kWidthSections)
        writeWidths(ini, w.name, settings.Grids.*w.member);
    writeWindow(ini, settings.Window);
    // The result is whatever IniProfile::save reports; a failure leaves nothing else changed in
    // memory.
    return ini.save(m_path);
}

QList<int> SettingsFile::readRecordGridWidths(RecordGrid grid, int columnCount) const
{
    const IniProfile ini = IniProfile::load(m_path);
    // A negative columnCount becomes 0 and gives an empty list; for 3 columns with only Col2=120
    // in the file, the result is 64, 120, 64.
    return readWidths(ini, recordGridSection(grid), QList<int>(std::max(columnCount, 0), kRecordGridDefaultWidth));
}

bool SettingsFile::saveRecordGridWidths(RecordGrid grid, const QList<int> &widths) const
{
    IniProfile ini = IniProfile::load(m_path);
    // Only the section of this grid changes; the rest of the file is saved back as loaded.
    writeWidths(ini, recordGridSection(grid), widths);
    return ini.save(m_path);
}

QMap<int, QString> SettingsFile::readSerialPortMap() const
{
    const IniProfile ini = IniProfile::load(m_path);
    const QString section = QStringLiteral("SerialPorts");
    QMap<int, QString> map;
    // Without the section the map is empty; with it, keys COM1 up to kHighestMappedPort are read,
    // trimmed, and blank ones skipped.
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
    config.UserMulti = ColumnLayout::fromText(ini.readString(kGridConfig, kUserMulti, GridConfig::defaultMultiText()));
    config.UserSingle =
        ColumnLayout::fromText(ini.readString(kGridConfig, kUserSingle, GridConfig::defaultSingleText()));
    for (int field = 0; field < 5; ++field) {
        const auto i = static_cast<std::size_t>(field);
        // Visibility flags live in Setup, not Grid_Config, and default to true, so a field is
        // shown unless the file hides it; fields 0..4 are read.
        config.SingleVisible[i] = ini.readBool(kSetup, visibleKey(false, field), true);
        config.MultiVisible[i] = ini.readBool(kSetup, visibleKey(true, field), true);
    }
    return config;
}

bool SettingsFile::saveGridConfig(const GridConfig &config, bool multi) const
{
    IniProfile ini = IniProfile::load(m_path);
    // Only the layout chosen by multi is written, but both sets of visibility flags are written
    // each time.
    if (multi)
        ini.writeString(kGridConfig, kUserMulti, config.UserMulti.toText());
    else
        ini.writeString(kGridConfig, kUserSingle, config.UserSingle.toText());
    for (int field = 0; field < 5; ++field) {
        const auto i = static_cast<std::size_t>(field);
        ini.writeBool(kSetup, visibleKey(false, field), config.SingleVisible[i]);
        ini.writeBool(kSetup, visibleKey(true, field), config.MultiVisible[i]);
    }
    return ini.save(m_path);
}
