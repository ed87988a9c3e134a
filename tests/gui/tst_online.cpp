// Online mode in the main window against a simulated receiver in the test
// process: events on the last-Tx panel, in the history and the battery list,
// the current row of the views, the pauses after failed reads with Cancel,
// "no answer", the direct control page with the records it sends and the poll
// that waits for it, and the battery page's jump to a transmitter's record.
#include "sessionrig.h"

#include "online/batterylist.h"
#include "online/gui/batterypage.h"
#include "online/gui/directcontrolpage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/eventlistmodel.h"
#include "online/gui/historypage.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineui.h"
#include "online/gui/pausewindow.h"
#include "online/history.h"
#include "online/onlinemode.h"
#include "shell/demosettings.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "sim/simdemoreceiver.h"
#include "views/gui/recordgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

namespace {

SimEvent radio(const char *serial, int button, int position = 0xFFFF, bool low = false)
{
    SimEvent e;
    e.serial = QString::fromLatin1(serial);
    e.button = button;
    e.memoryPosition = position;
    e.lowBattery = low;
    return e;
}

// Logged in with the sample file open, online mode on.
struct OnlineRig {
    explicit OnlineRig(const QByteArray &settings = {}, const QString &typeId = QStringLiteral("RK8-M"))
        : rig(options(settings, typeId))
    {
    }
    static SessionRigOptions options(const QByteArray &settings, const QString &typeId)
    {
        SessionRigOptions o;
        o.settings = settings;
        o.typeId = typeId;
        o.sampleMemory = typeId == QStringLiteral("RK8-M");
        return o;
    }
    bool start(bool withFile = true)
    {
        rig.start(withFile ? QStringList{rig.sampleCopy()} : QStringList{});
        rig.actions().loginAction->trigger();
        if (!rig.document().loggedIn)
            return false;
        online().mode().setPollDelay(20);
        online().mode().setPause(3, 5);
        rig.actions().onlineAction->trigger();
        return QTest::qWaitFor([this] { return rig.context().state.onlineActive; }, 5000);
    }
    OnlineUi &online() { return rig.window->online(); }
    LastTxPanel &panel() { return *online().panel(); }
    // Announces an event and waits until the panel shows it.
    bool announce(const SimEvent &e)
    {
        QSignalSpy polled(&online().mode(), &OnlineMode::eventPolled);
        rig.receiver.injectEvent(e);
        return polled.wait(5000);
    }

    SessionRig rig;
};

} // namespace

