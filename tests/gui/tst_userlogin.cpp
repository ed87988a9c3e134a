// The application user login at start: accounts, rights, restricted mode and
// the connection profile an account brings.
#include "sessionrig.h"

#include "settings/accountsfile.h"
#include "settings/passwordhash.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/start/startupcommands.h"
#include "shell/statusrefresh.h"

#include <QAction>
#include <QComboBox>
#include <QScopeGuard>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QToolBar>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

// Accounts with cheap hashes; the real cost is measured by the benchmark.
AccountRecord account(const QString &name, const QString &password, bool administrator, const QString &profile = {})
{
    // Every account gets the same fixed salt, so a given password always hashes the same way
    // across tests. The profile defaults to empty, which is how the tests build accounts that name
    // no connection profile.
    return {name, PasswordHash::hash(password, QByteArrayLiteral("salt-of-the-test"), 10), administrator, profile};
}

// Adds one step to the script. The step acts on the dialog it is handed: it finds the name combo,
// password field and OK button by object name, types both values and presses OK. It returns the
// script so that calls can be chained after it.
ModalScript &login(ModalScript &script, const QString &name, const QString &password)
{
    return script.then([name, password](QWidget *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("NameCombo"))->setCurrentText(name);
        dialog->findChild<QLineEdit *>(QStringLiteral("PassEdit"))->setText(password);
        dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
    });
}

} // namespace

// Each test builds its own program folder and accounts file, scripts the modal dialogs and message
// boxes in the order they come up, and then checks the rights, tabs, menus and link settings of
// the window that results.
class TestUserLogin : public QObject
{
    Q_OBJECT

private:
    // The extra bytes are appended right after the Welcome=0 line. They can therefore add keys to
    // [Setup], as ComNumber=7 does below, or open new sections. A failing QVERIFY here only
    // returns from this helper: the test is marked failed, but the caller carries on.
    static void prepare(const ProgramFolder &folder, const QList<AccountRecord> &accounts, const QByteArray &extra = {})
    {
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nLogin=1\r\nWelcome=0\r\n" + extra);
        QVERIFY(AccountsFile::write(folder.path(QStringLiteral("Ucty.dat")), accounts));
    }
    // Callers set up their ModalScript before calling this, because the scripted dialogs are
    // expected once show() has been called.
    static std::unique_ptr<MainWindow> start(const ProgramFolder &folder)
    {
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), QStringList());
        window->show();
        return window;
    }

