// The monitoring in the main window: its page and file commands, the status
// mark, the close question, the settings and monitoring mode over the pages.
#include "monitorfakehost.h"
#include "sessionrig.h"

#include "monitor/activemessagemodel.h"
#include "monitor/gui/adddialog.h"
#include "monitor/gui/eventgroup.h"
#include "monitor/gui/messagespanel.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitorfilecommands.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "monitor/monitorfile.h"
#include "monitor/soundworker.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineevents.h"
#include "online/gui/onlineui.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainmonitorhost.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/settings/radiogroup.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include <memory>

class TestMonitorWindow final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> start(ProgramFolder &folder, const QStringList &arguments = {})
    {
        QFile::copy(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon")),
                    folder.path(QStringLiteral("Sample.mon")));
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), arguments);
        window->show();
        return window;
    }

private Q_SLOTS:
    void openFromSettingsWithComments()
    {
        ProgramFolder folder;
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nOpenMonitorFile=1\r\nOpenMonitorPath=" + mon.toUtf8() + "\r\n");
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        Monitor &monitor = window->monitoring().monitor();
        QCOMPARE(monitor.count(), 4);
        QCOMPARE(monitor.fileName(), mon);
        QVERIFY(monitor.isSaved());
        // The open data file gives the events their comments.
        monitor.refreshComments();
        QCOMPARE(monitor.message(0).activating.constFirst().user.user1, QStringLiteral("Jiří Novák"));
        QCOMPARE(monitor.message(0).activating.constFirst().user.user2, QStringLiteral("Alarm"));
        // The page shows the list.
        window->showTab(StatusRefresh::MonitorPage);
        QCOMPARE(window->monitoring().page()->messagesGrid()->model()->rowCount(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(window->actions().addRecordAction->isEnabled(), 5000);
        QCOMPARE(window->pageControl()->tabText(StatusRefresh::MonitorPage), QStringLiteral("Monitoring"));

        // A change marks the tab; closing asks about the monitoring and saves on Yes.
        window->monitoring().page()->setCurrentMessage(3);
        window->actions().deleteRecordAction->trigger();
        QCOMPARE(monitor.count(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(window->pageControl()->tabText(StatusRefresh::MonitorPage),
                                  QStringLiteral("Monitoring*"), 5000);
        ModalScript closing;
        closing.answer(QMessageBox::Yes);
        window->close();
        VERIFY_SCRIPT(closing);
        QCOMPARE(closing.texts(), QStringList{QStringLiteral("Save changes? - Monitoring")});
        QVERIFY(!window->isVisible());
        QCOMPARE(MonitorFile::read(mon).messages.size(), 3);
        QVERIFY(folder.readFile(QStringLiteral("Tavrel.ini")).contains("LastMonitorFile=" + mon.toUtf8()));
    }

    void lastFileComesBack()
    {
        ProgramFolder folder;
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nLastMonitorFile=" + mon.toUtf8()
                                                           + "\r\nMonitorSortCol=1\r\nMonitorSortUp=0\r\n"
                                                             "[MessageGrid]\r\nCol3=250\r\n[ActiveGrid]\r\nHeight=180\r\n");
        auto window = start(folder);
        QCOMPARE(window->monitoring().monitor().count(), 4);
        // The view state of the settings: sort, the height of a group, a column of the message grid.
        MonitorPage *page = window->monitoring().page();
        QCOMPARE(page->sortColumn(), 1);
        QVERIFY(!page->sortAscending());
        QCOMPARE(page->heights().active, 180);
        QCOMPARE(window->monitoring().mode().panel()->grid()->columnWidth(2), 250);
        // Edit and Add of the Edit menu act on messages on the monitoring page.
        window->showTab(StatusRefresh::MonitorPage);
        QTRY_VERIFY_WITH_TIMEOUT(window->actions().addRecordAction->isEnabled(), 5000);
        ModalScript add;
        add.then([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("MessageEdit"))->setText(QStringLiteral("Added"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        window->actions().addRecordAction->trigger();
        VERIFY_SCRIPT(add);
        QCOMPARE(window->monitoring().monitor().message(4).text, QStringLiteral("Added"));
        QCOMPARE(window->monitoring().monitor().message(4).number, 5);
        // "Save all" saves the monitoring to its file.
        window->actions().saveAction->trigger();
        QVERIFY(window->monitoring().monitor().isSaved());
        QCOMPARE(MonitorFile::read(mon).messages.size(), 5);
        window->close();
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        QVERIFY(ini.contains("MonitorSortCol=1"));
        QVERIFY(ini.contains("MonitorSortUp=0"));
    }

    void monitoringModeCoversAndRestores()
    {
        ProgramFolder folder;
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        // No welcome window: the shortcuts below go to the main window.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nLastMonitorFile=" + mon.toUtf8() + "\r\n");
        auto window = start(folder);
        QVERIFY(window->actions().findAction->isEnabled());
        bool online = false;
        fakeOnline(*window, online);
        MainActions &a = window->actions();
        a.monitorAction->trigger();
        MonitoringMode &mode = window->monitoring().mode();
        QVERIFY(mode.isRunning());
        QVERIFY(online);
        MessagesPanel *panel = mode.panel();
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->parentWidget(), window.get());
        QVERIFY(!window->pageControl()->isVisible());
        QVERIFY(!a.toolBar->isVisible());
        QVERIFY(!a.fileMenu->menuAction()->isEnabled());
        QVERIFY(!a.editMenu->menuAction()->isEnabled());
        QVERIFY(!a.communicationMenu->menuAction()->isEnabled());
        QVERIFY(!a.loginAction->isEnabled());
        QVERIFY(!a.saveAction->isEnabled());
        QVERIFY(a.settingsMenu->menuAction()->isEnabled());
        QVERIFY(!a.connectionSetupAction->isEnabled());
        // The panel covers the client area and follows the window's size.
        QVERIFY(panel->width() == window->width());
        window->resize(window->width() + 60, window->height() + 40);
        QTRY_COMPARE(panel->width(), window->width());

        // An event of the sample: the red panic window of flat 1, and its row in the grid.
        mode.receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        MessageWindow *w = mode.windowOf(0);
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->colours().background, Rgb(0xFF0000));
        QCOMPARE(panel->grid()->model()->rowCount(), 1);
        // A poll that enables the link commands again does not reopen them.
        window->enableLinkCommands();
        QVERIFY(!a.communicationMenu->menuAction()->isEnabled());
        // Nor do the shortcuts of the items of the disabled menus reach their commands.
        QVERIFY(!a.findAction->isEnabled());
        QObject::disconnect(a.findAction, &QAction::triggered, window.get(), nullptr);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy find(a.findAction, &QAction::triggered);
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(find.size(), 0);

        // "Exit" clears the message and gives the window back as it was.
        panel->exitButton()->click();
        QVERIFY(!mode.isRunning());
        QVERIFY(!online);
        QVERIFY(!mode.windowOf(0));
        QVERIFY(!panel->isVisible());
        QVERIFY(window->pageControl()->isVisible());
        QVERIFY(a.toolBar->isVisible());
        QVERIFY(a.fileMenu->menuAction()->isEnabled());
        QVERIFY(a.communicationMenu->menuAction()->isEnabled());
        QCOMPARE(a.loginAction->isEnabled(), a.isAvailable(a.loginAction));
        QVERIFY(a.saveAction->isEnabled());
        QVERIFY(a.findAction->isEnabled());
        window->close();
    }

    void pickFromFileView()
    {
        ProgramFolder folder;
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        Monitor &monitor = window->monitoring().monitor();
        MonitorPage *page = window->monitoring().page();
        window->showTab(StatusRefresh::MonitorPage);
        ModalScript first;
        first.then([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("MessageEdit"))->setText(QStringLiteral("Gate"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        page->addEventClicked(EventList::Activating);
        VERIFY_SCRIPT(first);
        QTRY_VERIFY(page->addMenu()->isVisible());
        page->addMenu()->hide();
        page->addFromPage(StatusRefresh::UserPage);
        QCOMPARE(window->activeTab(), int(StatusRefresh::UserPage));
        QVERIFY(page->isPicking());
        // Rows 1 and 5 of the file view (sorted as the settings say), then a double-click.
        RecordGrid *grid = window->views().fileGrid;
        grid->selectRow(0);
        grid->selectionModel()->select(grid->model()->index(4, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Q_EMIT window->views().rowDoubleClicked(grid, 4);
        QVERIFY(!page->isPicking());
        QCOMPARE(window->activeTab(), int(StatusRefresh::MonitorPage));
        QCOMPARE(monitor.message(0).activating.size(), 2);
        // Choosing a tab ends picking.
        page->addFromPage(StatusRefresh::MemoryPage);
        QVERIFY(page->isPicking());
        window->showTab(StatusRefresh::HistoryPage);
        QVERIFY(!page->isPicking());
        window->monitoring().monitor().setSaved(true);
        window->close();
    }

    void settingsTakeEffectAtOnce()
    {
        ProgramFolder folder;
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nSoundCard=0\r\nSoundSpeaker=1\r\n"
                                                       "LastMonitorFile=" + mon.toUtf8() + "\r\n");
        auto window = start(folder);
        bool online = false;
        fakeOnline(*window, online);
        MonitoringMode &mode = window->monitoring().mode();
        window->actions().monitorAction->trigger();
        QVERIFY(mode.isRunning());
        mode.receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        MessageWindow *w = mode.windowOf(0);
        QVERIFY(w);

        // Another font, the sound card instead of the speaker, another user field caption.
        QString font;
        ModalScript script;
        script.then([&font](QWidget *dialog) {
            auto *fonts = dialog->findChild<QComboBox *>(QStringLiteral("MonitorFontCombo"));
            fonts->setCurrentIndex(fonts->currentIndex() == 0 ? fonts->count() - 1 : 0);
            font = fonts->currentText();
            dialog->findChild<RadioGroup *>(QStringLiteral("SoundRadioGroup"))->setItemIndex(0);
            dialog->findChild<QLineEdit *>(QStringLiteral("User1Edit"))->setText(QStringLiteral("Flat"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        window->actions().settingsAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(!font.isEmpty());
        QVERIFY(font != QStringLiteral("Tahoma"));
        QCOMPARE(window->context().settings.monitorFont, font);

        // The open message window and the message grid, without a restart.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("MessageLabel"))->font().family(), font);
        const QAbstractItemModel *grid = mode.panel()->grid()->model();
        QCOMPARE(grid->index(0, 2).data(ActiveMessageModel::FontNameRole).toString(), font);
        const SoundWorker *sounds = window->monitoring().sounds();
        QVERIFY(sounds->soundCard());
        QVERIFY(!sounds->speaker());
        // A message window opened from now on takes the new font too.
        mode.receive(QStringLiteral("A10F1E2"), QStringLiteral("6"));
        QVERIFY(mode.windowOf(1));
        QCOMPARE(mode.windowOf(1)->findChild<QLabel *>(QStringLiteral("MessageLabel"))->font().family(), font);
        // The event grids of the page take the new caption.
        mode.panel()->exitButton()->click();
        QVERIFY(!mode.isRunning());
        const QAbstractItemModel *events = window->monitoring().page()->group(EventList::Activating)->grid()->model();
        QCOMPARE(events->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Flat"));
        window->monitoring().monitor().setSaved(true);
        window->close();
    }

    // "Yes" to saving before another monitoring is opened: when that save
    // does not happen, nothing is opened and the monitoring stays as it was.
    void openKeepsUnsavedMonitoring_data()
    {
        QTest::addColumn<bool>("withFile");

        QTest::newRow("the save fails") << true;
        QTest::newRow("the file name is not given") << false;
    }

    void openKeepsUnsavedMonitoring()
    {
        QFETCH(bool, withFile);
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder);
        Monitor &monitor = window->monitoring().monitor();
        // A folder that does not exist: the file cannot be written.
        const QString target = withFile ? folder.path(QStringLiteral("gone/Office.mon")) : QString();
        monitor.setFileName(target);
        MonitorMessage m;
        m.text = QStringLiteral("Not saved yet");
        monitor.addMessage(m);
        QVERIFY(monitor.needsSaving());

        ModalScript script;
        script.answer(QMessageBox::Yes);
        if (withFile)
            script.answer(QMessageBox::Ok);
        else
            script.chooseFile(QString());
        // Should the open dialog come after all, it would replace the monitoring with the sample.
        script.chooseFile(folder.path(QStringLiteral("Sample.mon")));
        window->actions().openMonitoringAction->trigger();
        QCOMPARE(script.texts().value(0), window->context().text(97));
        QCOMPARE(monitor.count(), 1);
        QCOMPARE(monitor.message(0).text, QStringLiteral("Not saved yet"));
        QCOMPARE(monitor.fileName(), target);
        QVERIFY(monitor.needsSaving());
        monitor.setSaved(true);
        window->close();
    }

    // The last-Tx "Add" is off while events are picked for the monitoring and
    // afterwards is as the last event shown offers it.
    void pickingHoldsLastTxAdd_data()
    {
        QTest::addColumn<QString>("before"); // serial of the event shown first; empty: none yet
        QTest::addColumn<QString>("during"); // shown while the add dialog is open; empty: none
        QTest::addColumn<bool>("offered");

        QTest::newRow("no event yet") << QString() << QString() << false;
        QTest::newRow("an empty event") << QStringLiteral("0000000") << QString() << false;
        QTest::newRow("a transmitter") << QStringLiteral("C41A2B3") << QString() << true;
        QTest::newRow("a transmitter while picking") << QStringLiteral("0000000") << QStringLiteral("C41A2B3") << true;
        QTest::newRow("an empty event while picking") << QStringLiteral("C41A2B3") << QStringLiteral("0000000")
                                                      << false;
    }

    void pickingHoldsLastTxAdd()
    {
        QFETCH(QString, before);
        QFETCH(QString, during);
        QFETCH(bool, offered);
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder);
        const auto show = [&window](const QString &serial) {
            TransmitterEvent e;
            e.serial = serial;
            e.button = QStringLiteral("1");
            e.empty = serial == QStringLiteral("0000000");
            window->online().events().take(e);
        };
        QPushButton *add = window->online().panel()->addButton();
        if (!before.isEmpty())
            show(before);
        const bool offeredBefore = add->isEnabled();

        MonitorPage *page = window->monitoring().page();
        window->showTab(StatusRefresh::MonitorPage);
        page->addFromPage(StatusRefresh::HistoryPage);
        QVERIFY(page->isPicking());
        QVERIFY(!add->isEnabled());
        if (!during.isEmpty()) {
            show(during);
            QVERIFY(!add->isEnabled());
        } else {
            QCOMPARE(offeredBefore, offered);
        }
        page->addDialog()->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        QVERIFY(!page->isPicking());
        QCOMPARE(add->isEnabled(), offered);
        window->close();
    }

    // The add pop-up offers the memory view and the file view when they show
    // records, although the monitoring page is the one showing.
    void addPopupOffersFilledViews_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("openFile");

        QTest::newRow("neither") << false << false;
        QTest::newRow("a data file") << false << true;
        QTest::newRow("the receiver's memory") << true << false;
        QTest::newRow("both") << true << true;
    }

    void addPopupOffersFilledViews()
    {
        QFETCH(bool, download);
        QFETCH(bool, openFile);
        SessionRig rig;
        MainWindow &window = rig.start(openFile ? QStringList{rig.sampleCopy()} : QStringList{});
        if (download) {
            rig.actions().downloadAction->trigger();
            QVERIFY(rig.document().downloaded);
        }
        Monitor &monitor = window.monitoring().monitor();
        monitor.addMessage(MonitorMessage{});
        MonitorPage *page = window.monitoring().page();
        window.showTab(StatusRefresh::MonitorPage);
        page->setCurrentMessage(0);
        page->addEventClicked(EventList::Activating);
        QMenu *menu = page->addMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("AddPopupMemory"))->isEnabled(), download);
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("AddPopupUser"))->isEnabled(), openFile);
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("AddPopupHistory"))->isEnabled());
        menu->hide();
        monitor.setSaved(true);
    }
};

QTEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
