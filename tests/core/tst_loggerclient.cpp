// The logger tool's core against the simulated device on loopback: search,
// connection, configuration, clock, state, download, erase and firmware, each
// checked at the device byte for byte, and the faults that must leave the
// session disconnected and usable instead of waiting for ever.
#include "link/loggerframes.h"
#include "loggertool/eventline.h"
#include "loggertool/firmwareupload.h"
#include "loggertool/intelhexreader.h"
#include "loggertool/loggersession.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using LoggerTest::hexRecord;

// A device on its own loopback address and a session that reaches it.
struct Rig {
    // The station is built on the given loopback address with the chosen read-back mode. The
    // messages spy is attached before the constructor body runs, so it records every message the
    // session emits from this point on. Only the firmware tests pass a mode other than
    // BlockModulo.
    explicit Rig(const char *address, SimLoggerMemory::ReadBack readBack = SimLoggerMemory::ReadBack::BlockModulo)
        : station(LoggerTest::stationAt(address, readBack))
        , messages(&session, &LoggerSession::message)
    {
        // The options come from the station, so the session talks to this device's ports. The
        // refresh interval is then raised so that no timed state request lands in the device's
        // frame list, which several tests compare byte for byte.
        LoggerSession::Options o = LoggerTest::sessionFor(station);
        o.refreshIntervalMs = 100000; // refreshed by hand where a test wants it
        session.setOptions(o);
    }
    // The configReceived spy is created before connectTo, so the configuration reply is caught
    // even if it arrives quickly. The call succeeds only if that reply arrives within 5 s and the
    // session then reports itself connected.
    bool connect()
    {
        QSignalSpy config(&session, &LoggerSession::configReceived);
        session.connectTo(station.address().toString());
        return config.wait(5000) && session.isConnected();
    }
    // Returns an empty string when no message was emitted; otherwise it returns the first argument
    // of the latest message signal.
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().at(0).toString(); }
    // Frames the device received, without the configuration read of the connection.
    QList<QByteArray> framesAfterConnect() const { return station.memory().frames().mid(1); }

    // Members are initialised in declaration order. The station comes first because the
    // constructor body reads it. The session comes before messages because the spy's initialiser
    // needs a constructed session; reordering these would hand the spy an unbuilt object.
    SimLoggerStation station;
    LoggerSession session;
    QSignalSpy messages;
};

// A HEX file of size bytes of a running pattern from address 0.
FirmwareImage imageOf(int size)
{
    // Builds Intel HEX text of 16-byte data records, which IntelHexReader then parses like any
    // file.
    QByteArray file;
    for (int at = 0; at < size; at += 16) {
        // At every 64 KiB boundary a type 4 record sets the upper 16 address bits. For example, at
        // = 0x10000 gives "0001".
        if (at % 0x10000 == 0)
            file += hexRecord(4, 0, QByteArray::fromHex(QByteArray::number(at >> 16, 16).rightJustified(4, '0')));
        QByteArray data;
        // The last record is shorter when size is not a multiple of 16. Each byte is (at + i) * 7
        // + (at >> 8), truncated to a char. For example, at = 16, i = 1 gives 119.
        for (int i = 0; i < qMin(16, size - at); ++i)
            data += char((at + i) * 7 + (at >> 8));
        // Data records carry only the low 16 bits of the address; the type 4 record above supplies
        // the rest.
        file += hexRecord(0, at & 0xFFFF, data);
    }
    // The type 1 end-of-file record closes the file, so the reader sees a complete image.
    file += hexRecord(1, 0, {});
    const IntelHexReader::Result r = IntelHexReader::read(file);
    // A file the reader rejects yields a default FirmwareImage instead of ending the test here.
    return r.image ? *r.image : FirmwareImage();
}

} // namespace

