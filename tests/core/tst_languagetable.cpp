/*
 * Tests how LanguageTable reads a language file: a count line, then "kkk text" lines in code page
 * 1250, with later lines replacing earlier ones and entries outside the table ignored. A failed
 * load keeps whatever was read before the bad line. They also check the error texts for a bad or
 * missing file, and that a failed load keeps the previous language's code, relay function file,
 * help file and user labels. Relay and help files fall back to the US files when a language has
 * none of its own, and the third user label can be replaced from Tavrel.ini. Each test gets a
 * fresh temporary folder from init, and paths() points the table at it; shippedFiles instead reads
 * the real data folder.
 */
#include "model/cp1250.h"
#include "settings/languagetable.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using Entries = QMap<int, QString>;

class TestLanguageTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fileFormat_data();
    void fileFormat();
    void missingFile_data();
    void missingFile();
    void missingLineKeepsPreviousText();
    void failedLoadKeepsFileChoices();
    void relayFunctionAndHelpFiles_data();
    void relayFunctionAndHelpFiles();
    void userLabelsFollowLanguage();
    void shippedFiles_data();
    void shippedFiles();

private:
    AppPaths paths() const { return AppPaths(m_dir->path()); }
    void writeFile(const QString &name, const QByteArray &bytes);
    // A count line and one line per entry, "kkk text".
    void writeLanguage(const QString &code, const Entries &entries);

    // Replaced in init, so each test starts with an empty folder and the old folder is removed
    // with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLanguageTable::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLanguageTable::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    // Parent folders are made so that names such as "Help/CZ/index.html" can be written.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the count shows the whole file was written, not only part of it.
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestLanguageTable::writeLanguage(const QString &code, const Entries &entries)
{
    // The count line holds 310, the table size most tests expect. Keys are padded to three digits,
    // so entry 5 becomes "005 text"; encoding with Cp1250 keeps Czech letters intact.
    QString text = QStringLiteral("310\r\n");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        text += QStringLiteral("%1 %2\r\n").arg(it.key(), 3, 10, QLatin1Char('0')).arg(it.value());
    writeFile(code + QStringLiteral(".lng"), Cp1250::encode(text));
}

void TestLanguageTable::fileFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("size");
    QTest::addColumn<Entries>("entries");

    // Text after the separator is kept as it is, with its double space and trailing blank.
    QTest::newRow("trailing blank kept") << QByteArray("310\r\n012 two  words \r\n") << true << 310
                                         << Entries{{12, QStringLiteral("two  words ")}};
    // Text after the count is ignored. "002xsecond" loads without an error but is replaced by the
    // later 002 line, and entry 0, which no line names, stays empty.
    QTest::newRow("any separator, any order, later line wins")
        << QByteArray("310 the rest is ignored\r\n002xsecond\r\n001 first\r\n002 again\r\n") << true << 310
        << Entries{{1, QStringLiteral("first")}, {2, QStringLiteral("again")}, {0, QString()}};
    QTest::newRow("number without text") << QByteArray("310\r\n007\r\n") << true << 310
                                         << Entries{{7, QString()}};
    QTest::newRow("code page 1250") << QByteArray("310\r\n005 Soubor \x9A" "ablony\r\n") << true << 310
                                    << Entries{{5, QStringLiteral("Soubor šablony")}};
    // A last line with no line end is read in full.
    QTest::newRow("LF line ends") << QByteArray("310\n001 a\n002 b") << true << 310
                                  << Entries{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}};
    // Lines for 310, -1 and 999 fall outside the 310 places (0 to 309) and are skipped without
    // failing the load.
    QTest::newRow("entries outside the table ignored")
        << QByteArray("310\r\n310 past\r\n-01 negative\r\n999 far\r\n005 kept\r\n") << true << 310
        << Entries{{5, QStringLiteral("kept")}};
    QTest::newRow("larger count") << QByteArray("400\r\n399 last\r\n") << true << 400
                                  << Entries{{399, QStringLiteral("last")}};
    // A count of 5 still gives 310 places, so entry 309 can be set.
    QTest::newRow("small count still gives every entry a place") << QByteArray("5\r\n309 x\r\n") << true << 310
                                                                 << Entries{{309, QStringLiteral("x")}};

    // Failures: the table keeps what was read before the bad line.
    QTest::newRow("empty line in the middle") << QByteArray("310\r\n001 a\r\n\r\n002 b\r\n") << false << 310
                                              << Entries{{1, QStringLiteral("a")}, {2, QString()}};
    // An empty line makes the load fail even at the end of the file, yet entry 1 read before it is
    // kept.
    QTest::newRow("file ends with an empty line") << QByteArray("310\r\n001 a\r\n\r\n") << false << 310
                                                  << Entries{{1, QStringLiteral("a")}};
    QTest::newRow("line without a number") << QByteArray("310\r\n001 a\r\nabc\r\n") << false << 310
                                           << Entries{{1, QStringLiteral("a")}};
    QTest::newRow("only the count line") << QByteArray("310\r\n") << false << 310 << Entries{};
    // When the count line is bad, reading stops there: entry 1 stays empty, and the table still
    // has 310 places.
    QTest::newRow("count not a number") << QByteArray("x10\r\n001 a\r\n") << false << 310
                                        << Entries{{1, QString()}};
    QTest::newRow("negative count") << QByteArray("-10\r\n001 a\r\n") << false << 310 << Entries{{1, QString()}};
    QTest::newRow("empty file") << QByteArray() << false << 310 << Entries{};
}

