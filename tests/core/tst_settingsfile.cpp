/*
 * Qt Test suite for the settings layer: SettingsFile loading and saving every setting, IniProfile
 * editing raw lines, column list and layout parsing, and failure handling during saves. QtTest
 * calls init before every test slot, so each test starts in a new empty temporary directory
 * holding at most Tavrel.ini. Tests usually write a file by hand through writeIni (code page 1250,
 * CR LF endings), run a SettingsFile load or save, and then check either the returned values or
 * the raw lines through iniBytes and iniLines. Write faults are injected through a static switch
 * on SafeFileWriter, which each test that sets it must reset.
 */
#include "model/cp1250.h"
#include "model/safefilewriter.h"
#include "settings/iniprofile.h"
#include "settings/settingsfile.h"
#include "support/tinydisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Tests pass this set both as the labels to save and as the defaults, so no label differs from its
// default.
const UserLabels kEnglishLabels = {QStringLiteral("User ID"), QStringLiteral("User 1"), QStringLiteral("User 2"),
                                   QStringLiteral("User 3"), QStringLiteral("User 4")};
// Used as the defaults of another language, to show that labels never saved follow whatever
// defaults the reader passes in.
const UserLabels kCzechLabels = {QStringLiteral("Číslo"), QStringLiteral("Uživatel 1"), QStringLiteral("Uživatel 2"),
                                 QStringLiteral("Uživatel 3"), QStringLiteral("Uživatel 4")};

// Sets only the name and the serial port number, leaving the other link fields at their defaults,
// and derives the title with connectionText, so profile("X", 2) gets the serial title "COM
// 2:9600".
ConnectionProfile profile(const QString &name, int port)
{
    ConnectionProfile p;
    p.name = name;
    p.link.portNumber = port;
    p.title = connectionText(p.link);
    return p;
}

// The connection list that load returns when the file holds no profile sections: one profile named
// "Default" whose title is the serial text for the default port 1 at 9600 baud.
QList<ConnectionProfile> defaultProfileOnly()
{
    ConnectionProfile current;
    current.name = QStringLiteral("Default");
    current.title = QStringLiteral("COM 1:9600");
    return {current};
}

// A value of every key that differs from its default.
TavrelSettings everyKeyChanged()
{
    TavrelSettings s;
    s.language = QStringLiteral("CZ");
    s.link = {LinkSettings::Tcp, QStringLiteral("10.1.2.3"), QStringLiteral("5000"), 4, 19200, true};
    s.monitorFont = QStringLiteral("Arial");
    s.welcome = false;
    s.login = true;
    s.backup = false;
    s.findLast = true;
    s.beep = true;
    s.soundCard = true;
    s.soundSpeaker = false;
    s.sortColumnSingle = 3;
    s.sortColumnMulti = 4;
    s.sortAscendingSingle = false;
    s.sortAscendingMulti = false;
    s.download = true;
    s.online = true;
    s.monitor = true;
    s.openDataFile = true;
    s.openMonitorFile = true;
    s.openDataPath = QStringLiteral("C:\\Data\\byt č. 5.tvd");
    s.openMonitorPath = QStringLiteral("C:\\Data\\hlídání.mon");
    s.batteryMonitorLevel = 1;
    s.batteryMonitorSortColumn = 2;
    s.batteryMonitorSortAscending = false;
    s.historyMonitorLevel = 4;
    s.historyLength = 500;
    s.monitorSortColumn = 5;
    s.monitorSortAscending = false;
    s.pageIndex = 2;
    s.lastMonitorFile = QStringLiteral("/tmp/last.mon");

    // Profile 0 mirrors s.link, because load rebuilds the first profile from the Setup link keys;
    // any other link here would make the round trip compare unequal.
    ConnectionProfile current;
    current.name = QStringLiteral("Default");
    current.link = s.link;
    current.title = connectionText(s.link);
    ConnectionProfile tcp;
    tcp.name = QStringLiteral("Sklad");
    tcp.link = {LinkSettings::Tcp, QStringLiteral("127.0.0.1"), QStringLiteral("10001"), 1, 9600, false};
    tcp.title = connectionText(tcp.link);
    tcp.dataFile = QStringLiteral("sklad.tvd");
    tcp.monitorFile = QStringLiteral("sklad.mon");
    tcp.goDownload = true;
    tcp.goOnline = true;
    tcp.goMonitor = true;
    // Profile 0 comes from Setup, so these three profiles are stored as the Default entry plus the
    // numbered sections Connection1 and Connection2.
    s.connections = {current, tcp, profile(QStringLiteral("Dílna"), 12)};

    // The battery grid has 8 columns and the other five grids 9, matching the default column
    // counts checked in defaultsWithoutFile.
    s.gridWidths.batteryGrid = {1, 2, 3, 4, 5, 6, 7, 8};
    s.gridWidths.historyGrid = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    s.gridWidths.monitorGrid = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    s.gridWidths.activatingGrid = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    s.gridWidths.deactivatingGrid = {21, 22, 23, 24, 25, 26, 27, 28, 29};
    s.gridWidths.messageGrid = {31, 32, 33, 34, 35, 36, 37, 38, 39};
    s.gridWidths.activatingHeight = 200;
    s.gridWidths.deactivatingHeight = 90;
    // Fields in order: width, height, top, left, state; the defaults are 710x550 at 150,190.
    s.window = {800, 600, 10, 20, WindowSettings::Normal};
    return s;
}

} // namespace

