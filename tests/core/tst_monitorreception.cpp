/*
 * Qt Test cases for the monitor: matching received serial/button events against message
 * definitions, the activation state and order of messages, placing windows inside a work area,
 * message colours, the heights of the three grid groups, converting stored event buttons, and the
 * table models that show messages, events and active messages. Each data-driven slot pairs a
 * `*_data` method that fills rows with a method of the same name that QFETCHes one row at a time.
 * The helpers in the anonymous namespace build MonitorMessage lists from compact "SERIAL/BUTTON"
 * strings and turn returned MessageAction lists into short text such as "on:1 again:2", so
 * expected outcomes are written as plain strings. The MonitorReception tests call start before
 * receive, and kT0 is the fixed base time for received events.
 */
#include "monitor/activemessagemodel.h"
#include "monitor/buttonmatch.h"
#include "monitor/eventbutton.h"
#include "monitor/eventtablemodel.h"
#include "monitor/groupheights.h"
#include "monitor/messagestyle.h"
#include "monitor/messagetablemodel.h"
#include "monitor/monitor.h"
#include "monitor/monitorreception.h"
#include "monitor/windowslots.h"

#include <QTest>

#include <algorithm>

using Kind = MessageAction::Kind;

namespace {

// Fixed base time, so activation times are predictable; reception adds one second per event to
// tell them apart, and activeGrid checks its formatted form.
const QDateTime kT0(QDate(2024, 5, 1), QTime(12, 0));

// Messages from a compact description: per message its activating and
// deactivating definitions as "SERIAL/BUTTON" lists.
QStringList L(std::initializer_list<const char *> texts)
{
    // Converts each UTF-8 literal to a QString in order. Expected action lists use an empty
    // literal for an event that should cause no action, because describe returns an empty string
    // for an empty list.
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

using Definitions = QList<std::pair<QList<const char *>, QList<const char *>>>;

QList<MonitorMessage> messagesOf(const Definitions &defs)
{
    // Builds one MonitorMessage per pair in defs: the first list becomes its activating events and
    // the second its deactivating ones. For example, {{"C000001/1"}, {"C000002/1"}} gives message
    // number 1 with text "m1", activated by C000001 button 1 and deactivated by C000002 button 1.
    QList<MonitorMessage> out;
    const auto events = [](const QList<const char *> &list) {
        QList<MonitorEvent> e;
        for (const char *text : list) {
            const QString d = QString::fromUtf8(text);
            // The serial is the text before the first '/', and section(..., 1) keeps everything
            // after it. "A00BEEF/A=1,B=0" therefore gives serial "A00BEEF" and button "A=1,B=0",
            // with the comma kept. The third field stays default-constructed.
            e.append(MonitorEvent{d.section(QLatin1Char('/'), 0, 0), d.section(QLatin1Char('/'), 1), {}});
        }
        return e;
    };
    for (const auto &[on, off] : defs) {
        MonitorMessage m;
        // Numbers are 1-based in list order, so the second pair becomes number 2 and text "m2".
        m.number = int(out.size()) + 1;
        m.text = QStringLiteral("m%1").arg(m.number);
        m.activating = events(on);
        m.deactivating = events(off);
        out.append(m);
    }
    return out;
}

QString describe(const QList<MessageAction> &actions)
{
    // Writes each action as kind:number, joined by spaces. Activate gives "on", Reactivate gives
    // "again", and any other kind gives "off". The 0-based index becomes 1-based, so an Activate
    // at index 2 reads "on:3". An empty list yields an empty string.
    QStringList out;
    for (const MessageAction &a : actions) {
        const char *kind = a.kind == Kind::Activate ? "on" : a.kind == Kind::Reactivate ? "again" : "off";
        out << QStringLiteral("%1:%2").arg(QLatin1String(kind)).arg(a.index + 1);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// Matching received events against monitoring messages, the activation state
// of the messages, window places and colours.
class TestMonitorReception final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonRule_data()
    {
        // Each row gives two button strings, a threshold n and the expected buttonsMatch result.
        // The digit rows agree with counting the set bits that two hex digits share: 3 (0011) and
        // 1 (0001) share one bit, F (1111) and 7 (0111) share three, and 4 and 3 share none.
        // Input-state strings, differing lengths, non-hex characters and signs never match, and
        // letter case is ignored.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("match");
        QTest::newRow("one common of 1") << "3" << "1" << 1 << true;
        QTest::newRow("one common of 2") << "3" << "1" << 2 << false;
        QTest::newRow("equal input states at 4") << "A=0,B=0" << "A=0,B=0" << 4 << true;
        QTest::newRow("other input state") << "A=0,B=0" << "A=1,B=0" << 1 << false;
        QTest::newRow("input state against digit") << "A=1,B=0" << "6" << 1 << false;
        QTest::newRow("length differs") << "1" << "10" << 1 << false;
        QTest::newRow("equal digits at 4") << "1" << "1" << 4 << true;
        QTest::newRow("F and 7 share three") << "F" << "7" << 3 << true;
        QTest::newRow("F and 7 not four") << "F" << "7" << 4 << false;
        QTest::newRow("case differs") << "a" << "A" << 2 << true;
        QTest::newRow("no common") << "4" << "3" << 1 << false;
        QTest::newRow("zero") << "0" << "8" << 1 << false;
        QTest::newRow("not hex") << "G" << "1" << 1 << false;
        QTest::newRow("sign is not hex") << "+1" << "01" << 1 << false;
        QTest::newRow("empty equal") << "" << "" << 4 << true;
    }

    void buttonRule()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, n);
        QFETCH(bool, match);
        // Both argument orders are checked, so buttonsMatch has to be symmetric for every row.
        QCOMPARE(buttonsMatch(a, b, n), match);
        QCOMPARE(buttonsMatch(b, a, n), match);
    }

    void reception_data()
    {
        // Each row gives the messages, the events received in turn, and per event the describe
        // text of the actions that receive returns.
        QTest::addColumn<QList<MonitorMessage>>("messages");
        QTest::addColumn<QStringList>("events"); // "SERIAL/DIGIT", received in turn
        QTest::addColumn<QStringList>("actions"); // per event
        const auto m = [](const Definitions &d) { return messagesOf(d); };
        // Button 3 matches message 1 exactly and shares one bit with message 2's button 1. Only
        // the exact match is activated.
        QTest::newRow("exact beats partial")
            << m({{{"C012345/3"}, {}}, {{"C012345/1"}, {}}}) << L({"C012345/3"}) << L({"on:1"});
        QTest::newRow("partial when nothing is exact")
            << m({{{"C012345/1"}, {}}}) << L({"C012345/3"}) << L({"on:1"});
        // Button 3 shares one bit with 1 but two with B (1011 & 0011 = 0011), so message 2
        // activates and message 1 does not.
        QTest::newRow("more common buttons win")
            << m({{{"C012345/1"}, {}}, {{"C012345/B"}, {}}}) << L({"C012345/3"}) << L({"on:2"});
        // Message 2 has an exact definition for button 7 among its events. Messages 1 and 3 share
        // one and two bits with 7, but they lose to the exact match.
        QTest::newRow("exact anywhere beats partial everywhere")
            << m({{{"C012345/1"}, {}}, {{"C000001/1", "C012345/7"}, {}}, {{"C012345/5"}, {}}})
            << L({"C012345/7"}) << L({"on:2"});
        // The serials x012345, C012345 and C112345 differ only in their first two characters and
        // are treated as the same transmitter. The second event therefore reactivates message 1
        // instead of being ignored.
        QTest::newRow("record key only, prefix free")
            << m({{{"x012345/1"}, {}}}) << L({"C012345/1", "C112345/1"}) << L({"on:1", "again:1"});
        // Only the last character differs, so the transmitter does not match and no action
        // follows.
        QTest::newRow("other transmitter")
            << m({{{"C012345/1"}, {}}}) << L({"C012346/1"}) << L({""});
        // By the eventButtons rows, digit 3 is A=0,B=0, 6 is A=1,B=0 and C is A=1,B=1. The first 3
        // matches the deactivating state while the message is inactive, so nothing happens. Then 6
        // activates, C matches neither list, and the final 3 deactivates.
        QTest::newRow("input state exact")
            << m({{{"A00BEEF/A=1,B=0"}, {"A00BEEF/A=0,B=0"}}})
            << L({"A00BEEF/3", "A00BEEF/6", "A00BEEF/C", "A00BEEF/3"}) << L({"", "on:1", "", "off:1"});
        // When one event sits in both lists, it alternates: it activates an inactive message and
        // deactivates an active one.
        QTest::newRow("same event in both lists")
            << m({{{"C012345/1"}, {"C012345/1"}}}) << L({"C012345/1", "C012345/1", "C012345/1"})
            << L({"on:1", "off:1", "on:1"});
        // Receiving the activating event again while the message is active gives "again". A
        // deactivating event for a message that is already inactive gives nothing.
        QTest::newRow("repeat reactivates")
            << m({{{"C012345/1"}, {"C012345/2"}}}) << L({"C012345/1", "C012345/1", "C012345/2", "C012345/2"})
            << L({"on:1", "again:1", "off:1", ""});
        // Several matching definitions inside one message still yield a single action per received
        // event.
        QTest::newRow("one action per message")
            << m({{{"C012345/1", "C012345/3", "C012345/1"}, {}}}) << L({"C012345/1", "C012345/1"})
            << L({"on:1", "again:1"});
        // C000001/1 activates messages 1 and 3, while message 2 is only deactivated by it and is
        // still inactive. C000002/1 then deactivates message 1 and activates message 2. Actions
        // come back in message list order.
        QTest::newRow("several messages in list order")
            << m({{{"C000001/1"}, {"C000002/1"}}, {{"C000002/1"}, {"C000001/1"}}, {{"C000001/1"}, {}}})
            << L({"C000001/1", "C000002/1"}) << L({"on:1 on:3", "off:1 on:2"});
        // Activating button 4 (0100) shares no bit with the received 1. Deactivating button 3
        // shares one bit with it, so the message turns off.
        QTest::newRow("partial deactivation")
            << m({{{"C012345/4"}, {"C012345/3"}}}) << L({"C012345/4", "C012345/1"})
            << L({"on:1", "off:1"});
        // Button 0 has no bits set, so it shares none with any definition.
        QTest::newRow("empty event matches nothing")
            << m({{{"C012345/1"}, {}}}) << L({"0000000/0"}) << L({""});
    }

    void reception()
    {
        QFETCH(QList<MonitorMessage>, messages);
        QFETCH(QStringList, events);
        QFETCH(QStringList, actions);
        // The event time grows by one second per index, starting at kT0.
        MonitorReception r(messages);
        r.start(QStringLiteral("alarm"));
        for (qsizetype i = 0; i < events.size(); ++i) {
            const QString &e = events.at(i);
            const QList<MessageAction> got =
                r.receive(e.section(QLatin1Char('/'), 0, 0), e.section(QLatin1Char('/'), 1), kT0.addSecs(i));
            QCOMPARE(describe(got), actions.at(i));
            // Receiving alone never sets handled on any message, whatever the actions were.
            for (int k = 0; k < r.messageCount(); ++k)
                QVERIFY(!r.state(k).handled);
        }
    }

    void orderAndRows()
    {
        // Three messages, each activated by button 1 and deactivated by button 2 of its own
        // transmitter.
        const QList<MonitorMessage> messages =
            messagesOf({{{"C000001/1"}, {"C000001/2"}}, {{"C000002/1"}, {"C000002/2"}}, {{"C000003/1"}, {"C000003/2"}}});
        MonitorReception r(messages);
        QList<std::pair<int, QString>> sounds;
        // Records every sound cue as (code, file), so the number of cues and the last code can be
        // checked.
        r.setSoundCue([&sounds](int code, const QString &file) { sounds.append({code, file}); });
        r.start(QStringLiteral("alarm"));
        for (const char *s : {"C000002", "C000003", "C000001"})
            r.receive(QLatin1String(s), QStringLiteral("1"), kT0);
        QCOMPARE(r.activeCount(), 3);
        // activeInOrder lists message indices by activation order: messages 2, 3, 1 arrived in
        // that order, so the result is {1, 2, 0}. order is the 1-based position, which makes
        // message index 0 third.
        QCOMPARE(r.activeInOrder(), (QList<int>{1, 2, 0}));
        QCOMPARE(r.state(0).order, 3);

        // Re-activation keeps the row and takes the new time.
        r.receive(QStringLiteral("C000002"), QStringLiteral("1"), kT0.addSecs(60));
        QCOMPARE(r.activeInOrder(), (QList<int>{1, 2, 0}));
        QCOMPARE(r.state(1).activatedAt, kT0.addSecs(60));

        // The first one goes: the others move up.
        const QList<MessageAction> off = r.receive(QStringLiteral("C000002"), QStringLiteral("2"), kT0);
        QCOMPARE(describe(off), QStringLiteral("off:2"));
        QCOMPARE(r.activeInOrder(), (QList<int>{2, 0}));
        // After index 1 leaves, the later ones move up one place and the deactivated message's
        // order becomes 0.
        QCOMPARE(r.state(2).order, 1);
        QCOMPARE(r.state(0).order, 2);
        QCOMPARE(r.state(1).order, 0);
        QCOMPARE(r.activeCount(), 2);
        // Five cues were recorded across the five actions so far: three activations, one
        // reactivation and one deactivation.
        QCOMPARE(sounds.size(), 5);
        QCOMPARE(sounds.constLast().first, 0);

        // Ticked messages go with "Deactive"; the others stay.
        r.toggleMarked(0);
        QVERIFY(r.state(0).marked);
        QCOMPARE(describe(r.deactivateMarked()), QStringLiteral("off:1"));
        QCOMPARE(r.activeInOrder(), (QList<int>{2}));
        r.setAllMarked(true);
        QVERIFY(r.state(2).marked);
        // setAllMarked reaches only active messages, so index 0, already deactivated, stays
        // unmarked.
        QVERIFY(!r.state(0).marked); // inactive messages take no tick
        r.setAllMarked(false);
        QCOMPARE(describe(r.deactivateMarked()), QString());
        r.receive(QStringLiteral("C000001"), QStringLiteral("1"), kT0);
        // deactivateAll reports in activation order: message 3 was active before message 1 came
        // back, hence "off:3 off:1".
        QCOMPARE(describe(r.deactivateAll()), QStringLiteral("off:3 off:1"));
        QCOMPARE(r.activeCount(), 0);
        QVERIFY(r.activeInOrder().isEmpty());
    }

    void linkAlarm()
    {
        // One message that opens a window, so it takes window slot 0 before the link alarm
        // arrives.
        QList<MonitorMessage> messages = messagesOf({{{"C000001/1"}, {}}});
        messages[0].window = true;
        MonitorReception r(messages);
        QList<int> sounds;
        r.setSoundCue([&sounds](int code, const QString &) { sounds.append(code); });
        r.setWorkArea(QRect(0, 0, 800, 600));
        // The text passed to start becomes the text of the link alarm message.
        r.start(QStringLiteral("Receiver does not answer"));
        r.receive(QStringLiteral("C000001"), QStringLiteral("1"), kT0);
        // raiseLinkAlarm activates its own message at linkAlarmIndex, here index 1, after the one
        // ordinary message.
        const MessageAction a = r.raiseLinkAlarm(kT0);
        QCOMPARE(a.kind, Kind::Activate);
        QCOMPARE(a.index, r.linkAlarmIndex());
        const MonitorMessage &alarm = r.message(a.index);
        QCOMPARE(alarm.text, QStringLiteral("Receiver does not answer"));
        // The alarm message uses colour code 1 (red in colours_data), has a window, blinks and is
        // brought to the front.
        QCOMPARE(alarm.colour, 1);
        QVERIFY(alarm.window && alarm.blink && alarm.bringToFront);
        // The cues are 0 from the received message and 4 from the alarm.
        QCOMPARE(sounds, (QList<int>{0, 4}));
        QCOMPARE(r.activeInOrder(), (QList<int>{0, 1}));
        QCOMPARE(r.state(1).slot, 1);
        // Raising the alarm while it is still active reactivates it and does not add a second
        // active entry.
        QCOMPARE(r.raiseLinkAlarm(kT0).kind, Kind::Reactivate);
        QCOMPARE(r.activeCount(), 2);
        // The operator clears it like any message.
        r.toggleMarked(r.linkAlarmIndex());
        QCOMPARE(r.deactivateMarked().size(), 1);
        QCOMPARE(r.activeInOrder(), (QList<int>{0}));
        // Deactivating the alarm frees its window slot, which then holds message -1.
        QCOMPARE(r.windowSlots().at(1).message, -1);
        // A restart leaves nothing active.
        r.start(QStringLiteral("x"));
        // start resets reception: no message stays active and every slot, including slot 0, is
        // released.
        QCOMPARE(r.activeCount(), 0);
        QCOMPARE(r.windowSlots().at(0).message, -1);
    }

    void slots_data()
    {
        // With the default 200×150 window and a margin of 10, the first slot sits 10 from the left
        // and 150 above the bottom. For example, 700 − 150 gives top 550. Each new row starts 150
        // higher.
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QPoint>>("expected"); // (left, top) of each slot
        QTest::newRow("one row") << QRect(0, 0, 1000, 700) << 3
                                 << QList<QPoint>{{10, 550}, {210, 550}, {410, 550}};
        // 10 + 4 * 200 = 810, and 810 + 200 > 1000: the fifth goes one row up.
        QTest::newRow("wraps upwards") << QRect(0, 0, 1000, 700) << 6
                                       << QList<QPoint>{{10, 550}, {210, 550}, {410, 550}, {610, 550}, {10, 400}, {210, 400}};
        // Rows at 150 and 0: the one at 0 would reach the top, so back to the bottom.
        QTest::newRow("back to the bottom") << QRect(0, 0, 420, 300) << 5
                                            << QList<QPoint>{{10, 150}, {210, 150}, {10, 150}, {210, 150}, {10, 150}};
        // Left 100 + 10 gives 110, and top 30 + 400 − 150 gives 280. The third slot would span
        // 510..709, past the right edge at 599, so it goes one row up to 130.
        QTest::newRow("work area not at 0") << QRect(100, 30, 500, 400) << 3
                                            << QList<QPoint>{{110, 280}, {310, 280}, {110, 130}};
    }

    void slots()
    {
        QFETCH(QRect, area);
        QFETCH(int, count);
        QFETCH(QList<QPoint>, expected);
        QList<WindowSlot> s;
        for (int i = 0; i < count; ++i)
            QCOMPARE(WindowSlots::take(s, area, i), i);
        QList<QPoint> got;
        for (const WindowSlot &slot : s)
            got.append(QPoint(slot.left, slot.top));
        QCOMPARE(got, expected);
        // A freed slot is taken again before a new one is made.
        WindowSlots::release(s, 1);
        // After slot 1 is released, the next take reuses index 1 for message 99 and the list does
        // not grow.
        QCOMPARE(WindowSlots::take(s, area, 99), 1);
        QCOMPARE(s.size(), count);
        QCOMPARE(s.at(1).message, 99);
    }

    void slotsOfDifferentSizes_data()
    {
        // Rows give only the window sizes. slotsOfDifferentSizes checks placement rules, not exact
        // positions.
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QList<QSize>>("sizes");
        const QSize narrow(200, 150);
        const QSize wide(600, 150);
        QTest::newRow("wide then narrow") << QRect(0, 0, 1280, 1024) << QList<QSize>{wide, narrow, wide, narrow, narrow};
        QTest::newRow("only wide ones, many rows") << QRect(0, 0, 1280, 1024) << QList<QSize>(10, wide);
        QTest::newRow("tall windows raise the row above")
            << QRect(0, 0, 1024, 768)
            << QList<QSize>{{350, 150}, {420, 200}, {230, 170}, {600, 180}, {200, 150}, {510, 200}, {300, 160}};
        // A negative left edge checks that positions are measured from area.left() and not from 0.
        QTest::newRow("work area not at 0") << QRect(-1280, 40, 1280, 984)
                                            << QList<QSize>{{480, 160}, {600, 150}, {260, 190}, {590, 200}, {330, 150}};
    }

    // Windows as wide as their text stand beside each other, never over each other,
    // inside the work area, in the order of places.
    void slotsOfDifferentSizes()
    {
        QFETCH(QRect, area);
        QFETCH(QList<QSize>, sizes);
        QList<WindowSlot> s;
        for (int i = 0; i < sizes.size(); ++i) {
            // Each slot keeps the exact size it was asked for.
            QCOMPARE(WindowSlots::take(s, area, i, sizes.at(i)), i);
            QCOMPARE(s.at(i).rect().size(), sizes.at(i));
        }
        // QRect::bottom() is top + height − 1, so the first window ends exactly on the area's last
        // row and sits one margin in from its left.
        QCOMPARE(s.at(0).rect().bottomLeft(), QPoint(area.left() + WindowSlots::kMargin, area.bottom()));
        for (int i = 0; i < s.size(); ++i) {
            const QRect r = s.at(i).rect();
            QVERIFY2(area.contains(r), qPrintable(QStringLiteral("slot %1 leaves the work area").arg(i)));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!r.intersects(s.at(j).rect()), qPrintable(QStringLiteral("%1 covers %2").arg(i).arg(j)));
            if (i == 0)
                continue;
            // Beside the one before on its row, or at the left of a row above.
            const QRect before = s.at(i - 1).rect();
            // Same bottom means same row. QRect::right() is left + width − 1, so left ==
            // before.right() + 1 means windows touch with no gap. A new row starts at the margin
            // and lies wholly above the previous window.
            if (r.bottom() == before.bottom())
                QCOMPARE(r.left(), before.right() + 1);
            else
                QVERIFY(r.left() == area.left() + WindowSlots::kMargin && r.bottom() < before.top());
        }
    }

