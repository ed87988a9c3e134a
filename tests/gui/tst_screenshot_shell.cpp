// Pictures of the application settings dialog (every page), the user login,
// the welcome window and the About dialog, in English and Czech. Runs only when
// TAVREL_SCREENSHOT_DIR names the folder for the PNG files (tests/screenshot.sh
// sets it and runs this under a virtual X server).
#include "guihelpers.h"

#include "model/cp1250.h"
#include "settings/accountsfile.h"
#include "settings/passwordhash.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/start/startupcommands.h"
#include "shell/gui/start/welcomecommands.h"
#include "shell/gui/start/welcomedialog.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>

#include <memory>

namespace {

// The settings file as the program keeps it: code page 1250.
QByteArray settings(const QString &language, bool login, const QString &folder)
{
    // Builds the INI text from the arguments: Language picks the interface language and Login is 1
    // or 0. Welcome=1 and LastFile points at Sample.tvd in the given folder, so the welcome window
    // has a recent file to offer. Two connection sections follow. The whole text then goes through
    // Cp1250::encode, so names such as Dílna become single code-page bytes.
    return Cp1250::encode(QStringLiteral("[Setup]\r\nLanguage=") + language + QStringLiteral("\r\nLogin=")
                          + (login ? QStringLiteral("1") : QStringLiteral("0"))
                          + QStringLiteral("\r\nWelcome=1\r\nComNumber=3\r\nLastFile=") + folder
                          + QStringLiteral("/Sample.tvd\r\n"
          "[Connection1]\r\nName=Sklad\r\nTitle=IP 127.0.0.1:10001\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\n"
          "GoDownload=1\r\nGoOnline=1\r\nData=/home/servis/sklad.tvd\r\n"
          "[Connection2]\r\nName=Dílna\r\nTitle=COM 3:9600\r\nComNumber=3\r\nMonitor=/home/servis/dilna.mon\r\n"
          "GoMonitor=1\r\n"
          "[About]\r\nWeb=https://tavrel.example/\r\nMail=servis@tavrel.example\r\n"));
}

// Writes three accounts: one administrator with an empty profile and two users whose profiles
// match the Name values of the connection sections in settings().
void writeAccounts(const ProgramFolder &folder)
{
    // Cheap hashes: the pictures do not need the real cost.
    const auto account = [](const QString &name, bool administrator, const QString &profile) {
        return AccountRecord{name, PasswordHash::hash(QStringLiteral("x"), QByteArrayLiteral("salt"), 10), administrator,
                             profile};
    };
    AccountsFile::write(folder.path(QStringLiteral("Ucty.dat")),
                        {account(QStringLiteral("správce"), true, {}), account(QStringLiteral("sklad"), false, QStringLiteral("Sklad")),
                         account(QStringLiteral("dílna"), false, QStringLiteral("Dílna"))});
}

// Processes pending events first, so that queued layout and paint work reaches the widget before
// grab(). Returns false when the PNG cannot be written; the caller passes the name without its
// extension.
bool save(QWidget *widget, const QString &outDir, const QString &name)
{
    QApplication::processEvents();
    return widget->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

} // namespace

// Qt Test runs each slot once for every row of its _data function.
class TestScreenshotShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row's code goes into Language=, so every picture is made twice: once in English and
    // once in Czech.
    void shellDialogs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("US") << "US";
        QTest::newRow("CZ") << "CZ";
    }
    void shellDialogs()
    {
        QFETCH(QString, language);
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        QDir().mkpath(outDir);
        // For example, "CZ" gives "-cz", so the files are named like welcome-cz.png.
        const QString suffix = QStringLiteral("-") + language.toLower();
        ProgramFolder folder;
        writeAccounts(folder);

        // The login at start.
        folder.writeFile(QStringLiteral("Tavrel.ini"), settings(language, true, folder.dir()));
        bool loginSaved = false;
        ModalScript login;
        // No action is triggered for this script; it waits for the login dialog that the
        // constructor path opens because Login=1.
        login.then([&](QWidget *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("NameCombo"))->setCurrentIndex(1);
            dialog->findChild<QLineEdit *>(QStringLiteral("PassEdit"))->setText(QStringLiteral("secret"));
            loginSaved = save(dialog, outDir, QStringLiteral("user-login") + suffix);
            // Rejecting closes the dialog without logging anyone in.
            static_cast<QDialog *>(dialog)->reject();
        });
        {
            MainWindow window(AppPaths(folder.dir()), {});
            window.show();
            VERIFY_SCRIPT(login);
        }
        QVERIFY(loginSaved);

        // The welcome window beside the main window, then the settings pages and About.
        folder.writeFile(QStringLiteral("Tavrel.ini"), settings(language, false, folder.dir()));
        MainWindow window(AppPaths(folder.dir()), {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WelcomeDialog *welcome = window.shellCommands().startup().welcome().dialog();
        // The welcome window appears after the main window is exposed, so this polls for up to
        // five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(welcome->isVisible(), 5000);
        QVERIFY(save(welcome, outDir, QStringLiteral("welcome") + suffix));
        // The recent file fills the file view, whose columns the sort choice offers.
        welcome->findChild<QAbstractButton *>(QStringLiteral("BtnOpen2"))->click();
        QVERIFY(window.context().state.document.fileOpen);

        QStringList pages;
        ModalScript setup;
        setup.then([&](QWidget *dialog) {
            auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
            // Names are taken by tab position, so each tab index needs an entry. The QCOMPARE
            // after the script then requires all five pages to have been saved.
            const QStringList names = {QStringLiteral("basic"), QStringLiteral("online"), QStringLiteral("startup"),
                                       QStringLiteral("connections"), QStringLiteral("accounts")};
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                if (save(dialog, outDir, QStringLiteral("settings-") + names.at(i) + suffix))
                    pages << names.at(i);
            }
            // Reject so that switching pages leaves the settings unchanged.
            static_cast<QDialog *>(dialog)->reject();
        });
        window.actions().settingsAction->trigger();
        VERIFY_SCRIPT(setup);
        QCOMPARE(pages.size(), 5);

        bool aboutSaved = false;
        ModalScript about;
        about.then([&](QWidget *dialog) {
            aboutSaved = save(dialog, outDir, QStringLiteral("about") + suffix);
            static_cast<QDialog *>(dialog)->reject();
        });
        window.actions().aboutAction->trigger();
        VERIFY_SCRIPT(about);
        QVERIFY(aboutSaved);
    }
};

// QTEST_MAIN creates the application object and runs the slots; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestScreenshotShell)
#include "tst_screenshot_shell.moc"
