/*
 * Tests the monitoring model in two layers. MonitorFile writes and parses a text file: a header
 * line, then for each message a #-separated settings line, an Active: line and a Deactive: line of
 * serial#button#n# groups closed by end. Monitor loads, saves and edits a list of such messages,
 * keeping a saved flag and the file name a later save targets. All files go into one temporary
 * directory owned by the test object, and cleanup clears any fault injected into SafeFileWriter
 * after every test function. Loading is checked byte for byte and field by field, including what
 * partly broken files keep, and editing through the add, update, remove and refresh operations.
 */
#include "model/cp1250.h"
#include "model/safefilewriter.h"
#include "monitor/monitor.h"
#include "monitor/monitorfile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The monitoring model: its file, loading faults and the editing operations.
class TestMonitor final : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write and is removed with the test object. Rows of one test reuse
    // the same file names.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Truncates, so a row reusing a name starts from empty.
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Returns "<missing>" when the file cannot be opened, which differs from any content the tests
    // expect.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Every setting is away from its default, with one activating event C012345 on button 1 whose
    // third member is left empty.
    static MonitorMessage sample(int number, const QString &text)
    {
        MonitorMessage m;
        m.number = number;
        m.text = text;
        m.colour = 1;
        m.size = 12;
        m.sound = 4;
        m.blink = true;
        m.window = true;
        m.activating = {{QStringLiteral("C012345"), QStringLiteral("1"), {}}};
        return m;
    }

    // A monitor with n plain messages numbered 1..n.
    static void fill(Monitor &monitor, int n)
    {
        for (int i = 0; i < n; ++i) {
            MonitorMessage m;
            m.text = QStringLiteral("m%1").arg(i + 1);
            monitor.addMessage(m);
        }
    }