void TestLanguageTable::fileFormat()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(int, size);
    QFETCH(Entries, entries);

    writeFile(QStringLiteral("XX.lng"), file);
    LanguageTable table(paths());
    const LanguageTable::LoadResult result = table.loadLanguage(QStringLiteral("XX"));
    QCOMPARE(result.ok, ok);
    if (!ok)
        QCOMPARE(result.error.text({}), QStringLiteral("Wrong language file format!"));
    QCOMPARE(table.texts().size(), size);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        QCOMPARE(table.text(it.key()), it.value());
}

void TestLanguageTable::missingFile_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("no such language") << QStringLiteral("DE");
    QTest::newRow("path in the code") << QStringLiteral("../XX");
}

void TestLanguageTable::missingFile()
{
    QFETCH(QString, code);
    writeFile(QStringLiteral("XX.lng"), "310\r\n001 a\r\n");
    LanguageTable table(paths());
    const LanguageTable::LoadResult result = table.loadLanguage(code);
    QVERIFY(!result.ok);
    // The missing-file message begins with the code exactly as it was passed.
    QCOMPARE(result.error.text({}), code + QStringLiteral(" languge file can not be open!"));
    QCOMPARE(table.texts().size(), 310);
    // Nothing from XX.lng is loaded, so the table is the empty 310-entry one.
    QCOMPARE(table.text(1), QString());
}

void TestLanguageTable::missingLineKeepsPreviousText()
{
    writeLanguage(QStringLiteral("AA"), {{144, QStringLiteral("A144")}, {145, QStringLiteral("A145")}});
    writeLanguage(QStringLiteral("BB"), {{144, QStringLiteral("B144")}});
    {
        LanguageTable fresh(paths());
        QVERIFY(fresh.loadLanguage(QStringLiteral("BB")).ok);
        // Loaded on its own, BB leaves entry 145 empty, which shows that A145 below can only come
        // from the earlier AA load.
        QCOMPARE(fresh.text(145), QString());
    }
    LanguageTable table(paths());
    // The pointer is taken before any load and checked after both, so the loads must update this
    // same list in place.
    const QStringList *texts = &table.texts();
    QVERIFY(table.loadLanguage(QStringLiteral("AA")).ok);
    QVERIFY(table.loadLanguage(QStringLiteral("BB")).ok);
    QCOMPARE(table.text(144), QStringLiteral("B144"));
    QCOMPARE(table.text(145), QStringLiteral("A145"));
    QCOMPARE(table.code(), QStringLiteral("BB"));
    // Readers hold the table itself: a reload is seen through the same reference.
    QCOMPARE(texts->at(144), QStringLiteral("B144"));
}

void TestLanguageTable::failedLoadKeepsFileChoices()
{
    writeLanguage(QStringLiteral("CZ"), {{153, QStringLiteral("Číslo")}});
    writeFile(QStringLiteral("RxFncCZ.def"), "x");
    writeFile(QStringLiteral("Help/CZ/index.html"), "x");
    // XX.lng fails its format check, and DE has no file, so both of the later loads fail.
    writeFile(QStringLiteral("XX.lng"), "310\r\n\r\n");
    writeFile(QStringLiteral("RxFncXX.def"), "x");

    LanguageTable table(paths());
    QVERIFY(table.loadLanguage(QStringLiteral("CZ")).ok);
    QVERIFY(!table.loadLanguage(QStringLiteral("XX")).ok);
    QVERIFY(!table.loadLanguage(QStringLiteral("DE")).ok);
    QCOMPARE(table.code(), QStringLiteral("CZ"));
    // XX has its own relay function file, yet it is not chosen because the XX load failed.
    QCOMPARE(table.relayFunctionFileName(), QStringLiteral("RxFncCZ.def"));
    QCOMPARE(table.helpFile(), m_dir->filePath(QStringLiteral("Help/CZ/index.html")));
    QCOMPARE(table.userLabels().at(0), QStringLiteral("Číslo"));
}

