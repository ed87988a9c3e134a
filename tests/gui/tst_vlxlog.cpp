// The VLXLog window against the simulated device: what a user sees and what
// arrives at the device when the buttons are pressed, and that a device which
// fails never leaves the window stuck.
#include "guihelpers.h"

#include "link/loggerframes.h"
#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/gui/loggerwindow.h"
#include "loggertool/loggertranslation.h"
#include "model/cp1250.h"
#include "sim/simloggerdemo.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>

namespace {

// A device, a program folder and the window that talks to the device.
struct Rig {
    // The folder is declared before the window, so it is constructed first even though the
    // initializer list does not name it. Reordering the members would hand the window an unbuilt
    // folder.
    explicit Rig(const char *address)
        : station(LoggerTest::stationAt(address))
        , window(AppPaths(folder.dir()), LoggerTest::sessionFor(station))
    {
        // Records each path the window asks to open and reports success. Export tests can then
        // check the path without starting any program.
        window.setFileOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        window.show();
    }
    // Types the station's address, presses Connect, and waits up to 5 s for the mask field to
    // fill. A filled mask is taken as proof that the device's configuration arrived. Returns false
    // on timeout.
    bool connect()
    {
        window.settingsBox()->ipEdit->setText(station.address().toString());
        window.searchBox()->connectButton->click();
        return QTest::qWaitFor([this] { return !window.settingsBox()->maskEdit->text().isEmpty(); }, 5000);
    }
    // Every frame the simulated memory recorded except the first one.
    QList<QByteArray> framesAfterConnect() const { return station.memory().frames().mid(1); }

    ProgramFolder folder;
    SimLoggerStation station;
    LoggerWindow window;
    QStringList opened;
};

} // namespace

