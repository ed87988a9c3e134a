// The VLXLog window while the device is busy: the buttons during the state
// refresh, and leaving a download or a firmware upload before it ended. The
// simulated device holds back its reply where a test needs a slow device.
#include "guihelpers.h"

#include "link/loggerframes.h"
#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/gui/loggerwindow.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kDownloadRunning = QStringLiteral("Stahování záznamů ještě neskončilo. Opravdu je přerušit?");
const QString kFirmwareRunning = QStringLiteral("Nahrávání firmwaru ještě neskončilo. Po přerušení zůstane firmware "
                                                "v zařízení neúplný a bude nutné jej nahrát znovu. Opravdu je přerušit?");
const QString kFirmwareIncomplete =
    QStringLiteral("Nahrávání firmwaru nebylo dokončeno: firmware v zařízení je neúplný, nahrajte jej znovu.");
const QString kFirmwareCompleted = QStringLiteral("Firmware upload completed.");

// A device, the window connected to it and a firmware file of five blocks.
struct Rig {
    Rig(const char *address, int refreshMs)
        : station(LoggerTest::stationAt(address))
        , window(AppPaths(folder.dir()), options(station, refreshMs))
    {
        QByteArray hex;
        for (int at = 0; at < 0x400; at += 16)
            hex += LoggerTest::hexRecord(0, at, QByteArray(16, char(at >> 4)));
        folder.writeFile(QStringLiteral("fw.hex"), hex + LoggerTest::hexRecord(1, 0, {}));
        window.show();
    }
    static LoggerSession::Options options(const SimLoggerStation &station, int refreshMs)
    {
        LoggerSession::Options o = LoggerTest::sessionFor(station);
        o.refreshIntervalMs = refreshMs;
        o.replyTimeoutMs = 60000; // a reply held back ends when the test says so
        return o;
    }
    bool connect()
    {
        window.settingsBox()->ipEdit->setText(station.address().toString());
        window.searchBox()->connectButton->click();
        return QTest::qWaitFor([this] { return !window.settingsBox()->maskEdit->text().isEmpty(); }, 5000);
    }
    QString firmwareFile() const { return folder.path(QStringLiteral("fw.hex")); }
    LoggerSession &session() { return window.session(); }

    // Waits for the next state refresh and keeps the device from answering it.
    bool holdRefresh()
    {
        int answered = -1;
        QMetaObject::Connection hold;
        hold = QObject::connect(&session(), &LoggerSession::stateReceived, &window, [&] {
            // Between two refreshes: the next state request is the one held.
            station.setSilent(true);
            answered = int(station.memory().frames(LoggerFrames::State).size());
            QObject::disconnect(hold);
        });
        const bool held = QTest::qWaitFor(
            [&] { return answered >= 0 && station.memory().frames(LoggerFrames::State).size() > answered; }, 5000);
        QObject::disconnect(hold);
        return held && session().isBusy();
    }
    // The device answers the request it held back with reply, and every request from now on.
    void release(const QByteArray &reply)
    {
        station.setSilent(false);
        station.sendRaw(reply);
    }

    ProgramFolder folder;
    SimLoggerStation station;
    LoggerWindow window;
};

} // namespace

