// The files of the history and the battery list, through the lists: stores
// that run beside the caller with the newest content winning, a failure told
// once until a store succeeds again, texts kept on one line, the unread part
// of a file never destroyed, and no waiting on what is not a file.
#include "model/safefilewriter.h"
#include "online/batterylist.h"
#include "online/eventlistfile.h"
#include "online/history.h"
#include "online/linefields.h"
#include "tst_eventlists.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace EventListsTest;

namespace {

// A history (of length 2) or a battery list behind one face. Every report has
// a low battery, so that both lists take it.
class AnyList
{
public:
    AnyList(bool history, const QString &path)
    {
        if (history) {
            m_history = std::make_unique<History>(path);
            m_history->setCapacity(2);
        } else {
            m_battery = std::make_unique<BatteryList>(path);
        }
    }

    void add(const QString &serial, const RecordList &records = {})
    {
        if (m_history)
            m_history->add(serial, QStringLiteral("8"), true, records);
        else
            m_battery->add(serial, true, records);
    }
    std::optional<EventListFile::Stop> load() { return m_history ? m_history->load() : m_battery->load(); }
    ListStore &store() { return m_history ? m_history->store() : m_battery->store(); }
    qsizetype size() const { return m_history ? m_history->entries().size() : m_battery->entries().size(); }
    QStringList user1() const
    {
        QStringList texts;
        if (m_history) {
            for (const HistoryEntry &e : m_history->entries())
                texts << e.user.user1;
        } else {
            for (const BatteryEntry &e : m_battery->entries())
                texts << e.user.user1;
        }
        return texts;
    }
    // What the file must hold for the list in memory.
    QByteArray encoded() const
    {
        return m_history ? EventListFile::encodeEntries(m_history->entries(), History::appendLine)
                         : EventListFile::encodeEntries(m_battery->entries(), BatteryList::appendLine);
    }

private:
    std::unique_ptr<History> m_history;
    std::unique_ptr<BatteryList> m_battery;
};

QString detailOf(const QSignalSpy &spy, int i)
{
    const UserMessage m = spy.at(i).at(0).value<UserMessage>();
    return m.entry >= 0 ? m.detail : m.literal;
}

} // namespace

class TestListStore final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The store thread waits on these while a test holds it.
    QSemaphore m_entered;
    QSemaphore m_held;

    QString path(bool history) const
    {
        return m_dir.filePath(history ? QStringLiteral("History.dat") : QStringLiteral("LowBatt.dat"));
    }

    static void addKinds()
    {
        QTest::addColumn<bool>("history");
        QTest::newRow("history") << true;
        QTest::newRow("battery list") << false;
    }

