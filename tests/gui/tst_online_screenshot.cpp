// Pictures of online mode against a simulated receiver: the main window with
// the last-Tx panel after some events, the history page, the battery page,
// the direct control page and the pause after a failed read.
// Runs only when TAVREL_SCREENSHOT_DIR names the folder for the PNG files.
#include "sessionrig.h"

#include "online/gui/batterypage.h"
#include "online/gui/directcontrolpage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/historypage.h"
#include "online/gui/onlineui.h"
#include "online/gui/pausewindow.h"
#include "online/history.h"
#include "online/onlinemode.h"
#include "shell/statusrefresh.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

// Captures PNG pictures of online mode in the main window, fed by a simulated receiver in the test
// process. A single slot logs in with a copy of the sample file, turns online mode on, then
// injects events one at a time and waits for each poll, so every picture shows settled data. Each
// picture builds on the state left by the steps before it. The pause picture needs a receiver
// fault and comes last, because Cancel there ends online mode.
class TestOnlineScreenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlinePictures()
    {
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        // The result is not checked; if the folder cannot be made, the first save fails its
        // QVERIFY instead.
        QDir().mkpath(outDir);
        const auto save = [&outDir](QWidget *widget, const char *name) {
            // Pending layout and repaints from showTab or setColumnWidth must run first, or the
            // grab can show the previous page or old column widths.
            QApplication::processEvents();
            return widget->grab().save(QDir(outDir).filePath(QLatin1String(name)));
        };
        SessionRigOptions options;
        options.settings = "FindLast=1\r\n";
        SessionRig rig(options);
        MainWindow &window = rig.start({rig.sampleCopy()});
        window.resize(1000, 640);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.actions().loginAction->trigger();
        OnlineUi &online = window.online();
        // A short delay keeps each announcement well inside the 5000 ms wait below.
        online.mode().setPollDelay(50);
        window.actions().onlineAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window.context().state.onlineActive, 5000);

        // The spy exists before the event is injected, so a poll that finishes at once is still
        // counted. A temperature of 0 is used for every transmitter except the sensor.
        const auto announce = [&](const char *serial, int button, int position, bool low, int temperature = 0) {
            SimEvent e;
            e.serial = QString::fromLatin1(serial);
            e.button = button;
            e.memoryPosition = position;
            e.lowBattery = low;
            e.temperatureRaw = temperature;
            QSignalSpy polled(&online.mode(), &OnlineMode::eventPolled);
            rig.receiver.injectEvent(e);
            return polled.wait(5000);
        };
        QVERIFY(announce("C41A2B3", 8, 0, false));
        QVERIFY(announce("A10F1E2", 6, 13, false));
        QVERIFY(announce("C9FFFFF", 4, 0xFFFF, true));
        QVERIFY(announce("C27A0C2", 8, 16, false));
        QVERIFY(announce("B03E8A1", 1, 15, true, 0x53B4));
        QVERIFY(announce("C22C4D5", 8, 4, true));
        // The keyfob reports a good battery after its low one, so the battery page also shows an
        // entry in its replaced state.
        QVERIFY(announce("C22C4D5", 8, 4, false));
        QVERIFY(announce("C41A2B3", 4, 1, true));
        window.showTab(StatusRefresh::UserPage);
        QVERIFY(save(&window, "online-panel.png"));

        // Wide enough for the times, as a user would drag them.
        online.historyPage()->grid()->setColumnWidth(2, 150);
        online.batteryPage()->grid()->setColumnWidth(2, 150);
        online.batteryPage()->grid()->setColumnWidth(1, 90);
        online.historyPage()->grid()->setColumnWidth(3, 90);
        window.showTab(StatusRefresh::HistoryPage);
        // This event arrives while the history page is showing, so the grab includes a row added
        // live.
        QVERIFY(announce("B03E8A1", 1, 15, true, 0x4A10));
        QVERIFY(save(&window, "online-history.png"));

        window.showTab(StatusRefresh::BatteryPage);
        QVERIFY(save(&window, "online-battery.png"));

        window.showTab(StatusRefresh::DirectControlPage);
        DirectControlPage *page = online.directPage();
        page->choice(1, DirectControlPage::On)->click();
        page->choice(3, DirectControlPage::On)->click();
        page->choice(2, DirectControlPage::Pulse)->click();
        page->minutesEdit()->setValue(1);
        page->secondsEdit()->setValue(2);
        page->millisecondsEdit()->setValue(350);
        // Each spy is made before its click, so a fast answer is not missed.
        QSignalSpy sent(&online.mode(), &OnlineMode::relaysSent);
        page->sendButton()->click();
        QVERIFY(sent.wait(5000));
        QSignalSpy finished(&online.mode(), &OnlineMode::operationFinished);
        // Refresh after Send fills the state fields with what the receiver now reports.
        page->refreshButton()->click();
        QVERIFY(finished.wait(5000));
        QVERIFY(save(&window, "online-direct-control.png"));

        // A receiver that stops answering: the pause before the next try.
        online.mode().setPause(100, 100);
        rig.receiver.setFault(SimFault::CorruptEcho, -1);
        // Any event will do: it only starts a poll, and the fault makes that poll fail.
        rig.receiver.injectEvent(SimEvent{});
        QTRY_VERIFY_WITH_TIMEOUT(online.pauseWindow()->isVisible() && online.pauseWindow()->progress() >= 20, 20000);
        QVERIFY(save(online.pauseWindow(), "online-pause.png"));
        // The test waits until online mode is off, so it does not end in the middle of a session.
        online.pauseWindow()->cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.context().state.onlineActive, 5000);
    }
};

QTEST_MAIN(TestOnlineScreenshot)
#include "tst_online_screenshot.moc"