class TestVlxLogTransfers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A slow device's state refresh neither disables the buttons nor loses a
    // click: the command goes out as soon as the refresh is over.
    void clickDuringRefresh_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("command");
        QTest::newRow("download") << QStringLiteral("DownloadButton") << int(LoggerFrames::ReadPage);
        QTest::newRow("set clock") << QStringLiteral("SetTimeButton") << int(LoggerFrames::SetClock);
        QTest::newRow("set MAC") << QStringLiteral("SetMACButton") << int(LoggerFrames::WritePage);
        QTest::newRow("upload firmware") << QStringLiteral("FWButton") << int(LoggerFrames::WritePage);
    }

    void clickDuringRefresh()
    {
        QFETCH(QString, button);
        QFETCH(int, command);
        Rig rig("127.0.0.91", 100);
        rig.station.memory().fillEvents(5, QDateTime::currentDateTime());
        QVERIFY(rig.connect());
        rig.window.settingsBox()->macEdit->setText(QStringLiteral("00:50:C2:A1:B2:C4"));
        QVERIFY(rig.holdRefresh());
        auto *clicked = rig.window.findChild<QPushButton *>(button);
        QVERIFY(clicked->isEnabled());
        const bool upload = button == QStringLiteral("FWButton");
        ModalScript script(15000);
        if (upload)
            script.chooseFile(rig.firmwareFile()).answer(QMessageBox::Ok);
        const qsizetype before = rig.station.memory().frames(command).size();
        clicked->click();
        QCOMPARE(rig.station.memory().frames(command).size(), before);
        rig.release(rig.station.memory().unsolicitedState());
        QTRY_VERIFY_WITH_TIMEOUT(rig.station.memory().frames(command).size() > before, 5000);
        if (button == QStringLiteral("DownloadButton"))
            QTRY_COMPARE(rig.window.memoryBox()->listBox->count(), 5);
        if (upload) {
            WAIT_SCRIPT(script);
            QCOMPARE(script.texts(), QStringList{kFirmwareCompleted});
        }
    }

    // Disconnecting or closing the window during a transfer asks first; "No"
    // lets the transfer finish, "Yes" ends it, and an upload cut off this way
    // is reported as a firmware to upload again.
    void leaveTransfer_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("yes");
        for (const bool upload : {false, true}) {
            for (const bool close : {false, true}) {
                for (const bool yes : {false, true}) {
                    const QString name = QStringLiteral("%1, %2, %3")
                                             .arg(upload ? QStringLiteral("upload") : QStringLiteral("download"),
                                                  close ? QStringLiteral("close") : QStringLiteral("disconnect"),
                                                  yes ? QStringLiteral("yes") : QStringLiteral("no"));
                    QTest::newRow(qPrintable(name)) << upload << close << yes;
                }
            }
        }
    }

    void leaveTransfer()
    {
        QFETCH(bool, upload);
        QFETCH(bool, close);
        QFETCH(bool, yes);
        Rig rig("127.0.0.92", 100000);
        rig.station.memory().fillEvents(40, QDateTime::currentDateTime());
        QVERIFY(rig.connect());
        rig.station.setSilent(true);
        ModalScript script(15000);
        if (upload) {
            script.chooseFile(rig.firmwareFile());
            rig.window.settingsBox()->firmwareButton->click();
        } else {
            rig.window.memoryBox()->downloadButton->click();
        }
        QVERIFY(rig.session().isBusy());
        // The device has taken everything up to the request it holds.
        const QByteArray held = upload ? LoggerFrames::readPage(LoggerFrames::kFirmwarePage) : LoggerFrames::state();
        QTRY_VERIFY_WITH_TIMEOUT(rig.station.memory().frames().contains(held), 5000);

        script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        if (upload && yes && !close)
            script.answer(QMessageBox::Ok);
        if (close)
            rig.window.close();
        else
            rig.window.searchBox()->connectButton->click();
        WAIT_SCRIPT(script);
        QStringList expected{upload ? kFirmwareRunning : kDownloadRunning};
        if (upload && yes && !close)
            expected << kFirmwareIncomplete;
        QCOMPARE(script.texts(), expected);

        if (yes) {
            QCOMPARE(rig.window.isVisible(), !close);
            QVERIFY(!rig.session().isConnected());
            QVERIFY(rig.window.memoryBox()->bar->isHidden());
            QCOMPARE(rig.window.searchBox()->connectButton->text(), QStringLiteral("Připojit"));
            QVERIFY(!rig.station.memory().firmwareEnded());
            return;
        }
        QVERIFY(rig.window.isVisible());
        QVERIFY(rig.session().isBusy());
        if (upload) {
            script.answer(QMessageBox::Ok);
            rig.release(rig.station.memory().handle(LoggerFrames::readPage(LoggerFrames::kFirmwarePage)));
            WAIT_SCRIPT(script);
            QCOMPARE(script.texts().last(), kFirmwareCompleted);
            QTRY_VERIFY(rig.station.memory().firmwareEnded());
        } else {
            rig.release(rig.station.memory().unsolicitedState());
            QTRY_COMPARE(rig.window.memoryBox()->listBox->count(), 40);
            QVERIFY(rig.session().isConnected());
        }
    }
};

QTEST_MAIN(TestVlxLogTransfers)
#include "tst_vlxlog_transfers.moc"
