// What the logger tool makes of downloaded events: the listed lines with their
// date repairs, the spreadsheet export with the names of a data file, and the
// small rules around it (data file messages, the shortened path, the MAC text,
// the settings it reads).
#include "link/eventrecord.h"
#include "loggertool/eventexport.h"
#include "loggertool/eventline.h"
#include "loggertool/loggerdevice.h"
#include "loggertool/loggersettings.h"
#include "loggertool/loggertexts.h"
#include "loggertool/loggertranslation.h"
#include "loggertool/namefile.h"
#include "loggertool/pathshortener.h"
#include "model/cp1250.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the 16 raw bytes of an event: second, minute, hour, day, month, year byte, a zero byte,
// four event bytes, four extra bytes and a battery byte. The fromBytes result is dereferenced, so
// the bytes must form a record it accepts.
EventRecord record(int sec, int min, int hour, int day, int month, int yearByte, const char *eventHex = "1A2B3C4D",
                   const char *extraHex = "00000000", int battery = 0)
{
    QByteArray bytes;
    for (int v : {sec, min, hour, day, month, yearByte, 0})
        bytes += char(v);
    bytes += QByteArray::fromHex(eventHex) + QByteArray::fromHex(extraHex) + char(battery);
    return *EventRecord::fromBytes(bytes);
}

// Builds a non-empty user entry with a code, a button digit, a user number and the first comment.
// Default UserRecord{} values in the tests stand for entries that never match.
UserRecord user(const char *code, const char *button, int userId, const char *comment1 = "")
{
    UserRecord r;
    r.empty = false;
    r.code = QString::fromLatin1(code);
    r.button = QString::fromLatin1(button);
    r.userId = userId;
    r.user1 = QString::fromUtf8(comment1);
    return r;
}

// The cells of a SYLK file: "row,column" -> value as written after ";K".
QHash<QString, QString> cells(const QString &path)
{
    // An unreadable file yields an empty hash, so every later lookup compares against an empty
    // string.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Only lines starting with "C;Y" are cell records; all other SYLK lines are skipped.
        if (!line.startsWith("C;Y"))
            continue;
        const QList<QByteArray> parts = line.trimmed().split(';');
        // The key is the second and third fields without their leading letter. For example,
        // "C;Y2;X3;K..." gives "2,3".
        const QString key = QString::fromLatin1(parts.at(1).mid(1) + ',' + parts.at(2).mid(1));
        // The text after ";K" is decoded from CP1250. Surrounding quotes are stripped so that text
        // and numbers compare the same way.
        QString value = Cp1250::decode(line.trimmed().mid(line.indexOf(";K") + 2));
        if (value.startsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        out.insert(key, value);
    }
    return out;
}

} // namespace

