// Monitoring mode in the main window against a simulated receiver in the test
// process: the sample monitoring raised and cleared by radio events, blinking,
// "Deactive", a lost receiver (its alarm ahead of any message box) and leaving
// monitoring.
#include "sessionrig.h"

#include "monitor/gui/messagespanel.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "online/onlinemode.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/statusrefresh.h"
#include "sim/simpty.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

SimEvent radio(const char *serial, int button)
{
    SimEvent e;
    e.serial = QString::fromLatin1(serial);
    e.button = button;
    return e;
}

// Logged in with the sample file and the sample monitoring, monitoring mode on.
struct MonitorRig {
    MonitorRig() : rig(options()) {}

    SessionRigOptions options()
    {
        SessionRigOptions o;
        return o;
    }
    // serialDevice: the receiver on this serial device instead of TCP.
    bool start(const QString &serialDevice = {})
    {
        const QString mon = rig.folder.path(QStringLiteral("Sample.mon"));
        QFile::copy(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon")), mon);
        QFile::setPermissions(mon, QFile::permissions(mon) | QFileDevice::WriteOwner);
        QByteArray ini = rig.folder.readFile(QStringLiteral("Tavrel.ini")) + "LastMonitorFile=" + mon.toUtf8() + "\r\n";
        if (!serialDevice.isEmpty()) {
            ini.replace("ConnectionType=1", "ConnectionType=0\r\nComNumber=7\r\nComSpeed=9600");
            ini += "[SerialPorts]\r\nCOM7=" + serialDevice.toLocal8Bit() + "\r\n";
        }
        rig.folder.writeFile(QStringLiteral("Tavrel.ini"), ini);
        rig.start({rig.sampleCopy()});
        if (monitoring().monitor().count() != 4)
            return false;
        online().mode().setPollDelay(20);
        online().mode().setPause(3, 5);
        // Monitoring logs in and switches online mode on by itself.
        rig.actions().monitorAction->trigger();
        return mode().isRunning() && rig.context().state.onlineActive;
    }
    OnlineUi &online() { return rig.window->online(); }
    MonitorUi &monitoring() { return rig.window->monitoring(); }
    MonitoringMode &mode() { return monitoring().mode(); }
    MessagesPanel *panel() { return mode().panel(); }
    bool announce(const SimEvent &e)
    {
        QSignalSpy polled(&online().mode(), &OnlineMode::eventPolled);
        rig.receiver.injectEvent(e);
        return polled.wait(5000);
    }

    SessionRig rig;
};

} // namespace

