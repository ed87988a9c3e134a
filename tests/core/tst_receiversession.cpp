// The receiver session against a simulated receiver: identification, type
// lookup, password check and write, block reads, and the command records.
#include "link/messagequeue.h"
#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "protocol/memorydownload.h"
#include "protocol/memoryupload.h"
#include "protocol/receivercommands.h"
#include "protocol/transferworker.h"
#include "protocol/receiversession.h"
#include "sim/simpresets.h"
#include "support/testpaths.h"
#include "tst_linkrig.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a 310-entry text table in which entry i reads "E" followed by i, so any message the
// session produces comes out as its table indexes (entry 110 reads "E110") and the tests compare
// those index strings.
QStringList languageTable()
{
    QStringList table;
    for (int i = 0; i < 310; ++i)
        table << QStringLiteral("E%1").arg(i);
    return table;
}

// Renders each queued message through the same table, so a message made of several entries reads
// like "E110 - E112" and a test can compare a whole list of messages at once.
QStringList texts(const QList<UserMessage> &messages)
{
    QStringList list;
    for (const UserMessage &m : messages)
        list << m.text(languageTable());
    return list;
}

// An unknown type id yields a default-constructed SimPreset rather than an error, so a test that
// needs a real preset checks its typeId first, as identify does.
SimPreset preset(const QString &typeId)
{
    const auto p = SimPresets::find(TestPaths::dataDir(), typeId);
    return p ? *p : SimPreset{};
}

// A session on a simulated receiver.
struct Session {
    // Members are built in declaration order (rig, link, rx), and rx holds the link, so link must
    // stay declared before rx. The body then wires the link to the rig and gives the session the
    // index table, so message texts are known from the start.
    explicit Session(Transport transport, const SimPreset &p = preset(QStringLiteral("VR8BOX-K")))
        : rig(transport, p)
        , rx(link, AppPaths(TestPaths::dataDir()))
    {
        rig.configure(link);
        rx.setTexts(languageTable());
    }
    // Takes the queued messages and empties the queue, so each check sees only what was reported
    // since the previous call.
    QStringList messages() { return texts(link.messages.take()); }

    // The simulated receiver and its transport; tests reach its memory, faults, relays and stats
    // through rig.receiver.
    LinkRig rig;
    ReceiverLink link;
    ReceiverSession rx;
};

} // namespace