class TestLoggerEvents final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventLine_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<EventRecord>("event");
        QTest::addColumn<QString>("line");

        // The line shows the number right-aligned in five characters, then the date, the time, the
        // event hex, the extra bytes each followed by a colon, and the battery in hex. Year byte
        // 26 reads as 2026 and 0 as 2000.
        QTest::newRow("whole line") << 7 << record(5, 30, 15, 14, 12, 26, "1A2B3C4D", "0102A0FF", 1)
                                    << QStringLiteral("    7 14.12.2026 15:30:05   1A2B3C4D  01:02:A0:FF:  01");
        QTest::newRow("five-digit number") << 12345 << record(0, 0, 0, 1, 1, 0, "00000000", "00000000", 0x0A)
                                           << QStringLiteral("12345 01.01.2000 00:00:00   00000000  00:00:00:00:  0A");
    }

    void eventLine()
    {
        QFETCH(int, number);
        QFETCH(EventRecord, event);
        const QString line = EventLine::format(number, event);
        QTEST(line, "line");
        // Both a small and a five-digit number give the same fixed line length.
        QCOMPARE(line.size(), EventLine::kLength);
    }

    void dateRepairs_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("yearByte");
        QTest::addColumn<QString>("date");

        // Per the rows, month 14 becomes January, and day 0 and month 0 become 1. A day past the
        // month's end becomes its last day, with leap years judged from the year. Year byte 100
        // keeps 29 February 2100, and 255 reads as 2255.
        QTest::newRow("month 14, day 31") << 31 << 14 << 26 << QStringLiteral("31.01.2026");
        QTest::newRow("month 0, day 0") << 0 << 0 << 26 << QStringLiteral("01.01.2026");
        QTest::newRow("30 February, leap year") << 30 << 2 << 24 << QStringLiteral("29.02.2024");
        QTest::newRow("30 February, common year") << 30 << 2 << 25 << QStringLiteral("28.02.2025");
        QTest::newRow("31 April") << 31 << 4 << 26 << QStringLiteral("30.04.2026");
        QTest::newRow("29 February 2100 as the device counts") << 29 << 2 << 100 << QStringLiteral("29.02.2100");
        QTest::newRow("day 200 in December") << 200 << 12 << 255 << QStringLiteral("31.12.2255");
    }

    void dateRepairs()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, yearByte);
        // The 10 characters from column 7 are the date.
        QTEST(EventLine::columns(EventLine::format(1, record(0, 0, 0, day, month, yearByte)), 7, 10), "date");
    }

    void userMatching_data()
    {
        QTest::addColumn<RecordList>("records");
        QTest::addColumn<QString>("event"); // button digit and 7-digit code
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("comment1");

        // An event is its button digit, two ignored digits and a five-digit code. A record matches
        // when its code equals the last five digits and its button digit shares a bit with the
        // event's. With button 1, both records match and the result is 5 and "A". Button 2 meets
        // only the record with button 3, and button 4 meets neither.
        const RecordList two = {UserRecord{}, user("2B3C4", "1", 0), user("2B3C4", "3", 5, "A")};
        QTest::newRow("first non-zero number, first comment") << two << QStringLiteral("1002B3C4") << 5 << QStringLiteral("A");
        QTest::newRow("button 2 matches only the second") << two << QStringLiteral("2002B3C4") << 5 << QStringLiteral("A");
        QTest::newRow("button 4 shares no bit") << two << QStringLiteral("4002B3C4") << 0 << QString();
        QTest::newRow("code of the last five digits") << two << QStringLiteral("1FF2B3C4") << 5 << QStringLiteral("A");
        QTest::newRow("other code") << two << QStringLiteral("1002B3C5") << 0 << QString();
        // F shares bits with every button, so both records match and the first one's number and
        // comment win.
        QTest::newRow("button F matches all")
            << RecordList{user("00001", "8", 9, "first"), user("00001", "1", 4, "second")} << QStringLiteral("F0000001") << 9
            << QStringLiteral("first");
        // A record button that is no hex digit never matches.
        QTest::newRow("record button no digit")
            << RecordList{user("00001", "x", 9, "never")} << QStringLiteral("10000001") << 0 << QString();
    }

    void userMatching()
    {
        QFETCH(RecordList, records);
        QFETCH(QString, event);
        const QByteArray hex = event.toLatin1();
        // Matching works on the formatted line, so the event hex goes into a real record and is
        // formatted first.
        const QString line = EventLine::format(1, record(0, 0, 0, 1, 1, 26, hex.constData()));
        const EventExport::UserFields fields = EventExport::match(records, line);
        QTEST(fields.userId, "userId");
        QTEST(fields.comments[0], "comment1");
    }

    void exportFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.xls"));
        const QStringList lines = {EventLine::format(1, record(5, 30, 15, 14, 12, 26, "31A2B3C4", "0102A0FF", 1)),
                                   EventLine::format(2, record(0, 0, 0, 1, 1, 26, "4000000F", "00000000", 0x0A)),
                                   QStringLiteral("  x   garbage line")};
        const RecordList records = {UserRecord{}, user("2B3C4", "1", 0), user("2B3C4", "2", 5, "Jiří")};
        // writeFile must give a false result for the write to count as successful. Row 1 holds the
        // headings, and line n lands in row n + 1.
        QVERIFY(!EventExport::writeFile(path, lines, records));
        const QHash<QString, QString> c = cells(path);
        QCOMPARE(c.value(QStringLiteral("1,1")), QStringLiteral("Pam. místo"));
        QCOMPARE(c.value(QStringLiteral("1,6")), QStringLiteral("Slabá baterie"));
        QVERIFY(!c.contains(QStringLiteral("1,7")));
        QCOMPARE(c.value(QStringLiteral("1,12")), QStringLiteral("Komentář 4"));
        QCOMPARE(c.value(QStringLiteral("2,1")).toDouble(), 1.0);
        QVERIFY(!c.value(QStringLiteral("2,2")).startsWith(QLatin1Char('"'))); // a date-time number
        // For event 31A2B3C4 the cells show its last seven digits and, separately, its button
        // digit 3. Button 3 shares a bit with the record whose button is 2, which gives number 5
        // and the comment "Jiří".
        QCOMPARE(c.value(QStringLiteral("2,3")), QStringLiteral("1A2B3C4"));
        QCOMPARE(c.value(QStringLiteral("2,4")), QStringLiteral("3"));
        QCOMPARE(c.value(QStringLiteral("2,5")), QStringLiteral("01:02:A0:FF"));
        QCOMPARE(c.value(QStringLiteral("2,6")), QStringLiteral("Slabá baterie"));
        QCOMPARE(c.value(QStringLiteral("2,8")).toDouble(), 5.0);
        QCOMPARE(c.value(QStringLiteral("2,9")), QStringLiteral("Jiří"));
        // The second line's event code matches no record, so its user number is 0. Its battery
        // byte 0A yields no battery text.
        QCOMPARE(c.value(QStringLiteral("3,6")), QString()); // 0A is no decimal number
        QCOMPARE(c.value(QStringLiteral("3,8")).toDouble(), 0.0);
        // A line that does not parse is split into its first columns as text.
        QCOMPARE(c.value(QStringLiteral("4,1")), QStringLiteral("  x")); // not a number: text, trailing blanks dropped
        QCOMPARE(c.value(QStringLiteral("4,2")), QStringLiteral("garbage line"));
    }

    void nameFileMessages_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("rxDefPresent");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("message");

        // A good file holds the receiver type, the user count, a hex image, a user line and a
        // comment line. Each bad row breaks one of these.
        const QByteArray good = "RK8-M\r\n1\r\n0181A2B301000000\r\n1   7#A#B#C#D#\r\nC4 Keyfob\r\n";
        QTest::newRow("good") << good << true << true << QString();
        QTest::newRow("Rx.def missing") << good << false << false << QStringLiteral("Soubor nelze otevřít! - Rx.def");
        QTest::newRow("unknown type") << QByteArray("NOSUCH\r\n1\r\n00\r\n") << true << false << QStringLiteral("Neznámý typ přijímače!");
        QTest::newRow("count no number") << QByteArray("RK8-M\r\nx\r\n\r\n") << true << false << QStringLiteral("Neplatný formát souboru!");
        QTest::newRow("image length") << QByteArray("RK8-M\r\n2\r\n0181A2B301000000\r\n") << true << false
                                      << QStringLiteral("Neplatný formát souboru - délka!");
        // A bad user number still reads the file but reports the format message.
        QTest::newRow("bad user number, read on") << QByteArray(good).replace("7#A", "x#A") << true << true
                                                  << QStringLiteral("Neplatný formát souboru!");
    }

    void nameFileMessages()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, rxDefPresent);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("names.tvd"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        // Rx.def comes either from the test data folder or from a name in the empty temporary
        // folder that does not exist.
        const QString rxDef = rxDefPresent ? QDir(TestPaths::dataDir()).filePath(QStringLiteral("Rx.def"))
                                           : dir.filePath(QStringLiteral("Rx.def"));
        const NameFile::Result r = NameFile::read(file, rxDef);
        QTEST(r.read, "read");
        QFETCH(QString, message);
        QCOMPARE(r.messages.value(0), message);
        // Every case yields at most one message.
        QVERIFY(r.messages.size() <= 1);
    }

    void shortenedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short stays") << QStringLiteral("/home/a/file.tvd") << QStringLiteral("/home/a/file.tvd");
        // Leading folders are replaced by "/ ... /" until the path is short enough. A network path
        // keeps its server, and a file name long by itself leaves the path uncut.
        QTest::newRow("first folders give way")
            << QStringLiteral("/home/installer/customers/2026/north/site-a/data.tvd")
            << QStringLiteral("/ ... /customers/2026/north/site-a/data.tvd");
        QTest::newRow("network path keeps its server")
            << QStringLiteral("//server/share/customers/installations/2026/site/data.tvd")
            << QStringLiteral("//server/ ... /installations/2026/site/data.tvd");
        QTest::newRow("long file name stops the cutting")
            << QStringLiteral("/a/b/a-very-long-file-name-that-alone-takes-forty-characters.tvd")
            << QStringLiteral("/a/b/a-very-long-file-name-that-alone-takes-forty-characters.tvd");
    }

    void shortenedPath()
    {
        QFETCH(QString, path);
        QTEST(PathShortener::shorten(path), "shown");
    }

    void macText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("mac");
        QTest::newRow("mixed case") << QStringLiteral("0a:1B:2c:3D:4e:5F") << QByteArray::fromHex("0A1B2C3D4E5F");
        // Groups are read at fixed offsets 0, 3, 6, 9, 12 and 15, and a missing or non-hex digit
        // becomes F. In "0a:1:2c:3D:4e:5F" this reads "1:" as 1F, "c:" as CF, "D:" as DF, "e:" as
        // EF and "F" as FF.
        QTest::newRow("one digit completed with F, fixed positions") << QStringLiteral("0a:1:2c:3D:4e:5F")
                                                                     << QByteArray::fromHex("0A1FCFDFEFFF");
        // Missing groups become FF.
        QTest::newRow("short text") << QStringLiteral("01:02") << QByteArray::fromHex("0102FFFFFFFF");
    }

    void macText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, mac);
        QCOMPARE(LoggerDevice::parseMac(text), mac);
        // Formatting a MAC and parsing the text again gives the same bytes back.
        QCOMPARE(LoggerDevice::parseMac(LoggerDevice::macText(mac)), mac);
    }

    void discoveryAnswer()
    {
        // The answer is 19 bytes: the MAC, then the IP, mask and gateway of four bytes each, plus
        // one final byte. The address bytes read in reverse, so "0302010A" gives 0x0A010203.
        const QByteArray answer = QByteArray::fromHex("0050C2A1B2C3" "0302010A" "00FFFFFF" "0102010A" "00");
        const auto device = LoggerDevice::fromAnswer(answer);
        QVERIFY(device);
        QCOMPARE(device->mac, QStringLiteral("00:50:C2:A1:B2:C3"));
        QCOMPARE(device->ip, 0x0A010203u);
        QCOMPARE(device->mask, 0xFFFFFF00u);
        QCOMPARE(device->gateway, 0x0A010201u);
        // Answers of the wrong content or length are all rejected, including the request itself
        // when looped back.
        QVERIFY(!LoggerDevice::fromAnswer(QByteArray(19, '\0')));
        QVERIFY(!LoggerDevice::fromAnswer(LoggerDevice::request()));
        QVERIFY(!LoggerDevice::fromAnswer(answer.left(10)));
    }

    void settings()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Tavrel.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The port is read from [Setup] and the discovery values from [VLXLog]. The language "cz"
        // is returned upper-cased.
        file.write("[Setup]\r\nIPPort=5000\r\nLastFile=/data/a.tvd\r\n[VLXLog]\r\nBroadcast=127.0.0.255\r\n"
                   "DiscoveryPort=20002\r\nLanguage=cz\r\n");
        file.close();
        const LoggerSettings s = LoggerSettings::load(ini);
        QCOMPARE(s.ipAddress, QStringLiteral("192.168.1.9"));
        QCOMPARE(s.lastFile, QStringLiteral("/data/a.tvd"));
        QCOMPARE(s.broadcast, QStringLiteral("127.0.0.255"));
        QCOMPARE(s.discoveryPort, quint16(20002));
        QCOMPARE(s.devicePort, quint16(5000));
        QCOMPARE(s.language, QStringLiteral("CZ"));
        // A missing file gives no IP address and the all-ones broadcast.
        const LoggerSettings other = LoggerSettings::load(dir.filePath(QStringLiteral("none.ini")));
        QVERIFY(other.ipAddress.isEmpty());
        QCOMPARE(other.broadcast, QStringLiteral("255.255.255.255"));
    }

    void languageChoice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("english");
        // The option outranks the setting and the setting outranks the locale. An English locale
        // alone gives English, while the C locale stays Czech.
        QTest::newRow("Czech by default") << QString() << QString() << QStringLiteral("cs_CZ") << false;
        QTest::newRow("C locale stays Czech") << QString() << QString() << QStringLiteral("C") << false;
        QTest::newRow("English locale") << QString() << QString() << QStringLiteral("en_GB") << true;
        QTest::newRow("setting keeps Czech") << QString() << QStringLiteral("CZ") << QStringLiteral("en_US") << false;
        QTest::newRow("--lang en") << QStringLiteral("en") << QStringLiteral("CZ") << QStringLiteral("cs_CZ") << true;
        QTest::newRow("--lang cz over the locale") << QStringLiteral("cz") << QString() << QStringLiteral("en_US") << false;
    }

    void languageChoice()
    {
        QFETCH(QString, option);
        QFETCH(QString, setting);
        QFETCH(QString, locale);
        QTEST(LoggerTranslation::wantsEnglish(option, setting, locale), "english");
    }

    void englishCatalogue()
    {
        // Installing with true switches the texts to English and false brings back Czech. The
        // check covers texts that take a number as well.
        QVERIFY(LoggerTranslation::install(TestPaths::dataDir(), true));
        QCOMPARE(LoggerTexts::connectionFailed(), QStringLiteral("Connection failed."));
        QCOMPARE(LoggerTexts::hexBadChecksum(7), QStringLiteral("Bad checksum on line 7."));
        QCOMPARE(LoggerTexts::verifyFailedAt(3), QStringLiteral("Verification failed at block 3"));
        QVERIFY(LoggerTranslation::install(TestPaths::dataDir(), false));
        QCOMPARE(LoggerTexts::connectionFailed(), QStringLiteral("Spojení se nezdařilo."));
        // An absent catalogue folder makes install return false.
        QVERIFY(!LoggerTranslation::install(QDir::tempPath() + QStringLiteral("/no-such-folder"), true));
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestLoggerEvents)
#include "tst_loggerevents.moc"
