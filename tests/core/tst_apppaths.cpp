/*
 * Tests how AppPaths decides where the program, its shipped data and the user's files live. Each
 * test builds the layout in a fresh temporary folder. init makes that folder with an empty bin. A
 * test adds marker files with touch and then asks installed() for an AppPaths, which gets bin as
 * the program folder and home/config and home/data as the user homes. The expected paths are built
 * from the same root through path(). cleanup gives bin back its write permission before the folder
 * is deleted, because mode may leave bin read-only.
 */
#include "model/apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// A program folder laid out as a portable copy or as an installation
// (<root>/bin beside <root>/share/tavrel), with its own user homes.
class TestAppPaths final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mode_data();
    void mode();
    void userCopyTakesPrecedence_data();
    void userCopyTakesPrecedence();
    void demoFolderKeepsProgramsAndData();
    void createsPrivateUserFolders();
    void reportsFolderThatCannotBeMade();
    void missingSharedFiles();

private:
    // Resolves a path against the temporary root, so the expected values match the folders that
    // AppPaths is given.
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    // Creates an empty file and makes any missing parent folders first. A failed QVERIFY here
    // returns from this helper only.
    void touch(const QString &relative);
    // The result depends on what already sits in bin, so a test calls this after its touch calls.
    AppPaths installed() const { return AppPaths::forProgram(path(QStringLiteral("bin")), configHome(), dataHome()); }
    QString configHome() const { return path(QStringLiteral("home/config")); }
    QString dataHome() const { return path(QStringLiteral("home/data")); }

    // Held by pointer so init can make a new root for every test function and cleanup can delete
    // it.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestAppPaths::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("bin"))));
}