// Each slot is a test case run by QtTest; the slots ending in _data supply table rows that the
// slot of the same name fetches with QFETCH.
class TestSettingsFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void defaultsWithoutFile();
    void unreadableFileGivesDefaults();
    void roundTripOfEveryKey();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void fullDiskKeepsOldFile();
    void valueOfWrongForm_data();
    void valueOfWrongForm();
    void keysIgnoreCase();
    void profileNamesStoredSafely_data();
    void profileNamesStoredSafely();
    void profileListEnds_data();
    void profileListEnds();
    void deletedProfilesAreErased();
    void manySurplusSectionsAreErased();
    void connectionText_data();
    void connectionText();
    void labelsWrittenOnlyWhenNotDefault();
    void lastFileNeedsCurrentFile();
    void windowState_data();
    void windowState();
    void windowSizeStored_data();
    void windowSizeStored();
    void recordGridWidths();
    void columnList_data();
    void columnList();
    void columnLayout_data();
    void columnLayout();
    void gridConfigRoundTrip();
    void keepsForeignLinesAndDoesNotQuote();
    void profileEditing();
    void serialPortMap();
    void traceFile_data();
    void traceFile();

private:
    // The settings file always lives in the per-test temporary directory; traceFile resolves
    // relative trace paths against this directory.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("Tavrel.ini")); }
    void writeIni(const QString &text);
    QByteArray iniBytes() const;
    QStringList iniLines() const;

    // Replaced in init before each test, so the previous directory and everything a test wrote in
    // it is deleted with the old QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Turns every LF into CR LF and encodes as code page 1250, the form the settings file uses; rows
// without a final newline leave the last line unterminated. Truncate replaces any earlier content.
void TestSettingsFile::writeIni(const QString &text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Cp1250::encode(crlf));
}

