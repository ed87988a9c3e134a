// The Help menu, context help with F1 and the About dialog.
#include "guihelpers.h"

#include "shell/appversion.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/output/aboutdialog.h"
#include "shell/gui/output/helpcommands.h"
#include "shell/gui/records/recordviews.h"
#include "views/gui/recordgrid.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>

// init swaps in a URL opener that records each URL and reports success, so no page or address is
// really opened.
class TestHelpAbout : public QObject
{
    Q_OBJECT

private:
    // Every URL handed to the opener, in call order; init clears it before each test.
    QList<QUrl> m_opened;

    // The default settings only turn the welcome off. arguments are passed to the window as its
    // file list, so an empty list starts it without a document.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QByteArray &settings = "[Setup]\r\nWelcome=0\r\n",
                                      const QStringList &arguments = {})
    {
        folder.writeFile(QStringLiteral("Tavrel.ini"), settings);
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), arguments);
        window->show();
        return window;
    }
    // Keeps the last two path segments and any fragment. A path ending in US/settings.html with
    // the fragment connections gives "US/settings.html#connections".
    static QString page(const QUrl &url)
    {
        const QString path = url.path();
        return path.section(QLatin1Char('/'), -2) + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString());
    }

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        HelpCommands::setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    // An empty function is installed once all tests have run, replacing the recording opener.
    void cleanupTestCase()
    {
        HelpCommands::setUrlOpener({});
    }

    void helpMenuOpensContentsOfTheLanguage()
    {
        ProgramFolder folder;
        QDir(folder.dir()).mkpath(QStringLiteral("Help/CZ"));
        folder.writeFile(QStringLiteral("Help/CZ/index.html"), "<html></html>");
        auto window = start(folder);
        MainActions &actions = window->actions();
        QVERIFY(actions.helpIndexAction->isEnabled());
        QVERIFY(actions.aboutAction->isEnabled());
        actions.helpIndexAction->trigger();
        QCOMPARE(m_opened.size(), 1);
        // Only a CZ page exists on disk, but the first trigger asks for the US contents. The page
        // follows the loaded language, not the files present.
        QCOMPARE(m_opened.at(0), QUrl::fromLocalFile(folder.path(QStringLiteral("Help/US/index.html"))));
        QVERIFY(window->loadLanguage(QStringLiteral("CZ")));
        actions.helpIndexAction->trigger();
        QCOMPARE(page(m_opened.at(1)), QStringLiteral("CZ/index.html"));
    }

    void f1OpensThePageOfTheFocus()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\n", {folder.path(QStringLiteral("Sample.tvd"))});
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        RecordGrid *grid = window->views().fileGrid;
        // Tab 1 shows the file grid, which must hold focus for F1 to open its page.
        window->showTab(1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F1);
        // value() gives an empty URL when nothing was opened, so a missing call fails the compare
        // instead of reading past the list.
        QCOMPARE(page(m_opened.value(0)), QStringLiteral("US/file.html"));

        // In a dialog, the page of the dialog's own tab.
        ModalScript script;
        script.then([](QWidget *dialog) {
            auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
            // With the dialog's fourth tab current and NameEdit focused, F1 must open the settings
            // page at the connections anchor.
            pages->setCurrentIndex(3);
            QWidget *name = dialog->findChild<QWidget *>(QStringLiteral("NameEdit"));
            name->setFocus();
            QTest::keyClick(name, Qt::Key_F1);
            dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        });
        window->actions().settingsAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(page(m_opened.value(1)), QStringLiteral("US/settings.html#connections"));
        // The status bar's help context must read 170 after the dialog has closed.
        QCOMPARE(HelpCommands::contextOf(window->statusBar()), 170);
    }

    void aboutShowsVersionAndReceivers()
    {
        ProgramFolder folder;
        // Each receiver entry has a code line, a name line and a #E line; the dialog shows only
        // the names. The last entry, which has no #E, still appears.
        folder.writeFile(QStringLiteral("Rx.def"), "A-1\r\nFirst\r\n#E\r\nB-2\r\nSecond\r\n#E\r\nC-3\r\nThird\r\n");
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\n[About]\r\nWeb=https://tavrel.example/\r\nMail=help@tavrel.example\r\n");
        QStringList seen;
        // The dialog is opened twice, and seen must equal one run repeated, so a second opening
        // refills the dialog instead of adding to it.
        for (int run = 0; run < 2; ++run) {
            ModalScript script;
            script.then([&seen](QWidget *dialog) {
                seen << dialog->windowTitle() << dialog->findChild<QLabel *>(QStringLiteral("NumberLabel"))->text()
                     << dialog->findChild<QPlainTextEdit *>(QStringLiteral("RxEdit"))->toPlainText();
                QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("CloseButton"))->hasFocus());
                QTest::mouseClick(dialog->findChild<QLabel *>(QStringLiteral("WebLabel")), Qt::LeftButton);
                // The web label passes its address unchanged, while the mail label passes the
                // address as a mailto URL.
                QTest::mouseClick(dialog->findChild<QLabel *>(QStringLiteral("MailLabel")), Qt::LeftButton);
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            window->actions().aboutAction->trigger();
            VERIFY_SCRIPT(script);
        }
        const QStringList once = {QStringLiteral("About"), AppVersion::text(), QStringLiteral("First\nSecond\nThird")};
        QCOMPARE(seen, once + once);
        QCOMPARE(m_opened.value(0), QUrl(QStringLiteral("https://tavrel.example/")));
        QCOMPARE(m_opened.value(1), QUrl(QStringLiteral("mailto:help@tavrel.example")));
    }

    void missingReceiverFileIsReported()
    {
        ProgramFolder folder;
        auto window = start(folder);
        QFile::remove(folder.path(QStringLiteral("Rx.def")));
        QString list = QStringLiteral("not read");
        ModalScript script;
        // The answer comes before the dialog step because the missing file is reported before the
        // About dialog appears.
        script.answer(QMessageBox::Ok);
        script.then([&list](QWidget *dialog) {
            list = dialog->findChild<QPlainTextEdit *>(QStringLiteral("RxEdit"))->toPlainText();
            // These settings have no About section, so the web label stays hidden.
            QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("WebLabel"))->isVisibleTo(dialog));
            dialog->findChild<QPushButton *>(QStringLiteral("CloseButton"))->click();
        });
        window->actions().aboutAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), QStringLiteral("File can not be opened - ") + folder.path(QStringLiteral("Rx.def")));
        QCOMPARE(list, QString());
    }

    // Without a program for a page or address the user is told where it is.
    void nothingOpensIsNamed_data()
    {
        QTest::addColumn<bool>("fromAbout");
        QTest::addColumn<QString>("where"); // a help page beside the program or an address
        QTest::newRow("contents page") << false << QStringLiteral("Help/US/index.html");
        QTest::newRow("web address") << true << QStringLiteral("https://tavrel.example/");
    }
    void nothingOpensIsNamed()
    {
        QFETCH(bool, fromAbout);
        QFETCH(QString, where);
        // This opener reports failure, so each request must end in a message that names the page
        // or address.
        HelpCommands::setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return false;
        });
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\n[About]\r\nWeb=https://tavrel.example/\r\n");
        ModalScript script;
        // From About, the message comes after the label click, and the script closes the dialog
        // only once it has been answered.
        if (fromAbout) {
            script.then([](QWidget *dialog) {
                QTest::mouseClick(dialog->findChild<QLabel *>(QStringLiteral("WebLabel")), Qt::LeftButton);
            });
            script.answer(QMessageBox::Ok);
            // The About dialog stays open after the message.
            script.then([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
            window->actions().aboutAction->trigger();
        } else {
            script.answer(QMessageBox::Ok);
            window->actions().helpIndexAction->trigger();
        }
        VERIFY_SCRIPT(script);
        QCOMPARE(m_opened.size(), 1);
        // A help page is named by its full path with native separators, while a web address is
        // named as given.
        const QString shown = fromAbout ? where : QDir::toNativeSeparators(folder.path(where));
        QCOMPARE(script.texts(), QStringList{QStringLiteral("File can not be opened - ") + shown});
    }
};

QTEST_MAIN(TestHelpAbout)
#include "tst_helpabout.moc"
