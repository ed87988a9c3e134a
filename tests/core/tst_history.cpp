// The history: adds within the length, user fields, the file and its bad
// forms, a failed store, trim, clear and the sort that matches a bubble sort.
// (What both lists' files share is in tst_liststore.)
#include "model/safefilewriter.h"
#include "online/eventlistfile.h"
#include "online/history.h"
#include "tst_eventlists.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace EventListsTest;

namespace {

// Builds a QStringList from Latin-1 literals so a data row can list its expected serials briefly;
// an "" item stands for an entry that loads with an empty serial.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromLatin1(s);
    return out;
}

} // namespace

// Every test shares one temporary folder and one file path, so init has to clear the file and the
// clock offset before each test.
class TestHistory final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    // Seconds past the base time for the next add; tick advances it and init resets it, so the
    // first add of every test is at offset 0.
    int m_seconds = 0;

    // Each add one second after the last.
    void tick(History &h)
    {
        // The offset is post-incremented, so the n-th add gets n-1 seconds: in
        // keepsTheNewestWithinTheLength the fifth add shows 08:00:04 and the third shows 08:00:02.
        h.setClock([this] { return QDateTime(QDate(2024, 3, 1), QTime(8, 0)).addSecs(m_seconds++); });
    }

private Q_SLOTS:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("History.dat"));
        // The folder outlives each test, so without this a test could load the history an earlier
        // test stored.
        QFile::remove(m_path);
        m_seconds = 0;
    }
    // Resetting here means a test that injects a rename fault and then fails cannot leave every
    // later store failing.
    void cleanup() { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); }

    void keepsTheNewestWithinTheLength()
    {
        History h(m_path);
        tick(h);
        h.setCapacity(3);
        for (int i = 1; i <= 5; ++i)
            h.add(QStringLiteral("C00000%1").arg(i), QStringLiteral("1"), false, {});
        // The length is held at each add, before anything is stored: five adds into capacity 3
        // keep only the newest three, newest first.
        QCOMPARE(h.entries().size(), 3);
        QVERIFY(settle(h));
        QCOMPARE(h.entries().at(0).serial, QStringLiteral("C000005"));
        QCOMPARE(h.entries().at(2).serial, QStringLiteral("C000003"));
        // Each line has nine fields, each ending in "#": serial, button, time, battery flag, user
        // ID and four user texts, which are empty here.
        QCOMPARE(contents(m_path),
                 QByteArray("C000005#1#01.03.2024 08:00:04#0#0#####\r\n"
                            "C000004#1#01.03.2024 08:00:03#0#0#####\r\n"
                            "C000003#1#01.03.2024 08:00:02#0#0#####\r\n"));
    }

    void userFieldsAtAddAndRefill()
    {
        // The record serials are the last five characters of the serials added below, and three
        // records share one serial so several can feed one entry.
        const RecordList records = EventListsTest::records({
            record(QStringLiteral("1A2B3"), QStringLiteral("8"), 0, QStringLiteral("X")),
            record(QStringLiteral("1A2B3"), QStringLiteral("C"), 7, QStringLiteral("Y"), QStringLiteral("Gate")),
            record(QStringLiteral("1A2B3"), QStringLiteral("1"), 9, QStringLiteral("Z")),
            record(QStringLiteral("0F1E2"), QStringLiteral("6"), 4, QStringLiteral("Door")),
        });
        History h(m_path);
        tick(h);
        // Button 8 shares a button with 8 and C, not with 1: the first non-empty value wins per field.
        h.add(QStringLiteral("C41A2B3"), QStringLiteral("8"), true, records);
        // User ID 7 comes from the C record because the 8 record's 0 is passed over as empty; "X"
        // from the 8 record wins over "Y"; "Gate" exists only in the C record; the 1 record adds
        // nothing.
        const UserFields want{7, QStringLiteral("X"), QStringLiteral("Gate"), {}, {}};
        QCOMPARE(h.entries().at(0).user, want);
        QVERIFY(h.entries().at(0).lowBattery);

        // An input module is stored with its state text; its digit finds the record at add time only.
        h.add(QStringLiteral("A10F1E2"), QStringLiteral("6"), false, records);
        QCOMPARE(h.entries().at(0).button, QStringLiteral("A=1,B=0"));
        QCOMPARE(h.entries().at(0).user.user1, QStringLiteral("Door"));
        // Refilling with the same records clears the input-module entry, whose stored state text
        // no longer finds its record, while the older entry gets the same fields it had at add
        // time.
        h.refillUsers(records);
        QCOMPARE(h.entries().at(0).user, UserFields{});
        QCOMPARE(h.entries().at(1).user, want);
    }

    void sortedThenAdded()
    {
        History h(m_path);
        tick(h);
        h.setCapacity(3);
        for (const char *s : {"C000002", "C000003", "C000001"})
            h.add(QString::fromLatin1(s), QStringLiteral("1"), false, {});
        // Adds go to the front, so after the three adds the order is C000001, C000003, C000002,
        // and index 0 is C000001.
        h.setCurrent(0); // C000001
        h.sort(ListField::Serial, false);
        QCOMPARE(h.entries().at(0).serial, QStringLiteral("C000003"));
        // The current index moves with its entry: a descending sort puts C000001 last, at index 2.
        QCOMPARE(h.current(), 2);
        // The new event goes to the front; the last in the sorted order is dropped.
        h.add(QStringLiteral("C000009"), QStringLiteral("1"), false, {});
        QStringList serials;
        for (const HistoryEntry &e : h.entries())
            serials << e.serial;
        QCOMPARE(serials, QStringList({QStringLiteral("C000009"), QStringLiteral("C000003"), QStringLiteral("C000002")}));
        QCOMPARE(h.current(), -1); // the current entry was the one dropped
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("serials");

        const QByteArray good = "C000001#1#01.02.2024 10:11:12#0#0#####\r\n";
        // A null array means load() writes no file at all, which tests the missing-file case
        // rather than an empty file.
        QTest::newRow("missing file") << QByteArray() << QStringList();
        // Bare LF line ends are accepted and blank lines, with or without CR, are skipped; the
        // short "C000002#" line still gives an entry.
        QTest::newRow("LF only and empty lines")
            << QByteArray("\nC000001#1#01.02.2024#0#0#\n\r\nC000002#\n") << names({"C000001", "C000002"});
        // Text with no "#" still gives one entry, with an empty serial.
        QTest::newRow("line without #") << QByteArray("just text\r\n") << names({""});
        // An impossible date ends the load at that line, so the good line after it is never read.
        QTest::newRow("bad time ends the load")
            << good + "C000002#1#31.02.2024 10:00:00#0#0#\r\n" + good << names({"C000001"});
        QTest::newRow("empty time field ends the load") << good + "C000002#1##\r\n" + good << names({"C000001"});
        // Unlike an empty time field, a line that ends after the button's "#" loads with a zero
        // time and the load goes on.
        QTest::newRow("no time field is zero time") << good + "C000002#1#\r\n" + good
                                                    << names({"C000001", "C000002", "C000001"});
        QTest::newRow("# in a text shifts the fields")
            << QByteArray("C000001#1#01.02.2024#0#0#a#b#c##d#extra#\r\n") << names({"C000001"});
        QTest::newRow("time with a letter") << good + "C000002#1#01.02.2024 1O:00#\r\n" << names({"C000001"});
        // A two-digit year is not accepted and ends the load at the only line, giving an empty
        // list.
        QTest::newRow("two-digit year") << QByteArray("C000002#1#01.02.24#\r\n") << QStringList();
        QTest::newRow("truncated last line") << good + "C0000" << names({"C000001", ""});
        // A line cut inside its time field still loads with its serial, unlike the rows whose time
        // is complete but invalid.
        QTest::newRow("truncated in the time") << good + "C000002#1#01.02.20" << names({"C000001", "C000002"});
        QByteArray binary;
        for (int i = 0; i < 256; ++i) {
            // LF, CR and "#" are left out so the whole run stays inside the first field of a
            // single line and the good line after it still loads.
            if (i != '\n' && i != '\r' && i != '#')
                binary.append(char(i));
        }
        QTest::newRow("binary") << good + binary + "#\r\n" + good << names({"C000001", "", "C000001"});
        // A thousand zero bytes with no line end load as one entry whose serial is empty.
        QTest::newRow("zero bytes") << QByteArray(1000, '\0') << names({""});
    }

    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, serials);
        if (!file.isNull())
            put(m_path, file);
        History h(m_path);
        QSignalSpy changed(&h, &History::changed);
        h.load();
        // A load emits exactly one changed signal, even when the file is missing or the load stops
        // early.
        QCOMPARE(changed.size(), 1);
        QStringList got;
        for (const HistoryEntry &e : h.entries())
            got << e.serial.left(7);
        // The binary row's serial is whatever the bytes before the first "#" decode to.
        if (QByteArray(QTest::currentDataTag()) == "binary")
            got[1] = QString();
        QCOMPARE(got, serials);
    }

    void loadsEveryField()
    {
        put(m_path, "1234567#1#01.02.2024 10:11:12#1#5#a#b#c#d#\r\n"
                    "C000002#A=0,B=1#3.4.2023#0#x#\xd8" "ada##\r\n");
        History h(m_path);
        h.load();
        QCOMPARE(h.entries().size(), 2);
        const HistoryEntry &e = h.entries().at(0);
        QCOMPARE(e.serial, QStringLiteral("1234567"));
        // The first line is in the form the writer uses, so every field is checked against its
        // exact value.
        QCOMPARE(e.button, QStringLiteral("1"));
        QCOMPARE(e.time, EventListFile::wallTime(QDate(2024, 2, 1), QTime(10, 11, 12)));
        QVERIFY(e.lowBattery);
        QCOMPARE(e.user, (UserFields{5, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        const HistoryEntry &f = h.entries().at(1);
        // A date-only field with one-digit day and month loads as midnight.
        QCOMPARE(f.time, EventListFile::wallTime(QDate(2023, 4, 3), QTime(0, 0)));
        // A user ID that is not a number loads as 0.
        QCOMPARE(f.user.userId, 0);
        QCOMPARE(f.user.user1, QStringLiteral("Řada"));
        QVERIFY(!f.lowBattery);

        // What is loaded is stored again as it was, midnight without its time.
        h.save();
        QVERIFY(settle(h));
        // The second line comes back with its day and month padded, "x" written as 0, and four
        // user-text fields where the file had two; the first line is written back unchanged.
        QCOMPARE(contents(m_path), QByteArray("1234567#1#01.02.2024 10:11:12#1#5#a#b#c#d#\r\n"
                                              "C000002#A=0,B=1#03.04.2023#0#0#\xd8" "ada####\r\n"));
    }

    // The first add after a load writes the file as a store of the whole list
    // would, whatever form the loaded file had; an add to a full list drops the
    // last line with the last entry.
    void addAfterLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("capacity");
        // Both lines are in the form appendLine writes; with capacity 2 the add must drop b, the
        // last entry.
        const QByteArray a = "C000001#1#01.02.2024 10:11:12#0#5#\xd8" "ada#b#c#d#\r\n";
        const QByteArray b = "C000002#A=0,B=1#03.04.2023#1#0#####\r\n";
        QTest::newRow("as written") << a + b << 10;
        QTest::newRow("as written, full") << a + b << 2;
        QTest::newRow("LF only") << QByteArray(a).replace("\r", "") + b << 10;
        QTest::newRow("empty line") << a + "\r\n" + b << 10;
        // chopped(2) removes the final CR LF, so the last line has no line end.
        QTest::newRow("no last line end") << a + b.chopped(2) << 10;
        QTest::newRow("no last line end, full") << a + b.chopped(2) << 2;
        QTest::newRow("one-digit day") << a + "C000002#1#3.04.2023#0#0#####\r\n" << 10;
        QTest::newRow("midnight written out") << a + "C000002#1#03.04.2023 00:00:00#0#0#####\r\n" << 10;
        QTest::newRow("one-digit hour") << a + "C000002#1#03.04.2023 1:02:03#0#0#####\r\n" << 10;
        QTest::newRow("no seconds") << a + "C000002#1#03.04.2023 10:02#0#0#####\r\n" << 10;
        QTest::newRow("user ID with a zero in front") << a + "C000002#1#03.04.2023#0#07#####\r\n" << 10;
        QTest::newRow("user ID with a sign") << a + "C000002#1#03.04.2023#0#+7#####\r\n" << 10;
        QTest::newRow("user ID not a number") << a + "C000002#1#03.04.2023#0#x#####\r\n" << 10;
        QTest::newRow("battery flag 2") << a + "C000002#1#03.04.2023#2#0#####\r\n" << 10;
        QTest::newRow("no time field") << a + "C000002#1#\r\n" << 10;
        QTest::newRow("fields missing") << a + "C000002#1#03.04.2023#0#0#\r\n" << 10;
        QTest::newRow("field too many") << a + "C000002#1#03.04.2023#0#0#####x#\r\n" << 10;
        QTest::newRow("text after the last #") << a + "C000002#1#03.04.2023#0#0#####x\r\n" << 10;
        QTest::newRow("CR within a line") << a + "C000002#1#03.04.2023#0#0#a\rb####\r\n" << 10;
        // The load stops at the impossible date, so b after it never enters the list and the file
        // written after the add holds only the new line and a.
        QTest::newRow("bad time stops the load") << a + "C000002#1#31.02.2023#0#0#####\r\n" + b << 10;
    }

    void addAfterLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, capacity);
        put(m_path, file);
        History h(m_path);
        tick(h);
        h.setCapacity(capacity);
        h.load();
        h.add(QStringLiteral("C000009"), QStringLiteral("2"), false, {});
        // The expected bytes are built from the entries in memory, so however the loaded file was
        // formed, after the first store it must equal the list line by line.
        QByteArray whole;
        for (const HistoryEntry &e : h.entries())
            History::appendLine(whole, e);
        QVERIFY(settle(h));
        QCOMPARE(contents(m_path), whole);
        // A sort, then an add: the file is the list again.
        h.sort(ListField::Serial, true);
        h.add(QStringLiteral("C000008"), QStringLiteral("1"), true, {});
        whole.clear();
        for (const HistoryEntry &e : h.entries())
            History::appendLine(whole, e);
        QVERIFY(settle(h));
        QCOMPARE(contents(m_path), whole);
    }

    // The bytes of a store, pinned: a new line in front of the loaded ones.
    void storedBytesArePinned()
    {
        put(m_path, "C000001#1#01.02.2024 10:11:12#0#5#\xd8" "ada#b#c#d#\r\n"
                    "C000002#A=0,B=1#03.04.2023#1#0#####\r\n");
        History h(m_path);
        tick(h);
        h.load();
        h.add(QStringLiteral("C00000A"), QStringLiteral("4"), true, {});
        QVERIFY(settle(h));
        // The bytes are spelled out rather than built with appendLine, so a change to the line
        // format fails this test as well. The new line has offset 0, flag 1 and user ID 0.
        QCOMPARE(contents(m_path), QByteArray("C00000A#4#01.03.2024 08:00:00#1#0#####\r\n"
                                              "C000001#1#01.02.2024 10:11:12#0#5#\xd8" "ada#b#c#d#\r\n"
                                              "C000002#A=0,B=1#03.04.2023#1#0#####\r\n"));
    }

    void oversizedFileLoadsItsFront()
    {
        // Each line is exactly 100 bytes: 34 for the fields up to the user ID, 60 for the first
        // user text, 4 for the empty fields and 2 for CR LF.
        const QByteArray line = "C000001#1#01.02.2024 10:11:12#0#0#" + QByteArray(60, 'x') + "####\r\n";
        QByteArray big;
        // A thousand lines more than fit in kMaxBytes make sure the file is over the limit.
        const qint64 lines = EventListFile::kMaxBytes / line.size() + 1000;
        big.reserve(lines * line.size());
        for (qint64 i = 0; i < lines; ++i)
            big += line;
        put(m_path, big);
        // The large buffer is freed before the load, and the file already holds the bytes.
        big.clear();
        History h(m_path);
        const std::optional<EventListFile::Stop> stop = h.load();
        QCOMPARE(h.entries().size(), EventListFile::kMaxBytes / line.size());
        // The last entry loaded has its full 60-character text, so the cut falls between lines and
        // never inside one.
        QCOMPARE(h.entries().last().user.user1, QString(60, QLatin1Char('x')));
        // The rest is not lost: the load says where it stopped.
        QVERIFY(stop);
        QCOMPARE(stop->why, EventListFile::Stop::Why::TooLarge);
        // The stop line is counted from 1 and names the first line that was not loaded.
        QCOMPARE(stop->line, h.entries().size() + 1);
    }

    void failedStoreKeepsListAndFile()
    {
        History h(m_path);
        tick(h);
        h.add(QStringLiteral("C000001"), QStringLiteral("1"), false, {});
        QVERIFY(settle(h));
        const QByteArray before = contents(m_path);
        QSignalSpy failed(&h.store(), &ListStore::problem);
        // From here on every store fails at the rename step, so the file keeps the one line stored
        // above.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Rename);
        h.add(QStringLiteral("C000002"), QStringLiteral("1"), false, {});
        QVERIFY(!settle(h));
        QCOMPARE(failed.size(), 1);
        // The problem signal's first argument carries a UserMessage, and its entry value is pinned
        // at 80.
        QCOMPARE(failed.at(0).at(0).value<UserMessage>().entry, 80);
        QCOMPARE(h.entries().size(), 2);
        QCOMPARE(contents(m_path), before);
        // The list in memory is the history: a page shown now keeps it.
        h.reload();
        QCOMPARE(h.entries().size(), 2);
        // Cleared while the file cannot be written: the list is empty, the old file stays.
        h.clear();
        QVERIFY(!settle(h));
        QVERIFY(h.entries().isEmpty());
        QCOMPARE(contents(m_path), before);
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        h.add(QStringLiteral("C000003"), QStringLiteral("1"), false, {});
        QVERIFY(settle(h));
        // A single line end means the store wrote the whole list, just C000003, and did not put a
        // line in front of the old file.
        QCOMPARE(contents(m_path).count('\n'), 1);
    }

    // Showing the page reads the file again only when that can change the
    // list: a list sorted or added to in memory goes back to the file, a file
    // written anew by another program is read, an unchanged one is kept.
    void reloadReadsWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("want");
        const QStringList fileOrder = {QStringLiteral("C000003"), QStringLiteral("C000001"), QStringLiteral("C000002")};
        QTest::newRow("nothing") << QString() << fileOrder;
        QTest::newRow("sorted in memory") << QStringLiteral("sort") << fileOrder;
        QTest::newRow("file written anew, same size")
            << QStringLiteral("rewrite") << QStringList({QStringLiteral("C000009"), QStringLiteral("C000001"), QStringLiteral("C000002")});
        QTest::newRow("file grown in place")
            << QStringLiteral("append") << (fileOrder + QStringList{QStringLiteral("C000004")});
    }

    void reloadReadsWhatChanged()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, want);
        const QByteArray file = "C000003#1#01.03.2024 08:00:02#0#0#####\r\n"
                                "C000001#1#01.03.2024 08:00:01#0#0#####\r\n"
                                "C000002#1#01.03.2024 08:00:00#0#0#####\r\n";
        // The file is written through EventListFile, the same writer the program uses, so only the
        // change made below differs between rows.
        QVERIFY(EventListFile::write(m_path, file));
        History h(m_path);
        h.load();
        // A current entry is set first so that the check for -1 after every reload shows the
        // reload really reset it.
        h.setCurrent(1);
        if (change == QStringLiteral("sort")) {
            h.sort(ListField::Serial, true);
        } else if (change == QStringLiteral("rewrite")) {
            QByteArray other = file;
            other.replace("C000003", "C000009");
            // The same-size rewrite changes only one serial, so the reload must notice new content
            // even though the length is the same.
            QVERIFY(EventListFile::write(m_path, other));
        } else if (change == QStringLiteral("append")) {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.write("C000004#1#01.03.2024 07:59:59#0#0#####\r\n") > 0);
        }
        QSignalSpy changed(&h, &History::changed);
        h.reload();
        // Every row gives exactly one changed signal and resets the current entry, even the row
        // where nothing changed.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(h.current(), -1);
        QStringList serials;
        for (const HistoryEntry &e : h.entries())
            serials << e.serial;
        QCOMPARE(serials, want);
    }

    void trimAndClear()
    {
        History h(m_path);
        tick(h);
        for (int i = 0; i < 100; ++i)
            h.add(QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("1"), false, {});
        h.setCapacity(10);
        // Trim cuts the list to the capacity at once and keeps the newest entries; the file does
        // not change until the next store.
        h.trim();
        QCOMPARE(h.entries().size(), 10);
        QCOMPARE(h.entries().first().serial, QStringLiteral("C000099"));
        QVERIFY(settle(h));
        QCOMPARE(contents(m_path).count('\n'), 100); // the file follows at the next store
        h.add(QStringLiteral("C999999"), QStringLiteral("1"), false, {});
        QVERIFY(settle(h));
        // The add stores the whole trimmed list: 10 kept, plus 1 added, minus 1 dropped.
        QCOMPARE(contents(m_path).count('\n'), 10);

        // A longer list loaded from the file keeps its length until trimmed.
        h.setCapacity(1000);
        // With capacity 1000 all 10 stored lines load.
        h.load();
        h.setCapacity(5);
        h.add(QStringLiteral("C888888"), QStringLiteral("1"), false, {});
        // An add drops a single entry and does not cut to the capacity: 10 loaded plus 1 added
        // minus 1 gives 10, not 5.
        QCOMPARE(h.entries().size(), 10);

        h.clear();
        QVERIFY(h.entries().isEmpty());
        QVERIFY(settle(h));
        // The cleared history is stored as an empty file, not by removing the file.
        QCOMPARE(contents(m_path), QByteArray());
    }

    // Adds write only their own line in front of what was stored; whatever
    // happened before (sorts and trims keep the file until the next store),
    // a store writes the whole list.
    void fileFollowsEveryChange()
    {
        History h(m_path);
        tick(h);
        h.setCapacity(6);
        // A fixed seed makes the 300-step sequence the same on every run.
        QRandomGenerator g(7);
        const RecordList records = EventListsTest::records({record(QStringLiteral("00001"), QStringLiteral("F"), 3, QStringLiteral("x"))});
        for (int step = 0; step < 300; ++step) {
            switch (g.bounded(8)) {
            case 0:
                h.sort(ListField(g.bounded(9)), g.bounded(2) == 1);
                // Sorts and trims write nothing, so the file check is skipped after them; other
                // steps are followed by the check.
                continue;
            case 1:
                h.setCapacity(int(g.bounded(1, 9)));
                h.trim();
                continue;
            case 2:
                h.refillUsers(g.bounded(2) ? records : RecordList{});
                break;
            case 3:
                h.load();
                break;
            default:
                // Serials are drawn from three values and buttons from one hex digit, so the same
                // serials and buttons come up again and again.
                h.add(QStringLiteral("C0000%1").arg(g.bounded(3)), QStringLiteral("%1").arg(g.bounded(16), 0, 16),
                      g.bounded(2) == 1, records);
            }
            QByteArray whole;
            for (const HistoryEntry &e : h.entries())
                History::appendLine(whole, e);
            QVERIFY(settle(h));
            // A load or refill before the first add leaves no file to compare with an empty list.
            if (h.entries().isEmpty() && !QFile::exists(m_path))
                continue;
            QCOMPARE(contents(m_path), whole);
        }
    }

    void capacityBelowOne()
    {
        History h(m_path);
        h.setCapacity(0);
        // Any capacity below one is held at one, so later adds keep a single entry.
        QCOMPARE(h.capacity(), 1);
        h.setCapacity(-5);
        h.add(QStringLiteral("C000001"), QStringLiteral("1"), false, {});
        h.add(QStringLiteral("C000002"), QStringLiteral("1"), false, {});
        QCOMPARE(h.entries().size(), 1);
    }

    void sortMatchesBubbleSort_data()
    {
        QTest::addColumn<ListField>("field");
        QTest::addColumn<bool>("ascending");
        const std::pair<const char *, ListField> fields[] = {
            {"serial", ListField::Serial}, {"button", ListField::Button},   {"time", ListField::Time},
            {"battery", ListField::LowBattery}, {"user id", ListField::UserId}, {"user 1", ListField::User1},
            {"user 4", ListField::User4}};
        // Seven fields, each sorted up and down, give fourteen rows.
        for (const auto &[name, field] : fields) {
            QTest::addRow("%s up", name) << field << true;
            QTest::addRow("%s down", name) << field << false;
        }
    }

    void sortMatchesBubbleSort()
    {
        QFETCH(ListField, field);
        QFETCH(bool, ascending);
        // The seed comes from the field and the direction, so each row gets its own data that
        // stays the same on every run.
        QRandomGenerator g(quint32(field) * 2 + ascending);
        // Small pools, including serials that differ only in letter case, give many equal keys.
        // The order of equal entries and where the current entry ends up must therefore match the
        // reference exactly.
        const QStringList serials{QStringLiteral("C000001"), QStringLiteral("C000002"), QStringLiteral("c000001"),
                                  QStringLiteral("A10F1E2")};
        const QStringList buttons{QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("A=0,B=1")};
        const QDateTime base = EventListFile::wallTime(QDate(2024, 1, 1), QTime(0, 0));
        for (int round = 0; round < 20; ++round) {
            QList<HistoryEntry> list;
            const int n = int(g.bounded(60));
            for (int i = 0; i < n; ++i) {
                HistoryEntry e;
                e.serial = pick(g, serials);
                e.button = pick(g, buttons);
                e.lowBattery = g.bounded(2) == 1;
                // Times fall on whole hours from 0 to 3 past the base, so the time sort also has
                // many ties.
                e.time = base.addSecs(g.bounded(4) * 3600);
                e.user = {int(g.bounded(3)), pick(g, sampleTexts()), {}, {}, pick(g, sampleTexts())};
                list.append(e);
            }
            const std::function<int(const HistoryEntry &, const HistoryEntry &)> compare =
                [field](const HistoryEntry &a, const HistoryEntry &b) {
                    switch (field) {
                    case ListField::Serial:
                        return compareText(a.serial, b.serial);
                    case ListField::Button:
                        return compareText(a.button, b.button);
                    case ListField::Time:
                        return compareValues(a.time, b.time);
                    case ListField::LowBattery:
                        return compareValues(a.lowBattery, b.lowBattery);
                    case ListField::UserId:
                        return compareValues(a.user.userId, b.user.userId);
                    case ListField::User1:
                        return compareText(a.user.user1, b.user.user1);
                    // The default branch serves User4, the only other field these rows sort by.
                    default:
                        return compareText(a.user.user4, b.user.user4);
                    }
                };
            QList<HistoryEntry> expected = list;
            // An empty list has no current entry; otherwise any index can be current.
            const int current = n == 0 ? -1 : int(g.bounded(n));
            const int expectedCurrent = bubbleSort(expected, compare, ascending, current);

            QByteArray bytes;
            for (const HistoryEntry &e : list)
                History::appendLine(bytes, e);
            put(m_path, bytes);
            History h(m_path);
            h.load();
            // The entries first go through the file and a load, so the sort works on what the
            // program itself would load, and the round trip is checked before sorting.
            QCOMPARE(h.entries(), list);
            h.setCurrent(current);
            h.sort(field, ascending);
            QCOMPARE(h.entries(), expected);
            QCOMPARE(h.current(), expectedCurrent);
        }
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
