// The link trace: its lines, bursts, password masking, memory bound and live
// file, and what the link records into it against a simulated receiver.
#include "link/commandrecord.h"
#include "link/linktrace.h"
#include "link/loggerframes.h"
#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "model/safefilewriter.h"
#include "protocol/receiversession.h"
#include "sim/simpresets.h"
#include "support/fifotrap.h"
#include "support/testpaths.h"
#include "support/tinydisk.h"
#include "tst_linkrig.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Direction = LinkTrace::Direction;

// One piece of traffic at a time on the test clock.
struct Piece {
    // Test-clock time that replay sets just before the piece is recorded.
    qint64 ms;
    Direction direction;
    QByteArray bytes;
};
using Pieces = QList<Piece>;

Piece out(qint64 ms, const QByteArray &bytes)
{
    return {ms, Direction::Out, bytes};
}

Piece in(qint64 ms, const QByteArray &bytes)
{
    return {ms, Direction::In, bytes};
}

// The lines after the heading.
QList<QByteArray> linesOf(const QByteArray &text)
{
    // Splits on LF, drops the heading and the empty element a trailing LF leaves, then chops the
    // CR of each line; "H\r\nA\r\n" gives ["A"].
    QList<QByteArray> lines = text.split('\n');
    lines.removeFirst();
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1); // CR
    return lines;
}

// A fresh trace whose clock returns whatever now was last set to, so line times and burst joining
// depend only on each piece's ms.
QList<QByteArray> replay(const Pieces &pieces, LinkTrace::Side side = LinkTrace::Side::Host)
{
    qint64 now = 0;
    LinkTrace trace(QStringLiteral("Test"), side);
    trace.setClock([&now] { return now; });
    for (const Piece &p : pieces) {
        now = p.ms;
        trace.record(p.direction, p.bytes);
    }
    return linesOf(trace.text());
}

// The text column of each line.
QList<QByteArray> textColumns(const QList<QByteArray> &lines)
{
    QList<QByteArray> columns;
    for (const QByteArray &line : lines) {
        // Lines end in "  |text|": mid(from + 3, size - from - 4) skips both bars, so "...55  |U|"
        // gives "U". A line without the bar, such as a note, gives an empty column.
        const qsizetype from = line.indexOf("  |");
        columns << (from < 0 ? QByteArray() : line.mid(from + 3, line.size() - from - 4));
    }
    return columns;
}

QByteArray withChecksum(const QString &record)
{
    // The checksum is computed over the record text and appended after it, then the whole record
    // is converted to Latin-1.
    return (record + CommandRecord::checksum(record)).toLatin1();
}

QByteArray printable(QByteArray bytes)
{
    for (char &c : bytes) {
        // Bytes below 0x20 and from 0x7F upward become '.', as the trace's text column shows them
        // in the "control and binary bytes as dots" row.
        if (quint8(c) < 0x20 || quint8(c) >= 0x7F)
            c = '.';
    }
    return bytes;
}

QByteArray stars(int n)
{
    return QByteArray(n, '*');
}

// Bytes as they would arrive one at a time.
Pieces bytewise(qint64 ms, Direction direction, const QByteArray &bytes)
{
    Pieces pieces;
    // Every byte gets the same ms, so the trace joins them back into one burst; masking must still
    // work when a record arrives in pieces.
    for (char c : bytes)
        pieces << Piece{ms, direction, QByteArray(1, c)};
    return pieces;
}

SimPreset preset(const QString &typeId)
{
    const auto p = SimPresets::find(TestPaths::dataDir(), typeId);
    // An unknown type id falls back to a default preset.
    return p ? *p : SimPreset{};
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The receiver's identification block with the password at 0F20, as a data line.
const QByteArray kIdentLine = "0F00=01000FFF0F400F100F20000000000000\r\n.";
const QByteArray kIdentRead = withChecksum(QStringLiteral(":050000010F000F0F00")) + "\r\n";
const QByteArray kPasswordRead = withChecksum(QStringLiteral(":050000090F200F2F00")) + "\r\n";
const QByteArray kTypeRead = withChecksum(QStringLiteral(":050000090F100F1F00")) + "\r\n";
// "TAJNE" as the receiver stores it.
const QByteArray kSecretDigits = "54414A4E450000000000000000000000";
const QByteArray kPasswordWrite = withChecksum(QStringLiteral(":100F200A") + QString::fromLatin1(kSecretDigits));

} // namespace