private Q_SLOTS:
    // A non-administrator account gets through only on its second try. It then ends up with fewer
    // tabs, menus and shortcuts than an administrator.
    void userAccountGivesRestrictedMode()
    {
        ProgramFolder folder;
        prepare(folder, {account(QStringLiteral("admin"), QStringLiteral("a"), true),
                         account(QStringLiteral("jana"), QStringLiteral("Heslo"), false)});
        QStringList names;
        QString title;
        ModalScript script;
        // The first step records the dialog's title and the full list of account names before it
        // tries to log in.
        script.then([&](QWidget *dialog) {
            title = dialog->windowTitle();
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("NameCombo"));
            for (int i = 0; i < combo->count(); ++i)
                names << combo->itemText(i);
            combo->setCurrentText(QStringLiteral("jana"));
            // Lower-case "heslo" does not match the stored "Heslo", so the test expects this first
            // try to be refused.
            dialog->findChild<QLineEdit *>(QStringLiteral("PassEdit"))->setText(QStringLiteral("heslo"));
            dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
        });
        // Answers the box reporting the wrong name or password. The dialog then comes up again for
        // the second try.
        script.answer(QMessageBox::Ok);
        login(script, QStringLiteral("jana"), QStringLiteral("Heslo"));
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QCOMPARE(title, QStringLiteral("Tavrel login"));
        QCOMPARE(names, QStringList({QStringLiteral("admin"), QStringLiteral("jana")}));
        // Exactly one message box is expected across both tries.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("User name or password is wrong")});
        QVERIFY(window->isVisible());
        QVERIFY(!window->context().state.fullRights);
        QTabWidget *tabs = window->pageControl();
        // The Memory, User and Monitor pages are hidden for a restricted user, while History and
        // Battery stay visible.
        for (const int tab : {StatusRefresh::MemoryPage, StatusRefresh::UserPage, StatusRefresh::MonitorPage})
            QVERIFY(!tabs->isTabVisible(tab));
        QVERIFY(tabs->isTabVisible(StatusRefresh::HistoryPage));
        QVERIFY(tabs->isTabVisible(StatusRefresh::BatteryPage));
        MainActions &actions = window->actions();
        QVERIFY(actions.toolBar->isHidden());
        // All menus except Help lose their menu-bar entries.
        for (QMenu *menu : {actions.fileMenu, actions.editMenu, actions.communicationMenu, actions.settingsMenu})
            QVERIFY(!menu->menuAction()->isVisible());
        QVERIFY(actions.helpMenu->menuAction()->isVisible());
        // Hiding the menus is not enough here: these actions must also have no shortcuts left.
        for (QAction *action : {actions.downloadAction, actions.uploadAction, actions.loginAction, actions.onlineAction,
                                actions.monitorAction})
            QVERIFY(action->shortcut().isEmpty());
    }

    // Counterpart to the restricted case: an administrator keeps full rights, the Memory tab and
    // the Settings menu.
    void administratorKeepsEverything()
    {
        ProgramFolder folder;
        prepare(folder, {account(QStringLiteral("admin"), QStringLiteral("a"), true)});
        ModalScript script;
        login(script, QStringLiteral("admin"), QStringLiteral("a"));
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QVERIFY(window->context().state.fullRights);
        QVERIFY(window->pageControl()->isTabVisible(StatusRefresh::MemoryPage));
        QVERIFY(window->actions().settingsMenu->menuAction()->isVisible());
    }

    // Cancelling the login closes the window. This happens after show() returns, so the check
    // polls for up to 5 s.
    void cancelEndsTheProgram()
    {
        ProgramFolder folder;
        prepare(folder, {account(QStringLiteral("admin"), QStringLiteral("a"), true)});
        ModalScript script;
        script.click(QStringLiteral("CancelButton"));
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    }

    // A missing Ucty.dat and a zero-length one are both expected to behave as "no accounts".
    void noAccountsNoDialog_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("no file") << false;
        QTest::newRow("empty file") << true;
    }
    void noAccountsNoDialog()
    {
        QFETCH(bool, emptyFile);
        ProgramFolder folder;
        // Written by hand because prepare() would always create an accounts file.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nLogin=1\r\nWelcome=0\r\n");
        if (emptyFile)
            folder.writeFile(QStringLiteral("Ucty.dat"), QByteArray());
        auto window = start(folder);
        QVERIFY(window->isVisible());
        QVERIFY(window->context().state.fullRights);
        // With no accounts, no login dialog may be left open, and the user keeps full rights.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The account's profile name "Sklad" matches the Name of the [Connection1] section. That
    // section's link settings, data file and monitoring file are then expected to take effect.
    void profileOfTheAccountIsOpened()
    {
        ProgramFolder folder;
        // The absolute path of the data file, written into the profile's Data= key.
        const QByteArray data = folder.path(QStringLiteral("Sample.tvd")).toUtf8();
        prepare(folder, {account(QStringLiteral("sklad"), QStringLiteral("s"), false, QStringLiteral("Sklad"))},
                "[Connection1]\r\nName=Sklad\r\nTitle=IP 127.0.0.5:10001\r\nConnectionType=1\r\nIPAddress=127.0.0.5\r\n"
                "DumpRead=1\r\nData=" + data + "\r\nMonitor=/nowhere/sklad.mon\r\n");
        ModalScript script;
        login(script, QStringLiteral("sklad"), QStringLiteral("s"));
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), QStringList());
        // The spy is attached before show(), so it catches a signal emitted during start-up.
        QSignalSpy monitoring(&window->shellCommands().startup(), &StartupCommands::monitoringFileChosen);
        window->show();
        VERIFY_SCRIPT(script);
        const MainContext &context = window->context();
        QCOMPARE(context.settings.link.ipAddress, QStringLiteral("127.0.0.5"));
        QCOMPARE(context.settings.link.connectionType, int(LinkSettings::Tcp));
        // The profile says DumpRead=1, yet the test expects dumpRead to stay off after the profile
        // is applied.
        QVERIFY(!context.settings.link.dumpRead);
        QVERIFY(context.state.document.fileOpen);
        QCOMPARE(context.state.document.currentFile, QString::fromUtf8(data));
        // The monitoring file is taken as the first argument of the first emitted signal.
        QCOMPARE(monitoring.value(0).value(0).toString(), QStringLiteral("/nowhere/sklad.mon"));
        // Status panel 1 is expected to show the profile's Title text.
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(1), QStringLiteral("IP 127.0.0.5:10001"), 5000);
    }

    // No section is named "Gone". The test expects the [Setup] value ComNumber=7 to stand rather
    // than [Connection1]'s 2, and no file to be opened.
    void missingProfileStartsNothing()
    {
        ProgramFolder folder;
        prepare(folder, {account(QStringLiteral("jana"), QStringLiteral("j"), false, QStringLiteral("Gone"))},
                "ComNumber=7\r\n[Connection1]\r\nName=Other\r\nGoDownload=1\r\nComNumber=2\r\n");
        ModalScript script;
        login(script, QStringLiteral("jana"), QStringLiteral("j"));
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QVERIFY(window->isVisible());
        QCOMPARE(window->context().settings.link.portNumber, 7);
        QVERIFY(!window->context().state.document.fileOpen);
    }

    // Here the profile's automatic download cannot connect. A restricted user whose start fails is
    // then expected to see at least one box, and the program closes.
    void userWhoseStartFailsIsTurnedAway()
    {
        ProgramFolder folder;
        // Nothing listens on this loopback port: the download cannot open a session.
        QTcpServer closed;
        // Listening on port 0 picks a free loopback port. Closing the server right away leaves
        // that port with nothing listening.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QByteArray port = QByteArray::number(closed.serverPort());
        closed.close();
        prepare(folder, {account(QStringLiteral("jana"), QStringLiteral("j"), false, QStringLiteral("Auto"))},
                "[Connection1]\r\nName=Auto\r\nGoDownload=1\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort=" + port
                    + "\r\n");
        BoxCollector boxes;
        ModalScript script;
        login(script, QStringLiteral("jana"), QStringLiteral("j"));
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
        QVERIFY(!boxes.texts.isEmpty());
    }

    // Same profile as above, but aimed at the rig's server. The download succeeds and the user
    // stays, still without full rights.
    void userWhoseStartWorksGoesOn()
    {
        SessionRig rig;
        const QByteArray port = QByteArray::number(rig.server.port());
        prepare(rig.folder, {account(QStringLiteral("jana"), QStringLiteral("j"), false, QStringLiteral("Auto"))},
                "[Connection1]\r\nName=Auto\r\nGoDownload=1\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort=" + port
                    + "\r\n");
        ModalScript script;
        login(script, QStringLiteral("jana"), QStringLiteral("j"));
        MainWindow &window = rig.start();
        VERIFY_SCRIPT(script);
        QVERIFY(window.isVisible());
        QVERIFY(rig.document().loggedIn);
        QVERIFY(rig.document().downloaded);
        QVERIFY(!window.context().state.fullRights);
        QVERIFY(!window.pageControl()->isTabVisible(StatusRefresh::MemoryPage));
    }

    // An accounts file that is there but yields no account never opens the program:
    // the message names the file and the way back, and the program ends.
    void unusableAccountsFileEndsTheProgram_data()
    {
        // Each row names how the accounts file is spoiled and a piece of text the message must
        // contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Uses the system's own wording for EACCES, converted from the local 8-bit encoding.
        QTest::newRow("unreadable for this user") << "unreadable" << QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("folder") << "folder" << "is not a regular file";
        QTest::newRow("FIFO") << "fifo" << "is not a regular file";
        // 120 bytes is less than one 304-byte record.
        QTest::newRow("shorter than one record") << "short" << "is not a whole number of 304-byte records";
    }
    // Every kind must end the program without the login dialog ever finishing, and without
    // granting full rights.
    void unusableAccountsFileEndsTheProgram()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ProgramFolder folder;
        prepare(folder, {account(QStringLiteral("admin"), QStringLiteral("a"), true)});
        const QString path = folder.path(QStringLiteral("Ucty.dat"));
        // Clears the injected error even when a QVERIFY returns early, so later tests open the
        // file normally.
        auto reset = qScopeGuard([] { AccountsFile::setInjectedOpenError(0); });
        if (kind == QLatin1String("unreadable")) {
            // Here the error is injected into the open call. The valid accounts file written by
            // prepare() stays in place.
            AccountsFile::setInjectedOpenError(EACCES);
        } else {
            // The other kinds replace the valid file with something else at the same path.
            QVERIFY(QFile::remove(path));
            if (kind == QLatin1String("folder"))
                QVERIFY(QDir(folder.dir()).mkdir(QStringLiteral("Ucty.dat")));
            else if (kind == QLatin1String("fifo"))
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else
                folder.writeFile(QStringLiteral("Ucty.dat"), QByteArray(120, 'a'));
        }
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), QStringList());
        // The spy is attached after construction but before show(). A count of zero later means
        // the login dialog never finished.
        QSignalSpy loginShown(window->shellCommands().startup().loginDialog(), &QDialog::finished);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        window->show();
        VERIFY_SCRIPT(script);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
        QVERIFY(!window->context().state.fullRights);
        QCOMPARE(loginShown.count(), 0);
        const QString text = script.texts().value(0);
        // The message must name the file by its native path, give the reason, and tell the user to
        // have it removed or restored.
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains(reason)
                     && text.contains(QStringLiteral("removed or restored")),
                 qPrintable(text));
    }

    // One whole record followed by 10 stray bytes. Unlike the "short" case, at least one full
    // record is present. The test expects a "Wrong file format - " box first, then a login as that
    // record's account, and the program goes on with full rights.
    void damagedAccountsFileIsReported()
    {
        ProgramFolder folder;
        prepare(folder, {});
        const QByteArray record = account(QStringLiteral("jana"), QStringLiteral("j"), true).encode();
        folder.writeFile(QStringLiteral("Ucty.dat"), record + record.left(10));
        ModalScript script;
        script.answer(QMessageBox::Ok);
        login(script, QStringLiteral("jana"), QStringLiteral("j"));
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("Wrong file format - ")));
        QVERIFY(window->isVisible());
        QVERIFY(window->context().state.fullRights);
    }
};

QTEST_MAIN(TestUserLogin)
#include "tst_userlogin.moc"