void TestLanguageTable::relayFunctionAndHelpFiles_data()
{
    QTest::addColumn<bool>("ownFiles");
    QTest::addColumn<QString>("relayFile");
    QTest::addColumn<QString>("helpFile");
    QTest::newRow("language has its own files") << true << "RxFncCZ.def" << "Help/CZ/index.html";
    // No files are written for this row, so the US names are returned even though those files do
    // not exist.
    QTest::newRow("files of US instead") << false << "RxFncUS.def" << "Help/US/index.html";
}

void TestLanguageTable::relayFunctionAndHelpFiles()
{
    QFETCH(bool, ownFiles);
    QFETCH(QString, relayFile);
    QFETCH(QString, helpFile);
    writeLanguage(QStringLiteral("CZ"), {{0, QStringLiteral("Soubor")}});
    if (ownFiles) {
        writeFile(QStringLiteral("RxFncCZ.def"), "x");
        writeFile(QStringLiteral("Help/CZ/index.html"), "x");
    }
    LanguageTable table(paths());
    QVERIFY(table.loadLanguage(QStringLiteral("CZ")).ok);
    QCOMPARE(table.text(0), QStringLiteral("Soubor"));
    QCOMPARE(table.relayFunctionFileName(), relayFile);
    QCOMPARE(table.relayFunctionFile(), m_dir->filePath(relayFile));
    QCOMPARE(table.helpFile(), m_dir->filePath(helpFile));
}

void TestLanguageTable::userLabelsFollowLanguage()
{
    writeLanguage(QStringLiteral("US"), {{153, QStringLiteral("User ID")}, {154, QStringLiteral("User 1")},
                                         {155, QStringLiteral("User 2")}, {156, QStringLiteral("User 3")},
                                         {157, QStringLiteral("User 4")}});
    writeLanguage(QStringLiteral("CZ"), {{153, QStringLiteral("Číslo")}, {154, QStringLiteral("Uživatel 1")},
                                         {155, QStringLiteral("Uživatel 2")}, {156, QStringLiteral("Uživatel 3")},
                                         {157, QStringLiteral("Uživatel 4")}});
    // Tavrel.ini sets User3 in its Setup section, which replaces the third user-text label in
    // every language.
    writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nUser3=Patro\r\n");

    LanguageTable table(paths());
    QVERIFY(table.loadLanguage(QStringLiteral("US")).ok);
    QCOMPARE(table.userLabels(), UserLabels({QStringLiteral("User ID"), QStringLiteral("User 1"),
                                             QStringLiteral("User 2"), QStringLiteral("Patro"),
                                             QStringLiteral("User 4")}));
    QVERIFY(table.loadLanguage(QStringLiteral("CZ")).ok);
    QCOMPARE(table.userLabels(), UserLabels({QStringLiteral("Číslo"), QStringLiteral("Uživatel 1"),
                                             QStringLiteral("Uživatel 2"), QStringLiteral("Patro"),
                                             QStringLiteral("Uživatel 4")}));
    // defaultUserLabels keeps the language's own text where userLabels shows the value from
    // Tavrel.ini.
    QCOMPARE(table.defaultUserLabels().at(3), QStringLiteral("Uživatel 3"));
}

void TestLanguageTable::shippedFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("US") << QStringLiteral("US");
    QTest::newRow("CZ") << QStringLiteral("CZ");
}

void TestLanguageTable::shippedFiles()
{
    QFETCH(QString, code);
    const AppPaths shipped(TestPaths::dataDir());
    const QString path = shipped.languageFile(code);
    // The test is skipped rather than failed when a data folder lacks the language file.
    if (!QFileInfo::exists(path))
        QSKIP("the language file is not in the data folder");

    LanguageTable table(shipped);
    const LanguageTable::LoadResult result = table.loadLanguage(code);
    QVERIFY2(result.ok, qPrintable(result.error.text({})));
    QVERIFY(table.texts().size() >= LanguageTable::kEntryCount);

    // Every entry the programs read has a line of its own.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QSet<int> defined;
    // Splitting on LF alone leaves the CR on each line, and left(3) never reaches it.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Index 0 is the count line, so the count is never taken as an entry number.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        bool ok = false;
        // Lines whose first three characters are not a number are skipped, not counted as errors.
        const int entry = lines.at(i).left(3).toInt(&ok);
        if (ok)
            defined.insert(entry);
    }
    for (int entry = 0; entry < LanguageTable::kEntryCount; ++entry)
        QVERIFY2(defined.contains(entry), qPrintable(QStringLiteral("entry %1 missing").arg(entry)));
    QVERIFY(!table.userLabels().at(0).isEmpty());
}

QTEST_APPLESS_MAIN(TestLanguageTable)
#include "tst_languagetable.moc"