// Each test drives a LoggerWindow against a simulated logger station on its own loopback address.
// It presses the window's buttons and checks both the widgets and what the station received.
class TestVlxLog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The demo station is found by searching with automatic connection on. The window must then
    // show the device's address and MAC, switch Connect to "Odpojit", lock the device list and
    // enable Download.
    void demoFindsAndConnects()
    {
        ProgramFolder folder;
        const std::unique_ptr<SimLoggerStation> demo =
            SimLoggerDemo::start(folder.path(QStringLiteral("Sample.tvd")), folder.path(QStringLiteral("Rx.def")));
        QVERIFY(demo);
        LoggerWindow window(AppPaths(folder.dir()), LoggerTest::sessionFor(*demo));
        window.setAutoConnect(true);
        window.search();
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.panelText(0), QStringLiteral("Připojeno"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.settingsBox()->maskEdit->text().isEmpty(), 5000);
        QCOMPARE(window.settingsBox()->ipEdit->text(), demo->address().toString());
        QCOMPARE(window.settingsBox()->macEdit->text(), QStringLiteral("00:50:C2:A1:B2:C3"));
        QCOMPARE(window.searchBox()->connectButton->text(), QStringLiteral("Odpojit"));
        QVERIFY(!window.searchBox()->loggerGrid->isEnabled());
        QVERIFY(window.memoryBox()->downloadButton->isEnabled());
        // The one-second refresh shows the record count and the clock.
        QTRY_VERIFY_WITH_TIMEOUT(!window.panelText(2).isEmpty(), 5000);
        // Panel 1 holds the record count as a number and must equal the station's event count.
        QCOMPARE(window.panelText(1).toInt(), demo->memory().eventCount());
    }

    // The mask is set before searching. Choosing a row copies only the row's address, so the mask
    // field is expected to be empty afterwards.
    void searchAndChoose()
    {
        Rig rig("127.0.0.81");
        rig.window.settingsBox()->maskEdit->setText(QStringLiteral("1.2.3.4"));
        rig.window.searchBox()->findButton->click();
        QTableWidget *grid = rig.window.searchBox()->loggerGrid;
        QTRY_VERIFY_WITH_TIMEOUT(grid->item(0, 1) != nullptr, 5000);
        QCOMPARE(grid->rowCount(), 1);
        // Grid columns: 0 is the row number, 1 the MAC, 2 the address, 3 the mask.
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("00:50:C2:A1:B2:C3"));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("127.0.0.81"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("255.0.0.0"));
        grid->setCurrentCell(0, 2);
        QCOMPARE(rig.window.settingsBox()->ipEdit->text(), QStringLiteral("127.0.0.81"));
        QVERIFY(rig.window.settingsBox()->maskEdit->text().isEmpty());
        rig.window.searchBox()->connectButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window.settingsBox()->macEdit->text(), QStringLiteral("00:50:C2:A1:B2:C3"), 5000);
    }

    // The 40 events start at a fixed time, so the first list line can be compared exactly. That
    // line is the right-aligned index followed by date and time.
    void downloadAndExport()
    {
        Rig rig("127.0.0.82");
        rig.station.memory().fillEvents(40, QDateTime(QDate(2026, 4, 1), QTime(6, 0)));
        QVERIFY(rig.connect());
        rig.window.memoryBox()->downloadButton->click();
        QListWidget *list = rig.window.memoryBox()->listBox;
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 40, 5000);
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("    1 01.04.2026 06:00:00")));
        // The progress bar is hidden again once the download has finished.
        QVERIFY(rig.window.memoryBox()->bar->isHidden());

        rig.window.setDataFile(rig.folder.path(QStringLiteral("Sample.tvd")));
        const QString out = rig.folder.path(QStringLiteral("events.xls"));
        ModalScript script;
        // The script answers the save dialog with this path.
        script.chooseFile(out);
        rig.window.memoryBox()->exportButton->click();
        WAIT_SCRIPT(script);
        QTRY_COMPARE(rig.opened, QStringList{out});
        // A SYLK cell record. With 40 events the test expects a cell at row 41, column 1.
        QVERIFY(rig.folder.readFile(QStringLiteral("events.xls")).contains("C;Y41;X1;K4"));
    }


    // A stored hour of 123 reads "12" in the line; the export keeps that time as text.
    void exportKeepsCutTimeAsText()
    {
        Rig rig("127.0.0.89");
        // The two events differ only in their third byte.
        rig.station.memory().setEvents({QByteArray::fromHex("0504" "7B" "020114" "00" "1000000F" "00000000" "00"),
                                        QByteArray::fromHex("050403020114" "00" "1000000F" "00000000" "00")});
        QVERIFY(rig.connect());
        rig.window.memoryBox()->downloadButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window.memoryBox()->listBox->count(), 2, 5000);
        const QString out = rig.folder.path(QStringLiteral("events.xls"));
        ModalScript script;
        script.chooseFile(out);
        rig.window.memoryBox()->exportButton->click();
        WAIT_SCRIPT(script);
        QTRY_COMPARE(rig.opened, QStringList{out});
        const QByteArray content = rig.folder.readFile(QStringLiteral("events.xls"));
        // The cut time is kept as a quoted text value (K"...") in row 2.
        QVERIFY2(content.contains("C;Y2;X2;K\"02.01.2020 12:04:05\""), content.constData());
        // The valid event's time, in row 3, is expected to get a format record followed by a plain
        // value cell.
        QVERIFY2(content.contains("F;P27;FG0R;SM5;Y3;X2 \r\nC;Y3;X2;K4"), content.constData());
    }
    // Erasing asks for confirmation first. "No" must leave the device's memory untouched.
    void eraseAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void eraseAsksFirst()
    {
        QFETCH(bool, yes);
        Rig rig("127.0.0.83");
        rig.station.memory().fillEvents(3, QDateTime::currentDateTime());
        QVERIFY(rig.connect());
        ModalScript script;
        script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        // A Yes is followed by a second box, which reports that the memory is empty.
        if (yes)
            script.answer(QMessageBox::Ok);
        rig.window.memoryBox()->clearButton->click();
        WAIT_SCRIPT(script);
        QCOMPARE(rig.station.memory().eraseCount(), yes ? 1 : 0);
        if (yes)
            QCOMPARE(script.texts().last(), QStringLiteral("Paměť je prázdná!"));
        // Nothing was downloaded in this test, so the list is empty either way.
        QVERIFY(rig.window.memoryBox()->listBox->count() == 0);
    }

    // The silent station never answers the configuration read. Dropping the client mid-read must
    // give one box and put the window back in its disconnected state.
    void droppedWhileReadingConfiguration()
    {
        Rig rig("127.0.0.84");
        rig.station.setSilent(true);
        rig.window.settingsBox()->ipEdit->setText(rig.station.address().toString());
        ModalScript script;
        script.answer(QMessageBox::Ok);
        rig.window.searchBox()->connectButton->click();
        // Waits until the window has actually connected before dropping the client.
        QTRY_COMPARE_WITH_TIMEOUT(rig.station.connectionCount(), 1, 5000);
        rig.station.dropClient();
        WAIT_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Spojení se nezdařilo.")});
        QVERIFY(rig.window.isVisible());
        QCOMPARE(rig.window.searchBox()->connectButton->text(), QStringLiteral("Připojit"));
        QVERIFY(rig.window.searchBox()->connectButton->isEnabled());
        QVERIFY(rig.window.searchBox()->loggerGrid->isEnabled());
    }

    // A connection that never comes gives one box: the tool's text, then the
    // address and port with the system's words, the reason and what to change.
    void refusedConnection_data()
    {
        // %1 in the second line is replaced with the closed port at run time.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("czech") << false
                               << QStringList{QStringLiteral("Spojení se nezdařilo."),
                                              QStringLiteral("Adresa 127.0.0.1, port %1: Connection refused"),
                                              QStringLiteral("Na této adrese a portu nic nenaslouchá."),
                                              QStringLiteral("Adresu zadejte v poli „IP adresa:“ nebo zvolte zařízení v seznamu.")};
        QTest::newRow("english") << true
                                 << QStringList{QStringLiteral("Connection failed."),
                                                QStringLiteral("Address 127.0.0.1, port %1: Connection refused"),
                                                QStringLiteral("Nothing listens at this address and port."),
                                                QStringLiteral("Enter the address in the “IP address:” field or choose a "
                                                               "device in the list.")};
    }
    // Checks the refusal message in both languages and that exactly one box appears.
    void refusedConnection()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, lines);
        QVERIFY(LoggerTranslation::install(TestPaths::dataDir(), english));
        // Reinstalls Czech even if a check fails, so later tests see Czech texts.
        const auto czechAgain = qScopeGuard([] { LoggerTranslation::install(TestPaths::dataDir(), false); });
        // A loopback port that nothing listens on refuses at once.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        LoggerSession::Options options;
        options.broadcast = QStringLiteral("127.0.0.1");
        options.discoveryPort = LoggerTest::freeUdpPort();
        options.devicePort = closedPort;
        // Bounds how long the window may wait for the connection.
        options.connectTimeoutMs = 2000;
        ProgramFolder folder;
        LoggerWindow window(AppPaths(folder.dir()), options);
        window.show();
        window.settingsBox()->ipEdit->setText(QStringLiteral("127.0.0.1"));
        ModalScript script;
        script.answer(QMessageBox::Ok);
        window.searchBox()->connectButton->click();
        WAIT_SCRIPT(script);
        lines[1] = lines.at(1).arg(closedPort);
        // The four lines arrive as one box text, joined with newlines.
        QCOMPARE(script.texts(), QStringList{lines.join(QLatin1Char('\n'))});
        QTRY_VERIFY(window.searchBox()->connectButton->isEnabled());
        // Lets pending events run, so any second box would already be up when checked.
        QTest::qWait(0);
        QVERIFY(QApplication::activeModalWidget() == nullptr); // no second box
    }

    // The station drops the link after 3 replies while Export is downloading. The test expects 32
    // of the 100 records to stay listed, and no save dialog or file open to follow.
    void partialDownloadIsNotExported()
    {
        Rig rig("127.0.0.85");
        rig.station.memory().fillEvents(100, QDateTime::currentDateTime());
        QVERIFY(rig.connect());
        rig.station.setDropAfterReplies(3);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        rig.window.memoryBox()->exportButton->click();
        WAIT_SCRIPT(script);
        QVERIFY(script.texts().first().startsWith(QStringLiteral("Spojení se nezdařilo.")));
        QVERIFY(script.texts().first().contains(QStringLiteral("načteno 32 z 100")));
        QTest::qWait(0);
        QVERIFY(QApplication::activeModalWidget() == nullptr); // no save dialog follows
        QVERIFY(rig.opened.isEmpty());
        QCOMPARE(rig.window.memoryBox()->listBox->count(), 32);
    }

    // Set time sends one SetClock frame. Set config sends a page write and an apply.
    void settingsButtons()
    {
        Rig rig("127.0.0.86");
        QVERIFY(rig.connect());
        LoggerSettingsBox *box = rig.window.settingsBox();
        box->setTimeButton->click();
        QTRY_COMPARE(rig.station.memory().frames(LoggerFrames::SetClock).size(), 1);
        // Spaces around the dots are accepted in address fields.
        box->maskEdit->setText(QStringLiteral("255 . 255 . 0 . 0"));
        box->ntpEdit->setText(QStringLiteral("10 . 1 . 2 . 3"));
        box->txFilterBox->setChecked(true);
        box->setConfigButton->click();
        QTRY_COMPARE(rig.station.memory().applyCount(), 1);
        // The page write is compared from byte 8 onward.
        QCOMPARE(rig.station.memory().frames(LoggerFrames::WritePage).first().mid(8),
                 QByteArray::fromHex("5600007F" "0000FFFF" "0000007F" "0302010A" "0100" "0000000000"));
        // Disconnected for the device's restart, then found again.
        QCOMPARE(rig.window.searchBox()->connectButton->text(), QStringLiteral("Připojit"));
        // After the apply the window disconnects and searches again. The grid row then shows the
        // new mask.
        QTRY_VERIFY_WITH_TIMEOUT(rig.window.searchBox()->loggerGrid->item(0, 3) != nullptr, 5000);
        QCOMPARE(rig.window.searchBox()->loggerGrid->item(0, 3)->text(), QStringLiteral("255.255.0.0"));

        QVERIFY(rig.connect());
        // Mixed-case hex digits are accepted and stored as bytes.
        box->macEdit->setText(QStringLiteral("0a:1B:2c:3D:4e:5F"));
        box->setMacButton->click();
        QTRY_COMPARE(rig.station.memory().applyCount(), 2);
        QCOMPARE(rig.station.memory().mac(), QByteArray::fromHex("0A1B2C3D4E5F"));
    }

    // A field that is no address or no MAC address is named, and the device gets nothing.
    void badFieldsAreRefused_data()
    {
        // field is an object name inside the settings box; message is the one box text expected.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString mac = QStringLiteral("Neplatná MAC adresa v poli „MAC adresa“: zadejte šest dvojic šestnáctkových "
                                           "číslic oddělených dvojtečkou, např. 00:50:C2:A1:B2:C3.");
        const auto address = [](const char *name) {
            return QStringLiteral("Neplatná adresa v poli „%1“: zadejte čtyři čísla 0–255 oddělená tečkami.")
                .arg(QString::fromUtf8(name));
        };
        QTest::newRow("empty MAC") << QStringLiteral("MACEdit") << QString() << mac;
        QTest::newRow("five MAC pairs") << QStringLiteral("MACEdit") << QStringLiteral("0A:1B:2C:3D:4E") << mac;
        QTest::newRow("MAC digit G") << QStringLiteral("MACEdit") << QStringLiteral("0A:1B:2C:3D:4E:5G") << mac;
        QTest::newRow("MAC of single digits") << QStringLiteral("MACEdit") << QStringLiteral("A:B:C:D:E:F") << mac;
        QTest::newRow("empty IP") << QStringLiteral("IPEdit") << QString() << address("IP adresa");
        QTest::newRow("IP with a sign") << QStringLiteral("IPEdit") << QStringLiteral("+10.1.2.3") << address("IP adresa");
        QTest::newRow("three mask numbers") << QStringLiteral("MaskEdit") << QStringLiteral("255.255.0") << address("Maska");
        QTest::newRow("gateway abc") << QStringLiteral("GateEdit") << QStringLiteral("abc") << address("Brána");
        QTest::newRow("NTP above 255") << QStringLiteral("NTPEdit") << QStringLiteral("10.1.2.256")
                                       << address("NTP server (IP)");
    }

    // A valid MAC is typed first, so the only wrong field is the one under test. MAC rows press
    // Set MAC; all other rows press Set config. The device must receive no page write and no
    // apply, and the window stays connected.
    void badFieldsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Rig rig("127.0.0.89");
        QVERIFY(rig.connect());
        LoggerSettingsBox *box = rig.window.settingsBox();
        box->macEdit->setText(QStringLiteral("00:50:C2:A1:B2:C3"));
        box->findChild<QLineEdit *>(field)->setText(text);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        (field == QStringLiteral("MACEdit") ? box->setMacButton : box->setConfigButton)->click();
        WAIT_SCRIPT(script);
        QTEST(script.texts().value(0), "message");
        QVERIFY(rig.station.memory().frames(LoggerFrames::WritePage).isEmpty());
        QCOMPARE(rig.station.memory().applyCount(), 0);
        QVERIFY(rig.window.session().isConnected());
    }

    void firmware_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("message");
        QByteArray good;
        for (int at = 0; at < 0x400; at += 16) {
            QByteArray record = QByteArray::fromHex("10") + char(at >> 8) + char(at & 0xFF) + char(0) + QByteArray(16, char(at >> 4));
            quint8 sum = 0;
            for (const char b : record)
                sum = quint8(sum + quint8(b));
            good += ':' + (record + char(quint8(0u - sum))).toHex().toUpper() + "\r\n";
        }
        good += ":00000001FF\r\n";
        QTest::newRow("uploaded and verified") << good << QStringLiteral("Firmware upload completed.");
        QTest::newRow("bad checksum refused") << QByteArray(":0100000001FF\r\n:00000001FF\r\n")
                                              << QStringLiteral("Chybný kontrolní součet na řádku 1.");
    }

    // An uploaded file must end the firmware session with 5 writes and then hide the window. A
    // refused file writes nothing and leaves the window open.
    void firmware()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, message);
        Rig rig("127.0.0.87");
        QVERIFY(rig.connect());
        rig.folder.writeFile(QStringLiteral("fw.hex"), hex);
        // A longer script timeout, in milliseconds, to cover the upload.
        ModalScript script(15000);
        script.chooseFile(rig.folder.path(QStringLiteral("fw.hex"))).answer(QMessageBox::Ok);
        rig.window.settingsBox()->firmwareButton->click();
        WAIT_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{message});
        const bool uploaded = message.startsWith(QStringLiteral("Firmware"));
        QTRY_COMPARE(rig.station.memory().firmwareEnded(), uploaded);
        QCOMPARE(rig.station.memory().firmwareWrites(), uploaded ? 5 : 0);
        // After an upload the tool's work is done; a refused file leaves it as it was.
        QTRY_COMPARE(rig.window.isVisible(), !uploaded);
    }

    void english()
    {
        // The rig lives in its own block, so its window is destroyed before Czech is installed
        // again.
        QVERIFY(LoggerTranslation::install(TestPaths::dataDir(), true));
        {
            Rig rig("127.0.0.88");
            QCOMPARE(rig.window.searchBox()->connectButton->text(), QStringLiteral("Connect"));
            QCOMPARE(rig.window.memoryBox()->clearButton->text(), QStringLiteral("Clear memory"));
            QCOMPARE(rig.window.findChild<QLabel *>(QStringLiteral("RecordCountCaption"))->text(), QStringLiteral("Records:"));
            QVERIFY(rig.connect());
            QCOMPARE(rig.window.panelText(0), QStringLiteral("Connected"));
            QCOMPARE(rig.window.searchBox()->connectButton->text(), QStringLiteral("Disconnect"));
        }
        QVERIFY(LoggerTranslation::install(TestPaths::dataDir(), false));
    }

    // A written file that no program opens is named, so the user can find it.
    void exportNothingOpensIsNamed()
    {
        Rig rig("127.0.0.90");
        rig.window.setFileOpener([&rig](const QString &path) {
            rig.opened << path;
            return false;
        });
        rig.station.memory().fillEvents(3, QDateTime(QDate(2026, 4, 1), QTime(6, 0)));
        QVERIFY(rig.connect());
        const QString out = rig.folder.path(QStringLiteral("events.xls"));
        ModalScript script;
        script.chooseFile(out).answer(QMessageBox::Ok);
        rig.window.memoryBox()->exportButton->click();
        WAIT_SCRIPT(script);
        QCOMPARE(rig.opened, QStringList{out});
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Soubor nelze otevřít! - ") + QDir::toNativeSeparators(out)});
        QVERIFY(rig.folder.readFile(QStringLiteral("events.xls")).contains("C;Y4;X1;K"));
    }
};

QTEST_MAIN(TestVlxLog)
#include "tst_vlxlog.moc"