// Gives an empty array when the file does not exist, so a missing file and an empty file look
// alike here.
QByteArray TestSettingsFile::iniBytes() const
{
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drops one final CR LF before splitting so that the terminator adds no empty last element; blank
// lines inside the file remain as empty strings, e.g. "a\r\n\r\nb\r\n" gives "a", "", "b".
QStringList TestSettingsFile::iniLines() const
{
    QString text = Cp1250::decode(iniBytes());
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// Loading from a path with no file must yield the built-in defaults for every group of settings
// and must not create the file.
void TestSettingsFile::defaultsWithoutFile()
{
    const SettingsFile settings(iniPath());
    const TavrelSettings s = settings.load();

    QCOMPARE(s.link.connectionType, 0);
    QCOMPARE(s.link.portNumber, 1);
    QCOMPARE(s.link.baudRate, 9600);
    QCOMPARE(s.link.ipAddress, QStringLiteral("192.168.1.1"));
    QCOMPARE(s.link.ipPort, QStringLiteral("10001"));
    QVERIFY(s.welcome);
    QVERIFY(s.backup);
    QVERIFY(s.soundSpeaker);
    QVERIFY(!s.soundCard);
    QCOMPARE(s.language, QStringLiteral("US"));
    QCOMPARE(s.monitorFont, QStringLiteral("Tahoma"));
    QCOMPARE(s.historyLength, 100);
    QCOMPARE(s.batteryMonitorLevel, 3);
    QCOMPARE(s.connections, defaultProfileOnly());
    // No stored width: every column fits its content.
    QCOMPARE(s.gridWidths.messageGrid, ColumnWidths(9));
    QCOMPARE(s.gridWidths.batteryGrid, ColumnWidths(8));
    QCOMPARE(s.gridWidths.activatingHeight, 125);
    QCOMPARE(s.window, WindowSettings({710, 550, 150, 190, WindowSettings::Normal}));

    QCOMPARE(settings.readLanguage(), QStringLiteral("US"));
    QCOMPARE(settings.readUserLabels(kEnglishLabels), kEnglishLabels);
    // A record grid with no stored widths returns as many fit-to-content columns as the caller
    // asks for, here 25.
    QCOMPARE(settings.readRecordGridWidths(SettingsFile::RecordGrid::FileMulti, 25), ColumnWidths(25));
    QVERIFY(!settings.windowSizeStored());
    const GridConfig grid = settings.loadGridConfig();
    // Only the first 30 characters are compared: the count 12 followed by the first column kinds
    // of the default single-relay layout.
    QCOMPARE(grid.singleRelayColumns.toText().left(30), QStringLiteral("12,7,8,9,10,11,0,1,2,3,4,5,6,1"));
    // By default all five user fields (ID and users 1 to 4) are visible.
    QCOMPARE(grid.visibleUserFields(false), 5);
    QVERIFY(!QFile::exists(iniPath())); // reading creates nothing
}

// Twenty blocks of a valid Setup section followed by 64 KiB of zero bytes; although the first line
// sets ComNumber=7, load must return the default port 1, so the file is rejected as a whole rather
// than read in part.
void TestSettingsFile::unreadableFileGivesDefaults()
{
    // Far too large to be a settings file, and binary.
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray block = QByteArray("[Setup]\r\nComNumber=7\r\n") + QByteArray(64 * 1024, '\0');
    for (int i = 0; i < 20; ++i)
        file.write(block);
    file.close();
    QCOMPARE(SettingsFile(iniPath()).load().link.portNumber, 1);
}

void TestSettingsFile::failedSaveKeepsOldFile_data()
{
    // Each row makes SafeFileWriter fail at one stage of its write: creating the file, writing,
    // syncing to disk, or renaming into place.
    QTest::addColumn<SafeFileWriter::Fault>("fault");
    QTest::newRow("create") << SafeFileWriter::Fault::Open;
    QTest::newRow("write") << SafeFileWriter::Fault::Write;
    QTest::newRow("sync") << SafeFileWriter::Fault::Sync;
    QTest::newRow("rename") << SafeFileWriter::Fault::Rename;
}

// Every save of the settings file reports a failure and leaves the old file as it was.
void TestSettingsFile::failedSaveKeepsOldFile()
{
    // Every save below runs with the same injected fault, so each one must fail at the same stage.
    QFETCH(SafeFileWriter::Fault, fault);
    writeIni(QStringLiteral("[Setup]\nComNumber=7\n"));
    const QByteArray before = iniBytes();
    SettingsFile settings(iniPath());
    QStringList reasons;
    // Collects the reason of every failed write, to check that each failure is reported once and
    // with a non-empty reason.
    settings.setWriteFailureHandler([&reasons](const QString &reason) { reasons.append(reason); });
    SafeFileWriter::setInjectedFault(fault);
    // The fault switch is static; the scope guard clears it even when a QVERIFY returns early, so
    // later tests do not inherit the failure.
    auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
    QVERIFY(!settings.save(everyKeyChanged(), kEnglishLabels, kEnglishLabels, QString()));
    QVERIFY(!settings.saveRecordGridWidths(SettingsFile::RecordGrid::FileMulti, {1, 2, 3}));
    QVERIFY(!settings.saveGridConfig(settings.loadGridConfig(), true));
    // Each failed save is told once, with its reason.
    QCOMPARE(reasons.size(), 3);
    QVERIFY(!reasons.contains(QString()));
    // IniProfile::save goes through the same writer, so a direct save must fail too and fill the
    // reason string.
    IniProfile profile = IniProfile::load(iniPath());
    profile.writeInteger(QStringLiteral("Setup"), QStringLiteral("ComNumber"), 9);
    QString why;
    QVERIFY(!profile.save(iniPath(), &why));
    QVERIFY(!why.isEmpty());
    // The original bytes survive all four failed saves.
    QCOMPARE(iniBytes(), before);
    // Hidden files are listed as well, so no temporary or partial file may be left beside
    // Tavrel.ini.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Tavrel.ini")});
}

void TestSettingsFile::fullDiskKeepsOldFile()
{
    // A small mounted filesystem inside the temporary directory; where it cannot be mounted the
    // test is skipped.
    TinyDisk disk(m_dir->filePath(QStringLiteral("tiny")));
    if (!disk.isMounted())
        QSKIP(TinyDisk::kSkipReason);
    const QString ini = disk.path(QStringLiteral("Tavrel.ini"));
    // The starting file is written while space is left; fillLeaving(0) then leaves no free space
    // at all.
    QVERIFY(IniProfile::fromLines({QStringLiteral("[Setup]"), QStringLiteral("ComNumber=7")}).save(ini));
    QVERIFY(disk.fillLeaving(0));
    const SettingsFile settings(ini);
    QVERIFY(!settings.save(everyKeyChanged(), kEnglishLabels, kEnglishLabels, QString()));
    // The save failed for lack of space, yet the old value 7 must still be read back.
    QCOMPARE(settings.load().link.portNumber, 7);
}

void TestSettingsFile::roundTripOfEveryKey()
{
    const SettingsFile settings(iniPath());
    const TavrelSettings written = everyKeyChanged();
    // The last argument is the currently open file; load returns it as lastFile, which
    // everyKeyChanged does not set.
    QVERIFY(settings.save(written, kEnglishLabels, kEnglishLabels, QStringLiteral("C:\\Data\\now.tvd")));

    TavrelSettings expected = written;
    expected.lastFile = QStringLiteral("C:\\Data\\now.tvd");
    const TavrelSettings read = settings.load();
    QCOMPARE(read.link, expected.link);
    QCOMPARE(read.connections, expected.connections);
    QCOMPARE(read.gridWidths, expected.gridWidths);
    QCOMPARE(read.window, expected.window);
    // The field-by-field comparisons before this show which group differs when the full comparison
    // fails.
    QVERIFY(read == expected);

    // Booleans are stored as 1 and 0, every line ends in CR LF, the text is code page 1250.
    const QByteArray bytes = iniBytes();
    QVERIFY(bytes.contains("\r\nWelcome=0\r\n"));
    QVERIFY(bytes.contains("\r\nLogin=1\r\n"));
    QVERIFY(bytes.contains("OpenDataPath=C:\\Data\\byt \xE8. 5.tvd\r\n"));
    // Every LF in the file is part of a CR LF pair, so no line ends in a bare LF.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
}

void TestSettingsFile::valueOfWrongForm_data()
{
    using Read = std::function<QString(const TavrelSettings &)>;
    QTest::addColumn<QString>("file");
    QTest::addColumn<Read>("read");
    QTest::addColumn<QString>("expected");

    // Builds a reader for any int member of TavrelSettings through a pointer to member.
    const auto number = [](int TavrelSettings::*member) {
        return Read([member](const TavrelSettings &s) { return QString::number(s.*member); });
    };
    // Booleans are shown as 1 or 0 so that rows can compare them as text.
    const auto flag = [](bool TavrelSettings::*member) {
        return Read([member](const TavrelSettings &s) { return QString::number(s.*member ? 1 : 0); });
    };
    const Read comNumber = [](const TavrelSettings &s) { return QString::number(s.link.portNumber); };
    const Read type = [](const TavrelSettings &s) { return QString::number(s.link.connectionType); };
    const Read ipPort = [](const TavrelSettings &s) { return s.link.ipPort; };
    const Read state = [](const TavrelSettings &s) { return QString::number(s.window.state); };
    const Read width = [](const TavrelSettings &s) { return QString::number(s.window.width); };
    const Read column = [](const TavrelSettings &s) {
        // Index 2 is the third column, stored under the key Col3; a column without a stored width
        // gives "none".
        const std::optional<int> width = s.gridWidths.messageGrid.stored(2);
        return width ? QString::number(*width) : QStringLiteral("none");
    };

    // A value that is not a whole number, is empty, or is too large falls back to the default port
    // 1; blanks around the digits are accepted, so " 12 " gives 12.
    QTest::newRow("integer with letters") << "[Setup]\nComNumber=12abc" << comNumber << "1";
    QTest::newRow("integer empty") << "[Setup]\nComNumber=" << comNumber << "1";
    QTest::newRow("integer with blanks") << "[Setup]\nComNumber= 12 " << comNumber << "12";
    QTest::newRow("integer too large") << "[Setup]\nComNumber=99999999999" << comNumber << "1";
    // Any non-zero integer counts as true, while a word is not a number and leaves the default,
    // which is true for Welcome.
    QTest::newRow("boolean 2 is true") << "[Setup]\nLogin=2" << flag(&TavrelSettings::login) << "1";
    QTest::newRow("boolean word") << "[Setup]\nWelcome=no" << flag(&TavrelSettings::welcome) << "1";
    QTest::newRow("boolean 0") << "[Setup]\nBackup=0" << flag(&TavrelSettings::backup) << "0";
    // PageControl 5 and 17 both fall back to tab 0, while 2 is kept.
    QTest::newRow("direct control tab") << "[Setup]\nPageControl=5" << number(&TavrelSettings::pageIndex) << "0";
    QTest::newRow("history tab") << "[Setup]\nPageControl=2" << number(&TavrelSettings::pageIndex) << "2";
    QTest::newRow("no such tab") << "[Setup]\nPageControl=17" << number(&TavrelSettings::pageIndex) << "0";
    // Out-of-range values fall back to the defaults: battery level 3, history length 100, sort
    // column 0, link type 0.
    QTest::newRow("battery range") << "[Setup]\nBatteryMonitorLevel=5" << number(&TavrelSettings::batteryMonitorLevel)
                                   << "3";
    QTest::newRow("history length 0") << "[Setup]\nHistoryLength=0" << number(&TavrelSettings::historyLength)
                                      << "100";
    QTest::newRow("negative sort column") << "[Setup]\nSortColSingle=-1" << number(&TavrelSettings::sortColumnSingle)
                                          << "0";
    QTest::newRow("unknown link type") << "[Setup]\nConnectionType=2" << type << "0";
    // IPPort is kept as text exactly as written, including the leading blank, unlike integer keys,
    // which are trimmed.
    QTest::newRow("port is text") << "[Setup]\nIPPort= 5000x" << ipPort << " 5000x";
    // State 3 falls back to 0 while 1 (maximised) is kept; a width of 0 gives the default 710.
    QTest::newRow("window state 3") << "[Window]\nState=3" << state << "0";
    QTest::newRow("window state maximised") << "[Window]\nState=1" << state << "1";
    QTest::newRow("window width 0") << "[Window]\nWidth=0" << width << "710";
    // A negative or non-numeric column width means no stored width, but 0 is a stored width of 0.
    QTest::newRow("negative column width") << "[MessageGrid]\nCol3=-4" << column << "none";
    QTest::newRow("column width of letters") << "[MessageGrid]\nCol3=wide" << column << "none";
    QTest::newRow("column width 0") << "[MessageGrid]\nCol3=0" << column << "0";
    QTest::newRow("column width") << "[MessageGrid]\nCol3=250" << column << "250";
    // A key before the first section header belongs to no section and is ignored.
    QTest::newRow("key before any section") << "ComNumber=5\n[Setup]" << comNumber << "1";
}

void TestSettingsFile::valueOfWrongForm()
{
    using Read = std::function<QString(const TavrelSettings &)>;
    QFETCH(QString, file);
    QFETCH(Read, read);
    QFETCH(QString, expected);
    writeIni(file);
    // The expected value is compared as text, as produced by the row's reader.
    QCOMPARE(read(SettingsFile(iniPath()).load()), expected);
}

void TestSettingsFile::keysIgnoreCase()
{
    // Section and key names in any case are found: [setup], comnumber, WELCOME and [CONNECTION1]
    // all match.
    writeIni(QStringLiteral("[setup]\ncomnumber=7\nWELCOME=0\n[CONNECTION1]\nname=Dvůr\n"));
    const SettingsFile settings(iniPath());
    TavrelSettings s = settings.load();
    QCOMPARE(s.link.portNumber, 7);
    QVERIFY(!s.welcome);
    // The Default profile plus the one read from CONNECTION1.
    QCOMPARE(s.connections.size(), 2);
    QCOMPARE(s.connections.at(1).name, QStringLiteral("Dvůr"));

    // A save changes the lines it finds instead of adding a second section or key.
    s.link.portNumber = 8;
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    const QStringList lines = iniLines();
    // The existing line is rewritten with its original key spelling, so the file holds comnumber=8
    // and no second ComNumber key.
    QVERIFY(lines.contains(QStringLiteral("comnumber=8")));
    QVERIFY(!lines.contains(QStringLiteral("ComNumber=8")));
    QCOMPARE(lines.filter(QStringLiteral("[setup]"), Qt::CaseInsensitive).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("[connection1]"), Qt::CaseInsensitive).size(), 1);
}

void TestSettingsFile::profileNamesStoredSafely_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readBack");
    // Names that look like keys or section headers are stored as plain values and read back
    // unchanged.
    QTest::newRow("equals sign") << "Sklad=2" << "Sklad=2";
    QTest::newRow("section header") << "[Connection2]" << "[Connection2]";
    QTest::newRow("opening bracket") << "[Dílna" << "[Dílna";
    QTest::newRow("key line") << "Name=Free" << "Name=Free";
    // CR LF inside a name would start a new line, so it is stored as a single space and reads back
    // as "A [Setup]".
    QTest::newRow("line break") << "A\r\n[Setup]" << "A [Setup]";
}