class TestLinkTrace final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void masking_data();
    void masking();
    void memoryIsBounded();
    void fileTakesEverything();
    void fileClosesBurstAfterItsPause();
    void fileRefusedAtStart();
    void fileOnFifo();
    void fileOnFullDiskStopsAndTraceGoesOn();
    void saveKeepsOldFileOnFailure();
    void linkRecordsEveryByte_data();
    void linkRecordsEveryByte();
};

void TestLinkTrace::lines_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("one burst") << Pieces{out(7, ":05")} << QList<QByteArray>{"       7 TX  3A 30 35  |:05|"};
    // Pieces in one direction join into one line stamped with the first piece's time. A gap of 30
    // ms still joins, and the next row shows that 31 ms starts a new line.
    QTest::newRow("pieces within the pause join")
        << Pieces{out(0, "UU"), out(30, "U")} << QList<QByteArray>{"       0 TX  55 55 55  |UUU|"};
    QTest::newRow("a longer pause parts")
        << Pieces{in(0, "U"), in(31, "U")} << QList<QByteArray>{"       0 RX  55  |U|", "      31 RX  55  |U|"};
    QTest::newRow("the other direction parts")
        << Pieces{out(0, "U"), in(2, "U"), out(3, ":")}
        << QList<QByteArray>{"       0 TX  55  |U|", "       2 RX  55  |U|", "       3 TX  3A  |:|"};
    QTest::newRow("control and binary bytes as dots")
        << Pieces{in(1234567, QByteArray("\r\n.\x00\xFF\xAA", 6))}
        << QList<QByteArray>{" 1234567 RX  0D 0A 2E 00 FF AA  |......|"};
    // 130 bytes fill one line of 128 and go on with the remaining 2 in a second line that keeps
    // the burst's start time 5.
    QTest::newRow("a long burst goes on in the next line")
        << Pieces{out(5, QByteArray(130, 'A'))}
        << QList<QByteArray>{"       5 TX  " + QByteArray("41 ").repeated(127) + "41  |" + QByteArray(128, 'A') + "|",
                             "       5 TX  41 41  |AA|"};
    // The logger frame around the pass-through data is traced byte for byte like any other
    // traffic.
    QTest::newRow("logger frame header")
        << Pieces{out(0, *LoggerFrames::passThrough(QByteArrayLiteral("S")))}
        << QList<QByteArray>{"       0 TX  06 00 06 00 01 53  |.....S|"};
}

void TestLinkTrace::lines()
{
    QFETCH(Pieces, pieces);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(replay(pieces), expected);
}

