// The battery list: the low / changed states, what is ignored, removing
// entries, the file with its bad forms, a failed store and the sort.
#include "model/safefilewriter.h"
#include "online/batterylist.h"
#include "online/eventlistfile.h"
#include "tst_eventlists.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace EventListsTest;

// All tests share one temporary folder. init deletes LowBatt.dat and restarts the clock count, so
// each test starts with no file.
class TestBatteryList final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    // Minutes handed out by the clock that tick installs.
    int m_minutes = 0;

    // The clock starts at 7:00 and moves one minute per call. The i-th report is therefore stamped
    // 7:i, which reports checks.
    void tick(BatteryList &b)
    {
        b.setClock([this] { return QDateTime(QDate(2024, 5, 6), QTime(7, 0)).addSecs(60 * m_minutes++); });
    }

    // Serials in list order.
    static QStringList serials(const BatteryList &b)
    {
        QStringList out;
        for (const BatteryEntry &e : b.entries())
            out << e.serial;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("LowBatt.dat"));
        QFile::remove(m_path);
        m_minutes = 0;
    }
    // Clears the injected write fault so it cannot carry over into the next test.
    void cleanup() { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); }

    // reports holds one letter per report. states holds the expected entry state after each
    // report: 0 low, 1 changed, -1 for no entry at all.
    void reports_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("reports"); // L low, G good
        QTest::addColumn<QList<int>>("states"); // after each report; -1 no entry
        QTest::addColumn<bool>("fileWritten");

        // A good report turns the entry to 1, and a new low report sets it back to 0.
        QTest::newRow("low, good, low") << QStringLiteral("C41A2B3") << QStringLiteral("LGL") << QList<int>{0, 1, 0}
                                        << true;
        // A good report for a serial with no entry creates nothing, so no file is written.
        QTest::newRow("good, unknown transmitter") << QStringLiteral("C41A2B3") << QStringLiteral("G")
                                                   << QList<int>{-1} << false;
        QTest::newRow("good twice stays changed") << QStringLiteral("C41A2B3") << QStringLiteral("LGG")
                                                  << QList<int>{0, 1, 1} << true;
        QTest::newRow("low twice, one entry") << QStringLiteral("C41A2B3") << QStringLiteral("LL") << QList<int>{0, 0}
                                              << true;
        // This serial never gets an entry, whether the report is low or good.
        QTest::newRow("input module ignored") << QStringLiteral("A10F1E2") << QStringLiteral("LL")
                                              << QList<int>{-1, -1} << false;
        QTest::newRow("temperature sensor kept") << QStringLiteral("B03E8A1") << QStringLiteral("L") << QList<int>{0}
                                                 << true;
    }

    void reports()
    {
        QFETCH(QString, serial);
        QFETCH(QString, reports);
        QFETCH(QList<int>, states);
        QFETCH(bool, fileWritten);
        // Two records of one transmitter with different buttons. The entry collects its user
        // fields from both of them.
        const RecordList records = EventListsTest::records({
            record(QStringLiteral("1A2B3"), QStringLiteral("8"), 0, {}, QStringLiteral("Gate")),
            record(QStringLiteral("1A2B3"), QStringLiteral("4"), 3, QStringLiteral("Novák")),
        });
        BatteryList b(m_path);
        tick(b);
        for (int i = 0; i < reports.size(); ++i) {
            b.add(serial, reports.at(i) == QLatin1Char('L'), records);
            if (states.at(i) < 0) {
                QVERIFY(b.entries().isEmpty());
                continue;
            }
            QCOMPARE(b.entries().size(), 1);
            QCOMPARE(b.entries().at(0).state, states.at(i));
            // The time follows each report.
            QCOMPARE(b.entries().at(0).time, EventListFile::wallTime(QDate(2024, 5, 6), QTime(7, i)));
        }
        // The file is checked only after settle.
        QVERIFY(settle(b));
        QCOMPARE(QFile::exists(m_path), fileWritten);
        if (serial == QStringLiteral("C41A2B3") && !b.entries().isEmpty()) {
            // Any button: every record of the transmitter tops the fields up.
            QCOMPARE(b.entries().at(0).user,
                     (UserFields{3, QStringLiteral("Novák"), QStringLiteral("Gate"), {}, {}}));
            // One line per entry: the serial and then '#'-separated fields, ending in CRLF. á is
            // stored as the single byte \xe1, not as UTF-8.
            QVERIFY(contents(m_path).startsWith("C41A2B3#"));
            QVERIFY(contents(m_path).endsWith("#3#Nov\xe1k#Gate###\r\n"));
        }
    }

    // An entry added without records has empty user fields.
    void userFieldsTopUpAndRefill()
    {
        BatteryList b(m_path);
        tick(b);
        b.add(QStringLiteral("C41A2B3"), true, {});
        QCOMPARE(b.entries().at(0).user, UserFields{});
        const RecordList one = records({record(QStringLiteral("1A2B3"), QStringLiteral("8"), 4, QStringLiteral("A"))});
        b.add(QStringLiteral("C41A2B3"), true, one);
        QCOMPARE(b.entries().at(0).user.user1, QStringLiteral("A"));
        // Topping up keeps what is there; a refill starts again.
        const RecordList other = records({record(QStringLiteral("1A2B3"), QStringLiteral("8"), 5, QStringLiteral("B"))});
        // A later add only fills empty fields, so user1 stays "A".
        b.add(QStringLiteral("C41A2B3"), false, other);
        QCOMPARE(b.entries().at(0).user.user1, QStringLiteral("A"));
        // refillUsers rebuilds the fields from the given records and drops the old text.
        b.refillUsers(other);
        QCOMPARE(b.entries().at(0).user, (UserFields{5, QStringLiteral("B"), {}, {}, {}}));
    }

    void removing()
    {
        // States in order: 0, 1, 0, 7, -1, 1.
        put(m_path, "C000001#0#01.01.2024#0#####\r\n"
                    "C000002#1#01.01.2024#0#####\r\n"
                    "C000003#0#01.01.2024#0#####\r\n"
                    "C000004#7#01.01.2024#0#####\r\n"
                    "C000005#-1#01.01.2024#0#####\r\n"
                    "C000006#1#01.01.2024#0#####\r\n");
        BatteryList b(m_path);
        b.load();
        b.setCurrent(2);
        // Rows 2 to 4 of the view are entries 1 to 3.
        b.removeRange(1, 3);
        QCOMPARE(serials(b), (QStringList{QStringLiteral("C000001"), QStringLiteral("C000005"), QStringLiteral("C000006")}));
        // The current entry was inside the removed range, so it is cleared to -1.
        QCOMPARE(b.current(), -1);
        b.setCurrent(1);
        // Only states above 0 count as changed.
        b.removeChanged();
        // Of the states 0, -1 and 1, only C000006 with state 1 is removed. current keeps 1.
        QCOMPARE(serials(b), (QStringList{QStringLiteral("C000001"), QStringLiteral("C000005")}));
        QCOMPARE(b.current(), 1);
        b.remove(0);
        QVERIFY(settle(b));
        QCOMPARE(contents(m_path), QByteArray("C000005#-1#01.01.2024#0#####\r\n"));
        // clearAll leaves an empty file rather than deleting it.
        b.clearAll();
        QVERIFY(settle(b));
        QCOMPARE(contents(m_path), QByteArray());
        // The spy shows that a range outside the list emits no changed signal.
        QSignalSpy changed(&b, &BatteryList::changed);
        b.removeRange(3, 9); // outside the list: nothing
        QCOMPARE(changed.size(), 0);
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstState");

        // A state that is not a number loads as 0, and the line is still kept.
        QTest::newRow("state not a number") << QByteArray("C000001#x#02.03.2024 04:05:06#z#a#b#c#d#\r\n") << 1 << 0;
        // The second line's time cannot be read. Loading stops there, keeping only the first line,
        // and the third line is never read.
        QTest::newRow("bad time ends the load")
            << QByteArray("C000001#1#02.03.2024#0#\r\nC000002#0#2.3.2024 25:00#\r\nC000003#0#\r\n") << 1 << 1;
        // A line without any '#' still gives one entry, with state 0.
        QTest::newRow("no # at all") << QByteArray("garbage") << 1 << 0;
        // A null array writes no file, so the list loads empty.
        QTest::newRow("missing file") << QByteArray() << 0 << -1;
    }

    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(int, firstState);
        // isNull separates the missing-file row from an empty file.
        if (!file.isNull())
            put(m_path, file);
        BatteryList b(m_path);
        b.load();
        QCOMPARE(b.entries().size(), count);
        if (count > 0)
            QCOMPARE(b.entries().at(0).state, firstState);
    }

    void failedStoreKeepsList()
    {
        BatteryList b(m_path);
        tick(b);
        b.add(QStringLiteral("C000001"), true, {});
        QVERIFY(settle(b));
        // problem carries a UserMessage whose entry is checked below.
        QSignalSpy failed(&b.store(), &ListStore::problem);
        // Makes the next store fail on write.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Write);
        b.add(QStringLiteral("C000002"), true, {});
        // settle reports the failed store.
        QVERIFY(!settle(b));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).value<UserMessage>().entry, 80);
        // The list in memory keeps both entries, while the file still holds only the first line.
        QCOMPARE(b.entries().size(), 2);
        QCOMPARE(contents(m_path).count('\n'), 1);
    }

    void sortByColumn()
    {
        BatteryList b(m_path);
        // A fixed clock, so every entry has the same time.
        b.setClock([] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)); });
        const RecordList records = EventListsTest::records({
            record(QStringLiteral("00001"), QStringLiteral("1"), 1, QStringLiteral("x"), QStringLiteral("b")),
            record(QStringLiteral("00002"), QStringLiteral("1"), 2, QStringLiteral("y"), QStringLiteral("a")),
            record(QStringLiteral("00003"), QStringLiteral("1"), 3, QStringLiteral("z"), QStringLiteral("c")),
        });
        // Only user text 2 is shown: it is column 3.
        b.setColumns({ListField::Serial, ListField::State, ListField::Time, ListField::User2});
        // Set before adding, so each new entry is placed in sorted order.
        b.setSortColumn(3, true);
        for (const char *s : {"C000001", "C000002", "C000003"})
            b.add(QString::fromLatin1(s), true, records);
        QCOMPARE(serials(b), (QStringList{QStringLiteral("C000002"), QStringLiteral("C000001"), QStringLiteral("C000003")}));
        b.setCurrent(0);
        // The current entry, C000002, moves with the sort from row 0 to row 1.
        b.sort(0, false);
        QCOMPARE(serials(b), (QStringList{QStringLiteral("C000003"), QStringLiteral("C000002"), QStringLiteral("C000001")}));
        QCOMPARE(b.current(), 1);
        // A column that shows no field sorts nothing, but stores.
        b.sort(7, true);
        QCOMPARE(serials(b).first(), QStringLiteral("C000003"));
        QVERIFY(settle(b));
        QCOMPARE(contents(m_path).left(8), QByteArray("C000003#"));
    }

    // One row per field index 0 to 7 in each direction.
    void sortMatchesBubbleSort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        for (int c = 0; c < 8; ++c) {
            QTest::addRow("column %d up", c) << c << true;
            QTest::addRow("column %d down", c) << c << false;
        }
    }

    void sortMatchesBubbleSort()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        // Seeded from the row, so every row replays the same lists.
        QRandomGenerator g(quint32(column * 2 + ascending + 100));
        // Mixed case and a different first letter exercise the text comparison.
        const QStringList serialSet{QStringLiteral("C000001"), QStringLiteral("C000002"), QStringLiteral("B000001"),
                                    QStringLiteral("c000001")};
        for (int round = 0; round < 20; ++round) {
            QList<BatteryEntry> list;
            const int n = int(g.bounded(50));
            for (int i = 0; i < n; ++i) {
                BatteryEntry e;
                e.serial = pick(g, serialSet);
                // States -1 to 1, three hours and three user ids leave many ties. The result must
                // then match a bubble sort, which keeps equal entries in order.
                e.state = int(g.bounded(3)) - 1;
                e.time = EventListFile::wallTime(QDate(2024, 1, 1), QTime(int(g.bounded(3)), 0));
                e.user = {int(g.bounded(3)), pick(g, sampleTexts()), pick(g, sampleTexts()), pick(g, sampleTexts()),
                          pick(g, sampleTexts())};
                list.append(e);
            }
            // No setColumns is called on b, so column c is expected to sort by the c-th field in
            // the order of this switch.
            const std::function<int(const BatteryEntry &, const BatteryEntry &)> compare =
                [column](const BatteryEntry &a, const BatteryEntry &b) {
                    switch (column) {
                    case 0:
                        return compareText(a.serial, b.serial);
                    case 1:
                        return compareValues(a.state, b.state);
                    case 2:
                        return compareValues(a.time, b.time);
                    case 3:
                        return compareValues(a.user.userId, b.user.userId);
                    case 4:
                        return compareText(a.user.user1, b.user.user1);
                    case 5:
                        return compareText(a.user.user2, b.user.user2);
                    case 6:
                        return compareText(a.user.user3, b.user.user3);
                    default:
                        return compareText(a.user.user4, b.user.user4);
                    }
                };
            QList<BatteryEntry> expected = list;
            // -1 when the list is empty.
            const int current = n == 0 ? -1 : int(g.bounded(n));
            // Returns where the current entry ends after the reference sort.
            const int expectedCurrent = bubbleSort(expected, compare, ascending, current);
            QByteArray bytes;
            // Written with appendLine and loaded back. The first comparison checks that every
            // field survives the file.
            for (const BatteryEntry &e : list)
                BatteryList::appendLine(bytes, e);
            put(m_path, bytes);
            BatteryList b(m_path);
            b.load();
            QCOMPARE(b.entries(), list);
            b.setCurrent(current);
            b.sort(column, ascending);
            QCOMPARE(b.entries(), expected);
            QCOMPARE(b.current(), expectedCurrent);
        }
    }
};

QTEST_GUILESS_MAIN(TestBatteryList)
#include "tst_batterylist.moc"