class TestLoggerClient final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With two discovery answers configured, the list must reach two entries. Both entries
    // describe the same station, and the first is checked field by field.
    void search()
    {
        Rig rig("127.0.0.51");
        rig.station.setDiscoveryAnswers(2);
        QSignalSpy changed(&rig.session, &LoggerSession::devicesChanged);
        rig.session.search();
        QTRY_COMPARE_WITH_TIMEOUT(rig.session.devices().size(), 2, 5000);
        const LoggerDevice device = rig.session.devices().first();
        QCOMPARE(device.mac, QStringLiteral("00:50:C2:A1:B2:C3"));
        QCOMPARE(ConfigRecord::addressText(device.ip), QStringLiteral("127.0.0.51"));
        QCOMPARE(ConfigRecord::addressText(device.mask), QStringLiteral("255.0.0.0"));
        // A new search starts the list over.
        rig.session.search();
        // A second search empties the list at once, before any answer can arrive, so the count is
        // checked without waiting.
        QCOMPARE(rig.session.devices().size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.session.devices().size(), 2, 5000);
        // Each search sends exactly one request, two in all.
        QCOMPARE(rig.station.discoveryRequests(), 2);
    }

    void connectReadsConfigurationAndState()
    {
        Rig rig("127.0.0.52");
        // Fills the device with 33 events, so the later state reply has a known count to report.
        rig.station.memory().fillEvents(33, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        QSignalSpy config(&rig.session, &LoggerSession::configReceived);
        QVERIFY(rig.connect());
        QCOMPARE(config.first().at(0).value<ConfigRecord>(), rig.station.memory().config());
        // Connecting sends only the page 0 read. No state request goes out until refreshState is
        // called.
        QCOMPARE(rig.station.memory().frames(), QList<QByteArray>{LoggerFrames::readPage(0)});
        QSignalSpy state(&rig.session, &LoggerSession::stateReceived);
        rig.session.refreshState();
        QVERIFY(state.wait(5000));
        // The state signal carries the event count first and a text second.
        QCOMPARE(state.first().at(0).toInt(), 33);
        QVERIFY(!state.first().at(1).toString().isEmpty());
        rig.session.disconnectFromDevice();
        QVERIFY(!rig.session.isConnected());
        // A clean connect, refresh and disconnect emits no message.
        QVERIFY(rig.messages.isEmpty());
    }

    // Per the rows, 16 records fit one page: 17 and 20 records need 2 pages, and 40 need 3. split
    // 0 sends replies whole, 1 sends them byte by byte and 100 sends pieces of 100 bytes.
    // stateWithPages makes the device attach its state to every page reply.
    void download_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("split");
        QTest::addColumn<bool>("stateWithPages");
        QTest::addColumn<int>("pages");
        QTest::newRow("17 records, 2 pages") << 17 << 0 << false << 2;
        QTest::newRow("16 records, 1 page") << 16 << 0 << false << 1;
        QTest::newRow("byte by byte") << 20 << 1 << false << 2;
        QTest::newRow("state merged with every page") << 40 << 0 << true << 3;
        QTest::newRow("pieces of 100 bytes, merged") << 40 << 100 << true << 3;
    }

    void download()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        Rig rig("127.0.0.53");
        rig.station.memory().fillEvents(count, QDateTime(QDate(2026, 2, 27), QTime(23, 58)));
        QVERIFY(rig.connect());
        QFETCH(int, split);
        QFETCH(bool, stateWithPages);
        // Splitting and merging are switched on only after connecting, so the configuration read
        // is always answered whole.
        rig.station.setSplitReplies(split);
        rig.station.setStateWithPages(stateWithPages);
        QSignalSpy started(&rig.session, &LoggerSession::downloadStarted);
        QSignalSpy progress(&rig.session, &LoggerSession::downloadProgress);
        QSignalSpy finished(&rig.session, &LoggerSession::downloadFinished);
        rig.session.download();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        // Event pages start at page 2, after one state request. The started total is pages + 1 and
        // so is the last progress value. For example, 17 records give a state request, pages 2 and
        // 3, two progress signals, and a total of 3.
        QCOMPARE(started.first().at(0).toInt(), pages + 1);
        QCOMPARE(progress.size(), pages);
        QCOMPARE(progress.last().at(0).toInt(), pages + 1);
        QCOMPARE(rig.session.eventLines().size(), count);
        QVERIFY(rig.session.downloadComplete());
        QList<QByteArray> expected{LoggerFrames::state()};
        for (int p = 2; p <= pages + 1; ++p)
            expected << LoggerFrames::readPage(quint16(p));
        QCOMPARE(rig.framesAfterConnect(), expected);
        // The lines are the device's records as stored.
        const auto last = EventRecord::fromBytes(
            SimLoggerMemory::eventRecord(QDateTime(QDate(2026, 2, 27), QTime(23, 58)).addSecs(qint64(count - 1) * 61), 0, 0, 0));
        // The last record is rebuilt as the device stores it, taking records to be 61 s apart. For
        // 17 records that is 23:58 plus 16 × 61 s, which is 00:14:16 on 28 February. Only the 19
        // characters from column 7 are compared, which are the date and the time.
        QCOMPARE(EventLine::columns(rig.session.eventLines().last(), 7, 19),
                 EventLine::columns(EventLine::format(count, *last), 7, 19));
        QVERIFY(rig.messages.isEmpty());
    }

    void downloadWithDeviceMessages()
    {
        Rig rig("127.0.0.54");
        rig.station.memory().fillEvents(5, QDateTime::currentDateTime());
        QSignalSpy status(&rig.session, &LoggerSession::statusText);
        QVERIFY(rig.connect());
        // The diagnostic and the UART busy notice are sent unasked, before the download. The
        // download must still complete, and both must show on status panel 3 in that order, with
        // the diagnostic bytes written as hex pairs each followed by a blank.
        rig.station.sendDiagnostic(QByteArray::fromHex("01AB"));
        rig.station.sendUartBusy();
        QSignalSpy finished(&rig.session, &LoggerSession::downloadFinished);
        rig.session.download();
        QVERIFY(finished.wait(5000));
        QVERIFY(rig.session.downloadComplete());
        QStringList panel3;
        for (const QList<QVariant> &s : status) {
            if (s.at(0).toInt() == 3)
                panel3 << s.at(1).toString();
        }
        QCOMPARE(panel3, (QStringList{QStringLiteral("01 AB "), QStringLiteral("UART busy")}));
    }

    void downloadConnectsFirst()
    {
        Rig rig("127.0.0.55");
        rig.station.memory().fillEvents(3, QDateTime::currentDateTime());
        QSignalSpy finished(&rig.session, &LoggerSession::downloadFinished);
        // Given an address while disconnected, download connects first. That is why the first
        // frame the device sees is the page 0 configuration read.
        rig.session.download(false, rig.station.address().toString());
        QVERIFY(finished.wait(5000));
        QCOMPARE(rig.session.eventLines().size(), 3);
        QCOMPARE(rig.station.memory().frames().first(), LoggerFrames::readPage(0));
    }

    void eraseThenEmpty()
    {
        Rig rig("127.0.0.56");
        rig.station.memory().fillEvents(3, QDateTime::currentDateTime());
        QVERIFY(rig.connect());
        QSignalSpy finished(&rig.session, &LoggerSession::downloadFinished);
        // With erase, the device gets the erase frame and then a state request but no page reads,
        // since the memory is now empty. The session reports the empty memory and stays connected.
        rig.session.download(true);
        QVERIFY(finished.wait(5000));
        QCOMPARE(rig.framesAfterConnect(), (QList<QByteArray>{LoggerFrames::eraseEvents(), LoggerFrames::state()}));
        QCOMPARE(rig.lastMessage(), QStringLiteral("Paměť je prázdná!"));
        QVERIFY(rig.session.eventLines().isEmpty());
        QVERIFY(rig.session.isConnected());
    }

    // Faults while a reply is awaited: the wait ends with the message, the
    // session is disconnected and can connect again.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("drop mid-download") << QStringLiteral("drop") << QStringLiteral("Spojení se nezdařilo.");
        QTest::newRow("silent device") << QStringLiteral("silent") << QStringLiteral("Zařízení neodpovídá.");
        QTest::newRow("length below 4") << QStringLiteral("short") << QStringLiteral("Stack error !");
        QTest::newRow("length above 32768") << QStringLiteral("long") << QStringLiteral("TCP stack error !");
        QTest::newRow("more than 16384 bytes waiting") << QStringLiteral("flood") << QStringLiteral("TCP stack error !");
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Rig rig("127.0.0.57");
        // A hundred events make the download long enough for each fault to strike while a reply is
        // still awaited.
        rig.station.memory().fillEvents(100, QDateTime::currentDateTime());
        QVERIFY(rig.connect());
        // Every fault is set up after connecting, so only the download meets it. The raw byte rows
        // queue malformed data ahead of the download's request.
        if (fault == QStringLiteral("drop"))
            rig.station.setDropAfterReplies(3);
        else if (fault == QStringLiteral("silent"))
            rig.station.setSilent(true);
        else if (fault == QStringLiteral("short"))
            rig.station.sendRaw(QByteArray::fromHex("0200"));
        else if (fault == QStringLiteral("long"))
            rig.station.sendRaw(QByteArray::fromHex("0190"));
        else
            rig.station.sendRaw(QByteArray::fromHex("0070") + QByteArray(0x4100, 'x'));
        QSignalSpy finished(&rig.session, &LoggerSession::downloadFinished);
        rig.session.download();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.messages.isEmpty(), 5000);
        QVERIFY2(rig.lastMessage().startsWith(message), qPrintable(rig.lastMessage()));
        // Each fault is reported exactly once.
        QCOMPARE(rig.messages.size(), 1);
        // QTRY lets the disconnect complete on a later turn of the event loop.
        QTRY_VERIFY(!rig.session.isConnected());
        QVERIFY(!rig.session.downloadComplete());
        if (fault == QStringLiteral("drop")) {
            // Dropping after three replies leaves the state reply and two pages of 16 records, so
            // 32 of 100 lines are kept and the message names both counts.
            QVERIFY(rig.lastMessage().contains(QStringLiteral("načteno 32 z 100")));
            QCOMPARE(rig.session.eventLines().size(), 32);
        }
        // Usable again.
        rig.station.setSilent(false);
        // Clears both faults whichever one the row set. The new connect then proves the session
        // can be used again.
        rig.station.setDropAfterReplies(-1);
        QVERIFY(rig.connect());
    }

    void dropWhileReadingConfiguration()
    {
        Rig rig("127.0.0.58");
        // Only the drop may end the wait, however slowly the machine runs.
        LoggerSession::Options o = LoggerTest::sessionFor(rig.station);
        o.refreshIntervalMs = 100000;
        o.replyTimeoutMs = 120000;
        rig.session.setOptions(o);
        // A silent device never answers the configuration read. The session counts as connected
        // while that read is pending, and only the device closing the socket can end the wait.
        rig.station.setSilent(true);
        QSignalSpy changed(&rig.session, &LoggerSession::connectionStateChanged);
        rig.session.connectTo(rig.station.address().toString());
        QTRY_VERIFY_WITH_TIMEOUT(rig.session.isConnected(), 5000);
        // The device's side holds the connection before it drops it.
        QTRY_VERIFY_WITH_TIMEOUT(rig.station.connectionCount() == 1, 5000);
        // Closes the connection from the device's side while the configuration read is still
        // awaited.
        rig.station.dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.messages.isEmpty(), 30000);
        QCOMPARE(rig.lastMessage(), QStringLiteral("Spojení se nezdařilo."));
        // The drop leaves the session disconnected, with the connection-failed text as its
        // message.
        QVERIFY(!rig.session.isConnected());
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        // The three rows cover an empty address, a name that is not an IP address, and an address
        // where no station listens. The rig's own station is at .60, so .59 has nobody behind it.
        QTest::newRow("empty") << QString() << QStringLiteral("Neplatná IP adresa !");
        QTest::newRow("no address") << QStringLiteral("logger.local") << QStringLiteral("Spojení se nepodařilo navázat !");
        QTest::newRow("nobody listens") << QStringLiteral("127.0.0.59") << QStringLiteral("Spojení se nezdařilo.");
    }

    void connectFailures()
    {
        QFETCH(QString, address);
        Rig rig("127.0.0.60");
        rig.session.connectTo(address);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.messages.isEmpty(), 5000);
        // The tool's own text leads; a refused connection adds where and why below it.
        QTEST(rig.lastMessage().section(QLatin1Char('\n'), 0, 0), "message");
        // Only the first line of the message is compared. Every failure ends in the Disconnected
        // state.
        QCOMPARE(rig.session.connectionState(), LoggerConnection::State::Disconnected);
    }

    void writes()
    {
        Rig rig("127.0.0.61");
        QVERIFY(rig.connect());
        // The clock write and the two receiver commands are sent without waiting for one another.
        // The device receives them as three frames in call order.
        rig.session.setClock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        rig.session.enableRx();
        rig.session.disableRx();
        QTRY_COMPARE(rig.framesAfterConnect().size(), 3);
        QCOMPARE(rig.framesAfterConnect(), (QList<QByteArray>{QByteArray::fromHex("0A0004003B3B171F0C1A"),
                                                              QByteArray::fromHex("04000700"), QByteArray::fromHex("04000800")}));
        // The device's stored clock equals the last six bytes of the clock frame.
        QCOMPARE(rig.station.memory().clockBytes(), QByteArray::fromHex("3B3B171F0C1A"));

        ConfigRecord config = rig.station.memory().config();
        // parseAddress accepts blanks around the dots.
        config.mask = ConfigRecord::parseAddress(QStringLiteral("255 . 255 . 0 . 0"));
        config.gateway = ConfigRecord::parseAddress(QStringLiteral("127.0.0.1"));
        config.ntp = ConfigRecord::parseAddress(QStringLiteral("10 . 1 . 2 . 3"));
        config.txFilter = 1;
        QSignalSpy devices(&rig.session, &LoggerSession::devicesChanged);
        rig.session.writeConfig(config);
        // writeConfig disconnects at once; this is checked without waiting.
        QVERIFY(!rig.session.isConnected());
        QTRY_COMPARE(rig.station.memory().applyCount(), 1);
        const QByteArray written = rig.station.memory().frames(LoggerFrames::WritePage).value(0);
        // Only the first 8 bytes and the 11 bytes from offset 20 are compared here. The full
        // record is checked through the stored configuration below.
        QCOMPARE(written.size(), 31);
        QCOMPARE(written.left(8), QByteArray::fromHex("1F00030000000000"));
        QCOMPARE(written.mid(20, 11), QByteArray::fromHex("0302010A" "0100" "0000000000"));
        QCOMPARE(rig.station.memory().config(), config);
        // The search that follows the device's restart lists it with the new mask.
        QTRY_COMPARE_WITH_TIMEOUT(rig.session.devices().size(), 1, 5000);
        QCOMPARE(rig.session.devices().first().mask, 0xFFFF0000u);

        QVERIFY(rig.connect());
        // A new connection is needed after the restart. The second WritePage frame is its 8-byte
        // header followed by the six MAC bytes.
        rig.session.writeMac(QByteArray::fromHex("0A1B2C3D4E5F"));
        QTRY_COMPARE(rig.station.memory().applyCount(), 2);
        QCOMPARE(rig.station.memory().frames(LoggerFrames::WritePage).value(1), QByteArray::fromHex("0E00030000000100" "0A1B2C3D4E5F"));
        QCOMPARE(rig.station.memory().mac(), QByteArray::fromHex("0A1B2C3D4E5F"));
    }

    void firmware_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("readBack");
        // Each image size, 0x1F0 bytes or a full image, is run against both ways the device can
        // read blocks back.
        QTest::newRow("small, block modulo") << 0x1F0 << int(SimLoggerMemory::ReadBack::BlockModulo);
        QTest::newRow("small, page address") << 0x1F0 << int(SimLoggerMemory::ReadBack::PageAddress);
        QTest::newRow("full, block modulo") << FirmwareImage::kSize << int(SimLoggerMemory::ReadBack::BlockModulo);
        QTest::newRow("full, page address") << FirmwareImage::kSize << int(SimLoggerMemory::ReadBack::PageAddress);
    }

    void firmware()
    {
        QFETCH(int, size);
        QFETCH(int, readBack);
        Rig rig("127.0.0.62", SimLoggerMemory::ReadBack(readBack));
        QVERIFY(rig.connect());
        const FirmwareImage image = imageOf(size);
        QSignalSpy done(&rig.session, &LoggerSession::firmwareFinished);
        QSignalSpy progress(&rig.session, &LoggerSession::firmwareProgress);
        rig.session.uploadFirmware(image);
        QVERIFY(done.wait(30000));
        QVERIFY2(done.first().at(0).toBool(), qPrintable(rig.lastMessage()));
        QVERIFY(rig.messages.isEmpty());
        // A successful upload ends with the session disconnected and no message.
        QVERIFY(!rig.session.isConnected());
        // The end frame goes out before the connection closes.
        QTRY_VERIFY(rig.station.memory().firmwareEnded());
        const int blocks = image.lastBlock() + 1;
        FirmwareImage sent = image;
        sent.applyVectorChecksum();
        // The device must hold the image after applyVectorChecksum, cut or padded with 0xFF to
        // whole 256-byte blocks.
        QCOMPARE(rig.station.memory().firmware(blocks), sent.bytes().left(blocks * 256).leftJustified(blocks * 256, char(0xFF)));
        QCOMPARE(rig.station.memory().firmwareWrites(), blocks);
        // One ReadPage frame comes from the connection and one read-back follows for each block
        // written.
        QCOMPARE(rig.station.memory().frames(LoggerFrames::ReadPage).size(), 1 + blocks);
        QCOMPARE(rig.framesAfterConnect().last(), LoggerFrames::firmwareEnd());
        QVERIFY(rig.station.memory().firmwareEnded());
        QCOMPARE(progress.last().at(0).toString(), QStringLiteral("vverify block %1").arg(blocks - 1));
        // At the end the progress value equals its total.
        QCOMPARE(progress.last().at(1).toInt(), progress.last().at(2).toInt());
    }

    void firmwareFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("staysConnected");
        // Verification failures keep the session connected, while a drop in the middle of
        // verification does not. None of the three rows lets the end frame reach the device.
        QTest::newRow("block 3 differs") << QStringLiteral("corrupt") << QStringLiteral("Pří verifikaci nastala chyba. 3") << true;
        QTest::newRow("no read-back") << QStringLiteral("silent") << QStringLiteral("Pří verifikaci nastala chyba.") << true;
        // Cut off before its final frame, the device holds part of a firmware.
        QTest::newRow("drop mid-verify") << QStringLiteral("drop")
                                         << QStringLiteral("Spojení se nezdařilo.\nNahrávání firmwaru nebylo dokončeno: "
                                                           "firmware v zařízení je neúplný, nahrajte jej znovu.")
                                         << false;
    }

    void firmwareFailures()
    {
        QFETCH(QString, fault);
        Rig rig("127.0.0.63");
        QVERIFY(rig.connect());
        if (fault == QStringLiteral("corrupt"))
            rig.station.memory().corruptReadBack(3);
        else if (fault == QStringLiteral("silent"))
            rig.station.setSilent(true);
        else
            rig.station.setDropAfterReplies(2);
        QSignalSpy done(&rig.session, &LoggerSession::firmwareFinished);
        // 0x800 bytes make eight 256-byte blocks, so block 3, which the corrupt row damages, is
        // among them.
        rig.session.uploadFirmware(imageOf(0x800));
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().at(0).toBool(), false);
        QTEST(rig.lastMessage(), "message");
        QTEST(rig.session.isConnected(), "staysConnected");
        QVERIFY(!rig.station.memory().firmwareEnded());
        QVERIFY(rig.station.memory().frames(LoggerFrames::FirmwareEnd).isEmpty());
    }
};

// Runs the tests under a core application without a GUI. Its event loop carries the sockets and
// the signals the spies wait for.
QTEST_GUILESS_MAIN(TestLoggerClient)
#include "tst_loggerclient.moc"
