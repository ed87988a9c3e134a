/*
 * Drives the monitoring mode through its public calls as the online poll would, with receive()
 * carrying an event's serial and button, and checks the message windows, the active-messages
 * panel, blinking, sound and the link alarm. Before each test, init() rebuilds the fake host,
 * refills the monitor with three messages, makes a sound worker whose output only logs tones, and
 * builds the mode over all of them; cleanup() destroys the mode before the worker it was given.
 * The fake host counts online starts and stops, panel shows, front and close requests, and its
 * fields decide whether online mode and login succeed.
 */
#include "guihelpers.h"
#include "monitorfakehost.h"

#include "model/gui/messages.h"
#include "monitor/activemessagemodel.h"
#include "monitor/gui/messagepicture.h"
#include "monitor/gui/messagespanel.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/monitor.h"
#include "monitor/soundplan.h"
#include "monitor/soundworker.h"
#include "settings/languagetable.h"
#include "views/columnwidths.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {

// Records the tones the worker plays; plays nothing.
class SilentOutput final : public AudioOutput
{
public:
    // Shared by every output the worker makes and by the test: playTone appends under the mutex,
    // and take() returns the tones so far and empties the list under the same lock, so each take
    // sees only the tones since the previous one.
    struct Log {
        std::mutex mutex;
        QList<int> tones;
        QList<int> take()
        {
            std::lock_guard lock(mutex);
            return std::exchange(tones, {});
        }
    };
    // Keeps a reference, so the log must outlive the output; here it is a member of the test
    // object.
    explicit SilentOutput(Log &log) : m_log(log) {}
    bool playFile(const QString &, bool) override { return true; }
    void playTone(int hz, int) override
    {
        std::lock_guard lock(m_log.mutex);
        m_log.tones.append(hz);
    }
    void interrupt() override {}

private:
    Log &m_log;
};

QStringList usTexts()
{
    // The US texts from the test data are loaded once; the link alarm's text is looked up in them
    // by index.
    LanguageTable table{AppPaths(TestPaths::dataDir())};
    table.loadLanguage(QStringLiteral("US"));
    return table.texts();
}

// Builds a message shown in a window at size 14 with the repeating sound; on and off are
// serial/button strings split at the slash, so C41A2B3/1 gives serial C41A2B3 and button 1, and
// A10F1E2/A=1,B=0 gives button A=1,B=0. A null off leaves the message without deactivating events.
MonitorMessage message(const char *text, int colour, bool blink, const char *on, const char *off)
{
    MonitorMessage m;
    m.text = QLatin1String(text);
    m.colour = colour;
    m.blink = blink;
    m.window = true;
    m.size = 14;
    m.sound = SoundPlan::kRepeating;
    m.activating = {{QLatin1String(on).left(7), QLatin1String(on).mid(8), {}}};
    if (off)
        m.deactivating = {{QLatin1String(off).left(7), QLatin1String(off).mid(8), {}}};
    return m;
}

QList<int> repeatedAlarm()
{
    QList<int> tones;
    // Six rising triples of 500, 600 and 700 Hz, 18 tones in all.
    for (int i = 0; i < 6; ++i)
        tones << 500 << 600 << 700;
    return tones;
}

QColor labelBackground(MessageWindow *w)
{
    // The label background comes from the window's current colours, so it follows the blinking.
    return QColor::fromRgb(QRgb(w->colours().background));
}

} // namespace

// Monitoring mode with its message windows, driven as the poll drives it.
class TestMonitoringMode final : public QObject
{
    Q_OBJECT

private:
    // Members live across tests, while the worker and the mode are rebuilt in init() for each one.
    QStringList m_texts = usTexts();
    QWidget m_main;
    Monitor m_monitor;
    FakeMonitorHost m_host;
    SilentOutput::Log m_played;
    std::unique_ptr<SoundWorker> m_sounds;
    std::unique_ptr<MonitoringMode> m_mode;