// A profile name is a value: whatever it holds, it neither opens a section nor
// ends the list, and the profiles after it survive.
void TestSettingsFile::profileNamesStoredSafely()
{
    QFETCH(QString, name);
    QFETCH(QString, readBack);
    const SettingsFile settings(iniPath());
    TavrelSettings s;
    s.connections = defaultProfileOnly();
    // The tested name is saved in Connection1 and "After" in Connection2; both must survive with
    // their own port numbers.
    s.connections << profile(name, 2) << profile(QStringLiteral("After"), 3);
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    const QList<ConnectionProfile> read = settings.load().connections;
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.at(1).name, readBack);
    QCOMPARE(read.at(1).link.portNumber, 2);
    QCOMPARE(read.at(2).name, QStringLiteral("After"));
    QCOMPARE(read.at(2).link.portNumber, 3);
}

// The numbered sections are read from Connection1 upwards until one holds the name "Free", a
// number is missing, or a section has no Name key.
void TestSettingsFile::profileListEnds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Free ends the list") << "[Connection1]\nName=A\n[Connection2]\nName=Free\n[Connection3]\nName=C"
                                        << QStringList{QStringLiteral("Default"), QStringLiteral("A")};
    QTest::newRow("gap ends the list") << "[Connection1]\nName=A\n[Connection3]\nName=C"
                                       << QStringList{QStringLiteral("Default"), QStringLiteral("A")};
    QTest::newRow("section without name") << "[Connection1]\nTitle=COM 1:9600"
                                          << QStringList{QStringLiteral("Default")};
    // Only "Free" with this exact case ends the list; "free" is an ordinary profile name.
    QTest::newRow("free is case sensitive") << "[Connection1]\nName=free"
                                            << QStringList{QStringLiteral("Default"), QStringLiteral("free")};
}