void TestLinkTrace::masking_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<QByteArray>>("expected"); // text columns

    // Everything after the ":100F200A" prefix is hidden: 32 password digits plus the checksum
    // characters make 34 stars.
    const QByteArray hidden = ":100F200A" + stars(34);
    // On the host side the outgoing write is masked after the "UUU" prefix, and so is the
    // receiver's echo of it, which carries a trailing ".".
    QTest::newRow("password write and its echo")
        << Pieces{out(0, "UUU" + kPasswordWrite), in(40, kPasswordWrite + ".")} << int(LinkTrace::Side::Host)
        << QList<QByteArray>{"UUU" + hidden, hidden + "."};
    Pieces split = bytewise(0, Direction::Out, kPasswordWrite);
    split << bytewise(10, Direction::In, kPasswordWrite + ".");
    QTest::newRow("password write a byte at a time")
        << split << int(LinkTrace::Side::Host) << QList<QByteArray>{hidden, hidden + "."};
    const QByteArray frame = *LoggerFrames::passThrough("UUU" + kPasswordWrite);
    // Inside a logger frame the first five frame bytes stay as they print, and the record after
    // them is still found and masked.
    QTest::newRow("password write in a logger frame")
        << Pieces{out(0, frame)} << int(LinkTrace::Side::Host)
        << QList<QByteArray>{printable(frame.left(5)) + "UUU" + hidden};
    const QByteArray echoRead = kPasswordRead.left(kPasswordRead.size() - 2) + "\r\n";
    // The identification line stays readable. The data line that answers a read of 0F20 has all 32
    // digits replaced by stars.
    QTest::newRow("password read after the identification")
        << Pieces{out(0, kIdentRead), in(40, kIdentRead + kIdentLine), out(100, kPasswordRead),
                  in(140, echoRead + "0F20=" + kSecretDigits + "\r\n.")}
        << int(LinkTrace::Side::Host)
        << QList<QByteArray>{kIdentRead.chopped(2) + "..", kIdentRead.chopped(2) + "..0F00=01000FFF0F400F100F20000000000000...",
                             kPasswordRead.chopped(2) + "..", kPasswordRead.chopped(2) + "..0F20=" + stars(32) + "..."};
    // An "R" arriving in the middle of the digits stays visible and is not itself masked: 6 stars,
    // then R, then the remaining 26 of 32 digits.
    QTest::newRow("an announcement inside the data line")
        << Pieces{out(0, kIdentRead), in(40, kIdentLine), out(100, kPasswordRead),
                  in(140, "0F20=54414AR4E450000000000000000000000\r\n.")}
        << int(LinkTrace::Side::Host)
        << QList<QByteArray>{kIdentRead.chopped(2) + "..", "0F00=01000FFF0F400F100F20000000000000...",
                             kPasswordRead.chopped(2) + "..", "0F20=" + stars(6) + "R" + stars(26) + "..."};
    // A read of 0F10 after the identification is left unmasked, digits and all.
    QTest::newRow("type identifier read stays readable")
        << Pieces{out(0, kIdentRead), in(40, kIdentLine), out(100, kTypeRead), in(140, "0F10=56523842\r\n.")}
        << int(LinkTrace::Side::Host)
        << QList<QByteArray>{kIdentRead.chopped(2) + "..", "0F00=01000FFF0F400F100F20000000000000...",
                             kTypeRead.chopped(2) + "..", "0F10=56523842..."};
    // On the device side the directions swap: reads arrive In and the replies go Out, but the same
    // fields are hidden.
    QTest::newRow("the receiver's side")
        << Pieces{in(0, kIdentRead), out(40, kIdentLine), in(100, kPasswordRead), out(140, "0F20=" + kSecretDigits + "\r\n."),
                  in(200, kPasswordWrite), out(240, kPasswordWrite + ".")}
        << int(LinkTrace::Side::Device)
        << QList<QByteArray>{kIdentRead.chopped(2) + "..", "0F00=01000FFF0F400F100F20000000000000...",
                             kPasswordRead.chopped(2) + "..", "0F20=" + stars(32) + "...", hidden, hidden + "."};
}

void TestLinkTrace::masking()
{
    QFETCH(Pieces, pieces);
    QFETCH(int, side);
    QFETCH(QList<QByteArray>, expected);
    const QList<QByteArray> lines = replay(pieces, LinkTrace::Side(side));
    QCOMPARE(textColumns(lines), expected);
    // The hidden digits must appear neither as text nor in the hex column, where each digit shows
    // as its ASCII code ('5' is 35, 'A' is 41).
    for (const QByteArray &line : lines) {
        QVERIFY2(!line.contains("54414A"), line.constData());
        QVERIFY2(!line.contains("35 34 34 31 34 41"), line.constData());
    }
}

void TestLinkTrace::memoryIsBounded()
{
    qint64 now = 0;
    // The third argument caps the text in memory at 4096 bytes. The check below allows 200 more
    // for the heading and the notice that earlier lines were dropped.
    LinkTrace trace(QStringLiteral("Test"), LinkTrace::Side::Host, 4096);
    trace.setClock([&now] { return now; });
    for (int i = 0; i < 1000; ++i) {
        now += 100;
        // Each record is its own line because the direction alternates and the records are 100 ms
        // apart. Zero-padding to six digits makes "|000000|" and "|000999|" exact markers for the
        // oldest and newest records.
        trace.record(i % 2 ? Direction::In : Direction::Out, QByteArray::number(i).rightJustified(6, '0'));
    }
    const QByteArray text = trace.text();
    QVERIFY2(text.size() < 4096 + 200, QByteArray::number(text.size()).constData());
    QVERIFY(text.contains("earlier lines left out (memory limit)"));
    QVERIFY(text.contains("|000999|"));
    QVERIFY(!text.contains("|000000|"));
}

