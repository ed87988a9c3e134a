// Pictures of what the person at the desk sees in the everyday places that
// are easy to get wrong: message windows of long texts in large fonts, the
// grids on a first start, a printout of a wide view, a connection that fails,
// help where nothing can show it, the Edit menu, the status bar after a
// download, the logger tool after Disconnect and an empty monitoring page.
// Runs only when TAVREL_SCREENSHOT_DIR names the folder for the PNG files
// (tests/screenshot.sh sets it and runs this under a virtual X server).
#include "monitorfakehost.h"
#include "sessionrig.h"

#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/gui/loggerwindow.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/output/outputcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"
#include "views/gui/recordgrid.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>

namespace {

QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Saves a picture of every modal window that shows while it lives, then
// closes it, so that a command's boxes can be counted in the pictures.
class BoxGrabber : public QObject
{
public:
    explicit BoxGrabber(const QString &prefix)
        : m_prefix(prefix)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || box == m_last)
                return;
            m_last = box;
            QTimer::singleShot(150, box, [this, box] {
                ++shown;
                box->grab().save(outPath(QStringLiteral("%1-%2.png").arg(m_prefix).arg(shown)));
                if (auto *message = qobject_cast<QMessageBox *>(box); message && message->button(QMessageBox::Ok))
                    message->button(QMessageBox::Ok)->click();
                else if (auto *dialog = qobject_cast<QDialog *>(box))
                    dialog->reject();
                else
                    box->close();
            });
        });
        m_timer.start(10);
    }
    int shown = 0;

private:
    QString m_prefix;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

QByteArray historyLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "0A" + QByteArray::number(0x10000 + i, 16).toUpper() + "#1#15.12.2026 " + QByteArray::number(10 + i % 10)
               + ":00:00#" + (i % 2 ? "1" : "0") + "#" + QByteArray::number(17 + i) + "#Reception, ground floor "
               + QByteArray::number(i) + "#Front desk#Building A#Night shift#\r\n";
    return lines;
}

} // namespace

