// The history and battery files behind online mode in the main window: a store
// that fails is told once, in a box that does not hold the poll; the window
// never waits for the disk, and closing waits for the last stores and tells
// their failure; a list file that cannot be read is named at start-up instead
// of holding it.
#include "sessionrig.h"

#include "online/batterylist.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "online/liststore.h"
#include "online/onlinemode.h"

#include <QSemaphore>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

// Stored in the receiver with a low battery: both lists take it.
SimEvent lowBattery(const char *serial, int position)
{
    SimEvent e;
    e.serial = QString::fromLatin1(serial);
    e.button = 8;
    e.memoryPosition = position;
    e.lowBattery = true;
    return e;
}

QMessageBox *openBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// Logged in with the sample file open, online mode on.
struct OnlineRig {
    bool start()
    {
        rig.start({rig.sampleCopy()});
        rig.actions().loginAction->trigger();
        if (!rig.document().loggedIn)
            return false;
        online().mode().setPollDelay(20);
        rig.actions().onlineAction->trigger();
        return QTest::qWaitFor([this] { return rig.context().state.onlineActive; }, 5000);
    }
    OnlineUi &online() { return rig.window->online(); }
    bool announce(const SimEvent &e)
    {
        QSignalSpy polled(&online().mode(), &OnlineMode::eventPolled);
        rig.receiver.injectEvent(e);
        return polled.wait(5000);
    }
    int lines(const QString &file) const { return int(rig.folder.readFile(file).count('\n')); }
    bool writable(const QString &file, bool on) const
    {
        return QFile::setPermissions(rig.folder.path(file), on ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               : QFileDevice::ReadOwner);
    }

    SessionRig rig;
};

} // namespace

class TestOnlineLists : public QObject
{
    Q_OBJECT

private:
    // The store threads wait on these while a test holds the disk.
    QSemaphore m_entered;
    QSemaphore m_held;

    void holdTheDisk()
    {
        m_entered.tryAcquire(m_entered.available());
        m_held.tryAcquire(m_held.available());
        ListStore::setWriteGate([this] {
            m_entered.release();
            m_held.acquire();
        });
    }

private Q_SLOTS:
    void cleanup()
    {
        ListStore::setWriteGate({});
        m_held.release(100);
        // Never leave the next test in a box nobody answers.
        while (QMessageBox *box = openBox())
            box->reject();
    }

