// Start-up, states, status bar, closing and the single-instance rule of the main window.
#include "guihelpers.h"

#include "model/datafilecommands.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "online/gui/batterypage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/historypage.h"
#include "online/gui/onlineui.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/statusrefreshthread.h"
#include "shell/gui/session/infowindow.h"
#include "shell/singleinstance.h"
#include "shell/statusrefresh.h"
#include "support/fifotrap.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Builds the window on the given folder and shows it only when creation did not fail, so tests
    // of a failed start can inspect a window that never appeared; the caller owns the result.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QStringList &arguments = {})
    {
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), arguments);
        if (!window->createFailed())
            window->show();
        return window;
    }

private Q_SLOTS:
    void startsWithDefaultsWithoutSettings()
    {
        ProgramFolder folder;
        auto window = start(folder);
        QVERIFY(!window->createFailed());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel"));
        // A start with no settings file still makes the Backup folder in the program folder.
        QVERIFY(QFileInfo(folder.path(QStringLiteral("Backup"))).isDir());
        QTabWidget *tabs = window->pageControl();
        QCOMPARE(tabs->count(), 6);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Memory view"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("File view"));
        // The direct control tab exists but starts hidden, so the count of 6 includes it.
        QVERIFY(!tabs->isTabVisible(StatusRefresh::DirectControlPage));
        // The status bar panels are filled later by the status refresh, hence the wait; panel 1
        // shows the default port and speed.
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(1), QStringLiteral("COM 1:9600"), 5000);
        MainActions &actions = window->actions();
        // The receiver commands and online mode are there; monitoring comes later.
        QVERIFY(actions.downloadAction->isEnabled());
        QVERIFY(actions.loginAction->isEnabled());
        QVERIFY(actions.connectionSetupAction->isEnabled());
        QVERIFY(actions.onlineAction->isEnabled());
        QVERIFY(actions.loggerToolAction->isEnabled());
        // Adding a record needs an open file, and none is open here.
        QVERIFY(!actions.addRecordAction->isEnabled());
        QCOMPARE(actions.fileMenu->title(), QStringLiteral("File"));
        QCOMPARE(actions.findNextAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(actions.monitorAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
        QVERIFY(window->findChild<QToolButton *>(QStringLiteral("ToolButtonDownload")));
        QVERIFY(window->width() >= 710);
        window->close();
        // A start that passed its checks writes the settings at close.
        QVERIFY(QFileInfo::exists(folder.settingsPath()));
    }

    void missingDefinitionFileEndsStart_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("Rx.def") << QStringLiteral("Rx.def");
        QTest::newRow("relay functions") << QStringLiteral("RxFncUS.def");
        QTest::newRow("Tx.def") << QStringLiteral("Tx.def");
    }
    void missingDefinitionFileEndsStart()
    {
        QFETCH(QString, missing);
        ProgramFolder folder({missing});
        // Written before the start so that the end of the test can show that a failed start leaves
        // the settings file byte for byte as it was, unlike a successful start, which writes it at
        // close.
        const QByteArray settings = "[Setup]\r\nLanguage=US\r\nWelcome=0\r\n";
        folder.writeFile(QStringLiteral("Tavrel.ini"), settings);
        ModalScript script;
        // The answer is queued before the window is built, because the message box opens during
        // construction.
        script.answer(QMessageBox::Ok);
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), QStringLiteral("File can not be opened - ") + missing);
        // The window goes away on its own after the error, so this waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
        QCOMPARE(folder.readFile(QStringLiteral("Tavrel.ini")), settings);
    }

    void unknownLanguageFallsBackToUs()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nLanguage=XX\r\n");
        ModalScript script;
        script.answer(QMessageBox::Ok);
        // The unknown code XX brings one message, and the start then goes on in US, with US menu
        // titles and language code.
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("XX languge file can not be open!")});
        QVERIFY(!window->createFailed());
        QCOMPARE(window->context().languageCode, QStringLiteral("US"));
        QCOMPARE(window->actions().fileMenu->title(), QStringLiteral("File"));
    }

    void missingUsLanguageFailsCreation()
    {
        ProgramFolder folder({QStringLiteral("US.lng")});
        ModalScript script;
        script.answer(QMessageBox::Ok);
        // Built directly rather than through start(), so nothing is shown; without US.lng there is
        // no language to fall back on, creation fails, and no settings file is written.
        MainWindow window{AppPaths(folder.dir()), {}};
        VERIFY_SCRIPT(script);
        QVERIFY(window.createFailed());
        QVERIFY(!QFileInfo::exists(folder.settingsPath()));
    }

    void malformedLanguageFileIsRejected()
    {
        ProgramFolder folder;
        // An empty line after the count line is malformed.
        folder.writeFile(QStringLiteral("US.lng"), "310\r\n000 File\r\n\r\n001 Edit\r\n");
        ModalScript script;
        script.answer(QMessageBox::Ok);
        MainWindow window{AppPaths(folder.dir()), {}};
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), QStringLiteral("Wrong language file format!"));
        QVERIFY(window.createFailed());
    }

    void backupFolderThatCannotBeMadeIsReported()
    {
        ProgramFolder folder;
        // A regular file named Backup blocks making the folder of that name; the start reports
        // this and still shows the window.
        folder.writeFile(QStringLiteral("Backup"), "a file where the folder belongs");
        ModalScript script;
        script.answer(QMessageBox::Ok);
        auto window = start(folder);
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("Cannot create ")));
        QVERIFY(window->isVisible());
    }

    void commandLineFileIsOpened()
    {
        ProgramFolder folder;
        // The setting names another file; the command line wins.
        QFile::copy(folder.path(QStringLiteral("Sample.tvd")), folder.path(QStringLiteral("Other.tvd")));
        folder.writeFile(QStringLiteral("Tavrel.ini"),
                         "[Setup]\r\nOpenDataFile=1\r\nOpenDataPath=" + folder.path(QStringLiteral("Other.tvd")).toUtf8()
                             + "\r\n");
        // The command line names Sample.tvd while the setting names Other.tvd; the document state,
        // the user page and status panels 4 and 3 must all reflect Sample.tvd.
        const QString file = folder.path(QStringLiteral("Sample.tvd"));
        auto window = start(folder, {file});
        const DocumentState &document = window->context().state.document;
        QVERIFY(window->context().state.commandLineFile);
        QVERIFY(document.fileOpen);
        QVERIFY(document.fileSaved);
        QCOMPARE(document.currentFile, file);
        QCOMPARE(window->activeTab(), int(StatusRefresh::UserPage));
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(4), QDir::toNativeSeparators(file), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(3), QStringLiteral("File saved"), 5000);
        QVERIFY(window->actions().addRecordAction->isEnabled());
    }

    void openDataFileSettingOpensFileAtStart()
    {
        ProgramFolder folder;
        const QString file = folder.path(QStringLiteral("Sample.tvd"));
        folder.writeFile(QStringLiteral("Tavrel.ini"),
                         "[Setup]\r\nOpenDataFile=1\r\nOpenDataPath=" + file.toUtf8() + "\r\n");
        // With no command-line file, the OpenDataFile setting alone opens the named file, and it
        // counts as saved.
        auto window = start(folder);
        QVERIFY(window->context().state.document.fileOpen);
        QVERIFY(window->context().state.document.fileSaved);
        QCOMPARE(window->context().state.document.currentFile, file);
    }

    void startFileThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("settings"); // PATH stands for the file
        QTest::addColumn<QString>("target");      // FIFO and FOLDER are made in the program folder
        const QByteArray data = "OpenDataFile=1\r\nOpenDataPath=PATH\r\n";
        const QByteArray monitoring = "OpenMonitorFile=1\r\nOpenMonitorPath=PATH\r\n";
        QTest::newRow("data file: FIFO") << data << QStringLiteral("FIFO");
        QTest::newRow("data file: device") << data << QStringLiteral("/dev/zero");
        QTest::newRow("data file: folder") << data << QStringLiteral("FOLDER");
        QTest::newRow("monitoring: FIFO") << monitoring << QStringLiteral("FIFO");
        QTest::newRow("monitoring: device") << monitoring << QStringLiteral("/dev/zero");
    }
    // A start-up file that is no regular file holds up nothing: the window says which
    // and why, and nothing of it is loaded or kept to be saved onto.
    void startFileThatIsNoFileIsRefused()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, target);
        ProgramFolder folder;
        // Its path replaces FIFO in the rows that use it; caught() is checked right after start
        // and must stay false, so start-up has to refuse the FIFO without the trap catching it.
        const FifoTrap trap(folder.path(QStringLiteral("start.tvd")), FifoTrap::Waits::Reader);
        QVERIFY(trap.isValid());
        // The folder row needs a directory ending in .tvd to name as the start file.
        QVERIFY(QDir().mkpath(folder.path(QStringLiteral("folder.tvd"))));
        target.replace(QStringLiteral("FIFO"), trap.path());
        target.replace(QStringLiteral("FOLDER"), folder.path(QStringLiteral("folder.tvd")));
        // QByteArray::replace edits the fetched copy in place, so the PATH placeholder inside the
        // row's keys becomes the real target before the settings are written.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n" + settings.replace("PATH", target.toUtf8()));
        ModalScript script;
        script.answer(QMessageBox::Ok);
        auto window = start(folder);
        QVERIFY(!trap.caught());
        VERIFY_SCRIPT(script);
        // Every row gives exactly one message, built from the target path and the reason.
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("File can not be opened - ") + target + QStringLiteral(" is not a regular file")});
        QVERIFY(window->isVisible());
        QVERIFY(!window->context().state.document.fileOpen);
        QCOMPARE(window->monitoring().monitor().count(), 0);
        if (settings.startsWith("OpenMonitorFile"))
            QVERIFY(window->monitoring().monitor().fileName().isEmpty());
    }

    void captionNamesMatchingProfile()
    {
        ProgramFolder folder;
        // Both profiles carry the title of the current port and speed, COM 3:9600; the caption
        // must name Garage, the later of the two, so that is the profile chosen when both match.
        folder.writeFile(QStringLiteral("Tavrel.ini"),
                         "[Setup]\r\nWelcome=0\r\nComNumber=3\r\nComSpeed=9600\r\n"
                         "[Connection1]\r\nName=Office\r\nTitle=COM 3:9600\r\n"
                         "[Connection2]\r\nName=Garage\r\nTitle=COM 3:9600\r\n");
        auto window = start(folder);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel - Garage"));
    }

    void statusFollowsStatesAndTabs()
    {
        ProgramFolder folder;
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        QTabWidget *tabs = window->pageControl();
        MainActions &actions = window->actions();
        // The wait lets the file opened from the command line show in the commands first.
        QTRY_VERIFY_WITH_TIMEOUT(actions.addRecordAction->isEnabled(), 5000);

        // The state is changed directly, so a refresh is requested for the tab title and panels to
        // follow; unsaved shows as a star after the tab name, and panel 3 goes blank.
        window->context().state.document.fileSaved = false;
        window->requestStatusRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(tabs->tabText(1), QStringLiteral("File view*"), 5000);
        QCOMPARE(window->panelText(3), QString());
        // A second refresh does not add another mark.
        window->requestStatusRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(tabs->tabText(1), QStringLiteral("File view*"), 5000);

        // The record commands follow the current tab: only the user page enables add, edit and
        // delete, while memory, history and battery disable all three.
        const QList<std::pair<int, bool>> tabsAndCommands = {
            {StatusRefresh::MemoryPage, false}, {StatusRefresh::HistoryPage, false},
            {StatusRefresh::BatteryPage, false}, {StatusRefresh::UserPage, true}};
        for (const auto &[tab, enabled] : tabsAndCommands) {
            tabs->setCurrentIndex(tab);
            QTRY_COMPARE_WITH_TIMEOUT(actions.addRecordAction->isEnabled(), enabled, 5000);
            QCOMPARE(actions.editRecordAction->isEnabled(), enabled);
            QCOMPARE(actions.deleteRecordAction->isEnabled(), enabled);
        }
        // Marking the file saved again removes the star and brings back the saved notice.
        window->context().state.document.fileSaved = true;
        window->requestStatusRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(tabs->tabText(1), QStringLiteral("File view"), 5000);
        QCOMPARE(window->panelText(3), QStringLiteral("File saved"));
    }

    void closeAsksAboutUnsavedFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        // Cancel keeps the window and the file, No closes without touching the file, and Yes
        // writes it, so its bytes change.
        QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("no closes without saving") << int(QMessageBox::No) << true << false;
        QTest::newRow("yes saves and closes") << int(QMessageBox::Yes) << true << true;
    }
    void closeAsksAboutUnsavedFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        ProgramFolder folder;
        const QString file = folder.path(QStringLiteral("Sample.tvd"));
        const QByteArray before = folder.readFile(QStringLiteral("Sample.tvd"));
        auto window = start(folder, {file});
        // A change to record 1 gives Yes something to write, and the check for the new name on
        // disk confirms it was written.
        window->context().records[1].user1 = QStringLiteral("Changed name");
        window->context().state.document.fileSaved = false;
        ModalScript script;
        script.answer(QMessageBox::StandardButton(answer));
        window->close();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), QStringLiteral("Save changes?"));
        // The question carries the window's caption as its title.
        QCOMPARE(script.titles().value(0), window->windowTitle());
        QCOMPARE(!window->isVisible(), closed);
        QCOMPARE(folder.readFile(QStringLiteral("Sample.tvd")) != before, saved);
        if (saved)
            QVERIFY(folder.readFile(QStringLiteral("Sample.tvd")).contains("Changed name"));
    }

    void closeWithYesButNoFileNameStaysOpen()
    {
        ProgramFolder folder;
        auto window = start(folder);
        // A new file has no name yet: Yes asks for one, and cancelling that keeps the program.
        ModalScript script;
        // The new command opens a form that is accepted with its OK button, leaving a document
        // with no file name.
        script.click(QStringLiteral("OKButton"));
        window->actions().newAction->trigger();
        VERIFY_SCRIPT(script);
        window->context().state.document.fileSaved = false;
        ModalScript closing;
        // Yes asks where to save, and the empty choice cancels that dialog, which must keep the
        // window open.
        closing.answer(QMessageBox::Yes).chooseFile(QString());
        window->close();
        VERIFY_SCRIPT(closing);
        QVERIFY(window->isVisible());
        // Marked saved so that the window can be destroyed at the end without another unsaved-file
        // question.
        window->context().state.document.fileSaved = true;
    }

    void shortcutsReachTheirCommands()
    {
        ProgramFolder folder;
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        QTRY_VERIFY_WITH_TIMEOUT(window->actions().addRecordAction->isEnabled(), 5000);
        // Shortcuts reach only an active window, so it is activated before each key press; each
        // script checks the dialog's name and closes it with Escape, which returns control here.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ModalScript addScript;
        addScript.then([](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("EditForm"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(window.get(), Qt::Key_F5);
        VERIFY_SCRIPT(addScript);

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ModalScript findScript;
        findScript.then([](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("FindForm"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        VERIFY_SCRIPT(findScript);
    }

    void languageChangeRetitlesWindow()
    {
        ProgramFolder folder;
        auto window = start(folder);
        // After CZ loads, the File menu, the File view tab and the find command take entries 0,
        // 159 and 140 of the loaded texts, and the relay function file name takes the language
        // code.
        QVERIFY(window->loadLanguage(QStringLiteral("CZ")));
        const QStringList cz = window->context().texts;
        QCOMPARE(window->actions().fileMenu->title(), cz.value(0));
        QCOMPARE(window->pageControl()->tabText(1), cz.value(159));
        QCOMPARE(window->actions().findAction->text(), cz.value(140));
        QCOMPARE(window->context().relayFunctionFileName, QStringLiteral("RxFncCZ.def"));
        // Loading US again restores the English tab title, so switching works both ways.
        QVERIFY(window->loadLanguage(QStringLiteral("US")));
        QCOMPARE(window->pageControl()->tabText(1), QStringLiteral("File view"));
    }

    void statusThreadRefreshesAndStops()
    {
        int refreshes = 0;
        QObject context;
        // The callback only counts its calls, which is all the thread is checked by.
        StatusRefreshThread status(&context, [&refreshes] { ++refreshes; });
        status.start();
        // Starting alone runs one refresh.
        QTRY_COMPARE_WITH_TIMEOUT(refreshes, 1, 5000);
        // Two resumes in a row must bring the count to at least 2 and, once it settles, no more
        // than 3.
        status.resume();
        status.resume();
        QTRY_VERIFY_WITH_TIMEOUT(refreshes >= 2, 5000);
        const int settled = refreshes;
        QTRY_COMPARE_WITH_TIMEOUT(refreshes, settled, 5000);
        QVERIFY(refreshes <= 3);
        QSignalSpy finished(&status, &QThread::finished);
        // The spy may be set up after the thread has already finished, so isFinished covers the
        // case where wait times out.
        status.requestStop();
        QVERIFY(finished.wait(5000) || status.isFinished());
    }

    void pauseWaitsForTheTimer()
    {
        ProgramFolder folder;
        auto window = start(folder);
        QElapsedTimer clock;
        clock.start();
        // pause() blocks until its timer has run; 290 ms is the least the test accepts, and the
        // timer must be stopped when it returns.
        window->pause();
        QVERIFY(clock.elapsed() >= 290);
        QVERIFY(!window->pauseTimer->isActive());
    }

    void infoWindowCancelRequest()
    {
        ProgramFolder folder;
        auto window = start(folder);
        InfoWindow *info = window->infoForm();
        auto *cancel = info->findChild<QPushButton *>(QStringLiteral("CancelButton"));
        // Cancel stays disabled until a notice that allows cancelling is shown; showNotice gets
        // true as its second argument for that.
        QVERIFY(cancel && !cancel->isEnabled());
        info->showNotice(QStringLiteral("Working ..."), true);
        QVERIFY(info->isVisible());
        QVERIFY(cancel->isEnabled());
        QVERIFY(!info->cancelRequested());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(info->cancelRequested());
        // Closing the notice clears the request and disables Cancel again, so the next notice
        // starts with no pending cancel.
        info->closeNotice();
        QVERIFY(!info->cancelRequested());
        QVERIFY(!cancel->isEnabled());
    }

    void loggerToolIsStartedBeside()
    {
        ProgramFolder folder;
        const QString marker = folder.path(QStringLiteral("started"));
        // A shell script named VLXLog in the program folder touches the marker file; owner read,
        // write and execute let it run, and the marker appearing shows that the action started it.
        folder.writeFile(QStringLiteral("VLXLog"), "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        QFile(folder.path(QStringLiteral("VLXLog"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto window = start(folder);
        window->actions().loggerToolAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 5000);
    }

    void missingLoggerToolIsSilent()
    {
        ProgramFolder folder;
        auto window = start(folder);
        // Without VLXLog the action must neither close the window nor open any modal box.
        window->actions().loggerToolAction->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void windowSizeComesFromSettings()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Window]\r\nWidth=620\r\nHeight=510\r\nTop=40\r\nLeft=50\r\n");
        auto window = start(folder);
        // Width and height come from the Window section; after a resize, closing writes the new
        // size back.
        QCOMPARE(window->size(), QSize(620, 510));
        window->resize(700, 550);
        window->close();
        const QByteArray saved = folder.readFile(QStringLiteral("Tavrel.ini"));
        QVERIFY(saved.contains("Width=700"));
        QVERIFY(saved.contains("Height=550"));
    }

    void historyAndBatteryColumnWidthsSurviveRestart()
    {
        ProgramFolder folder;
        // ColN keys count from 1: Col2=77 sets history column 1 and Col3=133 sets battery column
        // 2.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[HistoryGrid]\r\nCol2=77\r\n[BatteryGrid]\r\nCol3=133\r\n");
        auto window = start(folder);
        EventListGrid *history = window->online().historyPage()->grid();
        EventListGrid *battery = window->online().batteryPage()->grid();
        QCOMPARE(history->columnWidth(1), 77);
        QCOMPARE(battery->columnWidth(2), 133);
        // Changed widths are saved at close; the reassignment below builds a second window on the
        // same folder, and the widths from the file and those changed here must both come back.
        history->setColumnWidth(2, 141);
        battery->setColumnWidth(0, 55);
        window->close();
        window = start(folder);
        history = window->online().historyPage()->grid();
        battery = window->online().batteryPage()->grid();
        QCOMPARE(history->columnWidth(1), 77);
        QCOMPARE(history->columnWidth(2), 141);
        QCOMPARE(battery->columnWidth(0), 55);
        QCOMPARE(battery->columnWidth(2), 133);
    }

    void windowBeyondTheScreenIsBroughtOntoIt_data()
    {
        QTest::addColumn<QByteArray>("keys"); // of section Window
        QTest::newRow("far off and too large") << QByteArray("Width=100000\r\nHeight=100000\r\nTop=-5000\r\nLeft=99999");
        // Numbers at the ends of int: no sum may overflow while the window is placed.
        QTest::newRow("left at the largest int") << QByteArray("Width=620\r\nHeight=510\r\nTop=40\r\nLeft=2147483647");
        QTest::newRow("top at the largest int") << QByteArray("Width=620\r\nHeight=510\r\nTop=2147483647\r\nLeft=50");
        QTest::newRow("largest size") << QByteArray("Width=2147483647\r\nHeight=2147483647\r\nTop=40\r\nLeft=50");
        QTest::newRow("smallest place") << QByteArray("Width=620\r\nHeight=510\r\nTop=-2147483648\r\nLeft=-2147483648");
        QTest::newRow("everything largest")
            << QByteArray("Width=2147483647\r\nHeight=2147483647\r\nTop=2147483647\r\nLeft=2147483647");
    }
    void windowBeyondTheScreenIsBroughtOntoIt()
    {
        QFETCH(QByteArray, keys);
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Window]\r\n" + keys + "\r\n");
        auto window = start(folder);
        // Whatever place and size are stored, the whole frame must fit in the available area of
        // the window's screen, and the window must be shown.
        const QRect available = window->screen()->availableGeometry();
        QVERIFY(available.contains(window->frameGeometry()));
        QVERIFY(window->isVisible());
    }

    void restrictedModeLeavesHistoryAndBattery()
    {
        ProgramFolder folder;
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        // Restricted mode keeps only the history and battery tabs, makes history current, hides
        // the toolbar and the File menu but not Help, and clears the shortcuts of the listed
        // commands.
        window->enterRestrictedMode();
        QTabWidget *tabs = window->pageControl();
        QVERIFY(!tabs->isTabVisible(StatusRefresh::MemoryPage));
        QVERIFY(!tabs->isTabVisible(StatusRefresh::UserPage));
        QVERIFY(!tabs->isTabVisible(StatusRefresh::MonitorPage));
        QVERIFY(tabs->isTabVisible(StatusRefresh::HistoryPage));
        QVERIFY(tabs->isTabVisible(StatusRefresh::BatteryPage));
        QCOMPARE(window->activeTab(), int(StatusRefresh::HistoryPage));
        MainActions &actions = window->actions();
        QVERIFY(actions.toolBar->isHidden());
        QVERIFY(!actions.fileMenu->menuAction()->isVisible());
        QVERIFY(actions.helpMenu->menuAction()->isVisible());
        for (QAction *action : {actions.downloadAction, actions.uploadAction, actions.loginAction, actions.onlineAction,
                                actions.monitorAction, actions.addRecordAction})
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
        // It also drops full rights from the state.
        QVERIFY(!window->context().state.fullRights);
    }

    void lockNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("unix path") << QStringLiteral("/opt/tavrel/bin") << QStringLiteral("bin");
        QTest::newRow("windows path") << QStringLiteral("C:\\Program Files\\Tavrel") << QStringLiteral("Tavrel");
        QTest::newRow("trailing separator") << QStringLiteral("/opt/Tavrel/") << QStringLiteral("Tavrel");
        QTest::newRow("no separator") << QStringLiteral("Tavrel") << QStringLiteral("Tavrel");
    }
    void lockNames()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QCOMPARE(SingleInstance::lockName(folder), name);
    }

    void sameFolderNameExcludesSecondInstance()
    {
        QTemporaryDir locks;
        // Only the folder name counts: /a/Tavrel and /b/Tavrel both lock as Tavrel, so the second
        // fails while first still holds it, and Tavrel2 is a different lock; all three share one
        // temporary lock folder.
        SingleInstance first(QStringLiteral("/a/Tavrel"), locks.path());
        SingleInstance second(QStringLiteral("/b/Tavrel"), locks.path());
        SingleInstance other(QStringLiteral("/a/Tavrel2"), locks.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(!second.tryAcquire());
        QVERIFY(other.tryAcquire());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