private Q_SLOTS:
    void init()
    {
        m_entered.tryAcquire(m_entered.available());
        m_held.tryAcquire(m_held.available());
        for (const QFileInfo &f : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            ::chmod(QFile::encodeName(f.filePath()).constData(), 0755);
            if (f.isDir())
                QDir(f.filePath()).removeRecursively();
            else
                QFile::remove(f.filePath());
        }
    }
    void cleanup()
    {
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        ListStore::setWriteGate({});
        m_held.release(100);
    }

    void storesBesideTheCaller_data() { addKinds(); }

    // A store held on its way to the disk holds nobody else; of the contents
    // handed over meanwhile only the newest is written after it.
    void storesBesideTheCaller()
    {
        QFETCH(bool, history);
        ListStore::setWriteGate([this] {
            m_entered.release();
            m_held.acquire();
        });
        AnyList list(history, path(history));
        list.add(QStringLiteral("C000001"));
        QVERIFY(m_entered.tryAcquire(1, 5000));
        list.add(QStringLiteral("C000002"));
        list.add(QStringLiteral("C000003"));
        QCOMPARE(list.size(), history ? 2 : 3);
        QVERIFY(list.store().busy());
        QVERIFY(!QFile::exists(path(history)));
        m_held.release(2);
        QVERIFY(settle(list));
        QCOMPARE(contents(path(history)), list.encoded());
        QCOMPARE(m_entered.available(), 1);
    }

    void failureToldOnce_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<SafeFileWriter::Fault>("fault"); // None: a read-only file
        QTest::addColumn<QString>("reason");
        QTest::newRow("history, read-only file") << true << SafeFileWriter::Fault::None << QStringLiteral("is read-only");
        QTest::newRow("battery list, read-only file")
            << false << SafeFileWriter::Fault::None << QStringLiteral("is read-only");
        QTest::newRow("history, sync fails") << true << SafeFileWriter::Fault::Sync << QStringLiteral("error");
    }

    // The list stays, the old file stays whole, the next change tries again.
    void failureToldOnce()
    {
        QFETCH(bool, history);
        QFETCH(SafeFileWriter::Fault, fault);
        QFETCH(QString, reason);
        const QString file = path(history);
        put(file, {});
        const auto failing = [&](bool on) {
            if (fault == SafeFileWriter::Fault::None)
                QVERIFY(QFile::setPermissions(file, on ? QFileDevice::ReadOwner
                                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            else
                SafeFileWriter::setInjectedFault(on ? fault : SafeFileWriter::Fault::None);
        };
        AnyList list(history, file);
        QSignalSpy told(&list.store(), &ListStore::problem);
        failing(true);
        for (const char *serial : {"C000001", "C000002", "C000003"}) {
            list.add(QString::fromLatin1(serial));
            QVERIFY(!settle(list));
        }
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).value<UserMessage>().entry, 80);
        QVERIFY2(detailOf(told, 0).contains(file) && detailOf(told, 0).contains(reason, Qt::CaseInsensitive),
                 qPrintable(detailOf(told, 0)));
        QCOMPARE(list.size(), history ? 2 : 3);
        QCOMPARE(contents(file), QByteArray());

        failing(false);
        list.add(QStringLiteral("C000004"));
        QVERIFY(settle(list));
        QCOMPARE(contents(file), list.encoded());
        failing(true);
        list.add(QStringLiteral("C000005"));
        QVERIFY(!settle(list));
        QCOMPARE(told.size(), 2);
        failing(false);
    }

    void textsStayOnOneLine_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("lineBreak");
        for (const bool history : {true, false}) {
            const char *list = history ? "history" : "battery list";
            QTest::addRow("%s, CR LF", list) << history << QStringLiteral("\r\n");
            QTest::addRow("%s, LF", list) << history << QStringLiteral("\n");
            QTest::addRow("%s, CR", list) << history << QStringLiteral("\r");
        }
    }

    // A text with a line break (a comment decoded from the receiver) is one
    // line in the file: every entry stays one line and a reload gives the list.
    void textsStayOnOneLine()
    {
        QFETCH(bool, history);
        QFETCH(QString, lineBreak);
        QList<UserRecord> list;
        for (const char *code : {"1A2B3", "1A2B4", "1A2B5"})
            list << record(QString::fromLatin1(code), QStringLiteral("8"), 1,
                           QStringLiteral("Gate") + lineBreak + QStringLiteral("north"), lineBreak);
        const RecordList records = EventListsTest::records(list);
        const QString file = path(history);
        AnyList lists(history, file);
        // The history is full at the third event: its oldest line goes.
        for (const char *serial : {"C41A2B3", "C41A2B4", "C41A2B5"})
            lists.add(QString::fromLatin1(serial), records);
        QVERIFY(settle(lists));
        QCOMPARE(contents(file).count('\n'), lists.size());
        QCOMPARE(contents(file), lists.encoded());
        for (const QString &text : lists.user1())
            QCOMPARE(text, QStringLiteral("Gate north"));
        AnyList reloaded(history, file);
        QVERIFY(!reloaded.load());
        QCOMPARE(reloaded.encoded(), lists.encoded());
    }

    void unreadRestIsKept_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        // Empty lines count as lines, as an editor shows them.
        QTest::newRow("history, impossible date")
            << true
            << QByteArray("C000001#1#01.02.2024 10:11:12#0#0#####\r\n\r\nC000002#1#31.02.2024 10:00:00#0#0#####\r\n"
                          "C000003#1#01.02.2024 10:11:12#0#0#####\r\n")
            << 3;
        QTest::newRow("battery list, impossible hour")
            << false
            << QByteArray("C000001#0#02.03.2024#0#####\r\nC000002#0#2.3.2024 25:00#0#####\r\nC000003#0#02.03.2024#0#####\r\n")
            << 2;
    }

    // A load that stops at a bad line says where; the file as it was is kept
    // beside it before the list first replaces it, once.
    void unreadRestIsKept()
    {
        QFETCH(bool, history);
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        const QString target = path(history);
        put(target, file);
        AnyList list(history, target);
        QSignalSpy told(&list.store(), &ListStore::problem);
        const std::optional<EventListFile::Stop> stop = list.load();
        QVERIFY(stop);
        QCOMPARE(stop->line, line);
        QCOMPARE(list.size(), 1);
        const QString kept = list.store().keepName();
        QVERIFY2(QFileInfo(kept).fileName().startsWith(QFileInfo(target).fileName() + QStringLiteral(".unread-")),
                 qPrintable(kept));
        QCOMPARE(told.size(), 1);
        const QString text = detailOf(told, 0);
        QVERIFY2(text.contains(target) && text.contains(QStringLiteral("line %1").arg(line))
                     && text.contains(QFileInfo(kept).fileName()),
                 qPrintable(text));
        // Read again before anything is stored (the history page shown): told once.
        list.load();
        QCOMPARE(told.size(), 1);

        list.add(QStringLiteral("C000009"));
        QVERIFY(settle(list));
        QCOMPARE(contents(kept), file);
        QCOMPARE(contents(target), list.encoded());
        list.add(QStringLiteral("C000008"));
        QVERIFY(settle(list));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.unread-*")}).size(), 1);
        QVERIFY(!list.load());
        QCOMPARE(told.size(), 1);
    }

    // The time a store writes, from the calendar's edges to the milliseconds it
    // leaves out, and that it reads back as the same time, as written.
    void timesAsWritten_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const auto utc = [](int y, int m, int d, int h, int min, int s, int ms = 0) {
            return EventListFile::wallTime(QDate(y, m, d), QTime(h, min, s, ms));
        };
        QTest::newRow("zero time") << EventListFile::zeroTime() << QStringLiteral("30.12.1899");
        QTest::newRow("1970") << utc(1970, 1, 1, 0, 0, 0) << QStringLiteral("01.01.1970");
        QTest::newRow("second before 1970") << utc(1969, 12, 31, 23, 59, 59) << QStringLiteral("31.12.1969 23:59:59");
        QTest::newRow("leap day") << utc(2000, 2, 29, 12, 34, 56) << QStringLiteral("29.02.2000 12:34:56");
        QTest::newRow("1900 has no leap day") << utc(1900, 3, 1, 0, 0, 1) << QStringLiteral("01.03.1900 00:00:01");
        QTest::newRow("year 1") << utc(1, 1, 1, 1, 2, 3) << QStringLiteral("01.01.0001 01:02:03");
        QTest::newRow("last second") << utc(9999, 12, 31, 23, 59, 59) << QStringLiteral("31.12.9999 23:59:59");
        QTest::newRow("milliseconds left out") << utc(2024, 5, 6, 7, 8, 9, 999) << QStringLiteral("06.05.2024 07:08:09");
        QTest::newRow("local time") << QDateTime(QDate(2024, 7, 1), QTime(10, 0, 30)) << QStringLiteral("01.07.2024 10:00:30");
    }

    void timesAsWritten()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(EventListFile::formatTime(time), text);
        bool asWritten = true;
        const std::optional<QDateTime> read = EventListFile::parseTime(text, &asWritten);
        QVERIFY(read);
        QCOMPARE(EventListFile::formatTime(*read), text);
        QVERIFY(asWritten);
        // A line of a file reads it the same way.
        const QByteArray line = "C000001#1#" + text.toLatin1() + '#';
        QDateTime fromLine;
        bool lineAsWritten = true;
        QVERIFY(EventListFile::takeTime(LineFields(line, 3), fromLine, &lineAsWritten));
        QCOMPARE(fromLine, *read);
        QCOMPARE(fromLine.timeSpec(), read->timeSpec());
        QVERIFY(lineAsWritten);
    }

    // Times a store would not write, or no time at all: a line's time field reads
    // them as the text alone does, and tells which are not as written.
    void timesOfLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short day and month") << QStringLiteral("1.2.2024 3:04:05");
        QTest::newRow("midnight written out") << QStringLiteral("01.02.2024 00:00:00");
        QTest::newRow("no seconds") << QStringLiteral("01.02.2024 10:00");
        QTest::newRow("no leap day in 2023") << QStringLiteral("29.02.2023 10:00:00");
        QTest::newRow("31 April") << QStringLiteral("31.04.2024");
        QTest::newRow("year 0") << QStringLiteral("01.02.0000 10:00:00");
        QTest::newRow("hour 24") << QStringLiteral("01.02.2024 24:00:00");
        QTest::newRow("minute 60") << QStringLiteral("01.02.2024 10:60:00");
        QTest::newRow("second 60") << QStringLiteral("01.02.2024 10:00:60");
        QTest::newRow("month 13") << QStringLiteral("01.13.2024");
        QTest::newRow("dashes") << QStringLiteral("01-02-2024");
        QTest::newRow("letter in the year") << QStringLiteral("01.02.2O24 10:00:00");
        QTest::newRow("T between") << QStringLiteral("01.02.2024T10:00:00");
    }

    void timesOfLines()
    {
        QFETCH(QString, text);
        bool asWritten = true;
        const std::optional<QDateTime> read = EventListFile::parseTime(text, &asWritten);
        const QByteArray line = "C000001#1#" + text.toLatin1() + '#';
        QDateTime fromLine;
        bool lineAsWritten = true;
        QCOMPARE(EventListFile::takeTime(LineFields(line, 3), fromLine, &lineAsWritten), read.has_value());
        if (read) {
            QCOMPARE(fromLine, *read);
            QCOMPARE(lineAsWritten, asWritten);
        }
    }

    // A number field of a line reads as its text does, and is as written only
    // when a store would write it so.
    void numbersOfLines_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("asWritten");
        QTest::newRow("zero") << QByteArray("0") << 0 << true;
        QTest::newRow("nine digits") << QByteArray("123456789") << 123456789 << true;
        QTest::newRow("ten digits") << QByteArray("1234567890") << 1234567890 << true;
        QTest::newRow("leading zeros") << QByteArray("007") << 7 << false;
        QTest::newRow("negative") << QByteArray("-5") << -5 << true;
        QTest::newRow("plus sign") << QByteArray("+5") << 5 << false;
        QTest::newRow("too large") << QByteArray("99999999999") << 0 << false;
        QTest::newRow("letters") << QByteArray("12a") << 0 << false;
        QTest::newRow("empty") << QByteArray() << 0 << false;
    }

    void numbersOfLines()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, value);
        QFETCH(bool, asWritten);
        bool written = true;
        QCOMPARE(EventListFile::numberOr0(QByteArrayView(field), &written), value);
        QCOMPARE(written, asWritten);
        bool textWritten = true;
        QCOMPARE(EventListFile::numberOr0(QString::fromLatin1(field), &textWritten), value);
        QCOMPARE(textWritten, asWritten);
    }

    void filesThatCannotBeRead_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("what");
        QTest::newRow("history, FIFO") << true << QStringLiteral("fifo");
        QTest::newRow("battery list, FIFO") << false << QStringLiteral("fifo");
        QTest::newRow("history, folder") << true << QStringLiteral("folder");
        QTest::newRow("battery list, missing") << false << QString();
    }

    // Refused at once, naming the file and why, and never replaced; a missing
    // file is an empty list that the first store makes.
    void filesThatCannotBeRead()
    {
        QFETCH(bool, history);
        QFETCH(QString, what);
        const QString file = path(history);
        if (what == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        else if (what == QStringLiteral("folder"))
            QVERIFY(QDir().mkdir(file));
        AnyList list(history, file);
        QSignalSpy told(&list.store(), &ListStore::problem);
        const std::optional<EventListFile::Stop> stop = list.load();
        QCOMPARE(list.size(), 0);
        list.add(QStringLiteral("C000001"));
        if (what.isEmpty()) {
            QVERIFY(!stop);
            QVERIFY(settle(list));
            QVERIFY(told.isEmpty());
            QCOMPARE(contents(file), list.encoded());
            return;
        }
        QVERIFY(stop);
        QCOMPARE(stop->why, EventListFile::Stop::Why::CannotRead);
        QVERIFY(!settle(list));
        QCOMPARE(told.size(), 2); // the load, then the store
        for (int i = 0; i < 2; ++i)
            QVERIFY2(detailOf(told, i).contains(file + QStringLiteral(" is not a regular file")),
                     qPrintable(detailOf(told, i)));
        QVERIFY(!QFileInfo(file).isFile());
    }

    // The fields of a line, whatever its length and wherever its marks fall
    // against the blocks it is read in: as many as asked, the text before each
    // "#", nothing from after the last one.
    void fieldsOfLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("maxFields");
        QTest::newRow("empty") << QByteArray() << 9;
        QTest::newRow("no mark") << QByteArray("C41A2B3 and more text than sixteen") << 9;
        QTest::newRow("as a store writes it") << QByteArray("C41A2B3#8#01.03.2024 08:00:00#0#7#Jan#Gate#Flat 3##") << 9;
        QTest::newRow("text after the last mark") << QByteArray("A#B#C#rest") << 9;
        QTest::newRow("more fields than asked") << QByteArray("A#B#C#D#") << 3;
        QTest::newRow("no fields asked") << QByteArray("A#B#") << 0;
        QTest::newRow("marks only") << QByteArray(40, '#') << 9;
        for (const int at : {14, 15, 16, 17, 31, 32, 33}) {
            QByteArray line(at, 'x');
            line += "#y#";
            QTest::addRow("mark at byte %d", at) << line << 9;
            QTest::addRow("line ends at byte %d", at + 1) << QByteArray(at, 'x') + '#' << 1;
        }
    }

    void fieldsOfLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, maxFields);
        QList<QByteArray> want = line.split('#');
        const QByteArray after = want.takeLast();
        const bool complete = want.size() == maxFields && after.isEmpty();
        if (want.size() > maxFields)
            want.resize(maxFields);
        // Read from within a longer buffer, as the lines of a file are.
        const QByteArray buffer = "zz" + line + "#tail#";
        const LineFields fields(QByteArrayView(buffer).sliced(2, line.size()), maxFields);
        QCOMPARE(fields.size(), want.size());
        for (int n = 1; n <= fields.size(); ++n)
            QCOMPARE(fields.at(n).toByteArray(), want.at(n - 1));
        QCOMPARE(fields.complete(), complete);
    }
};

QTEST_GUILESS_MAIN(TestListStore)
#include "tst_liststore.moc"
