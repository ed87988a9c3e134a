// Pictures of the monitoring: the page, the message dialog, monitoring mode
// with two active messages and a blinking message window in both phases.
// Runs only when TAVREL_SCREENSHOT_DIR names the folder for the PNG files
// (run it under a virtual X server, as tests/screenshot.sh does).
#include "guihelpers.h"
#include "monitorfakehost.h"

#include "monitor/gui/messagedialog.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainmonitorhost.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/statusrefresh.h"

#include <QAction>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

class TestMonitorScreenshot final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void monitoring()
    {
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        QDir().mkpath(outDir);
        const auto out = [&outDir](const char *name) { return QDir(outDir).filePath(QLatin1String(name)); };
        ProgramFolder folder;
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        QFile::copy(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon")), mon);
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nLastMonitorFile=" + mon.toUtf8() +
                                                           "\r\n[Window]\r\nLeft=20\r\nTop=20\r\nWidth=900\r\nHeight=560\r\n");
        MainWindow window(AppPaths(folder.dir()), {folder.path(QStringLiteral("Sample.tvd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showTab(StatusRefresh::MonitorPage);
        MonitorPage *page = window.monitoring().page();
        window.monitoring().monitor().refreshComments();
        page->setCurrentMessage(1);
        QTRY_VERIFY_WITH_TIMEOUT(window.actions().addRecordAction->isEnabled(), 5000);
        QTest::qWait(200); // let the window manager settle the frame
        QVERIFY(window.grab().save(out("monitoring-page.png")));

        bool saved = false;
        ModalScript script;
        script.then([&saved, &out](QWidget *dialog) {
            QApplication::processEvents();
            saved = dialog->grab().save(out("message-dialog.png"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        page->editMessages();
        VERIFY_SCRIPT(script);
        QVERIFY(saved);

        // Monitoring mode with online mode faked: two messages raised by their events.
        bool online = false;
        fakeOnline(window, online);
        window.actions().monitorAction->trigger();
        MonitoringMode &mode = window.monitoring().mode();
        QVERIFY(mode.isRunning());
        mode.receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        mode.receive(QStringLiteral("A10F1E2"), QStringLiteral("6"));
        MessageWindow *panic = mode.windowOf(0);
        QVERIFY(panic);
        QSignalSpy blink(mode.blinkTimer(), &QTimer::timeout);
        // Wait for the normal phase, then take the screen.
        QTRY_VERIFY_WITH_TIMEOUT(!mode.blinkPhase(), 2000);
        QTest::qWait(150);
        QVERIFY(panic->grab().save(out("message-window-normal.png")));
        QVERIFY(window.screen()->grabWindow(0).save(out("messages-panel.png")));
        QTRY_VERIFY_WITH_TIMEOUT(mode.blinkPhase(), 2000);
        QVERIFY(panic->grab().save(out("message-window-inverted.png")));
        QVERIFY(window.screen()->grabWindow(0).save(out("messages-panel-blink.png")));
        mode.exitClicked();
        window.monitoring().monitor().setSaved(true);
        window.close();
    }
};

QTEST_MAIN(TestMonitorScreenshot)
#include "tst_monitorscreenshot.moc"