    void fillMonitor()
    {
        // Removing 0 to 5 empties the monitor whatever an earlier test left; the three empty
        // messages then give updateMessage the indices 0 to 2 to fill.
        m_monitor.removeMessages({0, 1, 2, 3, 4, 5});
        m_monitor.addMessage(MonitorMessage{}); // placeholders take the numbers 1 to 3
        m_monitor.addMessage(MonitorMessage{});
        m_monitor.addMessage(MonitorMessage{});
        const QList<MonitorMessage> list = {message("Panic flat 1", 1, true, "C41A2B3/1", "D25D7A9/4"),
                                            message("Entrance door", 4, false, "A10F1E2/A=1,B=0", "A10F1E2/A=0,B=0"),
                                            message("Night", 6, true, "C46E8B1/8", nullptr)};
        for (int i = 0; i < list.size(); ++i) {
            m_monitor.updateMessage(i, list.at(i));
            // currentMessage and addToActive are set before addEvent for each list, since addEvent
            // itself takes only the serial and the button.
            m_monitor.currentMessage = i;
            for (const EventList l : {EventList::Activating, EventList::Deactivating}) {
                m_monitor.addToActive = l == EventList::Activating;
                for (const MonitorEvent &e : list.at(i).events(l))
                    m_monitor.addEvent(e.serial, e.button);
            }
        }
    }

private Q_SLOTS:
    void init()
    {
        // A fresh host per test, so counters and settings from the previous test do not carry
        // over.
        m_host = FakeMonitorHost{};
        fillMonitor();
        // Each output the worker asks for logs into m_played instead of playing.
        m_sounds = std::make_unique<SoundWorker>([this] { return std::make_unique<SilentOutput>(m_played); }, QString());
        m_sounds->setOutputs(true, true);
        m_mode = std::make_unique<MonitoringMode>(m_monitor, m_texts, m_host, m_sounds.get(), &m_main);
    }
    void cleanup()
    {
        // The mode is destroyed before the worker because it holds a plain pointer to it.
        m_mode.reset();
        m_sounds.reset();
    }

    void enterAndLeave_data()
    {
        QTest::addColumn<bool>("wasOnline");
        QTest::addColumn<bool>("onlineStarts");
        QTest::newRow("online already on") << true << true;
        QTest::newRow("switched on for monitoring") << false << true;
        QTest::newRow("online cannot start") << false << false;
    }

    void enterAndLeave()
    {
        QFETCH(bool, wasOnline);
        QFETCH(bool, onlineStarts);
        m_host.online = wasOnline;
        m_host.onlineSucceeds = onlineStarts;
        m_mode->toggle();
        QCOMPARE(m_mode->isRunning(), onlineStarts);
        // Online mode is started only when it was not already on, so there is exactly one start
        // when wasOnline is false.
        QCOMPARE(m_host.onlineStarts, wasOnline ? 0 : 1);
        // If online mode cannot start, monitoring does not begin: no panel is shown and no blink
        // timer runs.
        if (!onlineStarts) {
            QCOMPARE(m_host.panelShows, 0);
            QVERIFY(!m_mode->blinkTimer()->isActive());
            return;
        }
        QCOMPARE(m_host.shownPanel, m_mode->panel());
        QVERIFY(m_mode->blinkTimer()->isActive());
        QCOMPARE(m_mode->blinkTimer()->interval(), 500);
        // One message is raised so that leaving has something to clear.
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        QVERIFY(m_mode->windowOf(0));
        m_mode->toggle();
        QVERIFY(!m_mode->isRunning());
        QCOMPARE(m_host.panelHides, 1);
        QVERIFY(!m_mode->blinkTimer()->isActive());
        // Online mode ends with monitoring only when monitoring started it.
        QCOMPARE(m_host.online, wasOnline);
        // Nothing stays active, sounding or open behind the closed panel.
        QCOMPARE(m_mode->reception().activeCount(), 0);
        QVERIFY(!m_mode->windowOf(0));
        QVERIFY(m_sounds->waitIdle(5000));
    }