class TestUsabilityScreenshot final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TAVREL_SCREENSHOT_DIR"))
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
    }

    // Message windows of texts of different lengths and sizes, as raised
    // by their events in monitoring mode.
    void alarmWindows()
    {
        ProgramFolder folder;
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        QFile::copy(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon")), mon);
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nLastMonitorFile=" + mon.toUtf8()
                                                           + "\r\n[Window]\r\nLeft=0\r\nTop=0\r\nWidth=700\r\nHeight=400\r\n");
        MainWindow window(AppPaths(folder.dir()), {folder.path(QStringLiteral("Sample.tvd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Monitor &monitor = window.monitoring().monitor();
        const QList<std::pair<const char *, int>> shown = {
            {"Walk test: gate keyfob", 28}, {"Door", 12}, {"Entrance door left open", 20},
            {"Panic button in the reception office", 16}, {"Gate", 30}, {"Low battery: remote 14", 18}};
        const QStringList serials = addWindowMessages(monitor, shown);
        QCOMPARE(serials.size(), shown.size());
        window.showTab(StatusRefresh::MonitorPage);
        QTest::qWait(300);
        QVERIFY(window.grab().save(outPath(QStringLiteral("02-monitoring-page-columns.png"))));
        bool online = false;
        fakeOnline(window, online);
        window.actions().monitorAction->trigger();
        MonitoringMode &mode = window.monitoring().mode();
        QVERIFY(mode.isRunning());
        for (const QString &serial : std::as_const(serials))
            mode.receive(serial, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(!mode.blinkPhase(), 2000);
        QTest::qWait(300);
        QVERIFY(window.screen()->grabWindow(0).save(outPath(QStringLiteral("01-alarm-windows.png"))));
        mode.exitClicked();
        monitor.setSaved(true);
        window.close();
    }

    // A first start: no stored widths or window size; the file view and the history.
    void firstStartGrids()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nHistoryLength=1000\r\n");
        folder.writeFile(QStringLiteral("History.dat"), historyLines(12));
        MainWindow window(AppPaths(folder.dir()), {folder.path(QStringLiteral("Sample.tvd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(300);
        QVERIFY(window.grab().save(outPath(QStringLiteral("02-file-view-first-start.png"))));
        window.showTab(StatusRefresh::HistoryPage);
        QTest::qWait(300);
        QVERIFY(window.grab().save(outPath(QStringLiteral("02-history-first-start.png"))));

        // The same file view printed: the script turns the PDF into pictures.
        window.showTab(StatusRefresh::UserPage);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outPath(QStringLiteral("03-print-file-view.pdf")));
        QVERIFY(window.shellCommands().output().printActive(printer));
        window.showTab(StatusRefresh::HistoryPage);
        printer.setOutputFileName(outPath(QStringLiteral("03-print-history.pdf")));
        QVERIFY(window.shellCommands().output().printActive(printer));
        window.close();
    }

    // Login against a loopback port where nothing listens.
    void refusedConnection()
    {
        SessionRig rig;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QByteArray port = QByteArray::number(probe.serverPort());
        probe.close();
        rig.folder.writeFile(QStringLiteral("Tavrel.ini"),
                             "[Setup]\r\nWelcome=0\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort=" + port + "\r\n");
        rig.start();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        BoxGrabber boxes(QStringLiteral("04-refused-connection-box"));
        rig.actions().loginAction->trigger();
        QTest::qWait(1500);
        QVERIFY(boxes.shown > 0);
    }

    // Help on a desktop where no program opens the page (no xdg-open here).
    void helpWithoutBrowser()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        MainWindow window(AppPaths(folder.dir()), {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoxGrabber boxes(QStringLiteral("05-help-without-browser-box"));
        window.actions().helpIndexAction->trigger();
        QTest::qWait(1500);
        QVERIFY(window.grab().save(outPath(QStringLiteral("05-help-without-browser-window.png"))));
        window.close();
    }

    // The Edit menu over the file view with a record selected.
    void editMenu()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        MainWindow window(AppPaths(folder.dir()), {folder.path(QStringLiteral("Sample.tvd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.actions().editRecordAction->isEnabled(), 5000);
        window.views().fileGrid->setFocus();
        window.views().fileGrid->selectRow(2);
        QMenu *edit = nullptr;
        for (QAction *a : window.menuBar()->actions())
            if (a->menu() && a->menu()->actions().contains(window.actions().cutAction))
                edit = a->menu();
        QVERIFY(edit);
        QMetaObject::invokeMethod(edit, "aboutToShow");
        edit->popup(window.mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QTest::qWait(300);
        QVERIFY(edit->grab().save(outPath(QStringLiteral("06-edit-menu.png"))));
        edit->close();
        window.close();
    }

    // A download from the simulated receiver that finishes in a moment.
    void quickDownload()
    {
        SessionRig rig;
        rig.start();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
        QTest::qWait(300);
        QVERIFY(rig.window->grab().save(outPath(QStringLiteral("07-after-download.png"))));
    }

    // The logger tool connected, downloaded, then disconnected.
    void loggerAfterDisconnect()
    {
        ProgramFolder folder;
        SimLoggerStation station(LoggerTest::stationAt("127.0.0.91"));
        station.memory().fillEvents(12, QDateTime(QDate(2026, 12, 15), QTime(6, 0)));
        LoggerWindow window(AppPaths(folder.dir()), LoggerTest::sessionFor(station));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.settingsBox()->ipEdit->setText(station.address().toString());
        window.searchBox()->connectButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.settingsBox()->maskEdit->text().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.panelText(2).isEmpty(), 5000);
        window.memoryBox()->downloadButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.memoryBox()->listBox->count(), 12, 5000);
        QTest::qWait(300);
        QVERIFY(window.grab().save(outPath(QStringLiteral("08-logger-connected.png"))));
        window.searchBox()->connectButton->click();
        QTest::qWait(1500);
        QVERIFY(window.grab().save(outPath(QStringLiteral("08-logger-after-disconnect.png"))));
    }

    // Monitoring page without a single message.
    void emptyMonitoring()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        MainWindow window(AppPaths(folder.dir()), {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showTab(StatusRefresh::MonitorPage);
        QTest::qWait(300);
        QVERIFY(window.grab().save(outPath(QStringLiteral("09-empty-monitoring.png"))));
        window.close();
    }
};

QTEST_MAIN(TestUsabilityScreenshot)
#include "tst_usability_screenshot.moc"