void TestLinkTrace::fileTakesEverything()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier session\r\n");
    old.close();

    // startFile appends to the existing file and writes what the trace already holds ("before"),
    // so the file ends up as the earlier content plus the whole in-memory text.
    LinkTrace trace(QStringLiteral("Test"));
    trace.record(Direction::Out, "before");
    QString error;
    QVERIFY2(trace.startFile(path, &error), qPrintable(error));
    QVERIFY(trace.isFileActive());
    trace.note(QStringLiteral("open"));
    trace.record(Direction::In, "after");
    trace.stopFile();
    QVERIFY(!trace.isFileActive());
    QCOMPARE(readAll(path), "an earlier session\r\n" + trace.text());
    QVERIFY(trace.text().contains("|after|"));
}

void TestLinkTrace::fileClosesBurstAfterItsPause()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    // No setClock here, so the real clock decides when the pause is over. QTRY_VERIFY_WITH_TIMEOUT
    // keeps the event loop running while it polls for up to 5 s.
    LinkTrace trace(QStringLiteral("Test"));
    QVERIFY(trace.startFile(path));
    trace.record(Direction::In, "R");
    // No further byte comes: the line is written once the pause has passed.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(path).contains(" RX  52  |R|\r\n"), 5000);
}

void TestLinkTrace::fileRefusedAtStart()
{
    QTemporaryDir dir;
    LinkTrace trace(QStringLiteral("Test"));
    QString error;
    // A directory and a path under a missing folder are both refused, and each refusal sets a
    // non-empty error.
    QVERIFY(!trace.startFile(dir.path(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!trace.startFile(dir.filePath(QStringLiteral("no/such/folder/trace.txt")), &error));
    QVERIFY(!error.isEmpty());
    // A device that is always full takes not even the heading.
    QVERIFY(!trace.startFile(QStringLiteral("/dev/full"), &error));
    // The error is the system's text for ENOSPC, converted from the local encoding.
    QCOMPARE(error, QString::fromLocal8Bit(strerror(ENOSPC)));
    QVERIFY(!trace.isFileActive());
}

// A FIFO takes the trace while a program reads from it; without one it is refused
// at once instead of holding up the start until a reader comes.
void TestLinkTrace::fileOnFifo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.fifo"));
    const FifoTrap trap(path, FifoTrap::Waits::Writer);
    QVERIFY(trap.isValid());
    LinkTrace trace(QStringLiteral("Test"));
    trace.record(Direction::Out, "before");
    QString error;
    QVERIFY(!trace.startFile(path, &error));
    QCOMPARE(error, QStringLiteral("no program is reading from this FIFO"));
    QVERIFY(!trace.isFileActive());
    QVERIFY(!trap.caught());

    // O_NONBLOCK lets the reading end open at once without a writer. With a reader present, the
    // next startFile succeeds.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });
    QVERIFY2(trace.startFile(path, &error), qPrintable(error));
    trace.record(Direction::In, "after");
    trace.stopFile();
    // stopFile has already written the whole trace, so a single read of up to 64 KiB is expected
    // to return all of it.
    QByteArray got(65536, '\0');
    const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
    QVERIFY(n > 0);
    got.truncate(n);
    QCOMPARE(got, trace.text());
    QVERIFY(got.contains("|after|"));
}

void TestLinkTrace::fileOnFullDiskStopsAndTraceGoesOn()
{
    QTemporaryDir dir;
    TinyDisk disk(dir.filePath(QStringLiteral("tiny")));
    if (!disk.isMounted())
        QSKIP(TinyDisk::kSkipReason);
    // Only 8192 bytes are left free, while up to 400 rounds of two 100-byte records plus their hex
    // columns need far more. The loop ends as soon as the file stops.
    QVERIFY(disk.fillLeaving(8192));
    const QString path = disk.path(QStringLiteral("trace.txt"));
    LinkTrace trace(QStringLiteral("Test"));
    std::atomic<int> stops{0};
    QString reason;
    // The handler must name the file being traced. QTRY_COMPARE waits for its first call, and the
    // final check shows that a later stopFile does not call it again.
    trace.setStopHandler([&](const QString &file, const QString &why) {
        QCOMPARE(file, path);
        reason = why;
        ++stops;
    });
    QVERIFY(trace.startFile(path));
    for (int i = 0; i < 400 && trace.isFileActive(); ++i) {
        trace.record(Direction::Out, QByteArray(100, 'A'));
        trace.record(Direction::In, QByteArray(100, 'B'));
    }
    QTRY_COMPARE(stops.load(), 1);
    QVERIFY(!trace.isFileActive());
    QCOMPARE(reason, QString::fromLocal8Bit(strerror(ENOSPC)));
    // The trace in memory goes on and says why the file stopped.
    trace.record(Direction::Out, "later");
    const QByteArray text = trace.text();
    QVERIFY(text.contains("trace file stopped: " + path.toLocal8Bit()));
    QVERIFY(text.contains("|later|"));
    trace.stopFile();
    QCOMPARE(stops.load(), 1);
}

void TestLinkTrace::saveKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    LinkTrace trace(QStringLiteral("Test"));
    trace.record(Direction::Out, "first");
    QString error;
    QVERIFY2(trace.save(path, &error), qPrintable(error));
    QCOMPARE(readAll(path), trace.text());
    const QByteArray before = readAll(path);
    trace.record(Direction::In, "second");
    // The injected write fault makes the second save fail. It is reset at once so that later saves
    // and tests write normally. The file must still hold the first save's bytes.
    SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Write);
    const bool saved = trace.save(path, &error);
    SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), before);
}

