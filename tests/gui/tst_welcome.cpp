// The welcome window at start: when it shows, what each button runs, the
// profile choice and what closing it leaves behind.
#include "sessionrig.h"

#include "settings/settingsfile.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/start/startupcommands.h"
#include "shell/gui/start/welcomecommands.h"
#include "shell/gui/start/welcomedialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

// Each test builds a fresh program folder with its own Tavrel.ini, so the main window and its
// welcome window start from settings the test chose.
class TestWelcome : public QObject
{
    Q_OBJECT

private:
    // The settings are written before the MainWindow is built, because the window reads Tavrel.ini
    // from that folder when it starts. The arguments act as the command line. Returning a
    // unique_ptr lets a test reset the window and start another over the same folder.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QByteArray &settings,
                                      const QStringList &arguments = {})
    {
        folder.writeFile(QStringLiteral("Tavrel.ini"), settings);
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), arguments);
        window->show();
        return window;
    }
    static WelcomeDialog *welcome(MainWindow &window)
    {
        // The dialog is reached through the startup commands of whichever MainWindow is passed, so
        // the helpers also work on a window started later in the same test.
        return window.shellCommands().startup().welcome().dialog();
    }
    template <typename T>
    static T *child(MainWindow &window, const char *name)
    {
        // Looks a control up by object name and type inside the welcome dialog; findChild returns
        // null when nothing matches.
        return welcome(window)->findChild<T *>(QLatin1String(name));
    }
    // Makes a command that a later part of the program brings available, run by handler.
    static void offer(MainActions &actions, QAction *action, QObject *context, std::function<void()> handler)
    {
        // Being available in MainActions and being enabled as a QAction are two separate steps
        // here. The handler is tied to context, so Qt drops the connection when context is
        // destroyed.
        actions.setAvailable(action, true);
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, context, std::move(handler));
    }