class TestReceiverSession final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Empty text is accepted and gives 0, and up to 8 hex digits in either case are read. Nine
    // digits, a non-hex character or a leading blank fail, and those rows expect the output to
    // keep the -7 it started with.
    void hexToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << QString() << true << 0;
        QTest::newRow("upper") << QStringLiteral("0F00") << true << 0x0F00;
        QTest::newRow("lower") << QStringLiteral("abcd") << true << 0xABCD;
        QTest::newRow("8 digits") << QStringLiteral("7FFFFFFF") << true << 0x7FFFFFFF;
        QTest::newRow("9 digits") << QStringLiteral("000000001") << false << -7;
        QTest::newRow("not hex") << QStringLiteral("12G4") << false << -7;
        QTest::newRow("blank") << QStringLiteral(" 1") << false << -7;
    }
    void hexToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // The sentinel shows that a failing call leaves the output as it was.
        int out = -7;
        QCOMPARE(ReceiverSession::hexToInt(text, out), ok);
        QCOMPARE(out, value);
    }

    // Fields are 16 bytes written as 32 hex digits. Trailing FF bytes are dropped, so an all-FF or
    // all-00 field reads as empty, and a 00 byte between characters reads as a space ("41004200"
    // gives "A B"). Bytes above 7F go through code page 1250, as the last row's pair of bytes and
    // two letters show.
    void hexText_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("8 characters then FF") << QStringLiteral("5652384A4F582D4BFFFFFFFFFFFFFFFF") << QStringLiteral("VR8JOX-K");
        QTest::newRow("all FF") << QString(32, QLatin1Char('F')) << QString();
        QTest::newRow("all 00") << QString(32, QLatin1Char('0')) << QString();
        QTest::newRow("00 inside") << QStringLiteral("41004200") << QStringLiteral("A B");
        QTest::newRow("code page 1250") << QStringLiteral("8A9E") << QStringLiteral("Šž");
    }
    void hexText()
    {
        QFETCH(QString, hex);
        QFETCH(QString, text);
        QCOMPARE(ReceiverSession::hexToText(hex), text);
    }

    // Text is padded with 00 bytes to 16 bytes. "AB" gives 4 hex digits plus 28 zeros, which makes
    // 32, and 16 characters fill the field with no padding.
    void textToHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QString() << QString(32, QLatin1Char('0'));
        QTest::newRow("short") << QStringLiteral("AB") << QStringLiteral("4142") + QString(28, QLatin1Char('0'));
        QTest::newRow("16 characters") << QStringLiteral("0123456789ABCDEF") << QStringLiteral("30313233343536373839414243444546");
        QTest::newRow("code page 1250") << QStringLiteral("Š") << QStringLiteral("8A") + QString(30, QLatin1Char('0'));
    }
    void textToHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(ReceiverCommands::textToHex(text), hex);
        // The round trip back to text works because hexToText drops the trailing 00 padding that
        // textToHex added.
        QCOMPARE(ReceiverSession::hexToText(hex), text);
    }

    // Traced from the rows: a read block has the form ":05 0000", the command digit as a byte,
    // then the start and end address, where end = start + length - 1 (0x10F8 + 5 - 1 = 0x10FC). A
    // password write counts 0x10 = 16 bytes, and a 32-byte write counts 0x20. A relay record
    // carries the relay bit mask (5 = relays 1 and 3, 0x80 = relay 8), 01/02/03 for on/off/pulse,
    // and the pulse time 624 as 0270, which is 0x270.
    void commandRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("identification") << ReceiverCommands::readIdentification() << QStringLiteral(":050000010F000F0F00");
        QTest::newRow("block") << ReceiverCommands::readBlock(QLatin1Char('9'), 0x1000, 16) << QStringLiteral(":050000091000100F00");
        QTest::newRow("short block") << ReceiverCommands::readBlock(QLatin1Char('9'), 0x10F8, 5) << QStringLiteral(":0500000910F810FC00");
        QTest::newRow("event block") << ReceiverCommands::readEventBlock(0x0F30) << QStringLiteral(":050000070F300F3F00");
        QTest::newRow("dump") << ReceiverCommands::dumpRead(0x1000, 0x13FF) << QStringLiteral(":05000009100013FF00");
        QTest::newRow("password") << ReceiverCommands::writePassword(0x0F20, QStringLiteral("AB")) << QStringLiteral(":100F200A4142") + QString(28, QLatin1Char('0'));
        QTest::newRow("erase") << ReceiverCommands::eraseBlock(0x0F00) << QStringLiteral(":03000004010F00");
        QTest::newRow("write 32") << ReceiverCommands::writeData(0x1020, QString(64, QLatin1Char('A'))) << QStringLiteral(":20102000") + QString(64, QLatin1Char('A'));
        QTest::newRow("write short") << ReceiverCommands::writeData(0x13F0, QStringLiteral("0102")) << QStringLiteral(":0213F0000102");
        QTest::newRow("relays 1+3 on") << ReceiverCommands::relayOn(5) << QStringLiteral(":0600000B050100001000");
        QTest::newRow("relay 8 off") << ReceiverCommands::relayOff(0x80) << QStringLiteral(":0600000B800200001000");
        QTest::newRow("relay 2 pulse 62.4 s") << ReceiverCommands::relayPulse(2, 624) << QStringLiteral(":0600000B020302701000");
    }
    void commandRecords()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        QCOMPARE(record, expected);
    }

    void identify_data() { addTransportRows(); }
    // Runs once per transport row. Opening must both identify the receiver and create the worker,
    // and every field of receiverType must match the preset. The preset's memoryEnd is computed by
    // the preset, not stored in it.
    void identify()
    {
        QFETCH(Transport, transport);
        SimPreset p = preset(QStringLiteral("VR8BOX-K"));
        QCOMPARE(p.typeId, QStringLiteral("VR8BOX-K"));
        // A non-ASCII password checks that the code page 1250 text survives the trip through the
        // receiver's memory and back.
        p.password = QStringLiteral("tajné");
        Session s(transport, p);
        QVERIFY(s.rig.ready());
        QVERIFY(s.rx.open());
        QVERIFY(s.rx.worker);
        const ReceiverType &d = s.rx.receiverType;
        QCOMPARE(d.typeId, p.typeId);
        QCOMPARE(d.name, p.name);
        QCOMPARE(d.password, p.password);
        QCOMPARE(d.memoryStart, p.memoryStart);
        QCOMPARE(d.memoryEnd, p.memoryEnd());
        QCOMPARE(d.eventAddress, p.eventAddr);
        QCOMPARE(d.typeIdAddress, p.typeIdAddress);
        QCOMPARE(d.passwordAddress, p.passwordAddr);
        QCOMPARE(d.relayCount, 8);
        // These two values are fixed expectations for this type, not taken from the preset. The
        // erased pattern is all F, with the same length as the empty pattern.
        QCOMPARE(d.eraseBlock, 512);
        QCOMPARE(d.recordCount, p.recordCount);
        QCOMPARE(d.erasedPattern, QString(d.emptyPattern.size(), QLatin1Char('F')));
        QVERIFY(s.rx.verifyPassword());
        QVERIFY(s.messages().isEmpty());
        s.rx.close();
        QVERIFY(!s.rx.worker);
        // Closing drops the worker and disconnects the link.
        QVERIFY(!s.link.isConnected());
    }

    void recordCount()
    {
        // Memory 0100-04FF with 16-byte records: 64 records.
        SimPreset p = preset(QStringLiteral("VR1BOX-K"));
        // With a start of 0x0100 and 64 records of 16 bytes, 64 * 16 = 0x400 bytes, so the end is
        // 0x0100 + 0x400 - 1 = 0x04FF.
        p.memoryStart = 0x0100;
        p.recordCount = 64;
        Session s(Transport::Tcp, p);
        // Bytes 10-15 of the identification block are not used.
        s.rig.receiver.setMemory(0x0F0A, QByteArray(6, '\x5A'));
        // The 5A filler in the unused bytes must change neither the derived end nor the record
        // count.
        QVERIFY(s.rx.open());
        QCOMPARE(s.rx.receiverType.memoryEnd, 0x04FF);
        QCOMPARE(s.rx.receiverType.recordCount, 64);
    }

    void identifyFailures_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("rxDefFolder");
        QTest::addColumn<QStringList>("messages");
        // An unknown type reports only E90. A folder without Rx.def reports E80 with the file
        // name, followed by E90.
        QTest::newRow("unknown type") << QStringLiteral("NOSUCH") << QString() << QStringList{QStringLiteral("E90")};
        QTest::newRow("no Rx.def") << QStringLiteral("VR8BOX-K") << QStringLiteral("empty")
                                   << QStringList{QStringLiteral("E80 - Rx.def"), QStringLiteral("E90")};
    }
    void identifyFailures()
    {
        QFETCH(QString, typeId);
        QFETCH(QString, rxDefFolder);
        QFETCH(QStringList, messages);
        SimPreset p = preset(QStringLiteral("VR8BOX-K"));
        p.typeId = typeId;
        QTemporaryDir empty;
        Session s(Transport::Tcp, p);
        // A second session on the same link, which reads its data either from the test data folder
        // or from the empty temporary folder, depending on the row.
        ReceiverSession rx(s.link, AppPaths(rxDefFolder.isEmpty() ? TestPaths::dataDir() : empty.path()));
        // A marker value: a failed identify must leave receiverType as it was.
        rx.receiverType.name = QStringLiteral("kept");
        // The link is opened directly so identify runs on its own, without open().
        QVERIFY(s.link.open());
        QVERIFY(!rx.identify());
        QCOMPARE(s.messages(), messages);
        // Nothing of a failed identification lands in the session.
        QCOMPARE(rx.receiverType.name, QStringLiteral("kept"));
        QCOMPARE(rx.receiverType.memoryStart, 0);
        // open() fails the same way and creates no worker.
        QVERIFY(!rx.open());
        QVERIFY(!rx.worker);
    }

    void silentReceiver()
    {
        Session s(Transport::WakeUp);
        QVERIFY(s.link.open());
        // The receiver stops echoing, and the session reports it as one combined message.
        s.rig.receiver.setFault(SimFault::DropEcho, -1);
        QVERIFY(!s.rx.identify());
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 - E112")});
        // The line missing after a good echo is no link error: no message.
        s.rig.receiver.clearFaults();
        // Here the echo arrives but the data line comes back short. That counts as a failed read
        // without a link message, so the queue stays empty.
        s.rig.receiver.setFault(SimFault::ShortDataLine, -1);
        QVERIFY(!s.rx.identify());
        QCOMPARE(s.messages(), QStringList{});
    }

    // A transmitter held down near a receiver that has stopped answering sends
    // "R" more often than the character time-out: login, download, upload and a
    // relay command still end, each with its own message.
    // (The link test meets the strays on every transport; one is enough here.)
    void strayBytesEndEveryCommand()
    {
        Session s(Transport::Tcp);
        // A short character time-out keeps each failed command brief, while the held transmitter
        // keeps sending stray bytes into the link.
        s.link.charTimeoutOverrideMs = 100;
        QVERIFY(s.rx.open());
        s.rig.receiver.setFault(SimFault::DropEcho, -1);
        HeldTransmitter held(s.rig.receiver, 35);

        // The flag handed to the download stays false throughout, so only the link failure can end
        // the run.
        const std::atomic<bool> never{false};
        // A failed download must not overwrite the image already held.
        s.rx.memoryImage = QStringLiteral("kept");
        QVERIFY(!MemoryDownload(s.rx, never, [](int) {}).run());
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 E118")});
        QCOMPARE(s.rx.memoryImage, QStringLiteral("kept"));

        const ReceiverType &d = s.rx.receiverType;
        // The upload image is a full memory image: two hex digits per byte from memoryStart to
        // memoryEnd, all F.
        s.rx.uploadImage = QString(2 * (d.memoryEnd - d.memoryStart + 1), QLatin1Char('F'));
        QVERIFY(!MemoryUpload(s.rx, [] { return false; }, [] { return true; }, [](int) {}).run());
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 E114")});

        // The failed relay command adds nothing to the queue: the next check finds only the login
        // message.
        QVERIFY(!s.rx.sendRelayRecord(ReceiverCommands::relayOn(0x01)));

        // A new login meets the same receiver.
        s.rx.close();
        QVERIFY(!s.rx.open());
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 - E112")});
        // Confirms that strays really arrived, many times, during these commands.
        QVERIFY(held.announced() > 10);
    }

    void readBlock()
    {
        Session s(Transport::Tcp);
        QVERIFY(s.rx.open());
        QString hex = QStringLiteral("unchanged");
        // Refused before anything is sent: 0x10000 is past 16 bits, 0xFFF8 + 16 - 1 = 0x10007
        // passes FFFF, and '8' is not accepted as a read command. For these three refusals the
        // queue holds E122 and E123, and the output string stays untouched.
        QVERIFY(!s.rx.readBlock(QLatin1Char('9'), 0x10000, 1, hex));
        QVERIFY(!s.rx.readBlock(QLatin1Char('9'), 0xFFF8, 16, hex)); // would end past FFFF
        QVERIFY(!s.rx.readBlock(QLatin1Char('8'), 0x1000, 16, hex));
        QCOMPARE(hex, QStringLiteral("unchanged"));
        QCOMPARE(s.messages(), QStringList({QStringLiteral("E122"), QStringLiteral("E123")}));

        s.rig.receiver.setMemory(0x1000, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
        QVERIFY(s.rx.readBlock(QLatin1Char('9'), 0x1000, 16, hex));
        QCOMPARE(hex, QStringLiteral("00112233445566778899AABBCCDDEEFF"));
        // A read from the middle of the block: offset 3, length 3, gives bytes 33 44 55.
        QVERIFY(s.rx.readBlock(QLatin1Char('9'), 0x1003, 3, hex));
        QCOMPARE(hex, QStringLiteral("334455"));
        // The event block read uses command '7'. Sixteen bytes come back as 32 hex digits.
        QVERIFY(s.rx.readBlock(QLatin1Char('7'), s.rx.receiverType.eventAddress, 16, hex));
        QCOMPARE(hex.size(), 32);
        // A disturbed data line is read again.
        s.rig.receiver.setFault(SimFault::ShortDataLine, 1);
        // With the fault set once, the read still succeeds and returns the same bytes.
        QVERIFY(s.rx.readBlock(QLatin1Char('9'), 0x1000, 16, hex));
        QCOMPARE(hex, QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    }

    void verifyPassword()
    {
        SimPreset p = preset(QStringLiteral("VR8BOX-K"));
        p.password = QStringLiteral("heslo");
        Session s(Transport::WakeUp, p);
        QVERIFY(s.rx.open());
        QVERIFY(s.rx.verifyPassword());
        // After the simulated receiver's password changes, the session's stored password no longer
        // matches, and the check reports E92.
        s.rig.receiver.setPassword(QStringLiteral("jine"));
        QVERIFY(!s.rx.verifyPassword());
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E92")});
        s.rig.receiver.setFault(SimFault::DropEcho, -1);
        QVERIFY(!s.rx.verifyPassword());
        // A silent receiver during the check gives "E110 E112", which is worded differently from
        // the login failure.
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 E112")});
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("16 characters") << QStringLiteral("0123456789abcdef") << QByteArray("0123456789abcdef");
        // The field is always 16 bytes. The 9 characters take 9 bytes in code page 1250, followed
        // by 7 zero bytes, and an empty password is stored as 16 zero bytes.
        QTest::newRow("code page 1250") << QStringLiteral("žluťoučký") << QByteArray("\x9Elu\x9Do\x75\xE8k\xFD") + QByteArray(7, '\0');
        QTest::newRow("cleared") << QString() << QByteArray(16, '\0');
    }
    void changePassword()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, stored);
        SimPreset p = preset(QStringLiteral("VR8BOX-K"));
        p.password = QStringLiteral("stare");
        Session s(Transport::Tcp, p);
        QVERIFY(s.rx.open());
        // A successful change must update the session's type, the simulated receiver and its raw
        // memory at the password address, with no message. A later check then passes with the new
        // password.
        QVERIFY(s.rx.changePassword(password));
        QCOMPARE(s.rx.receiverType.password, password);
        QCOMPARE(s.rig.receiver.password(), password);
        QCOMPARE(s.rig.receiver.memory(p.passwordAddr, 16), stored);
        QVERIFY(s.messages().isEmpty());
        QVERIFY(s.rx.verifyPassword());
    }

    void changePasswordRefused()
    {
        Session s(Transport::Tcp);
        QVERIFY(s.rx.open());
        // Stats are reset just before the attempt, so the record count covers only this attempt.
        s.rig.receiver.resetStats();
        // Seventeen characters do not fit the 16-byte field and are refused with E100.
        QVERIFY(!s.rx.changePassword(QString(17, QLatin1Char('x'))));
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E100")});
        QCOMPARE(s.rig.receiver.stats().records, 0); // refused before anything is sent

        // The receiver refuses the write, and the change fails with "E110 - E114".
        s.rig.receiver.setFault(SimFault::RefuseWrite, -1);
        QVERIFY(!s.rx.changePassword(QStringLiteral("nove")));
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 - E114")});
        QCOMPARE(s.rx.receiverType.password, QString());
    }

    void relayRecords_data() { addTransportRows(); }
    void relayRecords()
    {
        QFETCH(Transport, transport);
        Session s(transport);
        QVERIFY(s.rx.open());
        // relayOn sets the bits in its mask and relayOff clears them: 0x05 switches relays 1 and 3
        // on, then clearing 0x01 leaves 0x04.
        QVERIFY(s.rx.sendRelayRecord(ReceiverCommands::relayOn(0x05)));
        QCOMPARE(int(s.rig.receiver.relays()), 0x05);
        QVERIFY(s.rx.sendRelayRecord(ReceiverCommands::relayOff(0x01)));
        QCOMPARE(int(s.rig.receiver.relays()), 0x04);
        // Refused three times: dropped without a message.
        s.rig.receiver.setFault(SimFault::RefuseWrite, -1);
        QVERIFY(!s.rx.sendRelayRecord(ReceiverCommands::relayOn(0x80)));
        QVERIFY(s.messages().isEmpty());
        QCOMPARE(int(s.rig.receiver.relays()), 0x04);
    }
};

// A QCoreApplication without a GUI is created for the tests, since the link and worker run on Qt
// objects.
QTEST_GUILESS_MAIN(TestReceiverSession)
#include "tst_receiversession.moc"
