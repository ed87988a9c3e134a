// The rules behind the application settings dialog: the connection profile
// list and its checks, the start-up options, the values handed back and forth
// and the profile sections of the settings file.
#include "settings/connectionprofiles.h"
#include "settings/iniprofile.h"
#include "settings/languagecodes.h"
#include "settings/profilelist.h"
#include "shell/appsetupvalues.h"
#include "shell/startupoptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With the default port text "COM 12" and speed "19200" the fields are valid, so rows that pass
// only a name test the name alone.
ProfileList::Fields serial(const QString &name, const QString &port = QStringLiteral("COM 12"),
                           const QString &speed = QStringLiteral("19200"))
{
    ProfileList::Fields f;
    f.name = name;
    f.portText = port;
    f.speedText = speed;
    return f;
}

// Address and port stay text, so the checks can refuse malformed input.
ProfileList::Fields tcp(const QString &name, const QString &address, const QString &port)
{
    ProfileList::Fields f;
    f.name = name;
    f.connectionType = LinkSettings::Tcp;
    f.ipAddress = address;
    f.ipPort = port;
    return f;
}

// Profile names in list order, so whole lists can be compared in one step.
QStringList names(const QList<ConnectionProfile> &profiles)
{
    QStringList list;
    for (const ConnectionProfile &p : profiles)
        list << p.name;
    return list;
}

} // namespace