void TestSettingsFile::profileListEnds()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    writeIni(file);
    QStringList read;
    for (const ConnectionProfile &p : SettingsFile(iniPath()).load().connections)
        read.append(p.name);
    QCOMPARE(read, names);
}

void TestSettingsFile::deletedProfilesAreErased()
{
    // Connection5 stands behind a gap: erasing stops at the first missing section.
    writeIni(QStringLiteral("[Connection5]\nName=Far\n"));
    const SettingsFile settings(iniPath());
    TavrelSettings s;
    s.connections = defaultProfileOnly();
    s.connections << profile(QStringLiteral("A"), 2) << profile(QStringLiteral("B"), 3) << profile(QStringLiteral("C"), 4);
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    QCOMPARE(settings.load().connections.size(), 4);

    // Dropping profile C leaves two numbered sections, so the save must erase Connection3 with all
    // its keys.
    s.connections.removeLast();
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    const QStringList lines = iniLines();
    QVERIFY(lines.contains(QStringLiteral("[Connection1]")));
    QVERIFY(lines.contains(QStringLiteral("[Connection2]")));
    QVERIFY(!lines.contains(QStringLiteral("[Connection3]")));
    QVERIFY(!lines.contains(QStringLiteral("Name=C")));
    QVERIFY(lines.contains(QStringLiteral("[Connection5]")));
    QCOMPARE(settings.load().connections, s.connections);

    // With no saved profile at all every numbered section up to the gap goes.
    s.connections = defaultProfileOnly();
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    QCOMPARE(iniLines().filter(QStringLiteral("[Connection")), QStringList{QStringLiteral("[Connection5]")});
}

void TestSettingsFile::manySurplusSectionsAreErased()
{
    // A profile named "Free" hides everything behind it; a save clears all of it in one go.
    QString text = QStringLiteral("[Connection1]\nName=Free\n");
    // 20000 numbered sections with no gap, after a Connection1 named "Free".
    for (int n = 2; n <= 20000; ++n)
        text += QStringLiteral("[Connection%1]\nName=P\n").arg(n);
    text += QStringLiteral("[Foreign]\nKey=1\n");
    writeIni(text);
    const SettingsFile settings(iniPath());
    TavrelSettings s = settings.load();
    // "Free" in Connection1 ends the list at once, so only the Default profile is loaded.
    QCOMPARE(s.connections.size(), 1);
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    const QStringList lines = iniLines();
    // The save erases all 20000 sections, while the unrelated Foreign section stays.
    QCOMPARE(lines.filter(QStringLiteral("[Connection")), QStringList());
    QVERIFY(lines.contains(QStringLiteral("[Foreign]")));
}

void TestSettingsFile::connectionText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    // Type 0 is the serial form "COM port:baud" and type 1 the network form "IP address:port".
    QTest::newRow("serial") << 0 << "COM 12:19200";
    QTest::newRow("tcp") << 1 << "IP 10.1.2.3:5000";
}

void TestSettingsFile::connectionText()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    // The global function is called with :: because this test slot has the same name and would
    // hide it.
    QCOMPARE(::connectionText(type, 12, 19200, QStringLiteral("10.1.2.3"), QStringLiteral("5000")), expected);

    // Profile 0 takes its title from the link keys of Setup.
    writeIni(QStringLiteral("[Setup]\nConnectionType=%1\nComNumber=12\nComSpeed=19200\nIPAddress=10.1.2.3\nIPPort=5000")
                 .arg(type));
    QCOMPARE(SettingsFile(iniPath()).load().connections.first().title, expected);
}