    // The panel's columns show a message whole, in its font, up to the widest a
    // fitted column gets; the tick column keeps its width.
    void activeMessageColumnsShowTheirText()
    {
        // Message 0 gets a long text, so the text column needs more than 200 pixels, yet the fit
        // is capped at kFitMaximum.
        MonitorMessage panic = m_monitor.message(0);
        panic.text = QStringLiteral("Panic in flat 1 on the second floor, call the caretaker and the police");
        m_monitor.updateMessage(0, panic);
        m_host.online = true;
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        QTableView *grid = m_mode->panel()->grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        // The width a column needs: its text measured in the font and size the model reports for
        // that cell, capped at kFitMaximum, the most a fitted column gets.
        const auto needed = [grid](int column) {
            const QModelIndex index = grid->model()->index(0, column);
            QFont font(index.data(ActiveMessageModel::FontNameRole).toString());
            font.setPointSize(index.data(ActiveMessageModel::FontSizeRole).toInt());
            return std::min(QFontMetrics(font).horizontalAdvance(index.data().toString()), ColumnWidths::kFitMaximum);
        };
        QVERIFY(needed(ActiveMessageModel::TextColumn) > 200);
        // Column fitting can happen after the row appears, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(grid->columnWidth(ActiveMessageModel::TextColumn) >= needed(ActiveMessageModel::TextColumn),
                                 5000);
        QVERIFY(grid->columnWidth(ActiveMessageModel::TextColumn) <= ColumnWidths::kFitMaximum);
        QVERIFY(grid->columnWidth(ActiveMessageModel::NumberColumn) >= needed(ActiveMessageModel::NumberColumn));
        QCOMPARE(grid->columnWidth(ActiveMessageModel::TickColumn), 32);
    }

    void eventRaisesColouredWindow()
    {
        m_host.online = true;
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        MessageWindow *w = m_mode->windowOf(0);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // The title numbers messages from 1, so index 0 is Message 1; colour 1 shows a red
        // background.
        QCOMPARE(w->windowTitle(), QStringLiteral("Message 1"));
        QCOMPARE(w->text(), QStringLiteral("Panic flat 1"));
        QCOMPARE(labelBackground(w), QColor(255, 0, 0));
        // Its frame stands on the bottom of the work area, at the left.
        QCOMPARE(w->frameGeometry().bottomLeft(), QPoint(10, m_host.area.bottom()));
        const QPoint first = w->pos();
        QVERIFY(!w->showsOwnPicture());
        QCOMPARE(m_sounds->code(), SoundPlan::kRepeating);
        QCOMPARE(m_mode->panel()->grid()->model()->rowCount(), 1);

        // The grid shows what the window shows, in the message's font size.
        QTableView *grid = m_mode->panel()->grid();
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("Panic flat 1"));
        // The row must fit the message's size 14 plus 12 more.
        QVERIFY(grid->rowHeight(0) >= 14 + 12);

        // A second message stands right beside it and ends on top.
        m_mode->receive(QStringLiteral("A10F1E2"), QStringLiteral("6"));
        MessageWindow *door = m_mode->windowOf(1);
        QVERIFY(door);
        // The second window's left edge sits one pixel right of the first frame's right edge, at
        // the same top.
        QCOMPARE(door->pos(), QPoint(w->frameGeometry().right() + 1, first.y()));
        QCOMPARE(labelBackground(door), QColor(255, 255, 0));
        QCOMPARE(grid->model()->rowCount(), 2);

        // Again: same place, row and window; the time is new.
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        QCOMPARE(m_mode->windowOf(0), w);
        QCOMPARE(w->pos(), first);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("1"));
    }

    // Windows as wide as their text, in fonts small and large, stand beside each
    // other and never over each other, inside the work area.
    void windowsNeverCoverEachOther()
    {
        const QList<std::pair<const char *, int>> shown = {
            {"Walk test: gate keyfob", 36}, {"Door", 10}, {"Entrance door left open", 24},
            {"Night", 14}, {"Panic button in the reception office", 28}, {"Smoke detector, store room 2", 18},
            {"Gate", 40}, {"Low battery: remote 14", 22}, {"Window, first floor", 30}, {"Heating fault", 12}};
        // The three messages from init are removed so that the ten added here take indices 0 to 9,
        // matching windowOf(i) and shown.at(i).
        m_monitor.removeMessages({0, 1, 2});
        const QStringList serials = addWindowMessages(m_monitor, shown);
        QCOMPARE(serials.size(), shown.size());
        m_host.online = true;
        // A fixed 1280 by 984 work area makes the placement independent of the real screen.
        m_host.area = QRect(0, 0, 1280, 984);
        m_mode->enter();
        for (const QString &serial : std::as_const(serials))
            m_mode->receive(serial, QStringLiteral("1"));
        QList<QRect> placed;
        // Each window is checked against all those placed before it, so any overlapping pair fails
        // with both texts named.
        for (int i = 0; i < shown.size(); ++i) {
            MessageWindow *w = m_mode->windowOf(i);
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->text(), QLatin1String(shown.at(i).first));
            const QRect r = w->frameGeometry();
            QVERIFY2(m_host.area.contains(r), qPrintable(w->text()));
            for (int j = 0; j < placed.size(); ++j)
                QVERIFY2(!r.intersects(placed.at(j)),
                         qPrintable(QStringLiteral("\"%1\" covers \"%2\"").arg(w->text(), m_mode->windowOf(j)->text())));
            placed.append(r);
        }
        // The first stands at the bottom left; the large texts made some wider than a step.
        QCOMPARE(placed.first().bottomLeft(), QPoint(10, m_host.area.bottom()));
        QVERIFY(std::any_of(placed.cbegin(), placed.cend(), [](const QRect &r) { return r.width() > 200; }));
    }

    void blinkAlternates()
    {
        m_host.online = true;
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1")); // red, blinking
        m_mode->receive(QStringLiteral("A10F1E2"), QStringLiteral("6")); // yellow, steady
        m_mode->receive(QStringLiteral("C46E8B1"), QStringLiteral("8")); // black, blinking
        MessageWindow *red = m_mode->windowOf(0);
        MessageWindow *steady = m_mode->windowOf(1);
        MessageWindow *black = m_mode->windowOf(2);
        // The spy counts timeouts of the mode's own blink timer, and the phase must flip once per
        // tick.
        QSignalSpy ticks(m_mode->blinkTimer(), &QTimer::timeout);
        const bool phase = m_mode->blinkPhase();
        QVERIFY(ticks.wait(2000));
        QCOMPARE(m_mode->blinkPhase(), !phase);
        // Blinking messages swap background and text colour by phase: red on black becomes black
        // on red, black on white becomes white on black, and the steady yellow never changes; the
        // panel's first row follows the red window's current background.
        const auto expect = [&](bool inverted) {
            QCOMPARE(red->colours(), inverted ? (MessageColours{0x000000, 0xFF0000}) : (MessageColours{0xFF0000, 0x000000}));
            QCOMPARE(black->colours(), inverted ? (MessageColours{0xFFFFFF, 0x000000}) : (MessageColours{0x000000, 0xFFFFFF}));
            QCOMPARE(steady->colours(), (MessageColours{0xFFFF00, 0x000000}));
            const QModelIndex row0 = m_mode->panel()->grid()->model()->index(0, 2);
            QCOMPARE(row0.data(ActiveMessageModel::BackgroundRole).value<Rgb>(), red->colours().background);
        };
        // Checked in two successive phases, so both the plain and the swapped colours are seen.
        expect(m_mode->blinkPhase());
        QVERIFY(ticks.wait(2000));
        expect(m_mode->blinkPhase());
    }

    void deactivation()
    {
        m_host.online = true;
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        m_mode->receive(QStringLiteral("A10F1E2"), QStringLiteral("6"));
        m_mode->receive(QStringLiteral("C46E8B1"), QStringLiteral("8"));
        // The deactivating button clears message 1; the others move up.
        m_mode->receive(QStringLiteral("D25D7A9"), QStringLiteral("4"));
        QVERIFY(!m_mode->windowOf(0));
        QCOMPARE(m_mode->reception().activeInOrder(), (QList<int>{1, 2}));
        QCOMPARE(m_mode->panel()->grid()->model()->index(0, 2).data().toString(), QStringLiteral("Entrance door"));
        QCOMPARE(m_sounds->code(), 0);

        // A tick and "Deactive" clear only the ticked message.
        MessagesPanel *panel = m_mode->panel();
        // Rows follow activeInOrder, which is now 1 then 2, so a tick on row 1 marks message 2.
        Q_EMIT panel->tickPressed(1);
        QVERIFY(m_mode->reception().state(2).marked);
        panel->deactivateButton()->click();
        QVERIFY(!m_mode->windowOf(2));
        QVERIFY(m_mode->windowOf(1));
        QCOMPARE(m_mode->reception().activeInOrder(), (QList<int>{1}));

        // "Select All" and a press on a tick: the select-all box goes off and only that row stays ticked.
        m_mode->receive(QStringLiteral("C46E8B1"), QStringLiteral("8"));
        panel->selectAllBox()->setChecked(true);
        QVERIFY(m_mode->reception().state(1).marked && m_mode->reception().state(2).marked);
        // The rows are again messages 1 and 2; with all ticked, a press on row 0 leaves only
        // message 1 marked and unchecks the select-all box.
        Q_EMIT panel->tickPressed(0);
        QVERIFY(!panel->selectAllBox()->isChecked());
        QVERIFY(m_mode->reception().state(1).marked);
        QVERIFY(!m_mode->reception().state(2).marked);

        // "Exit" clears everything and leaves.
        panel->exitButton()->click();
        QVERIFY(!m_mode->isRunning());
        QCOMPARE(m_mode->reception().activeCount(), 0);
        QVERIFY(!m_mode->windowOf(1) && !m_mode->windowOf(2));
    }

    void closedWindowComesBack()
    {
        m_host.online = true;
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        MessageWindow *w = m_mode->windowOf(0);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(m_mode->reception().activeCount(), 1); // closing only hides it
        // The same event shows the hidden window again.
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        QVERIFY(w->isVisible());
    }

    void linkLossRaisesAlarm()
    {
        m_host.online = false;
        m_mode->enter();
        // Activated, cleared and activated again, so message 0 is active when the link goes.
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        m_mode->receive(QStringLiteral("D25D7A9"), QStringLiteral("4"));
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        // Its sound is stopped and the log emptied, so the tones checked below are the alarm's
        // alone.
        m_sounds->setCode(0);
        QVERIFY(m_sounds->waitIdle(5000));
        m_played.take();
        m_host.online = false; // the poll gave up
        m_mode->linkLost();
        QVERIFY(m_mode->isRunning());
        // The alarm has its own index, text entry 125 of the language table, and a red window.
        const int alarm = m_mode->reception().linkAlarmIndex();
        MessageWindow *w = m_mode->windowOf(alarm);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->text(), m_texts.value(125));
        QCOMPARE(labelBackground(w), QColor(255, 0, 0));
        // The alarm sound: six rising triples.
        QVERIFY(m_sounds->waitIdle(5000));
        QCOMPARE(m_played.take(), repeatedAlarm());
        // One request to bring the program to the front.
        QCOMPARE(m_host.frontRequests, 1);
        QCOMPARE(m_mode->reception().activeInOrder(), (QList<int>{0, alarm}));
        // The alarm row comes after message 0, in arrival order.
        QCOMPARE(m_mode->panel()->grid()->model()->index(1, 1).data().toString(), QStringLiteral("-"));
        // The operator clears it like any message.
        Q_EMIT m_mode->panel()->tickPressed(1);
        m_mode->panel()->deactivateButton()->click();
        QVERIFY(!m_mode->windowOf(alarm));
        QCOMPARE(m_mode->reception().activeInOrder(), (QList<int>{0}));
        // Not monitoring: a lost link is online mode's business alone.
        m_mode->leave();
        m_mode->linkLost();
        QCOMPARE(m_mode->reception().activeCount(), 0);
    }

    void leavingIsNoLostLink()
    {
        // Online mode reports its end at once, also when monitoring ends it.
        m_host.onStop = [this] { m_mode->linkLost(); };
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        m_mode->leave();
        QVERIFY(!m_mode->isRunning());
        QCOMPARE(m_host.onlineStops, 1);
        QCOMPARE(m_mode->reception().activeCount(), 0);
        // The stop comes from inside leave(), yet no link alarm window is raised.
        QVERIFY(!m_mode->windowOf(m_mode->reception().linkAlarmIndex()));
    }

    void escapeClosesOwnDialogOnly()
    {
        m_host.online = true;
        m_mode->enter();
        // A message box of ours is open when the alarm comes.
        QTimer::singleShot(0, this, [this] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        });
        Messages::error(&m_main, QStringLiteral("busy"));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_mode->windowOf(0));
        // And a pop-up menu.
        QMenu menu(&m_main);
        menu.addAction(QStringLiteral("item"));
        // A pop-up menu that is open when a deactivating event arrives must close too.
        menu.popup(QPoint(100, 100));
        QTRY_VERIFY(menu.isVisible());
        m_mode->receive(QStringLiteral("D25D7A9"), QStringLiteral("4"));
        QTRY_VERIFY(!menu.isVisible());
    }

    void restrictedUserEndsProgram()
    {
        m_host.online = true;
        // Without full rights, leaving monitoring asks the host once to close the program.
        m_host.fullRights = false;
        m_mode->enter();
        m_mode->receive(QStringLiteral("C41A2B3"), QStringLiteral("1"));
        m_mode->leave();
        QCOMPARE(m_host.closeRequests, 1);
        QCOMPARE(m_mode->reception().activeCount(), 0);
    }

    void loginFailureStaysOut()
    {
        // A failed login stops entering before online mode is started.
        m_host.loginSucceeds = false;
        m_mode->enter();
        QVERIFY(!m_mode->isRunning());
        QCOMPARE(m_host.onlineStarts, 0);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("own");
        QTest::newRow("picture") << "png" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("not a picture") << "text" << false;
        QTest::newRow("too large") << "huge" << false;
        QTest::newRow("none") << "" << false;
    }

    void pictures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, own);
        QTemporaryDir dir;
        QString path;
        // Each kind writes one file into the temporary folder: a 400 by 300 PNG, a path with no
        // file, text under a .jpg name, or a BMP header with no pixels; the empty kind passes no
        // path.
        if (kind == QLatin1String("png")) {
            path = dir.filePath(QStringLiteral("p.png"));
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(Qt::green);
            QVERIFY(image.save(path));
        } else if (kind == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("gone.jpg"));
        } else if (kind == QLatin1String("text")) {
            path = dir.filePath(QStringLiteral("t.jpg"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
        } else if (kind == QLatin1String("huge")) {
            // A header that claims 30000 x 30000 pixels.
            path = dir.filePath(QStringLiteral("h.bmp"));
            QByteArray bmp("BM");
            const auto le32 = [&bmp](quint32 v) {
                for (int i = 0; i < 4; ++i)
                    bmp.append(char((v >> (8 * i)) & 0xFF));
            };
            // The 14-byte file header, then a 40-byte info header with the claimed width and
            // height and the remaining fields zero, little-endian as BMP uses; no pixel data
            // follows.
            le32(54);
            le32(0);
            le32(54);
            le32(40);
            le32(30000);
            le32(30000);
            bmp.append("\x01\x00\x18\x00", 4);
            for (int i = 0; i < 6; ++i)
                le32(0);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bmp);
        }
        MessageWindow window;
        MessageLook look = MessageStyle::look(2, 12, false, QStringLiteral("Tahoma"));
        window.showMessage(QStringLiteral("Message 1"), QStringLiteral("Text"), look, path);
        // Only the readable PNG becomes the window's own picture and must fit within kMaxWidth by
        // kMaxHeight; every other kind leaves a 125 by 41 picture in the label.
        QCOMPARE(window.showsOwnPicture(), own);
        auto *picture = window.findChild<QLabel *>(QStringLiteral("MessageImage"));
        QVERIFY(picture);
        const QSize size = picture->pixmap().size();
        if (own)
            QVERIFY(size.width() <= MessagePicture::kMaxWidth && size.height() <= MessagePicture::kMaxHeight);
        else
            QCOMPARE(size, QSize(125, 41));
        // Whatever the picture, the window stays between 200 and 600 wide and between 150 and 200
        // high.
        QVERIFY(window.width() >= 200 && window.width() <= 600);
        QVERIFY(window.height() >= 150 && window.height() <= 200);
    }
};

QTEST_MAIN(TestMonitoringMode)
#include "tst_monitoringmode.moc"