private Q_SLOTS:
    // The window opens only when both hold: the settings leave it on, and no file is named on the
    // command line. "Welcome=0" under [Setup] turns it off.
    void shownOnlyWithoutFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<bool>("shown");
        QTest::newRow("welcome on") << QByteArray("[Setup]\r\n") << false << true;
        QTest::newRow("file on the command line") << QByteArray("[Setup]\r\n") << true << false;
        QTest::newRow("welcome off") << QByteArray("[Setup]\r\nWelcome=0\r\n") << false << false;
    }
    void shownOnlyWithoutFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, commandLine);
        QFETCH(bool, shown);
        ProgramFolder folder;
        auto window = start(folder, settings,
                            commandLine ? QStringList{folder.path(QStringLiteral("Sample.tvd"))} : QStringList());
        if (shown) {
            // The window may appear only once the event loop runs, so the check polls for up to 5
            // s.
            QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
            QVERIFY(!welcome(*window)->isModal());
            QCOMPARE(welcome(*window)->windowTitle(), QStringLiteral("Welcome"));
            QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel"));
        } else {
            // One pass of the event loop gives a queued show its chance before the test checks
            // that the window stayed hidden.
            QCoreApplication::processEvents();
            QVERIFY(!welcome(*window)->isVisible());
        }
    }

    // With no LastFile, the recent label reads "-" and its open button is disabled. With LastFile
    // set, the label shows only the file name, and the button opens the full path and closes the
    // welcome window.
    void recentFile()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        QCOMPARE(child<QLabel>(*window, "LabelRecent")->text(), QStringLiteral("-"));
        QVERIFY(!child<QPushButton>(*window, "BtnOpen2")->isEnabled());
        // The first window is destroyed before the second one reads the rewritten settings from
        // the same folder.
        window.reset();

        const QString sample = folder.path(QStringLiteral("Sample.tvd"));
        window = start(folder, "[Setup]\r\nLastFile=" + sample.toUtf8() + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        QCOMPARE(child<QLabel>(*window, "LabelRecent")->text(), QStringLiteral("Sample.tvd"));
        child<QPushButton>(*window, "BtnOpen2")->click();
        QVERIFY(!welcome(*window)->isVisible());
        QVERIFY(window->context().state.document.fileOpen);
        QCOMPARE(window->context().state.document.currentFile, sample);
    }

    void newAndOpenCloseWhenAFileIsOpen()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        // Cancelled: nothing is open and the window stays.
        ModalScript cancel;
        cancel.click(QStringLiteral("CancelButton"));
        child<QPushButton>(*window, "BtnNew")->click();
        VERIFY_SCRIPT(cancel);
        QVERIFY(welcome(*window)->isVisible());

        // Opening a file through the file chooser closes the welcome window.
        ModalScript open;
        open.chooseFile(folder.path(QStringLiteral("Sample.tvd")));
        child<QPushButton>(*window, "BtnOpen")->click();
        VERIFY_SCRIPT(open);
        QVERIFY(window->context().state.document.fileOpen);
        QVERIFY(!welcome(*window)->isVisible());
    }

    void newFileClosesTheWindow()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        ModalScript script;
        // The new-file dialog is completed by picking the first entry of ComboRxTyp and pressing
        // OK; afterwards a file is open and the welcome window is gone.
        script.then([](QWidget *dialog) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboRxTyp"));
            combo->setCurrentIndex(0);
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        child<QPushButton>(*window, "BtnNew")->click();
        VERIFY_SCRIPT(script);
        QVERIFY(window->context().state.document.fileOpen);
        QVERIFY(!welcome(*window)->isVisible());
    }

    void loginButtons()
    {
        SessionRigOptions options;
        options.password = QStringLiteral("right");
        SessionRig rig(options);
        // The rig's settings carry Welcome=0. Turning it into Welcome=1 before start lets the
        // welcome window appear.
        rig.folder.writeFile(QStringLiteral("Tavrel.ini"),
                             rig.folder.readFile(QStringLiteral("Tavrel.ini")).replace("Welcome=0", "Welcome=1"));
        MainWindow &window = rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(welcome(window)->isVisible(), 5000);
        QVERIFY(child<QPushButton>(window, "BtnLogin")->isEnabled());
        QVERIFY(child<QPushButton>(window, "BitBtn1")->isEnabled());

        // A login that fails brings the welcome window back.
        ModalScript wrong;
        // The script types a wrong password, acknowledges the error box with OK, then cancels the
        // password prompt that comes back.
        wrong.then(SessionRig::typePassword(QStringLiteral("wrong")))
            .answer(QMessageBox::Ok)
            .click(QStringLiteral("CancelButton"));
        child<QPushButton>(window, "BtnLogin")->click();
        VERIFY_SCRIPT(wrong);
        QVERIFY(!rig.document().loggedIn);
        QVERIFY(welcome(window)->isVisible());

        // Login and monitoring: the receiver session opens, then the monitoring starts.
        QStringList ran;
        MainActions &actions = window.actions();
        offer(actions, actions.monitorAction, this, [&] { ran << QStringLiteral("monitor"); });
        // The welcome window is closed and shown again after the monitor command is offered.
        // BitBtn1 is then checked on that new showing before it is clicked.
        welcome(window)->close();
        window.shellCommands().startup().welcome().show();
        QVERIFY(child<QPushButton>(window, "BitBtn1")->isEnabled());
        ModalScript right;
        right.then(SessionRig::typePassword(QStringLiteral("right")));
        child<QPushButton>(window, "BitBtn1")->click();
        VERIFY_SCRIPT(right);
        QVERIFY(rig.document().loggedIn);
        QVERIFY(!welcome(window)->isVisible());
        // A successful login runs the offered monitor command exactly once.
        QCOMPARE(ran, QStringList{QStringLiteral("monitor")});
    }

    void connectionSettingsButton()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        ModalScript script;
        // The setup button opens the dialog named CommSetupForm. Rejecting it leaves the welcome
        // window open and the link label at the default COM 1:9600.
        script.then([](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("CommSetupForm"));
            static_cast<QDialog *>(dialog)->reject();
        });
        child<QPushButton>(*window, "BtnSetup")->click();
        VERIFY_SCRIPT(script);
        QVERIFY(welcome(*window)->isVisible());
        QCOMPARE(child<QLabel>(*window, "LabelConn")->text(), QStringLiteral("COM 1:9600"));
    }

    void profileChoiceAndOpen()
    {
        SessionRig rig;
        const QByteArray sample = rig.folder.path(QStringLiteral("Sample.tvd")).toUtf8();
        const QByteArray port = QByteArray::number(rig.server.port());
        // The combo shows 3 entries: Default, Sklad and Dílna. Sklad is an IP link to the rig's
        // server, with download and monitoring at open, a data file and a monitor file. Dílna's
        // COM 3:9600 matches ComNumber=3 under [Setup], so it is selected at start (index 2).
        rig.folder.writeFile(QStringLiteral("Tavrel.ini"),
                             "[Setup]\r\nComNumber=3\r\nDumpRead=1\r\n"
                             "[Connection1]\r\nName=Sklad\r\nTitle=IP 127.0.0.1:" + port
                                 + "\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort=" + port
                                 + "\r\nGoDownload=1\r\nGoMonitor=1\r\nData=" + sample
                                 + "\r\nMonitor=/nowhere/sklad.mon\r\n"
                                   "[Connection2]\r\nName=Dílna\r\nTitle=COM 3:9600\r\nComNumber=3\r\n");
        MainWindow &window = rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(welcome(window)->isVisible(), 5000);
        auto *combo = child<QComboBox>(window, "ConnCombo");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("Default"));
        // The last profile of the current connection is selected.
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(child<QLabel>(window, "LabelConn")->text(), QStringLiteral("COM 3:9600"));

        MainActions &actions = window.actions();
        QStringList ran;
        connect(actions.downloadAction, &QAction::triggered, this, [&] { ran << QStringLiteral("download"); });
        offer(actions, actions.monitorAction, this, [&] { ran << QStringLiteral("monitor"); });
        QSignalSpy monitoring(&window.shellCommands().startup(), &StartupCommands::monitoringFileChosen);

        combo->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices. The
        // test emits it itself so the welcome window applies profile 1.
        Q_EMIT combo->activated(1);
        QCOMPARE(window.context().settings.link.ipPort, QString::fromLatin1(port));
        // Choosing a profile keeps the bulk read setting of the link, and the link takes it at once.
        QVERIFY(window.context().settings.link.dumpRead);
        QCOMPARE(child<QLabel>(window, "LabelConn")->text(), QStringLiteral("IP 127.0.0.1:") + QString::fromLatin1(port));
        // The status bar panel takes the new link later than the label does, so it is polled.
        QTRY_COMPARE_WITH_TIMEOUT(window.panelText(1), QStringLiteral("IP 127.0.0.1:") + QString::fromLatin1(port), 5000);
        child<QPushButton>(window, "ConnOpenButton")->click();
        QVERIFY(!welcome(window)->isVisible());
        QVERIFY(rig.document().fileOpen);
        // The first argument of the first monitoringFileChosen emission is the profile's Monitor
        // path.
        QCOMPARE(monitoring.value(0).value(0).toString(), QStringLiteral("/nowhere/sklad.mon"));
        // The download ran against the receiver, then the monitoring.
        QVERIFY(rig.document().loggedIn);
        QVERIFY(rig.document().downloaded);
        // At open the profile's download runs first and the monitoring second, matching GoDownload
        // and GoMonitor.
        QCOMPARE(ran, QStringList({QStringLiteral("download"), QStringLiteral("monitor")}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavrel - Sklad"));
        // The chosen link is saved at once.
        QCOMPARE(SettingsFile(rig.folder.settingsPath()).load().link.ipPort, QString::fromLatin1(port));
    }

    void missingDataFileStillBecomesCurrent()
    {
        ProgramFolder folder;
        // The profile names a data file that does not exist. Opening it leaves no file open, yet
        // its path still becomes the current file.
        auto window = start(folder, "[Setup]\r\n[Connection1]\r\nName=Gone\r\nData=/nowhere/gone.tvd\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        child<QComboBox>(*window, "ConnCombo")->setCurrentIndex(1);
        child<QPushButton>(*window, "ConnOpenButton")->click();
        QVERIFY(!window->context().state.document.fileOpen);
        QCOMPARE(window->context().state.document.currentFile, QStringLiteral("/nowhere/gone.tvd"));
    }

    void dontShowAgain()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n[Connection1]\r\nName=Other\r\nTitle=COM 9:9600\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        // "Default" is the link in use.
        QCOMPARE(child<QComboBox>(*window, "ConnCombo")->currentIndex(), 0);
        // Once the link has changed, no profile has its title.
        welcome(*window)->close();
        // Port 8 matches no profile title, so on the next showing the combo has no selection (-1)
        // and the open button is disabled.
        window->context().settings.link.portNumber = 8;
        window->shellCommands().startup().welcome().show();
        QCOMPARE(child<QComboBox>(*window, "ConnCombo")->currentIndex(), -1);
        QVERIFY(!child<QPushButton>(*window, "ConnOpenButton")->isEnabled());
        // With ShowBox checked, closing by Escape clears settings.welcome. Closing the main window
        // then saves Welcome=0, and a restart with that file keeps the welcome window hidden.
        child<QCheckBox>(*window, "ShowBox")->setChecked(true);
        QTest::keyClick(welcome(*window), Qt::Key_Escape);
        QVERIFY(!welcome(*window)->isVisible());
        // No profile was opened, so the title ends in "Tavrel - " with nothing after it.
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel - "));
        QVERIFY(!window->context().settings.welcome);
        window->close();
        QVERIFY(folder.readFile(QStringLiteral("Tavrel.ini")).contains("Welcome=0\r\n"));
        window = start(folder, folder.readFile(QStringLiteral("Tavrel.ini")));
        QCoreApplication::processEvents();
        QVERIFY(!welcome(*window)->isVisible());
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