class TestMonitorOnline final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsRaiseAndClearMessages()
    {
        MonitorRig m;
        QVERIFY(m.start());
        MainWindow &window = *m.rig.window;
        QTRY_VERIFY(m.panel()->isVisible());
        QVERIFY(!window.pageControl()->isVisible());
        QVERIFY(!m.online().panel()->isVisible());
        QVERIFY(!window.actions().toolBar->isVisible());

        // The panic button of flat 1: a red, blinking window and a row.
        QVERIFY(m.announce(radio("C41A2B3", 1)));
        MessageWindow *panic = m.mode().windowOf(0);
        QVERIFY(panic && panic->isVisible());
        QCOMPARE(panic->text(), QStringLiteral("Panic button - Flat 1"));
        QCOMPARE(m.panel()->grid()->model()->rowCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(panic->colours().background, Rgb(0x000000), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(panic->colours().background, Rgb(0xFF0000), 2000);

        // The door opens (an input state), then a transmitter no message knows.
        QVERIFY(m.announce(radio("A10F1E2", 6)));
        QVERIFY(m.mode().windowOf(1));
        QVERIFY(m.announce(radio("C130F17", 8)));
        QCOMPARE(m.panel()->grid()->model()->rowCount(), 2);

        // "Deactive" with the door ticked: the panic stays.
        Q_EMIT m.panel()->tickPressed(1);
        m.panel()->deactivateButton()->click();
        QVERIFY(!m.mode().windowOf(1));
        QVERIFY(m.mode().windowOf(0));

        // The reception acknowledges: the deactivating button clears the panic.
        QVERIFY(m.announce(radio("D25D7A9", 4)));
        QVERIFY(!m.mode().windowOf(0));
        QCOMPARE(m.panel()->grid()->model()->rowCount(), 0);
        // The events went on to the history as well.
        QVERIFY(m.online().history().entries().size() >= 4);

        // Leaving: online mode was started for monitoring and ends with it; the window is back.
        m.rig.actions().monitorAction->trigger();
        QVERIFY(!m.mode().isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!m.rig.context().state.onlineActive, 5000);
        QVERIFY(window.pageControl()->isVisible());
        QVERIFY(m.online().panel()->isVisible());
        QVERIFY(window.actions().toolBar->isVisible());
        QVERIFY(window.actions().communicationMenu->menuAction()->isEnabled());
        QVERIFY(!m.panel()->isVisible());
    }

    void sampleTraffic()
    {
        // The transmitters of the sample file as the demo receiver announces them.
        MonitorRig m;
        QVERIFY(m.start());
        const int gate = 3;
        const int door = 1;
        QVERIFY(m.announce(radio("C41A2B3", 8))); // the gate button of flat 1
        QVERIFY(m.mode().windowOf(gate));
        QVERIFY(m.announce(radio("C22C4D5", 8))); // and of flat 2: the gate message goes
        QVERIFY(!m.mode().windowOf(gate));
        QVERIFY(m.announce(radio("A10F1E2", 6))); // the entrance door opens: yellow and blinking
        MessageWindow *w = m.mode().windowOf(door);
        QVERIFY(w);
        QTRY_COMPARE_WITH_TIMEOUT(w->colours().background, Rgb(0x000000), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(w->colours().background, Rgb(0xFFFF00), 2000);
        QVERIFY(m.announce(radio("C5E0D17", 4))); // a transmitter no message knows
        QVERIFY(m.mode().windowOf(door));
        QVERIFY(m.announce(radio("A10F1E2", 3))); // and closes again
        QVERIFY(!m.mode().windowOf(door));
        QCOMPARE(m.mode().reception().activeCount(), 0);
    }

    void lostReceiverRaisesAlarm()
    {
        MonitorRig m;
        QVERIFY(m.start());
        BoxCollector boxes;
        // The receiver stops answering: seven reads fail and online mode ends.
        m.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        m.rig.receiver.injectEvent(radio("C41A2B3", 1));
        QTRY_VERIFY_WITH_TIMEOUT(!m.rig.context().state.onlineActive, 30000);
        const int alarm = m.mode().reception().linkAlarmIndex();
        QTRY_VERIFY_WITH_TIMEOUT(m.mode().windowOf(alarm), 5000);
        MessageWindow *w = m.mode().windowOf(alarm);
        QVERIFY(w->isVisible());
        QCOMPARE(w->text(), m.rig.context().text(125));
        QVERIFY(m.mode().isRunning());
        QVERIFY(m.panel()->isVisible());
        QCOMPARE(m.panel()->grid()->model()->rowCount(), 1);
        // The operator clears it and leaves.
        m.panel()->exitButton()->click();
        QVERIFY(!m.mode().windowOf(alarm));
        QVERIFY(!m.mode().isRunning());
        QVERIFY(m.rig.window->pageControl()->isVisible());
    }

    // The moment the receiver is known to be lost, the alarm is up and online
    // mode is off; the message box that tells why comes after and holds nothing.
    void alarmComesBeforeTheBox_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<int>("boxEntry");
        QTest::newRow("receiver silent") << false << 125;
        QTest::newRow("serial port gone") << true << 120;
    }
    void alarmComesBeforeTheBox()
    {
        QFETCH(bool, serial);
        QFETCH(int, boxEntry);
        MonitorRig m;
        std::unique_ptr<SimPty> pty = serial ? std::make_unique<SimPty>(m.rig.receiver) : nullptr;
        QVERIFY(m.start(pty ? pty->slavePath() : QString()));
        QCOMPARE(m.rig.context().link.connectionType, serial ? 0u : 1u);
        const int alarm = m.mode().reception().linkAlarmIndex();

        // What the window shows when each message box comes up; each is answered.
        struct AtBox {
            QString text;
            bool alarmShown = false;
            bool online = false;
            QDateTime at;
        };
        QList<AtBox> boxes;
        QPointer<QMessageBox> last;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &watch, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == last)
                return;
            last = box;
            boxes.append({box->text(), m.mode().windowOf(alarm) != nullptr, m.rig.context().state.onlineActive,
                          QDateTime::currentDateTime()});
            QMetaObject::invokeMethod(box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
        });
        watch.start(5);

        if (pty) {
            pty->vanish();
        } else {
            m.rig.receiver.setFault(SimFault::CorruptEcho, -1);
            m.rig.receiver.injectEvent(radio("C41A2B3", 1));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 30000);
        const AtBox first = boxes.first();
        QVERIFY(first.text.startsWith(m.rig.context().text(boxEntry)));
        QVERIFY(first.alarmShown);
        QVERIFY(!first.online);
        QVERIFY(m.mode().reception().state(alarm).activatedAt <= first.at);
        QVERIFY(m.mode().isRunning());
        m.panel()->exitButton()->click();
        QVERIFY(!m.mode().isRunning());
    }

    void closingTheProgramIsNoLostReceiver()
    {
        MonitorRig m;
        QVERIFY(m.start());
        QVERIFY(m.announce(radio("C41A2B3", 1)));
        QVERIFY(m.mode().windowOf(0));
        // The window closes while monitoring runs: online mode ends on purpose,
        // so no alarm may flash up or sound on the way out.
        QSignalSpy ended(&m.online().mode(), &OnlineMode::activeChanged);
        QVERIFY(m.rig.window->close());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 5000);
        QVERIFY(!m.mode().isRunning());
        QVERIFY(!m.mode().windowOf(m.mode().reception().linkAlarmIndex()));
        QVERIFY(!m.mode().windowOf(0));
    }

    void droppedConnectionIsTakenUpAgain()
    {
        MonitorRig m;
        QVERIFY(m.start());
        // The connection goes, the receiver is still there: the next poll opens it again
        // and the watch goes on without an alarm.
        m.rig.server.dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(m.rig.server.connectionCount() >= 2 || !m.rig.context().link.isConnected(), 5000);
        QVERIFY(m.announce(radio("C41A2B3", 1)));
        QVERIFY(m.mode().windowOf(0));
        QVERIFY(!m.mode().windowOf(m.mode().reception().linkAlarmIndex()));
        QVERIFY(m.rig.context().state.onlineActive);
    }

    void lineGoingAwayRaisesAlarm()
    {
        MonitorRig m;
        QVERIFY(m.start());
        BoxCollector boxes;
        m.rig.receiver.setFault(SimFault::Disconnect, -1);
        m.rig.receiver.injectEvent(radio("C41A2B3", 1));
        QTRY_VERIFY_WITH_TIMEOUT(!m.rig.context().state.onlineActive, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m.mode().windowOf(m.mode().reception().linkAlarmIndex()), 5000);
        m.panel()->exitButton()->click();
        QVERIFY(!m.mode().isRunning());
    }

    void receiverCommandsStayOffWhileMonitoring()
    {
        MonitorRig m;
        QVERIFY(m.start());
        MainActions &a = m.rig.actions();
        // Every poll enables the link commands on its way out; of them only
        // Monitor, which leaves monitoring, comes back meanwhile.
        QVERIFY(m.announce(radio("C41A2B3", 1)));
        QTRY_VERIFY(a.monitorAction->isEnabled());
        for (QAction *action : {a.loginAction, a.uploadAction, a.downloadAction, a.onlineAction,
                                a.changePasswordAction, a.connectionSetupAction})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

        // Nor do their keys reach them: online mode goes on without an alarm.
        m.rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.rig.window.get()));
        for (const Qt::Key key : {Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12})
            QTest::keyClick(m.rig.window.get(), key);
        QVERIFY(m.announce(radio("C41A2B3", 1)));
        QVERIFY(m.mode().isRunning());
        QVERIFY(m.rig.context().state.onlineActive);
        QVERIFY(m.rig.document().loggedIn);
        QVERIFY(!m.mode().windowOf(m.mode().reception().linkAlarmIndex()));

        // Leaving monitoring gives them back.
        a.monitorAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m.rig.context().state.onlineActive, 5000);
        for (QAction *action : {a.loginAction, a.uploadAction, a.downloadAction, a.onlineAction})
            QTRY_VERIFY(action->isEnabled() == a.isAvailable(action));
    }
};

QTEST_MAIN(TestMonitorOnline)
#include "tst_monitoronline.moc"