void TestSettingsFile::labelsWrittenOnlyWhenNotDefault()
{
    // A previously customised UserID exists in the file before the save.
    writeIni(QStringLiteral("[Setup]\nUserID=Old custom\n"));
    const SettingsFile settings(iniPath());
    UserLabels labels = kEnglishLabels;
    // Index 2 is the label of user 2, saved under the key User2.
    labels[2] = QStringLiteral("Místnost");
    QVERIFY(settings.save(TavrelSettings(), labels, kEnglishLabels, QString()));

    const QStringList lines = iniLines();
    QVERIFY(lines.contains(QStringLiteral("User2=Místnost")));
    // Labels equal to their defaults get no key, and the old UserID line is removed because the ID
    // label now matches its default.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^User(ID|1|3|4)="))), QStringList());

    // Labels that were never changed follow the language.
    UserLabels expected = kCzechLabels;
    expected[2] = QStringLiteral("Místnost");
    // Reading with the Czech defaults returns the Czech text for every label without a key and the
    // stored text for User2.
    QCOMPARE(settings.readUserLabels(kCzechLabels), expected);
}

void TestSettingsFile::lastFileNeedsCurrentFile()
{
    writeIni(QStringLiteral("[Setup]\nLastFile=old.tvd\n"));
    const SettingsFile settings(iniPath());
    // An empty current file leaves the stored LastFile as it was.
    QVERIFY(settings.save(TavrelSettings(), kEnglishLabels, kEnglishLabels, QString()));
    QCOMPARE(settings.load().lastFile, QStringLiteral("old.tvd"));
    // A non-empty current file replaces LastFile.
    QVERIFY(settings.save(TavrelSettings(), kEnglishLabels, kEnglishLabels, QStringLiteral("new.tvd")));
    QCOMPARE(settings.load().lastFile, QStringLiteral("new.tvd"));
}

void TestSettingsFile::windowState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<WindowSettings>("expected");
    // The file holds 300x200 at 1,2 before the save of an 800x600 window at 10,20.
    QTest::newRow("normal") << int(WindowSettings::Normal)
                            << WindowSettings{800, 600, 10, 20, WindowSettings::Normal};
    QTest::newRow("maximised keeps the normal size") << int(WindowSettings::Maximised)
                                                     << WindowSettings{300, 200, 1, 2, WindowSettings::Maximised};
    QTest::newRow("minimised keeps the normal size") << int(WindowSettings::Minimised)
                                                     << WindowSettings{300, 200, 1, 2, WindowSettings::Minimised};
}

void TestSettingsFile::windowState()
{
    QFETCH(int, state);
    QFETCH(WindowSettings, expected);
    // The keys Top=1 and Left=2 correspond to the 1 and 2 that follow the size in the expected
    // values.
    writeIni(QStringLiteral("[Window]\nWidth=300\nHeight=200\nTop=1\nLeft=2\nState=0\n"));
    const SettingsFile settings(iniPath());
    TavrelSettings s;
    s.window = {800, 600, 10, 20, state};
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));
    QCOMPARE(settings.load().window, expected);
}

void TestSettingsFile::windowSizeStored_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("stored");
    // A null file text means no file is written at all.
    QTest::newRow("no file") << QString() << false;
    // Only a valid positive Width together with a valid Height counts as a stored size; one key
    // alone, a zero, or letters does not.
    QTest::newRow("width and height") << "[Window]\nWidth=800\nHeight=600" << true;
    QTest::newRow("width only") << "[Window]\nWidth=800\nState=0" << false;
    QTest::newRow("width 0") << "[Window]\nWidth=0\nHeight=600" << false;
    QTest::newRow("height of letters") << "[Window]\nWidth=800\nHeight=tall" << false;
    QTest::newRow("maximised only") << "[Window]\nState=1" << false;
}

// Without a stored size the main window sizes itself to the file it shows.
void TestSettingsFile::windowSizeStored()
{
    QFETCH(QString, file);
    QFETCH(bool, stored);
    if (!file.isNull())
        writeIni(file);
    QCOMPARE(SettingsFile(iniPath()).windowSizeStored(), stored);
}

void TestSettingsFile::recordGridWidths()
{
    const SettingsFile settings(iniPath());
    using G = SettingsFile::RecordGrid;
    QVERIFY(settings.saveRecordGridWidths(G::FileSingle, {10, 20, 30}));
    QVERIFY(settings.saveRecordGridWidths(G::MemoryMulti, {40}));
    ColumnWidths fileSingle = {10, 20, 30};
    // Reading asks for 5 columns while 3 were stored, so the last two are fit-to-content columns.
    fileSingle.extendTo(5);
    QCOMPARE(settings.readRecordGridWidths(G::FileSingle, 5), fileSingle);
    QCOMPARE(settings.readRecordGridWidths(G::FileMulti, 2), ColumnWidths(2));
    QCOMPARE(settings.readRecordGridWidths(G::MemoryMulti, 1), ColumnWidths({40}));
    QCOMPARE(settings.readRecordGridWidths(G::MemorySingle, 1), ColumnWidths(1));

    // Only stored widths are written: a column that fits its content gets no key,
    // and a key already in the file is neither changed nor dropped.
    ColumnWidths some(4);
    some.store(1, 90);
    QVERIFY(settings.saveRecordGridWidths(G::FileSingle, some));
    // Columns 1 and 3 keep their earlier widths 10 and 30 because saving leaves keys of unstored
    // columns alone; the fourth column fits its content.
    ColumnWidths expected = {10, 90, 30};
    expected.extendTo(4);
    QCOMPARE(settings.readRecordGridWidths(G::FileSingle, 4), expected);
    // All six columns are unstored, so nothing is written and MemGrid_Single is never created.
    QVERIFY(settings.saveRecordGridWidths(G::MemorySingle, ColumnWidths(6)));
    const QStringList lines = iniLines();
    QVERIFY(lines.contains(QStringLiteral("[UserGrid_Single]")));
    QVERIFY(lines.contains(QStringLiteral("[MemGrid_Multi]")));
    QVERIFY(lines.contains(QStringLiteral("Col3=30")));
    // Column index 3 had no stored width, so no Col4 key was written.
    QVERIFY(!lines.contains(QStringLiteral("Col4=64")));
    QVERIFY(!lines.contains(QStringLiteral("[MemGrid_Single]")));
}