void TestAppPaths::cleanup()
{
    // Restores owner read, write and execute on bin, so the read-only row of mode still lets the
    // temporary folder be removed.
    QFile::setPermissions(path(QStringLiteral("bin")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner);
    m_root.reset();
}

void TestAppPaths::touch(const QString &relative)
{
    QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Each row gives whether Rx.def sits in bin, whether bin is made read-only, the expected portable
// flag and the expected data folder relative to the root. Rx.def beside the program gives portable
// mode only while bin can be written.
void TestAppPaths::mode_data()
{
    QTest::addColumn<bool>("rxDefBeside");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("dataDir");

    QTest::newRow("definitions beside a writable program") << true << false << true << QStringLiteral("bin");
    QTest::newRow("installed program") << false << false << false << QStringLiteral("share/tavrel");
    QTest::newRow("portable copy on a read-only folder") << true << true << false << QStringLiteral("bin");
}

void TestAppPaths::mode()
{
    QFETCH(bool, rxDefBeside);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, portable);
    QFETCH(QString, dataDir);

    if (rxDefBeside)
        touch(QStringLiteral("bin/Rx.def"));
    if (readOnlyFolder) {
        // Read and execute only: bin can still be listed but not written.
        QFile::setPermissions(path(QStringLiteral("bin")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Some accounts can write despite these permission bits, for example root, so the row is
        // skipped when bin stays writable.
        if (QFileInfo(path(QStringLiteral("bin"))).isWritable())
            QSKIP("this user may write into a read-only folder");
    }
    const AppPaths paths = installed();
    QCOMPARE(paths.mode() == AppPaths::Mode::Portable, portable);
    QCOMPARE(paths.exeDir(), path(QStringLiteral("bin")));
    QCOMPARE(paths.dataDir(), path(dataDir));
    QCOMPARE(paths.rxDef(), path(dataDir + QStringLiteral("/Rx.def")));
    // Program files stay in bin in every mode.
    QCOMPARE(paths.programFile(QStringLiteral("VLXLog")), path(QStringLiteral("bin/VLXLog")));
    // In portable mode the user files sit beside the program. Otherwise settings go under the
    // config home and the other files under the data home, each in a tavrel subfolder.
    if (portable) {
        QCOMPARE(paths.settingsFile(), path(QStringLiteral("bin/Tavrel.ini")));
        QCOMPARE(paths.historyFile(), path(QStringLiteral("bin/History.dat")));
        QCOMPARE(paths.backupDir(), path(QStringLiteral("bin/Backup")));
    } else {
        QCOMPARE(paths.settingsFile(), configHome() + QStringLiteral("/tavrel/Tavrel.ini"));
        QCOMPARE(paths.historyFile(), dataHome() + QStringLiteral("/tavrel/History.dat"));
        QCOMPARE(paths.lowBattFile(), dataHome() + QStringLiteral("/tavrel/LowBatt.dat"));
        QCOMPARE(paths.accountsFile(), dataHome() + QStringLiteral("/tavrel/Ucty.dat"));
        QCOMPARE(paths.backupDir(), dataHome() + QStringLiteral("/tavrel/Backup"));
        QCOMPARE(paths.documentsDir(), dataHome() + QStringLiteral("/tavrel"));
    }
}

// Rows name a shared file, whether the user also has a copy under the data home, and which copy
// dataFile must return.
void TestAppPaths::userCopyTakesPrecedence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("userCopy");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own receiver types") << QStringLiteral("Rx.def") << true << QStringLiteral("home/data/tavrel/Rx.def");
    QTest::newRow("shipped transmitter types") << QStringLiteral("Tx.def") << false
                                               << QStringLiteral("share/tavrel/Tx.def");
    QTest::newRow("own sound") << QStringLiteral("Sounds/Alarm.wav") << true
                               << QStringLiteral("home/data/tavrel/Sounds/Alarm.wav");
    QTest::newRow("shipped sound") << QStringLiteral("Sounds/SBeep.wav") << false
                                   << QStringLiteral("share/tavrel/Sounds/SBeep.wav");
}

void TestAppPaths::userCopyTakesPrecedence()
{
    QFETCH(QString, name);
    QFETCH(bool, userCopy);
    QFETCH(QString, expected);

    // The shipped copy always exists, so the rows without a user copy check the fallback to
    // share/tavrel.
    touch(QStringLiteral("share/tavrel/") + name);
    if (userCopy)
        touch(QStringLiteral("home/data/tavrel/") + name);
    QCOMPARE(installed().dataFile(name), path(expected));
}

void TestAppPaths::demoFolderKeepsProgramsAndData()
{
    // withWritableDir moves only the writable files. The mode, the program files and the shipped
    // sample stay where they were, while settings and backups follow the demo folder.
    const AppPaths demo = installed().withWritableDir(path(QStringLiteral("demo")));
    QCOMPARE(demo.mode(), AppPaths::Mode::Installed);
    QCOMPARE(demo.programFile(QStringLiteral("VLXLog")), path(QStringLiteral("bin/VLXLog")));
    QCOMPARE(demo.sampleFile(), path(QStringLiteral("share/tavrel/Sample.tvd")));
    QCOMPARE(demo.settingsFile(), path(QStringLiteral("demo/Tavrel.ini")));
    QCOMPARE(demo.backupDir(), path(QStringLiteral("demo/Backup")));
}

void TestAppPaths::createsPrivateUserFolders()
{
    const AppPaths paths = installed();
    // An empty list means every folder could be made.
    QCOMPARE(paths.createUserFolders(), QStringList());
    QVERIFY(QFileInfo(paths.settingsDir()).isDir());
    QVERIFY(QFileInfo(paths.backupDir()).isDir());
    // Neither the group nor others may read the writable folder.
    QCOMPARE(QFileInfo(paths.writableDir()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // A second start finds them.
    QCOMPARE(paths.createUserFolders(), QStringList());
}

void TestAppPaths::reportsFolderThatCannotBeMade()
{
    // A file where the data home should be: no user may make folders under it.
    touch(QStringLiteral("home/data"));
    // The data home is a plain file, so no folder can be made below it. The returned list names
    // just that folder, and the settings folder under the config home is still created.
    const AppPaths paths = installed();
    QCOMPARE(paths.createUserFolders(), QStringList{dataHome() + QStringLiteral("/tavrel")});
    QVERIFY(QFileInfo(paths.settingsDir()).isDir());
}

void TestAppPaths::missingSharedFiles()
{
    const AppPaths paths = installed();
    // With share/tavrel still empty, the message names that folder in native separators.
    QVERIFY(paths.missingDataMessage().contains(QDir::toNativeSeparators(path(QStringLiteral("share/tavrel")))));
    // US.lng alone is enough for the message to become empty.
    touch(QStringLiteral("share/tavrel/US.lng"));
    QCOMPARE(paths.missingDataMessage(), QString());
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