    void failedStoreDoesNotHoldThePoll_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("history") << QStringLiteral("History.dat");
        QTest::newRow("battery list") << QStringLiteral("LowBatt.dat");
    }

    // A read-only file: one box, and while it is open the poll goes on; the
    // list keeps every event and a store that succeeds again writes it all.
    void failedStoreDoesNotHoldThePoll()
    {
        QFETCH(QString, file);
        OnlineRig o;
        o.rig.folder.writeFile(file, {});
        QVERIFY(o.writable(file, false));
        // A program that waits inside a box would never go on: such a box is
        // answered, late enough to tell.
        QTimer guard;
        connect(&guard, &QTimer::timeout, this, [] {
            if (QMessageBox *box = openBox())
                box->reject();
        });
        guard.start(15000);
        QVERIFY(o.start());
        QVERIFY(o.announce(lowBattery("C22C4D5", 4)));
        QTRY_VERIFY_WITH_TIMEOUT(openBox(), 5000);
        QMessageBox *box = openBox();
        QVERIFY2(box->text().contains(o.rig.folder.path(file)) && box->text().contains(QStringLiteral("read-only")),
                 qPrintable(box->text()));

        QVERIFY(o.announce(lowBattery("C2FFFFF", 30)));
        QVERIFY(o.announce(lowBattery("C41A2B3", 0)));
        QCOMPARE(o.online().panel()->lastTxEdit()->text(), QStringLiteral("C41A2B3"));
        QCOMPARE(o.online().history().entries().size(), 3);
        QCOMPARE(o.online().battery().entries().size(), 3);
        QCOMPARE(openBox(), box);
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!openBox());
        QCOMPARE(o.lines(file), 0);

        QVERIFY(o.writable(file, true));
        QVERIFY(o.announce(lowBattery("C0A1234", 5)));
        QTRY_COMPARE_WITH_TIMEOUT(o.lines(file), 4, 5000);
        QVERIFY(!openBox());
        // Failing again after a store that succeeded is told again.
        QVERIFY(o.writable(file, false));
        QVERIFY(o.announce(lowBattery("C0A1235", 6)));
        QTRY_VERIFY_WITH_TIMEOUT(openBox(), 5000);
        openBox()->button(QMessageBox::Ok)->click();
    }

    // The disk holds the stores: the panel and the lists go on; the files
    // follow when it lets them.
    void storesBesideTheWindow()
    {
        OnlineRig o;
        QVERIFY(o.start());
        holdTheDisk();
        QVERIFY(o.announce(lowBattery("C22C4D5", 4)));
        QTRY_COMPARE_WITH_TIMEOUT(m_entered.available(), 2, 5000); // the history's store and the battery list's
        QVERIFY(o.announce(lowBattery("C2FFFFF", 30)));
        QVERIFY(o.announce(lowBattery("C41A2B3", 0)));
        QCOMPARE(o.online().panel()->lastTxEdit()->text(), QStringLiteral("C41A2B3"));
        QCOMPARE(o.online().history().entries().size(), 3);
        QCOMPARE(o.lines(QStringLiteral("History.dat")), 0);
        m_held.release(100);
        QTRY_COMPARE_WITH_TIMEOUT(o.lines(QStringLiteral("History.dat")), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(o.lines(QStringLiteral("LowBatt.dat")), 3, 5000);
    }

    void closingWaitsForTheLastStores_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("stored") << true;
        QTest::newRow("cannot be stored") << false;
    }

    // The last event's stores are still held by the disk when the window is
    // closed: the close lets them end and tells a failure before it returns.
    void closingWaitsForTheLastStores()
    {
        QFETCH(bool, writable);
        OnlineRig o;
        QVERIFY(o.start());
        QVERIFY(o.announce(lowBattery("C22C4D5", 4)));
        QTRY_COMPARE_WITH_TIMEOUT(o.lines(QStringLiteral("History.dat")), 1, 5000);
        QVERIFY(o.writable(QStringLiteral("History.dat"), writable));
        holdTheDisk();
        QVERIFY(o.announce(lowBattery("C2FFFFF", 30)));
        QTRY_COMPARE_WITH_TIMEOUT(m_entered.available(), 2, 5000);
        // The disk lets go only once the close has ended online mode.
        QTimer release;
        connect(&release, &QTimer::timeout, this, [this, &o, &release] {
            if (!o.rig.window->online().isActive()) {
                release.stop();
                m_held.release(100);
            }
        });
        release.start(5);
        BoxCollector boxes;
        QVERIFY(o.rig.window->close());
        QCOMPARE(o.lines(QStringLiteral("History.dat")), writable ? 2 : 1);
        QCOMPARE(o.lines(QStringLiteral("LowBatt.dat")), 2);
        if (writable) {
            QVERIFY(boxes.texts.isEmpty());
            return;
        }
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(o.rig.folder.path(QStringLiteral("History.dat"))),
                 qPrintable(boxes.texts.at(0)));
    }

    void startupNamesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: a FIFO
        QTest::addColumn<QString>("reason");
        QTest::newRow("history a FIFO") << QStringLiteral("History.dat") << QByteArray()
                                        << QStringLiteral(" is not a regular file");
        QTest::newRow("battery list a FIFO") << QStringLiteral("LowBatt.dat") << QByteArray()
                                             << QStringLiteral(" is not a regular file");
        QTest::newRow("history with a bad line")
            << QStringLiteral("History.dat")
            << QByteArray("C000001#1#01.02.2024#0#0#####\r\nC000002#1#31.02.2024#0#0#####\r\n")
            << QStringLiteral(": line 2 ");
    }

    // The window comes up with the lists it could read and says what it could not.
    void startupNamesWhatItCannotRead()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        SessionRig rig;
        const QString path = rig.folder.path(file);
        if (content.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else
            rig.folder.writeFile(file, content);
        BoxCollector boxes;
        rig.start();
        QVERIFY(rig.window->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QVERIFY2(boxes.texts.at(0).contains(path + reason), qPrintable(boxes.texts.at(0)));
        QCOMPARE(rig.window->online().history().entries().size(), content.isEmpty() ? 0 : 1);
    }
};

QTEST_MAIN(TestOnlineLists)
#include "tst_onlinelists.moc"