private Q_SLOTS:
    // Runs after each test function, so a fault injected in one never reaches the next.
    void cleanup()
    {
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
    }

    void exactBytes()
    {
        MonitorMessage m = sample(1, QStringLiteral("Panika v bytě 3"));
        // Two deactivating groups share one line before end, and an input-state text such as
        // A=1,B=0 is written where a button goes.
        m.deactivating = {{QStringLiteral("A00BEEF"), QStringLiteral("A=1,B=0"), {}},
                          {QStringLiteral("x123456"), QStringLiteral("F"), {}}};
        MonitorMessage empty;
        empty.number = 2;
        const QString file = path(QStringLiteral("bytes.mon"));
        QVERIFY(MonitorFile::write(file, {m, empty}));
        // CR LF line ends, text in Windows-1250 (ě is byte EC), settings as
        // number#text#colour#size#sound#soundFile#picture#blink#bringToFront#window#. A default
        // message writes colour 0, size 8 and sound 0, and its empty lists still get their Active
        // and Deactive lines.
        const QByteArray expected = "Tavrel monitor setup file\r\n"
                                    "1#Panika v byt\xEC 3#1#12#4###1#0#1#\r\n"
                                    "Active:C012345#1#n#end\r\n"
                                    "Deactive:A00BEEF#A=1,B=0#n#x123456#F#n#end\r\n"
                                    "2##0#8#0###0#0#0#\r\n"
                                    "Active:end\r\n"
                                    "Deactive:end\r\n";
        QCOMPARE(contents(file), expected);
    }

    void roundTrip()
    {
        QList<MonitorMessage> written;
        for (int i = 0; i < 3; ++i) {
            MonitorMessage m = sample(i + 1, QStringLiteral("Alarm %1").arg(i));
            m.colour = i * 2;
            m.sound = 6;
            m.soundFile = QStringLiteral("/snd/own %1.wav").arg(i);
            m.picture = QStringLiteral("/pic/p%1.jpg").arg(i);
            m.blink = i == 0;
            m.bringToFront = i == 1;
            m.window = i != 2;
            m.deactivating = {{QStringLiteral("A0%1BEEF").arg(i), QStringLiteral("Ini"), {}}};
            written.append(m);
        }
        // One message with no activating events shows that an empty list survives the round trip.
        written[1].activating.clear();
        const QString file = path(QStringLiteral("round.mon"));
        QVERIFY(MonitorFile::write(file, written));

        Monitor monitor;
        monitor.setFileName(file);
        // The model is marked unsaved first, so the check below shows a successful load setting
        // the flag.
        monitor.setSaved(false);
        const Monitor::Result r = monitor.load();
        QVERIFY(r.ok);
        // A successful load carries a null message, not merely an empty one.
        QVERIFY(r.message.isNull());
        QCOMPARE(monitor.messages(), written);
        QVERIFY(monitor.isSaved());
        QVERIFY(monitor.hasContent());
        QCOMPARE(monitor.fileName(), file);
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("texts"); // messages kept
        // Loaded means read to the end. Stopped means reading broke off but the messages begun
        // before the break are kept. WrongHeader keeps nothing.
        QTest::addColumn<QString>("firstButtons"); // activating buttons of the first message, joined
        using O = MonitorFile::ReadResult::Outcome;
        const QByteArray head = "Tavrel monitor setup file\r\n";
        const QByteArray one = "1#One#1#12#4###1#0#1#\r\nActive:C012345#1#n#end\r\nDeactive:end\r\n";
        // The header must match exactly; one blank before the CR LF refuses the file.
        QTest::newRow("wrong first line") << QByteArray("Tavrel monitor setup file \r\n") + one << int(O::WrongHeader)
                                          << QStringList{} << QString();
        QTest::newRow("empty file") << QByteArray() << int(O::WrongHeader) << QStringList{} << QString();
        QTest::newRow("binary") << QByteArray("\x00\xFF\x89PNG\r\n\x1A\n", 10) << int(O::WrongHeader)
                                << QStringList{} << QString();
        QTest::newRow("header only") << head << int(O::Loaded) << QStringList{} << QString();
        QTest::newRow("LF only") << QByteArray(head + one).replace("\r\n", "\n") << int(O::Loaded)
                                 << QStringList{QStringLiteral("One")} << QStringLiteral("1");
        // Blank lines between complete messages are skipped.
        QTest::newRow("empty lines between messages") << head + "\r\n" + one + "\r\n\r\n" + one << int(O::Loaded)
                                                      << QStringList{QStringLiteral("One"), QStringLiteral("One")}
                                                      << QStringLiteral("1");
        // A blank line inside a message, before its Active line, is not skipped. Reading stops
        // there, yet Two, whose settings were read, is kept.
        QTest::newRow("empty line before Active") << head + one + "2#Two#0#8#0###0#0#0#\r\n\r\nActive:end\r\nDeactive:end\r\n"
                                                  << int(O::Stopped)
                                                  << QStringList{QStringLiteral("One"), QStringLiteral("Two")}
                                                  << QStringLiteral("1");
        // A missing Deactive line stops the read at the next line, and Two is still kept.
        QTest::newRow("missing Deactive") << head + one + "2#Two#0#8#0###0#0#0#\r\nActive:end\r\n3#x#\r\n"
                                          << int(O::Stopped)
                                          << QStringList{QStringLiteral("One"), QStringLiteral("Two")}
                                          << QStringLiteral("1");
        // A settings line cut after the text still keeps the message, with no events.
        QTest::newRow("truncated after settings") << head + "1#Cut#" << int(O::Stopped)
                                                  << QStringList{QStringLiteral("Cut")} << QString();
        // Groups are read until one whose third field is not n. The groups before it stay and the
        // file still counts as Loaded, so only button 1 remains.
        QTest::newRow("event line without n") << head + "1#T#0#8#0###0#0#0#\r\nActive:C012345#1#x#C000001#2#n#end\r\nDeactive:end\r\n"
                                              << int(O::Loaded) << QStringList{QStringLiteral("T")}
                                              << QStringLiteral("1");
        // C000009end is not a whole group and is dropped; the first event stays.
        QTest::newRow("event line cut in a group") << head + "1#T#0#8#0###0#0#0#\r\nActive:C012345#1#n#C000009end\r\nDeactive:end\r\n"
                                                   << int(O::Loaded) << QStringList{QStringLiteral("T")}
                                                   << QStringLiteral("1");
        // A serial with no button field gives no event at all.
        QTest::newRow("serial without button") << head + "1#T#0#8#0###0#0#0#\r\nActive:C012345#end\r\nDeactive:end\r\n"
                                               << int(O::Loaded) << QStringList{QStringLiteral("T")} << QString();
    }

    // Each row checks the result flag and the message attached to it: entry 82 for a wrong header,
    // the literal Cyhba for a stopped read. It also checks the texts and first buttons kept, and
    // that messagesChanged fires exactly once whatever the outcome.
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(QStringList, texts);
        QFETCH(QString, firstButtons);
        const QString file = path(QStringLiteral("bad.mon"));
        put(file, bytes);
        Monitor monitor;
        monitor.setFileName(file);
        QSignalSpy grid(&monitor, &Monitor::messagesChanged);
        const Monitor::Result r = monitor.load();
        using O = MonitorFile::ReadResult::Outcome;
        QCOMPARE(r.ok, outcome == int(O::Loaded));
        if (outcome == int(O::WrongHeader))
            QCOMPARE(r.message.entry, 82);
        if (outcome == int(O::Stopped))
            QCOMPARE(r.message.literal, QStringLiteral("Cyhba"));
        QStringList got;
        for (const MonitorMessage &m : monitor.messages())
            got << m.text;
        QCOMPARE(got, texts);
        if (!texts.isEmpty()) {
            QStringList buttons;
            for (const MonitorEvent &e : monitor.message(0).activating)
                buttons << e.button;
            QCOMPARE(buttons.join(QLatin1Char(',')), firstButtons);
        }
        QCOMPARE(grid.size(), 1);
        // A file that failed to load is never the target of a later save.
        QCOMPARE(monitor.fileName().isEmpty(), outcome != int(O::Loaded));
        // The save must fail and leave the file's bytes exactly as they were.
        if (outcome != int(O::Loaded)) {
            QVERIFY(!monitor.save().ok);
            QCOMPARE(contents(file), bytes);
        }
    }

    void settingsFields_data()
    {
        QTest::addColumn<QString>("line");
        // Fields that are not numbers keep their defaults. In these rows yes and 2 read as false
        // and 1 as true.
        QTest::addColumn<MonitorMessage>("expected");
        MonitorMessage defaults; // number 0, colour 0, size 8
        QTest::newRow("nothing but text") << QStringLiteral("x#Text#") << [&] {
            MonitorMessage m = defaults;
            m.text = QStringLiteral("Text");
            return m;
        }();
        // Colour b, size c and sound d are not numbers, so 0, 8 and 0 stay. s and p become sound
        // file and picture, blink yes is false, bringToFront 1 is true and window 2 is false.
        QTest::newRow("not numbers") << QStringLiteral("a#T#b#c#d#s#p#yes#1#2#") << [&] {
            MonitorMessage m = defaults;
            m.text = QStringLiteral("T");
            m.soundFile = QStringLiteral("s");
            m.picture = QStringLiteral("p");
            m.bringToFront = true;
            return m;
        }();
        // A "#" in a text is not escaped: the fields after it shift.
        QTest::newRow("hash in text") << QStringLiteral("1#A#B#1#10#2###1#0#1#") << [&] {
            // Field by field: text A, colour from B (not a number, so 0), size 1, sound 10, sound
            // file 2, picture empty, blink empty (false), bringToFront 1, window 0. The final 1#
            // lies past the last field and is dropped.
            MonitorMessage m = defaults;
            m.number = 1;
            m.text = QStringLiteral("A");
            m.colour = 0;
            m.size = 1;
            m.sound = 10;
            m.soundFile = QStringLiteral("2");
            m.picture = QString();
            m.blink = false;
            m.bringToFront = true;
            m.window = false;
            return m;
        }();
        // Whatever follows the window field's # is ignored, so window still reads 1.
        QTest::newRow("text after last hash ignored") << QStringLiteral("3#T#2#9#1###0#0#1#trailing") << [&] {
            MonitorMessage m = defaults;
            m.number = 3;
            m.text = QStringLiteral("T");
            m.colour = 2;
            m.size = 9;
            m.sound = 1;
            m.window = true;
            return m;
        }();
    }

    void settingsFields()
    {
        QFETCH(QString, line);
        QFETCH(MonitorMessage, expected);
        // parse takes the file already split into lines, without line ends.
        const MonitorFile::ReadResult r = MonitorFile::parse(
            {QStringLiteral("Tavrel monitor setup file"), line, QStringLiteral("Active:end"), QStringLiteral("Deactive:end")});
        QVERIFY(r.ok());
        QCOMPARE(r.messages.size(), 1);
        QCOMPARE(r.messages.constFirst(), expected);
    }

    void missingAndUnreadableFiles()
    {
        Monitor monitor;
        const QString missing = path(QStringLiteral("none.mon"));
        monitor.setFileName(missing);
        const Monitor::Result r = monitor.load();
        QVERIFY(!r.ok);
        QVERIFY(r.message.isNull());
        // A save may create it.
        QCOMPARE(monitor.fileName(), missing);

        // Something is there but cannot be read as a file: a save must not replace it.
        const QString folder = path(QStringLiteral("folder.mon"));
        QVERIFY(QDir().mkpath(folder));
        monitor.setFileName(folder);
        QVERIFY(!monitor.load().ok);
        QVERIFY(monitor.fileName().isEmpty());
    }

    void failedSaveKeepsOldFile()
    {
        const QString file = path(QStringLiteral("keep.mon"));
        QVERIFY(MonitorFile::write(file, {sample(1, QStringLiteral("old"))}));
        const QByteArray before = contents(file);
        Monitor monitor;
        monitor.setFileName(file);
        QVERIFY(monitor.load().ok);
        monitor.updateMessage(0, sample(1, QStringLiteral("new")));
        QVERIFY(!monitor.isSaved());
        // Sync makes the safe writer fail at that step. The result carries entry 80, the old file
        // survives byte for byte and the model stays unsaved.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Sync);
        const Monitor::Result r = monitor.save();
        QVERIFY(!r.ok);
        QCOMPARE(r.message.entry, 80);
        QCOMPARE(contents(file), before);
        QVERIFY(!monitor.isSaved());
    }

    void thousandsOfEvents()
    {
        QList<MonitorMessage> many;
        // 300 messages of 20 events make 6000 events. Serials are C0 plus five upper-case hex
        // digits: message index 1, event 3 is number 23, written C000017.
        for (int i = 0; i < 300; ++i) {
            MonitorMessage m = sample(i + 1, QStringLiteral("m%1").arg(i));
            for (int k = 0; k < 20; ++k)
                m.activating.append({QStringLiteral("C0%1").arg(i * 20 + k, 5, 16, QLatin1Char('0')).toUpper(),
                                     QString::number(k % 10), {}});
            many.append(m);
        }
        const QString file = path(QStringLiteral("many.mon"));
        QVERIFY(MonitorFile::write(file, many));
        Monitor monitor;
        monitor.setFileName(file);
        QVERIFY(monitor.load().ok);
        QCOMPARE(monitor.messages(), many);
    }

    void addEditRemoveMessages()
    {
        Monitor monitor;
        QSignalSpy state(&monitor, &Monitor::stateChanged);
        QVERIFY(!monitor.hasContent());
        fill(monitor, 5);
        QVERIFY(monitor.hasContent());
        QVERIFY(!monitor.isSaved());
        QVERIFY(monitor.needsSaving());
        QVERIFY(!state.isEmpty());
        monitor.message(4); // in range
        QCOMPARE(monitor.message(4).number, 5);

        // addEvent works on currentMessage, here row 1.
        monitor.currentMessage = 1;
        QCOMPARE(monitor.addEvent(QStringLiteral("C012345"), QStringLiteral("1")), Monitor::AddOutcome::Added);
        MonitorMessage edited = sample(99, QStringLiteral("edited"));
        edited.activating.clear();
        // updateMessage takes the text and colour but keeps the row's number and events. Number 99
        // becomes 2, and the emptied activating list is ignored.
        monitor.updateMessage(1, edited);
        QCOMPARE(monitor.message(1).number, 2);
        QCOMPARE(monitor.message(1).text, QStringLiteral("edited"));
        QCOMPARE(monitor.message(1).colour, 1);
        QCOMPARE(monitor.message(1).activating.size(), 1); // the events stay

        // Rows 2 and 3 of 5: what is left was 1, 4, 5, numbered 1, 2, 3.
        monitor.setSaved(true);
        // The rows come in descending order, and the remaining messages are renumbered from 1 by
        // position.
        monitor.removeMessages({2, 1});
        QCOMPARE(monitor.count(), 3);
        QStringList texts;
        QList<int> numbers;
        for (const MonitorMessage &m : monitor.messages()) {
            texts << m.text;
            numbers << m.number;
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("m1"), QStringLiteral("m4"), QStringLiteral("m5")}));
        QCOMPARE(numbers, (QList<int>{1, 2, 3}));
        QVERIFY(!monitor.isSaved());
        // addMessage returns the new row's index, 3, and numbers the message 4.
        QCOMPARE(monitor.addMessage(MonitorMessage{}), 3);
        QCOMPARE(monitor.message(3).number, 4);
    }

    void addEvents_data()
    {
        QTest::addColumn<bool>("toActive");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("editedSerial"); // empty: no dialog; "-": dialog cancelled
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("activeCount");
        // The counts are the sizes of message 1's two lists afterwards, each starting at 1.
        QTest::addColumn<int>("deactiveCount");
        using A = Monitor::AddOutcome;
        // The message starts with C012345/1 in both lists.
        QTest::newRow("new to active") << true << "C012346" << "1" << "" << int(A::Added) << 2 << 1;
        QTest::newRow("new to deactive") << false << "C012345" << "2" << "" << int(A::Added) << 1 << 2;
        QTest::newRow("same serial other button") << true << "C012345" << "3" << "" << int(A::Added) << 2 << 1;
        // A duplicate needs the same serial and the same button. The same serial on button 3, or
        // another first character, is added instead.
        QTest::newRow("duplicate") << true << "C012345" << "1" << "" << int(A::Duplicate) << 1 << 1;
        QTest::newRow("duplicate in deactive") << false << "C012345" << "1" << "" << int(A::Duplicate) << 1 << 1;
        QTest::newRow("other prefix is not a duplicate") << true << "x012345" << "1" << "" << int(A::Added) << 2 << 1;
        QTest::newRow("blank code") << true << "C200000" << "1" << "" << int(A::Blank) << 1 << 1;
        // In the x000000 rows the editor gets the event. A typed serial is added, an unchanged one
        // or a cancel gives Blank, and typing the existing C012345 on button 1 gives Duplicate.
        QTest::newRow("typed in the dialog") << true << "x000000" << "0" << "C0ABCDE" << int(A::Added) << 2 << 1;
        QTest::newRow("dialog left blank") << true << "x000000" << "0" << "x000000" << int(A::Blank) << 1 << 1;
        QTest::newRow("dialog cancelled") << true << "x000000" << "0" << "-" << int(A::Blank) << 1 << 1;
        QTest::newRow("dialog makes a duplicate") << true << "x000000" << "1" << "C012345" << int(A::Duplicate) << 1 << 1;
    }

    void addEvents()
    {
        QFETCH(bool, toActive);
        QFETCH(QString, serial);
        QFETCH(QString, button);
        QFETCH(QString, editedSerial);
        QFETCH(int, outcome);
        QFETCH(int, activeCount);
        QFETCH(int, deactiveCount);
        Monitor monitor;
        fill(monitor, 2);
        monitor.currentMessage = 1;
        // Switching addToActive adds C012345/1 to the active list, then to the deactive list, of
        // message 1.
        for (const bool list : {true, false}) {
            monitor.addToActive = list;
            QCOMPARE(monitor.addEvent(QStringLiteral("C012345"), QStringLiteral("1")), Monitor::AddOutcome::Added);
        }
        monitor.setSaved(true);
        monitor.addToActive = toActive;
        // Rows without an edited serial pass a default EventEditor. The lambda returns false on
        // "-" and otherwise writes the serial and accepts.
        Monitor::EventEditor editor;
        if (!editedSerial.isEmpty()) {
            editor = [&](MonitorEvent &e) {
                if (editedSerial == QLatin1String("-"))
                    return false;
                e.serial = editedSerial;
                return true;
            };
        }
        QCOMPARE(int(monitor.addEvent(serial, button, editor)), outcome);
        QCOMPARE(monitor.message(1).activating.size(), activeCount);
        QCOMPARE(monitor.message(1).deactivating.size(), deactiveCount);
        QVERIFY(monitor.message(0).activating.isEmpty());
        // Only an added event clears the saved flag; Duplicate and Blank leave it set.
        QCOMPARE(monitor.isSaved(), outcome != int(Monitor::AddOutcome::Added));
    }

    void removeAndEditEvents()
    {
        Monitor monitor;
        fill(monitor, 1);
        monitor.currentMessage = 0;
        for (const char *s : {"C000001", "C000002", "C000003"})
            monitor.addEvent(QLatin1String(s), QStringLiteral("1"));
        monitor.setSaved(true);
        QSignalSpy events(&monitor, &Monitor::eventsChanged);
        // Removing index 1 shifts C000003 down to index 1 and emits eventsChanged once.
        monitor.removeEvent(0, EventList::Activating, 1);
        QCOMPARE(monitor.message(0).activating.size(), 2);
        QCOMPARE(monitor.message(0).activating.at(1).serial, QStringLiteral("C000003"));
        QVERIFY(!monitor.isSaved());
        QCOMPARE(events.size(), 1);

        monitor.setSaved(true);
        // The editor changed the serial but returned false. The change is discarded, editEvent
        // returns false and the flag stays saved.
        QVERIFY(!monitor.editEvent(0, EventList::Activating, 0, [](MonitorEvent &e) {
            e.serial = QStringLiteral("changed");
            return false;
        }));
        QCOMPARE(monitor.message(0).activating.at(0).serial, QStringLiteral("C000001"));
        QVERIFY(monitor.isSaved());
        QVERIFY(monitor.editEvent(0, EventList::Activating, 0, [](MonitorEvent &e) {
            e.button = QStringLiteral("4");
            return true;
        }));
        QCOMPARE(monitor.message(0).activating.at(0).button, QStringLiteral("4"));
        QVERIFY(!monitor.isSaved());
        // Out of range does nothing.
        monitor.removeEvent(0, EventList::Deactivating, 0);
        monitor.removeEvent(5, EventList::Activating, 0);
        QCOMPARE(monitor.message(0).activating.size(), 2);
    }

    void commentRefresh()
    {
        // Row 0 stays default. Rows 1 to 4 get a code, a button digit, a user id and a first user
        // field.
        RecordList records(5);
        const auto record = [&records](int k, const char *code, const char *button, int id, const char *u1) {
            UserRecord &r = records[k];
            r.empty = false;
            r.code = QLatin1String(code);
            r.button = QLatin1String(button);
            r.userId = id;
            r.user1 = QLatin1String(u1);
        };
        record(1, "12345", "1", 0, "X");
        record(2, "12345", "2", 7, "Y");
        record(3, "54321", "8", 9, "Z");
        record(4, "BEEF0", "6", 4, "Input");
        Monitor monitor;
        fill(monitor, 1);
        monitor.currentMessage = 0;
        monitor.addEvent(QStringLiteral("C012345"), QStringLiteral("3")); // shares buttons with both records
        monitor.addEvent(QStringLiteral("C012345"), QStringLiteral("4")); // with none
        monitor.addEvent(QStringLiteral("x054321"), QStringLiteral("8")); // the prefix is not compared
        monitor.addEvent(QStringLiteral("ABEEF0"), QStringLiteral("A=1,B=0"));
        // No data file open: the fields stay empty.
        QCOMPARE(monitor.message(0).activating.at(0).user, UserFields{});

        bool fileOpen = true;
        // The source is asked on every refresh: it returns the list while fileOpen is true and
        // nullptr after.
        monitor.setRecordSource([&]() -> const RecordList * { return fileOpen ? &records : nullptr; });
        // These rows show serial C012345 matching code 12345 and x054321 matching 54321. Button 3
        // matches the records on buttons 1 and 2, and 4 matches neither. Fields merge across
        // matches: userId 7 comes from record 2 because record 1 has 0, and user1 X from record 1,
        // the first match.
        monitor.refreshComments();
        const QList<MonitorEvent> &e = monitor.message(0).activating;
        QCOMPARE(e.at(0).user.userId, 7);
        QCOMPARE(e.at(0).user.user1, QStringLiteral("X"));
        QCOMPARE(e.at(1).user, UserFields{});
        QCOMPARE(e.at(2).user.userId, 9);
        // An input state text does not compare with a record's button digit.
        QCOMPARE(e.at(3).user, UserFields{});

        // With record 2's id zeroed and record 1's user1 cleared, user1 falls through to Y and
        // userId to 0.
        records[2].userId = 0;
        records[1].user1.clear();
        monitor.refreshComments();
        QCOMPARE(monitor.message(0).activating.at(0).user.user1, QStringLiteral("Y"));
        QCOMPARE(monitor.message(0).activating.at(0).user.userId, 0);
        fileOpen = false;
        // With no file open, a refresh keeps the fields as they were instead of clearing them.
        monitor.refreshComments();
        QCOMPARE(monitor.message(0).activating.at(0).user.user1, QStringLiteral("Y"));
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "tst_monitor.moc"