void TestLinkTrace::linkRecordsEveryByte_data()
{
    addTransportRows();
}

void TestLinkTrace::linkRecordsEveryByte()
{
    QFETCH(Transport, transport);
    LinkTrace trace(QStringLiteral("Test"));
    LinkRig rig(transport, preset(QStringLiteral("VR8BOX-K")));
    QVERIFY(rig.ready());
    // open must read this password back, and changePassword then writes NOVE. Both passwords go
    // over the link and must be masked in the trace.
    rig.receiver.setPassword(QStringLiteral("STARE"));
    ReceiverLink link;
    rig.configure(link);
    link.trace = &trace;
    ReceiverSession rx(link, AppPaths(TestPaths::dataDir()));
    QVERIFY(rx.open());
    QCOMPARE(rx.receiverType.password, QStringLiteral("STARE"));
    QVERIFY(rx.changePassword(QStringLiteral("NOVE")));
    QCOMPARE(rig.receiver.password(), QStringLiteral("NOVE"));
    const ReceiverLink::Counters counters = link.counters();
    rx.close();

    const QList<QByteArray> lines = linesOf(trace.text());
    // The first line is the opening note, in whichever of the two forms the transport produces.
    QVERIFY(lines.constFirst().contains(" --  open ") || lines.constFirst().contains(" --  connected to 127.0.0.1:"));
    QVERIFY(lines.constLast().endsWith(" --  close"));
    // Every byte is in a line; none of the two passwords is, in hex or as text.
    quint64 tx = 0;
    quint64 rxBytes = 0;
    for (const QByteArray &line : lines) {
        const qsizetype bar = line.indexOf("  |");
        // The byte count is the text column's length, size - bar - 4. The 4-character field after
        // the 8-character time column gives the direction.
        const qsizetype count = bar < 0 ? 0 : line.size() - bar - 4;
        if (line.mid(8, 4) == " TX ")
            tx += quint64(count);
        else if (line.mid(8, 4) == " RX ")
            rxBytes += quint64(count);
        // STARE and NOVE as the hex digits the receiver stores. The spaced form is those digits as
        // the hex column would show them, for example "35 33 ...".
        for (const QByteArray &secret : {QByteArray("5354415245"), QByteArray("4E4F5645")}) {
            QVERIFY2(!line.contains(secret), line.constData());
            QByteArray spaced;
            for (char c : secret)
                spaced += QByteArray(1, c).toHex().toUpper() + ' ';
            QVERIFY2(!line.contains(spaced.trimmed()), line.constData());
        }
    }
    // Bytes sent are traced exactly as counted.
    QCOMPARE(tx, counters.bytesOut);
    // Bytes purged unread from the serial driver's buffer are recorded but not counted.
    QVERIFY2(rxBytes >= counters.bytesIn && rxBytes > 0, QByteArray::number(rxBytes).constData());
    // The changed password's write record appears, with everything after its prefix hidden.
    QVERIFY(trace.text().contains(":100F200A" + stars(34)));
}

QTEST_GUILESS_MAIN(TestLinkTrace)
#include "tst_linktrace.moc"
