// Pictures of the VLXLog window against the simulated device: after a search,
// after connecting, after a download and during a firmware upload. Runs only
// when TAVREL_SCREENSHOT_DIR names the folder for the PNG files (run it under
// a virtual X server, as tests/screenshot.sh does for the main window).
#include "guihelpers.h"

#include "loggertool/firmwareimage.h"
#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/gui/loggerwindow.h"
#include "sim/simloggerdemo.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

class TestVlxLogScreenshot final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictures()
    {
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        QDir().mkpath(outDir);
        const auto save = [&outDir](QWidget &w, const char *name) {
            QApplication::processEvents();
            return w.grab().save(QDir(outDir).filePath(QString::fromLatin1(name)));
        };
        ProgramFolder folder;
        const std::unique_ptr<SimLoggerStation> device =
            SimLoggerDemo::start(folder.path(QStringLiteral("Sample.tvd")), folder.path(QStringLiteral("Rx.def")));
        QVERIFY(device);
        LoggerSession::Options options;
        options.broadcast = device->address().toString();
        options.devicePort = device->tcpPort();
        options.discoveryPort = device->discoveryPort();
        LoggerWindow window(AppPaths(folder.dir()), options);
        window.setDataFile(folder.path(QStringLiteral("Sample.tvd")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.searchBox()->findButton->click();
        QTableWidget *grid = window.searchBox()->loggerGrid;
        QTRY_VERIFY_WITH_TIMEOUT(grid->item(0, 2) != nullptr, 5000);
        grid->setCurrentCell(0, 2);
        QVERIFY(save(window, "vlxlog-search.png"));

        window.searchBox()->connectButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.panelText(2).isEmpty(), 5000);
        QVERIFY(save(window, "vlxlog-connected.png"));

        window.memoryBox()->downloadButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.memoryBox()->listBox->count() == device->memory().eventCount(), 5000);
        window.memoryBox()->listBox->scrollToBottom();
        QVERIFY(save(window, "vlxlog-download.png"));

        // Replies in small pieces slow the verify down enough to catch it half way.
        device->setSplitReplies(8);
        FirmwareImage image;
        for (int a = 0; a < 0x8000; ++a)
            image.setByte(a, quint8(a));
        bool saved = false;
        connect(&window.session(), &LoggerSession::firmwareProgress, this,
                [&](const QString &, int step, int steps) {
                    if (!saved && step > steps * 2 / 3)
                        saved = save(window, "vlxlog-firmware.png");
                });
        ModalScript completed(30000);
        completed.answer(QMessageBox::Ok);
        window.session().uploadFirmware(image);
        QTRY_VERIFY_WITH_TIMEOUT(completed.finished(), 30000);
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestVlxLogScreenshot)
#include "tst_vlxlog_screenshot.moc"