class TestOnline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsReachPanelHistoryAndBattery()
    {
        OnlineRig o;
        QVERIFY(o.start());
        QCOMPARE(o.rig.actions().onlineAction->text(), o.rig.context().text(25));

        // A keyfob of the file with a low battery, stored at position 5.
        QVERIFY(o.announce(radio("C22C4D5", 8, 4, true)));
        LastTxPanel &p = o.panel();
        QCOMPARE(p.lastTxEdit()->text(), QStringLiteral("C22C4D5"));
        QCOMPARE(p.buttonEdit()->text(), QStringLiteral("8"));
        QCOMPARE(p.memoryEdit()->text(), QStringLiteral("5"));
        QVERIFY(p.lowBatteryLabel()->isVisible());
        QVERIFY(!p.temperatureLabel()->isVisible());
        QCOMPARE(o.online().history().entries().size(), 1);
        QCOMPARE(o.online().history().entries().at(0).user.user1, QStringLiteral("Anna Smith"));
        QCOMPARE(o.online().battery().entries().size(), 1);
        QCOMPARE(o.online().battery().entries().at(0).serial, QStringLiteral("C22C4D5"));

        // The pages show them, the battery state in red.
        EventListModel *battery = o.online().batteryPage()->model();
        QCOMPARE(battery->rowCount(), 1);
        QCOMPARE(battery->index(0, 1).data().toString(), o.rig.context().text(204));
        QCOMPARE(battery->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        EventListModel *history = o.online().historyPage()->model();
        QCOMPARE(history->index(0, 0).data().toString(), QStringLiteral("C22C4D5"));
        QCOMPARE(history->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));

        // A temperature sensor: its value, no low-battery mark; an input module: its state.
        SimEvent sensor = radio("B03E8A1", 1, 15, true);
        sensor.temperatureRaw = 0x53B4;
        QVERIFY(o.announce(sensor));
        QVERIFY(p.temperatureLabel()->isVisible());
        QVERIFY(p.temperatureLabel()->text().endsWith(QStringLiteral("\u00B0C")));
        QVERIFY(!p.lowBatteryLabel()->isVisible());
        QVERIFY(o.announce(radio("A10F1E2", 6, 13)));
        QCOMPARE(p.buttonEdit()->text(), QStringLiteral("A=1,B=0"));
        QVERIFY(!p.temperatureLabel()->isVisible());
        QCOMPARE(o.online().history().entries().at(0).button, QStringLiteral("A=1,B=0"));

        // The keyfob reports a good battery: the entry is marked replaced, in green.
        QVERIFY(o.announce(radio("C22C4D5", 8, 4, false)));
        // Sorted by serial: the sensor comes first.
        QCOMPARE(o.online().battery().entries().size(), 2);
        QCOMPARE(o.online().battery().entries().at(1).serial, QStringLiteral("C22C4D5"));
        QCOMPARE(o.online().battery().entries().at(1).state, BatteryEntry::kChanged);
        QCOMPARE(battery->index(1, 1).data().toString(), o.rig.context().text(205));
        QCOMPARE(battery->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0x80, 0));
        // An empty event: serial and button only.
        QVERIFY(o.announce(radio("0000000", 0)));
        QCOMPARE(p.lastTxEdit()->text(), QStringLiteral("-"));
        QCOMPARE(p.memoryEdit()->text(), QStringLiteral("5"));
        QCOMPARE(o.online().history().entries().size(), 4);

        // Both files were written.
        QTRY_VERIFY_WITH_TIMEOUT(o.rig.folder.readFile(QStringLiteral("History.dat")).startsWith("C22C4D5#8#"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(o.rig.folder.readFile(QStringLiteral("LowBatt.dat")).contains("\nC22C4D5#1#"), 5000);

        o.rig.actions().onlineAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!o.rig.context().state.onlineActive, 5000);
        QVERIFY(!o.rig.context().link.isConnected());
        QCOMPARE(o.rig.actions().onlineAction->text(), o.rig.context().text(24));
    }

    void findLastAndAdd()
    {
        OnlineRig o("FindLast=1\r\n", QStringLiteral("RK2-P"));
        QVERIFY(o.start(false));
        o.rig.window->showTab(StatusRefresh::MemoryPage);
        RecordGrid *memory = o.rig.window->views().memoryGrid;
        // The receiver's memory is erased: no row holds the transmitter, so Add is offered.
        QVERIFY(o.announce(radio("C41A2B3", 4, 1)));
        QVERIFY(o.panel().addButton()->isEnabled());

        // Rows of the transmitter in the memory view: the last one with the button becomes current.
        RecordList &records = o.rig.context().records;
        for (int k : {1, 3}) {
            records[k].empty = false;
            records[k].code = QStringLiteral("1A2B3");
            records[k].button = QStringLiteral("4");
            records[k].codePrefix = QStringLiteral("C4");
        }
        o.rig.window->refreshViews();
        memory->selectRow(0);
        QVERIFY(o.announce(radio("C41A2B3", 4, 1)));
        QCOMPARE(o.rig.context().records.at(memory->currentPosition()).code, QStringLiteral("1A2B3"));
        QCOMPARE(memory->currentPosition(), 3);
        // Found in the per-relay layout: nothing to add.
        QVERIFY(!o.panel().addButton()->isEnabled());
    }

    void sevenFailedReads()
    {
        OnlineRig o;
        QVERIFY(o.start());
        QSignalSpy pauses(&o.online().mode(), &OnlineMode::pauseStarted);
        BoxCollector boxes;
        o.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        o.rig.receiver.injectEvent(radio("C41A2B3", 8, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!o.rig.context().state.onlineActive, 30000);
        QCOMPARE(pauses.count(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{o.rig.context().text(125)}, 5000);
        QVERIFY(!o.online().pauseWindow()->isVisible());
        QVERIFY(!o.rig.context().link.isConnected());
        QVERIFY(o.rig.actions().loginAction->isEnabled());
        QVERIFY(!o.rig.window->pageControl()->isTabVisible(StatusRefresh::DirectControlPage));
    }

    void cancelInAPause()
    {
        OnlineRig o;
        QVERIFY(o.start());
        o.online().mode().setPause(100, 20);
        BoxCollector boxes;
        o.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        o.rig.receiver.injectEvent(radio("C41A2B3", 8, 0));
        PauseWindow *pause = o.online().pauseWindow();
        QTRY_VERIFY_WITH_TIMEOUT(pause->isVisible() && pause->progress() > 5, 20000);
        QCOMPARE(pause->findChild<QLabel *>()->text(), o.rig.context().text(126));
        pause->cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!o.rig.context().state.onlineActive, 5000);
        QVERIFY(!pause->isVisible());
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!o.rig.context().link.isConnected());
        QVERIFY(o.rig.actions().onlineAction->isEnabled());
    }

    void directControl_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("relays");
        QTest::newRow("8 relays") << QStringLiteral("RK8-M") << 8;
        // Every relay count gets its controls.
        QTest::newRow("2 relays") << QStringLiteral("RK2-P") << 2;
        QTest::newRow("4 relays") << QStringLiteral("RK4-M") << 4;
    }

    void directControl()
    {
        QFETCH(QString, typeId);
        QFETCH(int, relays);
        OnlineRig o({}, typeId);
        QVERIFY(o.start(typeId == QStringLiteral("RK8-M")));
        QTabWidget *tabs = o.rig.window->pageControl();
        QVERIFY(tabs->isTabVisible(StatusRefresh::DirectControlPage));
        tabs->setCurrentIndex(StatusRefresh::DirectControlPage);
        DirectControlPage *page = o.online().directPage();
        for (int r = 1; r <= 8; ++r)
            QCOMPARE(page->choice(r, DirectControlPage::On)->isVisible(), r <= relays);

        page->choice(1, DirectControlPage::On)->click();
        page->choice(2, DirectControlPage::Pulse)->click();
        // The boxes of one relay exclude each other.
        page->choice(2, DirectControlPage::Off)->click();
        page->choice(2, DirectControlPage::Pulse)->click();
        QVERIFY(!page->choice(2, DirectControlPage::Off)->isChecked());
        page->minutesEdit()->setValue(1);
        page->secondsEdit()->setValue(2);
        page->millisecondsEdit()->setValue(350);
        o.rig.receiver.takeRecordLog();
        QSignalSpy sent(&o.online().mode(), &OnlineMode::relaysSent);
        page->sendButton()->click();
        QVERIFY(sent.wait(5000));
        QCOMPARE(page->millisecondsEdit()->value(), 400);
        QStringList records;
        for (const QByteArray &r : o.rig.receiver.takeRecordLog())
            records << QString::fromLatin1(r);
        QCOMPARE(records, (QStringList{QStringLiteral(":0600000B010100001000"), QStringLiteral(":0600000B020302701000")}));
        QCOMPARE(o.rig.receiver.relays(), quint8(0x03));

        // Refresh shows the receiver's states.
        QSignalSpy finished(&o.online().mode(), &OnlineMode::operationFinished);
        page->refreshButton()->click();
        QVERIFY(finished.wait(5000));
        QCOMPARE(page->stateEdit(1)->text(), o.rig.context().text(303));
        QCOMPARE(page->stateEdit(3)->text(), o.rig.context().text(304));

        // Leaving online mode takes the page away.
        o.rig.actions().onlineAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!o.rig.context().state.onlineActive, 5000);
        QVERIFY(!tabs->isTabVisible(StatusRefresh::DirectControlPage));
    }

    // An announcement just before Refresh or Send: the relay work goes first,
    // the event is still read and shown.
    void relayWorkKeepsTheDuePoll_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("refresh") << false;
        QTest::newRow("send") << true;
    }
    void relayWorkKeepsTheDuePoll()
    {
        QFETCH(bool, send);
        OnlineRig o;
        QVERIFY(o.start());
        OnlineMode &mode = o.online().mode();
        // Long enough to press a button between the announcement and the poll.
        mode.setPollDelay(1500);
        o.rig.window->pageControl()->setCurrentIndex(StatusRefresh::DirectControlPage);
        DirectControlPage *page = o.online().directPage();
        page->choice(3, DirectControlPage::On)->click();
        QSignalSpy polled(&mode, &OnlineMode::eventPolled);
        QSignalSpy relayWork(&mode, &OnlineMode::operationFinished);
        o.rig.receiver.injectEvent(radio("C41A2B3", 1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(mode.isPollPending(), 5000);
        (send ? page->sendButton() : page->refreshButton())->click();
        QVERIFY(polled.wait(5000));
        QVERIFY(!relayWork.isEmpty());
        QCOMPARE(o.panel().lastTxEdit()->text(), QStringLiteral("C41A2B3"));
        QCOMPARE(o.online().history().entries().size(), 1);
        QCOMPARE(bool(o.rig.receiver.relays() & 0x04), send);
        // Listening goes on after both.
        mode.setPollDelay(20);
        QVERIFY(o.announce(radio("C22C4D5", 8, 4)));
        QCOMPARE(o.panel().lastTxEdit()->text(), QStringLiteral("C22C4D5"));
    }

    // A double-click on a battery row shows the record of exactly that
    // transmitter in the file view, or tells that the file has none.
    void batteryRowFindsItsRecord_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("inFile");
        QTest::newRow("in the file") << QStringLiteral("C34B6E0") << true;
        // Another serial holds the same characters, but not as its key.
        QTest::newRow("key ends like another") << QStringLiteral("C5E02B3") << false;
        QTest::newRow("key starts another serial") << QStringLiteral("C9C41A2") << false;
    }
    void batteryRowFindsItsRecord()
    {
        QFETCH(QString, serial);
        QFETCH(bool, inFile);
        SessionRig rig;
        rig.folder.writeFile(QStringLiteral("LowBatt.dat"), serial.toLatin1() + "#0#01.01.2024 10:00:00#0#####\r\n");
        MainWindow &window = rig.start({rig.sampleCopy()});
        window.showTab(StatusRefresh::BatteryPage);
        EventListGrid *grid = window.online().batteryPage()->grid();
        const QModelIndex entry = grid->model()->index(0, 0);
        QCOMPARE(entry.data().toString(), serial);
        BoxCollector boxes;
        const QPoint at = grid->visualRect(entry).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (inFile) {
            QCOMPARE(window.activeTab(), int(StatusRefresh::UserPage));
            const int position = window.views().fileGrid->currentPosition();
            QVERIFY(position > 0);
            QCOMPARE(rig.context().records.at(position).serialNumber(), serial);
            QVERIFY(boxes.texts.isEmpty());
        } else {
            QCOMPARE(boxes.texts, QStringList{rig.context().text(146)});
            QCOMPARE(window.activeTab(), int(StatusRefresh::BatteryPage));
        }
    }

    // The demo's receiver fills the panel, the history and the battery list
    // within seconds, and its relays follow the direct control page.
    void demoComesAlive()
    {
        ProgramFolder folder;
        SimDemoReceiver demo(folder.dir(), folder.path(QStringLiteral("Sample.tvd")), 300);
        QVERIFY(demo.error().isEmpty());
        QVERIFY(DemoSettings::write(folder.settingsPath(), demo.address(), demo.port()));
        MainWindow window(AppPaths(folder.dir()), {});
        window.show();
        window.actions().onlineAction->trigger();
        QVERIFY(window.context().state.document.loggedIn);
        QTRY_VERIFY_WITH_TIMEOUT(window.context().state.onlineActive, 5000);
        OnlineUi &online = window.online();
        QTRY_VERIFY_WITH_TIMEOUT(online.panel()->lastTxEdit()->text() != QStringLiteral("-"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!online.history().entries().isEmpty() && !online.battery().entries().isEmpty(), 10000);
        // The panel has shown a temperature and an input state on the way.
        QTRY_VERIFY_WITH_TIMEOUT(online.history().entries().size() >= 5, 10000);

        DirectControlPage *page = online.directPage();
        page->choice(8, DirectControlPage::On)->click();
        QSignalSpy sent(&online.mode(), &OnlineMode::relaysSent);
        page->sendButton()->click();
        QVERIFY(sent.wait(5000));
        QVERIFY(demo.receiver()->relays() & 0x80);
        window.actions().onlineAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window.context().state.onlineActive, 5000);
    }

    void logoutLeavesOnline()
    {
        OnlineRig o;
        QVERIFY(o.start());
        o.rig.actions().loginAction->trigger();
        QVERIFY(!o.rig.document().loggedIn);
        QVERIFY(!o.rig.context().state.onlineActive);
        QVERIFY(!o.rig.context().link.isConnected());
        // The Online command logs in again first.
        o.rig.actions().onlineAction->trigger();
        QVERIFY(o.rig.document().loggedIn);
        QTRY_VERIFY_WITH_TIMEOUT(o.rig.context().state.onlineActive, 5000);
    }
};

QTEST_MAIN(TestOnline)
#include "tst_online.moc"
