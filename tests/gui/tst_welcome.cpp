// The welcome window at start: when it shows, what each button runs, the
// profile choice and what closing it leaves behind.
#include "guihelpers.h"

#include "shell/gui/mainactions.h"
#include "shell/gui/mainwindow.h"
#include "shell/gui/shellcommands.h"
#include "shell/gui/startupcommands.h"
#include "shell/gui/welcomecommands.h"
#include "shell/gui/welcomedialog.h"
#include "shell/settingsfile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

class TestWelcome : public QObject
{
    Q_OBJECT

private:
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
        return window.shellCommands().startup().welcome().dialog();
    }
    template <typename T>
    static T *child(MainWindow &window, const char *name)
    {
        return welcome(window)->findChild<T *>(QLatin1String(name));
    }
    // Makes a command that a later part of the program brings available, run by handler.
    static void offer(MainActions &actions, QAction *action, QObject *context, std::function<void()> handler)
    {
        actions.setAvailable(action, true);
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, context, std::move(handler));
    }

private Q_SLOTS:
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
            QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
            QVERIFY(!welcome(*window)->isModal());
            QCOMPARE(welcome(*window)->windowTitle(), QStringLiteral("Welcome"));
            QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel"));
        } else {
            QCoreApplication::processEvents();
            QVERIFY(!welcome(*window)->isVisible());
        }
    }

    void recentFile()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        QCOMPARE(child<QLabel>(*window, "LabelRecent")->text(), QStringLiteral("-"));
        QVERIFY(!child<QPushButton>(*window, "BtnOpen2")->isEnabled());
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
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        // Without a receiver session in this build the buttons wait for their commands.
        QVERIFY(!child<QPushButton>(*window, "BtnLogin")->isEnabled());
        welcome(*window)->close();

        MainActions &actions = window->actions();
        bool succeed = false;
        QStringList ran;
        offer(actions, actions.loginAction, this, [&] {
            ran << QStringLiteral("login");
            window->context().state.document.loggedIn = succeed;
        });
        offer(actions, actions.monitorAction, this, [&] { ran << QStringLiteral("monitor"); });
        window->shellCommands().startup().welcome().show();
        QVERIFY(child<QPushButton>(*window, "BtnLogin")->isEnabled());
        child<QPushButton>(*window, "BitBtn1")->click();
        // A failed login brings the welcome window back and starts no monitoring.
        QVERIFY(welcome(*window)->isVisible());
        succeed = true;
        child<QPushButton>(*window, "BitBtn1")->click();
        QVERIFY(!welcome(*window)->isVisible());
        QCOMPARE(ran, QStringList({QStringLiteral("login"), QStringLiteral("login"), QStringLiteral("monitor")}));
    }

    void profileChoiceAndOpen()
    {
        ProgramFolder folder;
        const QByteArray sample = folder.path(QStringLiteral("Sample.tvd")).toUtf8();
        auto window = start(folder,
                            "[Setup]\r\nComNumber=3\r\nDumpRead=1\r\n"
                            "[Connection1]\r\nName=Sklad\r\nTitle=IP 127.0.0.7:10001\r\nConnectionType=1\r\n"
                            "IPAddress=127.0.0.7\r\nGoDownload=1\r\nGoMonitor=1\r\nData=" + sample
                                + "\r\nMonitor=/nowhere/sklad.mon\r\n"
                                  "[Connection2]\r\nName=Dílna\r\nTitle=COM 3:9600\r\nComNumber=3\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(welcome(*window)->isVisible(), 5000);
        auto *combo = child<QComboBox>(*window, "ConnCombo");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("Default"));
        // The last profile of the current connection is selected.
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(child<QLabel>(*window, "LabelConn")->text(), QStringLiteral("COM 3:9600"));

        MainActions &actions = window->actions();
        QStringList ran;
        offer(actions, actions.downloadAction, this, [&] { ran << QStringLiteral("download"); });
        offer(actions, actions.onlineAction, this, [&] { ran << QStringLiteral("online"); });
        offer(actions, actions.monitorAction, this, [&] { ran << QStringLiteral("monitor"); });
        QSignalSpy monitoring(&window->shellCommands().startup(), &StartupCommands::monitoringFileChosen);

        combo->setCurrentIndex(1);
        Q_EMIT combo->activated(1);
        QCOMPARE(window->context().settings.link.ipAddress, QStringLiteral("127.0.0.7"));
        // Choosing a profile keeps the bulk read setting of the link.
        QVERIFY(window->context().settings.link.dumpRead);
        QCOMPARE(child<QLabel>(*window, "LabelConn")->text(), QStringLiteral("IP 127.0.0.7:10001"));
        child<QPushButton>(*window, "ConnOpenButton")->click();
        QVERIFY(!welcome(*window)->isVisible());
        QVERIFY(window->context().state.document.fileOpen);
        QCOMPARE(monitoring.value(0).value(0).toString(), QStringLiteral("/nowhere/sklad.mon"));
        QCOMPARE(ran, QStringList({QStringLiteral("download"), QStringLiteral("monitor")}));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel - Sklad"));
        // The chosen link is saved at once.
        QCOMPARE(SettingsFile(folder.settingsPath()).load().link.ipAddress, QStringLiteral("127.0.0.7"));
    }

    void missingDataFileStillBecomesCurrent()
    {
        ProgramFolder folder;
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
        window->context().settings.link.portNumber = 8;
        window->shellCommands().startup().welcome().show();
        QCOMPARE(child<QComboBox>(*window, "ConnCombo")->currentIndex(), -1);
        QVERIFY(!child<QPushButton>(*window, "ConnOpenButton")->isEnabled());
        child<QCheckBox>(*window, "ShowBox")->setChecked(true);
        QTest::keyClick(welcome(*window), Qt::Key_Escape);
        QVERIFY(!welcome(*window)->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel - "));
        QVERIFY(!window->context().settings.welcome);
        window->close();
        QVERIFY(folder.readFile(QStringLiteral("Tavrel.ini")).contains("Welcome=0\r\n"));
        window = start(folder, folder.readFile(QStringLiteral("Tavrel.ini")));
        QCoreApplication::processEvents();
        QVERIFY(!welcome(*window)->isVisible());
    }
};

QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