    void freedSlotOfAnotherSize()
    {
        // Three 200-wide slots at lefts 10, 210 and 410 on the row at top 550.
        const QRect area(0, 0, 1000, 700);
        QList<WindowSlot> s;
        for (int i = 0; i < 3; ++i)
            WindowSlots::take(s, area, i, QSize(200, 150));
        // Frees slot 1, a 200-wide gap spanning x 210..409.
        WindowSlots::release(s, 1);
        // Too wide for the freed place: it would cover its neighbour.
        QCOMPARE(WindowSlots::take(s, area, 3, QSize(450, 150)), 3);
        QVERIFY(!s.at(3).rect().intersects(s.at(2).rect()));
        QVERIFY(area.contains(s.at(3).rect()));
        // A window that fits takes the freed place, standing on its row.
        QCOMPARE(WindowSlots::take(s, area, 4, QSize(180, 150)), 1);
        QCOMPARE(s.at(1).rect(), QRect(210, 550, 180, 150));
    }

    void hundredsOfWindows()
    {
        QList<MonitorMessage> messages;
        // Five hundred window messages with distinct serials "C0" plus the zero-padded index, such
        // as C000042.
        for (int i = 0; i < 500; ++i) {
            MonitorMessage m;
            m.activating = {{QStringLiteral("C0%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("1"), {}}};
            messages.append(m);
            messages.last().window = true;
        }
        MonitorReception r(messages);
        const QRect area(0, 0, 1280, 1024);
        r.setWorkArea(area);
        r.start(QString());
        for (int i = 0; i < 500; ++i)
            r.receive(QStringLiteral("C0%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("1"), kT0);
        QCOMPARE(r.activeCount(), 500);
        // Even with more windows than fit in one pass, every slot stays inside the area and below
        // the top margin.
        for (const WindowSlot &s : r.windowSlots()) {
            QVERIFY(area.contains(QRect(s.left, s.top, 200, 150)));
            QVERIFY(s.top > WindowSlots::kMargin);
        }
    }

    void colours_data()
    {
        // Per colour code: background, text, swatch, and background and text in the blink phase.
        // Codes 9 and −1 expect the same values as white (code 0). Green's swatch (0x008000)
        // differs from its background. In the blink phase, each colour turns into black background
        // with the colour as text, except black, which inverts to white on black.
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("background");
        QTest::addColumn<uint>("text");
        QTest::addColumn<uint>("swatch");
        QTest::addColumn<uint>("blinkBackground");
        QTest::addColumn<uint>("blinkText");
        QTest::newRow("white") << 0 << 0xFFFFFFu << 0x000000u << 0xFFFFFFu << 0x000000u << 0xFFFFFFu;
        QTest::newRow("red") << 1 << 0xFF0000u << 0x000000u << 0xFF0000u << 0x000000u << 0xFF0000u;
        QTest::newRow("blue") << 2 << 0x0000FFu << 0xFFFF00u << 0x0000FFu << 0x000000u << 0x0000FFu;
        QTest::newRow("green") << 3 << 0x00FF00u << 0x000000u << 0x008000u << 0x000000u << 0x00FF00u;
        QTest::newRow("yellow") << 4 << 0xFFFF00u << 0x000000u << 0xFFFF00u << 0x000000u << 0xFFFF00u;
        QTest::newRow("fuchsia") << 5 << 0xFF00FFu << 0x000000u << 0xFF00FFu << 0x000000u << 0xFF00FFu;
        QTest::newRow("black") << 6 << 0x000000u << 0xFFFFFFu << 0x000000u << 0xFFFFFFu << 0x000000u;
        QTest::newRow("unknown") << 9 << 0xFFFFFFu << 0x000000u << 0xFFFFFFu << 0x000000u << 0xFFFFFFu;
        QTest::newRow("negative") << -1 << 0xFFFFFFu << 0x000000u << 0xFFFFFFu << 0x000000u << 0xFFFFFFu;
    }

    void colours()
    {
        QFETCH(int, code);
        QFETCH(uint, background);
        QFETCH(uint, text);
        QFETCH(uint, swatch);
        QFETCH(uint, blinkBackground);
        QFETCH(uint, blinkText);
        // Font name and size pass straight into the look.
        const MessageLook steady = MessageStyle::look(code, 14, false, QStringLiteral("Tahoma"));
        QCOMPARE(steady.fontName, QStringLiteral("Tahoma"));
        QCOMPARE(steady.fontSize, 14);
        QCOMPARE(MessageStyle::swatch(code), Rgb(swatch));
        // A non-blinking look shows the same colours in both phases.
        for (const bool phase : {false, true})
            QCOMPARE(MessageStyle::shown(steady, phase), (MessageColours{background, text}));
        // A blinking look differs from the steady one only when the phase is true.
        const MessageLook blinking = MessageStyle::look(code, 14, true, QStringLiteral("Tahoma"));
        QCOMPARE(MessageStyle::shown(blinking, false), (MessageColours{background, text}));
        QCOMPARE(MessageStyle::shown(blinking, true), (MessageColours{blinkBackground, blinkText}));
    }

    void groupHeights_data()
    {
        // Heights are triples of grid, active and deactive. "active" and "deactive" drag a group
        // boundary by amount, and "page" fits the groups to amount.
        QTest::addColumn<QString>("move"); // "active", "deactive" or "page"
        QTest::addColumn<int>("amount");
        QTest::addColumn<QList<int>>("before"); // grid, active, deactive
        QTest::addColumn<QList<int>>("after");
        // Dragging the deactive boundary down by 50 moves 50 from deactive (200 → 150) to active
        // (125 → 175).
        QTest::newRow("deactive down 50") << "deactive" << 50 << QList<int>{300, 125, 200} << QList<int>{300, 175, 150};
        // The deactive group can shrink only to 125, so of the 50 only 25 moves.
        QTest::newRow("deactive down to its least") << "deactive" << 50 << QList<int>{300, 200, 150}
                                                    << QList<int>{300, 225, 125};
        // Dragging up by 100 would take active below its least of 125, so only 25 moves to
        // deactive.
        QTest::newRow("deactive up to the active least") << "deactive" << -100 << QList<int>{300, 150, 125}
                                                         << QList<int>{300, 125, 150};
        QTest::newRow("active up") << "active" << -100 << QList<int>{300, 125, 125} << QList<int>{200, 225, 125};
        // The grid's least is 90, so of the 500 only 210 moves from grid to active: 125 + 210 =
        // 335.
        QTest::newRow("active up to the grid least") << "active" << -500 << QList<int>{300, 125, 125}
                                                     << QList<int>{90, 335, 125};
        // Active can lose only 25 before reaching 125, so the grid grows from 300 to 325.
        QTest::newRow("active down to its least") << "active" << 80 << QList<int>{300, 150, 125}
                                                  << QList<int>{325, 125, 125};
        QTest::newRow("page fits") << "page" << 600 << QList<int>{90, 200, 200} << QList<int>{90, 200, 200};
        // The deactive group shrinks from 200 to 182, so the three heights add to 472 of the 500.
        QTest::newRow("page shrinks the deactive group") << "page" << 500 << QList<int>{90, 200, 200}
                                                         << QList<int>{90, 200, 182};
        // With deactive already at 125, active shrinks to its least as well. The groups stay at 90
        // + 125 + 125 = 340 even though that exceeds 300.
        QTest::newRow("deactive at least: the active group") << "page" << 300 << QList<int>{90, 200, 125}
                                                             << QList<int>{90, 125, 125};
    }

    void groupHeights()
    {
        QFETCH(QString, move);
        QFETCH(int, amount);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        const GroupHeights h{before.at(0), before.at(1), before.at(2)};
        // Picks the method by the move text. The GroupHeights value is const, so each method
        // returns a new value.
        const GroupHeights got = move == QLatin1String("active")     ? h.draggedActive(amount)
                                 : move == QLatin1String("deactive") ? h.draggedDeactive(amount)
                                                                     : h.fittedTo(amount);
        QCOMPARE((QList<int>{got.grid, got.active, got.deactive}), after);
    }

    void eventButtons_data()
    {
        // For the A-serial transmitter, the stored input states A=0,B=0, A=1,B=0, A=0,B=1 and
        // A=1,B=1 map to digits 3, 6, 9 and C, and Ini maps to F. Any other digit stays as it is.
        // For the C-serial keyfob, the stored "C" is the digit itself.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("digit");
        QTest::newRow("A=0,B=0") << "A10F1E2" << "A=0,B=0" << "3";
        QTest::newRow("A=1,B=0") << "A10F1E2" << "A=1,B=0" << "6";
        QTest::newRow("A=0,B=1") << "A10F1E2" << "A=0,B=1" << "9";
        QTest::newRow("A=1,B=1") << "A10F1E2" << "A=1,B=1" << "C";
        QTest::newRow("Ini") << "A10F1E2" << "Ini" << "F";
        QTest::newRow("other digit of an input") << "A10F1E2" << "5" << "5";
        QTest::newRow("keyfob") << "C41A2B3" << "C" << "C";
    }

    void eventButtons()
    {
        QFETCH(QString, serial);
        QFETCH(QString, stored);
        QFETCH(QString, digit);
        // Both directions are checked for each row, so digitOf and storedOf round-trip.
        QCOMPARE(EventButton::digitOf(stored), digit);
        QCOMPARE(EventButton::storedOf(serial, digit), stored);
    }

    void messagesGrid()
    {
        // Titles are looked up by index. Only the entries that these columns show are filled, and
        // the rest stay empty.
        QStringList texts(310);
        texts[228] = QStringLiteral("Yes");
        texts[260] = QStringLiteral("Short beep");
        texts[265] = QStringLiteral("Permanent");
        Monitor monitor;
        const auto add = [&monitor](const char *text, int sound, const char *file, bool window, const char *picture) {
            MonitorMessage m;
            m.text = QLatin1String(text);
            m.sound = sound;
            m.soundFile = QLatin1String(file);
            m.window = window;
            m.picture = QLatin1String(picture);
            // The colour code reuses the sound value, so message "b" has colour 6, which is black
            // per colours_data.
            m.colour = sound;
            monitor.addMessage(m);
        };
        add("b", 6, "C:\\Sounds\\own.wav", true, "");
        add("a", 1, "", true, "/pics/x.jpg");
        add("c", 5, "", false, "/pics/y.jpg");
        add("B", 0, "", false, "");
        MessageTableModel model(monitor, texts);
        const auto column = [&model](int c) {
            QStringList out;
            for (int row = 0; row < model.rowCount(); ++row)
                out << model.data(model.index(row, c)).toString();
            return out;
        };
        // The sound column shows a sound file without its path, a title text for sound codes 1 and
        // 5, and "-" for 0.
        QCOMPARE(column(5), (L({"own.wav", "Short beep", "Permanent", "-"})));
        // The picture column shows a picture file name only for messages with a window. A window
        // without a picture shows "Yes", and no window shows "-".
        QCOMPARE(column(6), (L({"Yes", "x.jpg", "-", "-"})));
        QCOMPARE(model.data(model.index(0, 2), MessageTableModel::SwatchRole).value<Rgb>(), Rgb(0x000000));
        // Column 0 shows message numbers. The first sortBy sorts sound ascending (0, 1, 5, 6 gives
        // 4, 2, 3, 1), and calling it again on the same column reverses the order.
        model.sortBy(MessageTableModel::SoundColumn);
        QCOMPARE(column(0), (L({"4", "2", "3", "1"})));
        model.sortBy(MessageTableModel::SoundColumn);
        QCOMPARE(column(0), (L({"1", "3", "2", "4"})));
        model.sortBy(MessageTableModel::TextColumn);
        QCOMPARE(column(1), (L({"B", "a", "b", "c"}))); // character codes
        // Sorting never touches the numbers or the order of the list.
        QCOMPARE(monitor.message(0).text, QStringLiteral("b"));
        QCOMPARE(monitor.message(3).number, 4);
        // messageAt maps a row to a message index and rowOf maps back. Row 0 shows "B", which is
        // message index 3.
        QCOMPARE(model.messageAt(0), 3);
        QCOMPARE(model.rowOf(3), 0);
        // Equal keys keep the list order.
        model.setSort(MessageTableModel::WindowColumn, true);
        // Windowless messages 3 and 4 come before windowed 1 and 2, each pair in list order.
        QCOMPARE(column(0), (L({"3", "4", "1", "2"})));
    }

    // The texts of the messages grid sort as the history's and the battery list's do.
    void messagesGridTextOrder_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("ascending");

        // Code page 1250: Euro 80, Š 8A, Ž 8E, Ř D8, á E1 (Unicode: á, Ř, Š, Ž, Euro).
        QTest::newRow("letters of the code page") << L({"á", "Ř", "Z", "€", "Š", "Ž"})
                                                  << L({"Z", "€", "Š", "Ž", "Ř", "á"});
        // A character the code page lacks counts as "?" (3F), before the capitals.
        QTest::newRow("outside the code page") << L({"A", "中", "ä"}) << L({"中", "A", "ä"});
    }

    void messagesGridTextOrder()
    {
        // Only the text column is read, so the titles stay empty.
        QFETCH(QStringList, texts);
        QFETCH(QStringList, ascending);
        QStringList titles(310);
        Monitor monitor;
        for (const QString &text : std::as_const(texts)) {
            MonitorMessage m;
            m.text = text;
            monitor.addMessage(m);
        }
        MessageTableModel model(monitor, titles);
        const auto shown = [&model] {
            QStringList out;
            for (int row = 0; row < model.rowCount(); ++row)
                out << model.data(model.index(row, MessageTableModel::TextColumn)).toString();
            return out;
        };
        model.setSort(MessageTableModel::TextColumn, true);
        QCOMPARE(shown(), ascending);
        model.setSort(MessageTableModel::TextColumn, false);
        // The descending sort is expected to be the exact reverse of the ascending one.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(shown(), descending);
    }

    void eventGrid()
    {
        // Only the two header titles that the test reads are filled.
        QStringList texts(310);
        texts[28] = QStringLiteral("Serial number");
        texts[29] = QStringLiteral("Button");
        Monitor monitor;
        monitor.addMessage(MonitorMessage{});
        // With a current message selected and addToActive false, addEvent puts the event into that
        // message's deactivating list.
        monitor.currentMessage = 0;
        monitor.addToActive = false;
        monitor.addEvent(QStringLiteral("C012345"), QStringLiteral("1"));
        EventTableModel model(monitor, EventList::Deactivating, texts);
        // Nothing is shown until showMessage picks a message.
        QCOMPARE(model.rowCount(), 0);
        model.showMessage(0);
        QCOMPARE(model.rowCount(), 1);
        // Five user-field flags with names. Two of them are on, so column count is 4, and the
        // enabled fields appear after the serial and button columns with their given names.
        model.setUserFields({true, false, false, true, false},
                            {QStringLiteral("ID"), QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("Flat"),
                             QStringLiteral("U4")});
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Flat"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Serial number"));
        QCOMPARE(model.cellText(0, 0), QStringLiteral("C012345"));
        // Column 2 is the first enabled user field, which reads "0" for the added event.
        QCOMPARE(model.cellText(0, 2), QStringLiteral("0"));
        // The activating list of the same message is empty, so this model shows no rows.
        EventTableModel active(monitor, EventList::Activating, texts);
        active.showMessage(0);
        QCOMPARE(active.rowCount(), 0);
    }

    void activeGrid()
    {
        QList<MonitorMessage> messages = messagesOf({{{"C000001/1"}, {}}, {{"C000002/1"}, {}}});
        // Message 1 is blue (code 2) and blinks. Message 2 is black (code 6) with font size 20.
        messages[0].colour = 2;
        messages[0].blink = true;
        messages[1].colour = 6;
        messages[1].size = 20;
        MonitorReception r(messages);
        r.start(QStringLiteral("alarm"));
        QStringList texts(310);
        // The model reads from the reception. The test calls refresh after each batch of changes
        // before reading rows.
        ActiveMessageModel model(r, texts);
        r.receive(QStringLiteral("C000002"), QStringLiteral("1"), kT0);
        r.receive(QStringLiteral("C000001"), QStringLiteral("1"), kT0);
        model.refresh();
        QCOMPARE(model.rowCount(), 2);
        // Message 2 was received first, so row 0 shows its number in column 1 and its activation
        // time in column 3.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("2"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("01.05.2024 12:00:00"));
        QCOMPARE(model.data(model.index(0, 0), ActiveMessageModel::FontSizeRole).toInt(), 20);
        const auto colours = [&model](int row) {
            return MessageColours{model.data(model.index(row, 1), ActiveMessageModel::BackgroundRole).value<Rgb>(),
                                  model.data(model.index(row, 1), ActiveMessageModel::TextColourRole).value<Rgb>()};
        };
        // Row 1 is the blinking blue message: yellow on blue when steady, blue on black in the
        // blink phase, as in colours_data.
        QCOMPARE(colours(1), (MessageColours{0x0000FF, 0xFFFF00}));
        model.setBlinkPhase(true);
        QCOMPARE(colours(1), (MessageColours{0x000000, 0x0000FF}));
        QCOMPARE(colours(0), (MessageColours{0x000000, 0xFFFFFF})); // not blinking
        // Checking row 1 marks the message that row shows, index 0, in the reception.
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(r.state(0).marked);
        QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        r.deactivateMarked();
        model.refresh();
        QCOMPARE(model.rowCount(), 1);
        // After the marked message is deactivated and the model refreshed, only "m2" remains.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("m2"));
    }
};

QTEST_GUILESS_MAIN(TestMonitorReception)
#include "tst_monitorreception.moc"