class TestAppSetup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The entry column is 0 when the fields are accepted, the language entry number when they are
    // refused, or -1 when the refusal uses the program's own text.
    void profileChecks_data()
    {
        QTest::addColumn<ProfileList::Fields>("fields");
        QTest::addColumn<int>("entry");
        QTest::newRow("serial") << serial(QStringLiteral("a")) << 0;
        QTest::newRow("empty name") << serial(QString()) << 128;
        QTest::newRow("port not a number") << serial(QStringLiteral("a"), QStringLiteral("COM x")) << 135;
        // "COM " with no digits is refused with the same entry as a port that is not a number.
        QTest::newRow("port missing") << serial(QStringLiteral("a"), QStringLiteral("COM ")) << 135;
        QTest::newRow("speed not a number") << serial(QStringLiteral("a"), QStringLiteral("COM 1"), QStringLiteral("fast"))
                                            << 136;
        QTest::newRow("tcp") << tcp(QStringLiteral("a"), QStringLiteral("127.0.0.1"), QStringLiteral("10001")) << 0;
        // The address must have exactly four dotted parts. Three or five parts both give the same
        // entry.
        QTest::newRow("two dots") << tcp(QStringLiteral("a"), QStringLiteral("127.0.1"), QStringLiteral("10001")) << 101;
        QTest::newRow("four dots") << tcp(QStringLiteral("a"), QStringLiteral("1.2.3.4.5"), QStringLiteral("10001")) << 101;
        // The one-digit port "5" is refused, while the two-digit "10" in the last row passes.
        QTest::newRow("short port") << tcp(QStringLiteral("a"), QStringLiteral("127.0.0.1"), QStringLiteral("5")) << 102;
        // "Free" is refused because it would end the profile list when the file is read back.
        QTest::newRow("name that ends the list in the file") << serial(QStringLiteral("Free")) << -1;
        // For TCP the serial port text is not checked, so junk there still passes.
        QTest::newRow("tcp ignores serial fields")
            << [] {
                   ProfileList::Fields f = tcp(QStringLiteral("a"), QStringLiteral("127.0.0.1"), QStringLiteral("10"));
                   f.portText = QStringLiteral("junk");
                   return f;
               }()
            << 0;
    }
    void profileChecks()
    {
        QFETCH(ProfileList::Fields, fields);
        QFETCH(int, entry);
        // The result is empty when the fields pass and holds a problem when they are refused.
        const auto problem = ProfileList::check(fields);
        // -1: refused with a text of the program's own rather than a language entry.
        QCOMPARE(problem ? (problem->ownText ? -1 : problem->entry) : 0, entry);
    }

    // toProfile parses the port and speed texts. "COM 12" and "19200" give port 12, rate 19200 and
    // the title "COM 12:19200".
    void profileFromFields()
    {
        ProfileList::Fields f = serial(QStringLiteral("Sklad"));
        f.goDownload = f.goMonitor = true;
        f.dataFile = QStringLiteral("C:\\Data\\sklad.tvd");
        f.openData = true;
        f.monitorFile = QStringLiteral("/srv/sklad.mon"); // not checked: not used
        const ConnectionProfile p = ProfileList::toProfile(f);
        QCOMPARE(p.link.portNumber, 12);
        QCOMPARE(p.link.baudRate, 19200);
        QCOMPARE(p.title, QStringLiteral("COM 12:19200"));
        QCOMPARE(p.dataFile, f.dataFile);
        // The monitor file is dropped because openMonitor is off, while the data file stays
        // because openData is on.
        QCOMPARE(p.monitorFile, QString());
        QVERIFY(!p.link.dumpRead);
        const ConnectionProfile ip = ProfileList::toProfile(tcp(QStringLiteral("x"), QStringLiteral("127.0.0.2"), QStringLiteral("5000")));
        // TCP titles are "IP " followed by address:port.
        QCOMPARE(ip.title, QStringLiteral("IP 127.0.0.2:5000"));
    }

    void profileListEdits()
    {
        QList<ConnectionProfile> profiles;
        // ProfileList edits the caller's list in place, so the checks read profiles directly.
        ProfileList list(profiles);
        // On an empty list, setting the current link adds a "Default" profile; row 0 still shows
        // six empty texts.
        list.setCurrentLink({});
        QCOMPARE(names(profiles), QStringList{QStringLiteral("Default")});
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.rowTexts(0), QStringList(6));

        // Save with the empty row selected adds a profile there.
        ProfileList::Result r = list.save(serial(QStringLiteral("A")), 0);
        // The shown rows start after Default: row 0 now holds A, which is profiles[1].
        QVERIFY(!r.problem);
        QCOMPARE(r.row, 0);
        ProfileList::Fields b = serial(QStringLiteral("B"));
        b.goDownload = b.goOnline = true;
        b.openData = true;
        b.dataFile = QStringLiteral("C:\\Data\\b.tvd");
        b.openMonitor = true;
        b.monitorFile = QStringLiteral("/home/x/b.mon");
        // add puts B after the selected row and returns its row, 1.
        r = list.add(b, 0);
        QCOMPARE(r.row, 1);
        r = list.add(tcp(QStringLiteral("C"), QStringLiteral("127.0.0.1"), QStringLiteral("10001")), 1);
        QCOMPARE(r.row, 2);
        QCOMPARE(names(profiles), QStringList({QStringLiteral("Default"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // A row reads: its number (2 for row 1), the name, the title, the start actions, and the
        // data and monitor file names without their folders.
        QCOMPARE(list.rowTexts(1), QStringList({QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("COM 12:19200"),
                                                QStringLiteral("Download, Online"), QStringLiteral("b.tvd"),
                                                QStringLiteral("b.mon")}));

        // An invalid address keeps every profile as it was.
        const QList<ConnectionProfile> before = profiles;
        // A refused save or add returns the problem and leaves every profile unchanged.
        r = list.save(tcp(QStringLiteral("C"), QStringLiteral("127.0.0"), QStringLiteral("10001")), 2);
        QCOMPARE(r.problem->entry, 101);
        QCOMPARE(profiles, before);
        r = list.add(serial(QStringLiteral("D"), QStringLiteral("COM")), 2);
        QCOMPARE(r.problem->entry, 135);
        QCOMPARE(profiles, before);

        // Add with a name that exists updates the selected row.
        r = list.add(serial(QStringLiteral("C"), QStringLiteral("COM 3")), 0);
        // Adding a name that already exists overwrites the selected row (A) instead of appending,
        // so two profiles named C remain.
        QCOMPARE(r.row, 0);
        QCOMPARE(names(profiles), QStringList({QStringLiteral("Default"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("C")}));

        // Deleting the second of three moves the third down with all its settings.
        const ConnectionProfile third = profiles.at(3);
        // View row 1 is profiles[2] (B). The former profiles[3] moves down with every field kept.
        list.remove(1);
        QCOMPARE(profiles.size(), 3);
        QCOMPARE(profiles.at(2), third);
        // A row past the end is ignored.
        list.remove(7);
        QCOMPARE(profiles.size(), 3);
    }

    void selectingRows()
    {
        QList<ConnectionProfile> profiles;
        ProfileList list(profiles);
        LinkSettings link;
        link.portNumber = 4;
        link.baudRate = 57600;
        // The link is port 4 at 57600.
        list.setCurrentLink(link);
        ProfileList::Fields current = serial(QStringLiteral("typed"));
        current.goMonitor = true;
        // The empty row shows the current link and leaves the start options alone.
        ProfileList::Fields shown = list.fieldsOf(0, current);
        // Row 0 has no saved profile yet, so it shows "Default" and the current link, and keeps
        // goMonitor from the fields passed in.
        QCOMPARE(shown.name, QStringLiteral("Default"));
        QCOMPARE(shown.portText, QStringLiteral("COM 4"));
        QCOMPARE(shown.speedText, QStringLiteral("57600"));
        QVERIFY(shown.goMonitor);

        ProfileList::Fields saved = tcp(QStringLiteral("Sklad"), QStringLiteral("127.0.0.9"), QStringLiteral("10001"));
        saved.openMonitor = true;
        saved.monitorFile = QStringLiteral("s.mon");
        list.save(saved, 0);
        // Once a profile sits in row 0, every field comes from it, start options included, so the
        // typed goMonitor is cleared.
        shown = list.fieldsOf(0, current);
        QCOMPARE(shown.name, QStringLiteral("Sklad"));
        QCOMPARE(shown.connectionType, int(LinkSettings::Tcp));
        QVERIFY(!shown.goMonitor);
        QVERIFY(shown.openMonitor);
        QVERIFY(!shown.openData);
        // Converting the shown fields back gives exactly the stored profile.
        QCOMPARE(ProfileList::toProfile(shown), profiles.at(1));
    }

    // The names contain characters that could break an INI line: equals signs, brackets,
    // semicolons and leading or trailing blanks.
    void profileSectionsRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Sklad");
        QTest::newRow("equals sign") << QStringLiteral("a=b=c");
        QTest::newRow("bracket") << QStringLiteral("[Setup]");
        QTest::newRow("bracket inside") << QStringLiteral("Dílna [2]");
        QTest::newRow("blanks kept") << QStringLiteral("  Garáž  ");
        QTest::newRow("semicolon") << QStringLiteral(";comment?");
        // Only the exact name that ends the list in the file is refused; its neighbours come back.
        QTest::newRow("end name in small letters") << QStringLiteral("free");
        QTest::newRow("end name with a blank") << QStringLiteral("Free ");
    }
    void profileSectionsRoundTrip()
    {
        QFETCH(QString, name);
        QList<ConnectionProfile> profiles;
        ProfileList list(profiles);
        list.setCurrentLink({});
        ProfileList::Fields f = tcp(name, QStringLiteral("127.0.0.1"), QStringLiteral("10001"));
        f.goOnline = true;
        f.openData = true;
        // The data file path also carries '=' and brackets and must come back unchanged.
        f.dataFile = QStringLiteral("C:\\a=b\\[x].tvd");
        QVERIFY(!list.save(f, 0).problem);
        QVERIFY(!list.add(serial(QStringLiteral("second")), 0).problem);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tavrel.ini"));
        IniProfile ini;
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("US"));
        // The profiles are written beside an existing Setup key. Reading them back must give the
        // same list.
        ConnectionProfiles::write(ini, profiles);
        QVERIFY(ini.save(path));
        const IniProfile read = IniProfile::load(path);
        QCOMPARE(ConnectionProfiles::read(read, {}), profiles);
        // The name could not open a section of its own or hide a key.
        QCOMPARE(read.readString(QStringLiteral("Setup"), QStringLiteral("Language"), QString()), QStringLiteral("US"));
        // A name such as "[Setup]" must not start a section of its own.
        QVERIFY(!read.hasSection(QStringLiteral("Setup]")));
    }

    void startupOptionRules()
    {
        using O = StartupOptions::Option;
        StartupOptions o;
        o.set(O::Download, true);
        QVERIFY(o.download && !o.welcome);
        o.set(O::OpenMonitorFile, true);
        o.set(O::Login, true);
        QCOMPARE(o, (StartupOptions{false, true, false, false, false, false, true}));
        o.set(O::OpenMonitorFile, true);
        QVERIFY(!o.login);
        o.set(O::OpenDataFile, true);
        o.set(O::Welcome, true);
        QCOMPARE(o, (StartupOptions{true, false, false, false, false, false, true}));
        o.set(O::Welcome, false);
        QCOMPARE(o, (StartupOptions{false, false, false, false, false, false, true}));
    }

    void valuesGoBackToTheirVariant()
    {
        TavrelSettings settings;
        settings.sortColumnMulti = 4;
        settings.sortAscendingMulti = false;
        settings.soundCard = true;
        settings.soundSpeaker = true;
        // With both the sound card and the speaker on, the speaker item is chosen.
        AppSetupValues v = AppSetupValues::fromSettings(settings, true, {}, {true, true, true, true, true});
        QCOMPARE(v.sortColumn, 4);
        QVERIFY(!v.sortAscending);
        QCOMPARE(v.sound, int(AppSetupValues::PcSpeaker));
        v.sortColumn = 1;
        v.sound = AppSetupValues::SoundsOff;
        v.clearHistory = true;
        TavrelSettings back = settings;
        // fromSettings with true read the multi sort fields. applyTo with false writes the single
        // ones, so sortColumnMulti keeps 4 and only sortColumnSingle takes 1.
        v.applyTo(back, false);
        QCOMPARE(back.sortColumnSingle, 1);
        QCOMPARE(back.sortColumnMulti, 4);
        QVERIFY(!back.soundCard && !back.soundSpeaker);
        // The card alone gives the card item, and neither flag gives SoundsOff.
        QCOMPARE(AppSetupValues::soundItem(true, false), int(AppSetupValues::SoundCard));
        QCOMPARE(AppSetupValues::soundItem(false, false), int(AppSetupValues::SoundsOff));
    }

    void languageList()
    {
        QTemporaryDir dir;
        // Only names of two letters with .lng count. CZ.lng and cz.lng give a single CZ, and the
        // codes come back sorted.
        for (const char *name : {"US.lng", "CZ.lng", "cz.lng", "DEU.lng", "D1.lng", "AB.txt", "ZZ.lng"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(LanguageCodes::available(dir.path()),
                 QStringList({QStringLiteral("CZ"), QStringLiteral("US"), QStringLiteral("ZZ")}));
    }
};

// Runs without an application object.
QTEST_APPLESS_MAIN(TestAppSetup)
#include "tst_appsetup.moc"