void TestSettingsFile::columnList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers");
    // Only tokens closed by a comma count, so "1,2,3" gives 1 and 2 and the unclosed 3 is lost.
    QTest::newRow("last token without comma is lost") << "1,2,3" << QList<int>{1, 2};
    QTest::newRow("every token closed") << "1,2,3," << QList<int>{1, 2, 3};
    QTest::newRow("empty") << "" << QList<int>{};
    // Each closed token that is not a plain integer, including an empty one or 7.5, reads as 99.
    QTest::newRow("bad tokens read as 99") << "5,x,,7.5,7," << QList<int>{5, 99, 99, 99, 7};
    // Blanks around a number are ignored.
    QTest::newRow("blanks around numbers") << " 4 ,5," << QList<int>{4, 5};
}

void TestSettingsFile::columnList()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    QCOMPARE(parseColumnList(text), numbers);
}

void TestSettingsFile::columnLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("firstKinds");

    // The first number is the column count and the rest fill 60 kind slots; "1,2,3" keeps only 1
    // and 2, giving count 1, first kind 2, and 100 in every slot not given.
    QTest::newRow("missing slots filled with 100") << "1,2,3" << 1 << QList<int>{2, 100, 100};
    // Here 12, 20, 61 and -1 become 99, while 99, 100, 60 and 0 are kept, and the ninth slot, not
    // given, is 100.
    QTest::newRow("kinds that name no column") << "4,12,20,61,-1,99,100,60,0," << 4
                                               << QList<int>{99, 99, 99, 99, 99, 100, 60, 0, 100};
    QTest::newRow("empty") << "" << 0 << QList<int>{100};

    // A count of 70 followed by 70 zero kinds: the count stays 70, but only 60 slots are kept.
    QString tooMany = QStringLiteral("70,");
    for (int i = 0; i < 70; ++i)
        tooMany += QStringLiteral("0,");
    QTest::newRow("only 60 slots") << tooMany << 70 << QList<int>(60, 0);
}

void TestSettingsFile::columnLayout()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<int>, firstKinds);
    const ColumnLayout layout = ColumnLayout::fromText(text);
    QCOMPARE(layout.count, count);
    // Only the slots listed in the row are compared, from the start of the 60.
    QCOMPARE(QList<int>(layout.kinds.begin(), layout.kinds.begin() + firstKinds.size()), firstKinds);

    // Written back: the count and 60 kinds, each closed by ",".
    const QString written = layout.toText();
    // One comma after the count and one after each of the 60 kinds makes 61, and reading the text
    // again gives the same layout.
    QCOMPARE(written.count(QLatin1Char(',')), 61);
    QVERIFY(written.endsWith(QLatin1Char(',')));
    QCOMPARE(ColumnLayout::fromText(written), layout);
}

void TestSettingsFile::gridConfigRoundTrip()
{
    const SettingsFile settings(iniPath());
    GridConfig config;
    config.multiRelayColumns = ColumnLayout::fromText(QStringLiteral("10,8,9,10,11,0,1,2,3,21,41,7,"));
    config.singleRelayColumns = ColumnLayout::fromText(QStringLiteral("11,0,1,"));
    config.multiVisible = {false, true, true, true, true};
    config.singleVisible = {true, false, false, true, true};
    // With true, only the multi-relay layout is written; the single-relay layout gets no key.
    QVERIFY(settings.saveGridConfig(config, true));

    const QStringList lines = iniLines();
    QVERIFY(lines.contains(QStringLiteral("[Grid_Config]")));
    QCOMPARE(lines.filter(QStringLiteral("User_Single=")), QStringList()); // only the layout in use
    // Ten visibility keys, ID and users 1 to 4 for both Single and Multi, each stored as 0 or 1.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^User(Single|Multi)(ID|[1-4])Visible=[01]$"))).size(), 10);
    QVERIFY(lines.contains(QStringLiteral("UserMultiIDVisible=0")));

    GridConfig expected = config;
    // The single layout was not written, so it reads back as the default.
    expected.singleRelayColumns = GridConfig().singleRelayColumns;
    const GridConfig read = settings.loadGridConfig();
    QCOMPARE(read, expected);
    // The multi set has four visible fields and the single set three (ID, user 3, user 4).
    QCOMPARE(read.visibleUserFields(true), 4);
    QCOMPARE(read.visibleUserFields(false), 3);
}

