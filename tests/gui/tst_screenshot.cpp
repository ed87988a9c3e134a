// Pictures of the main window with the shipped sample file, of the record
// edit dialog and of a session with a simulated receiver (login dialog,
// progress window, memory view, Communication Setup), for people who want to
// see the program without running it.
// Runs only when TAVREL_SCREENSHOT_DIR names the folder for the PNG files
// (tests/screenshot.sh sets it and runs this under a virtual X server).
#include "sessionrig.h"

#include "shell/gui/settings/connectionsetupdialog.h"
#include "sim/simpty.h"

#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QPixmap>

class TestScreenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowAndEditDialog()
    {
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        QDir().mkpath(outDir);
        ProgramFolder folder;
        MainWindow window(AppPaths(folder.dir()), {folder.path(QStringLiteral("Sample.tvd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.actions().editRecordAction->isEnabled(), 5000);
        RecordGrid *grid = window.views().fileGrid;
        grid->selectRow(2);
        QTRY_VERIFY_WITH_TIMEOUT(!window.panelText(3).isEmpty(), 5000);
        const QString mainPicture = QDir(outDir).filePath(QStringLiteral("main-window.png"));
        QVERIFY(window.grab().save(mainPicture));

        const QString editPicture = QDir(outDir).filePath(QStringLiteral("edit-dialog.png"));
        bool saved = false;
        ModalScript script;
        script.then([&saved, editPicture](QWidget *dialog) {
            QApplication::processEvents();
            saved = dialog->grab().save(editPicture);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        window.actions().editRecordAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(saved);
    }

    void session()
    {
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        QDir().mkpath(outDir);
        const auto save = [&outDir](QWidget *widget, const char *name) {
            QApplication::processEvents();
            return widget->grab().save(QDir(outDir).filePath(QLatin1String(name)));
        };
        SessionRigOptions options;
        options.password = QStringLiteral("1234");
        SessionRig rig(options);
        MainWindow &window = rig.start();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        bool loginSaved = false;
        ModalScript login;
        login.then([&](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("1234"));
            loginSaved = save(dialog, "login-dialog.png");
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        window.actions().loginAction->trigger();
        VERIFY_SCRIPT(login);
        QVERIFY(loginSaved);

        // Slow enough to be seen half way.
        rig.receiver.setBaudRate(9600);
        bool progressSaved = false;
        QTimer poll;
        ModalScript download(60000);
        download.then([&](QWidget *form) {
            QObject::connect(&poll, &QTimer::timeout, form, [&, form] {
                if (form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value() < 40)
                    return;
                poll.stop();
                progressSaved = save(form, "progress-download.png");
                rig.receiver.setBaudRate(0);
            });
            poll.start(20);
        });
        window.actions().downloadAction->trigger();
        VERIFY_SCRIPT(download);
        QVERIFY(progressSaved);
        QTRY_VERIFY_WITH_TIMEOUT(!window.panelText(0).isEmpty(), 5000);
        QVERIFY(save(&window, "memory-view.png"));

        // The port line: a pseudo-terminal stands for COM 5.
        SimReceiver other{SimPreset{}};
        SimPty pty(other);
        // Every other number maps into the test folder, so that no real device is opened.
        QByteArray map = "[SerialPorts]\r\n";
        for (int n = 1; n <= 32; ++n) {
            const QString path = n == 5 ? pty.slavePath() : rig.folder.path(QStringLiteral("nodev%1").arg(n));
            map += QStringLiteral("COM%1=%2\r\n").arg(n).arg(path).toLocal8Bit();
        }
        rig.folder.writeFile(QStringLiteral("Tavrel.ini"), map);
        LinkSettings &link = rig.context().settings.link;
        link.connectionType = LinkSettings::Serial;
        link.portNumber = 5;
        bool setupSaved = false;
        ModalScript setup;
        setup.then([&](QWidget *dialog) {
            setupSaved = save(dialog, "communication-setup.png");
            dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        });
        window.actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(setup);
        QVERIFY(setupSaved);
    }
};

QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"