void TestSettingsFile::keepsForeignLinesAndDoesNotQuote()
{
    // The file holds a comment, a quoted value, blank lines, an unknown key, and a line without
    // "=", none of which SettingsFile reads.
    writeIni(QStringLiteral("; written by hand\n[Other]\nKey=\"quoted\"\n\n[Setup]\nFoo=bar\nComNumber=3\n\n"
                            "[Tail]\nlone line\nX=1\n"));
    const SettingsFile settings(iniPath());
    TavrelSettings s = settings.load();
    QCOMPARE(s.link.portNumber, 3);
    // A value with outer blanks, quotes, a semicolon, an equals sign and a non-ASCII letter must
    // be written verbatim and read back unchanged.
    s.openDataPath = QStringLiteral(" C:\\a \"b\"; c=d\\ž.tvd ");
    QVERIFY(settings.save(s, kEnglishLabels, kEnglishLabels, QString()));

    const QStringList lines = iniLines();
    // The first seven lines are unchanged: ComNumber keeps value 3, and the unknown Foo key and
    // the quoted value are left alone.
    QCOMPARE(lines.mid(0, 7), QStringList({QStringLiteral("; written by hand"), QStringLiteral("[Other]"),
                                           QStringLiteral("Key=\"quoted\""), QString(), QStringLiteral("[Setup]"),
                                           QStringLiteral("Foo=bar"), QStringLiteral("ComNumber=3")}));
    QVERIFY(lines.contains(QStringLiteral("OpenDataPath= C:\\a \"b\"; c=d\\ž.tvd ")));
    const qsizetype tail = lines.indexOf(QStringLiteral("[Tail]"));
    QVERIFY(tail > 0);
    QCOMPARE(lines.mid(tail, 3), QStringList({QStringLiteral("[Tail]"), QStringLiteral("lone line"),
                                              QStringLiteral("X=1")}));
    // New Setup keys stay in their section, before the blank line that separates it.
    QCOMPARE(lines.at(tail - 1), QString());
    QVERIFY(lines.at(tail - 2).contains(QLatin1Char('=')));
    QCOMPARE(settings.load().openDataPath, s.openDataPath);
}

void TestSettingsFile::profileEditing()
{
    // Section names match without regard to case, so [A] and [a] name the same section.
    IniProfile ini = IniProfile::fromLines({QStringLiteral("[A]"), QStringLiteral("k=1"), QStringLiteral("[a]"),
                                            QStringLiteral("k=2"), QStringLiteral("j=3")});
    // The first section and the first key of a name are the ones that count.
    QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("K"), QString()), QStringLiteral("1"));
    QVERIFY(!ini.hasKey(QStringLiteral("A"), QStringLiteral("j")));

    // Writing to a missing section appends it at the end, and the CR LF in the value becomes one
    // space.
    ini.writeString(QStringLiteral("New"), QStringLiteral("v"), QStringLiteral("line\r\nbreak"));
    // A new key goes after the last key of the first matching section, before [a].
    ini.writeInteger(QStringLiteral("A"), QStringLiteral("n"), -4);
    QCOMPARE(ini.lines(), QStringList({QStringLiteral("[A]"), QStringLiteral("k=1"), QStringLiteral("n=-4"),
                                       QStringLiteral("[a]"), QStringLiteral("k=2"), QStringLiteral("j=3"),
                                       QStringLiteral("[New]"), QStringLiteral("v=line break")}));

    ini.deleteKey(QStringLiteral("A"), QStringLiteral("K"));
    QVERIFY(!ini.hasKey(QStringLiteral("A"), QStringLiteral("k")));
    // Erasing removes both sections matching the name, with all their lines.
    ini.eraseSection(QStringLiteral("a"));
    QCOMPARE(ini.lines(), QStringList({QStringLiteral("[New]"), QStringLiteral("v=line break")}));
}

// Defines main without creating an application object; the moc include must follow because the
// test class with Q_OBJECT is declared in this file.
QTEST_APPLESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

void TestSettingsFile::serialPortMap()
{
    // Keys are COM followed by a number, in any case; values are trimmed, and an empty value or a
    // non-numeric suffix such as COMX gives no entry, leaving 40 and 3.
    writeIni(QStringLiteral("[Setup]\nComNumber=40\n[serialports]\ncom40=/dev/pts/7\nCOM3= /dev/ttyUSB1 \nCOM9=\nCOMX=/dev/null\n"));
    const QMap<int, QString> map = SettingsFile(iniPath()).readSerialPortMap();
    QCOMPARE(map.size(), 2);
    QCOMPARE(map.value(40), QStringLiteral("/dev/pts/7"));
    QCOMPARE(map.value(3), QStringLiteral("/dev/ttyUSB1"));
}

void TestSettingsFile::traceFile_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("expected"); // relative: beside Tavrel.ini
    QTest::newRow("none") << QStringLiteral("[Setup]\nLanguage=CZ\n") << QStringLiteral("Setup") << QString();
    QTest::newRow("empty is off") << QStringLiteral("[Setup]\nTrace= \n") << QStringLiteral("Setup") << QString();
    QTest::newRow("absolute") << QStringLiteral("[Setup]\ntrace=/var/tmp/link.txt\n") << QStringLiteral("Setup")
                              << QStringLiteral("/var/tmp/link.txt");
    QTest::newRow("beside the settings") << QStringLiteral("[Setup]\nTrace=support/link.txt\n") << QStringLiteral("Setup")
                                         << QStringLiteral("support/link.txt");
    // Each tool reads the Trace key from its own section, so the VLXLog value is chosen over the
    // one in Setup.
    QTest::newRow("the logger tool's own")
        << QStringLiteral("[Setup]\nTrace=tavrel.txt\n[VLXLog]\nTrace=vlxlog.txt\n") << QStringLiteral("VLXLog")
        << QStringLiteral("vlxlog.txt");
}

void TestSettingsFile::traceFile()
{
    QFETCH(QString, ini);
    QFETCH(QString, section);
    QFETCH(QString, expected);
    writeIni(ini);
    const QString path = SettingsFile(iniPath()).readTrace(section);
    // An empty expected value stands for no trace, a null string; anything else is compared as an
    // absolute path inside the test directory.
    QCOMPARE(path, expected.isEmpty() ? QString() : QDir(m_dir->path()).absoluteFilePath(expected));
}
