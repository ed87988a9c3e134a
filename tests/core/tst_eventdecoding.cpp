/*
 * Checks the functions that turn a receiver's hex reply into a TransmitterEvent and into the texts
 * shown for it. It covers field positions, input-module button states, temperature and
 * memory-position texts, when low battery is shown, whether two button codes share a bit, and how
 * user fields are taken from matching records. Each data-driven slot pairs a _data table with a
 * slot that fetches one row and checks it with QTEST or QCOMPARE. Every function under test is
 * called directly with the row's values, so no application object is needed.
 */
#include "online/eventdecoding.h"

#include <QLocale>
#include <QTest>

class TestEventDecoding final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The C locale makes every temperature text use a decimal point. temperatureText follows the
    // default locale, as the separator test shows.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void decode_data();
    void decode();
    void buttonText_data();
    void buttonText();
    void temperature_data();
    void temperature();
    void temperatureUsesLocaleSeparator();
    void positionText_data();
    void positionText();
    void lowBattShown_data();
    void lowBattShown();
    void buttonsOverlap_data();
    void buttonsOverlap();
    void userFieldsFromMatchingRecords();
    void fillUserFieldsButtonRuleAndTopUp();
};

void TestEventDecoding::decode_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("lowBatt");
    QTest::addColumn<int>("memPos");
    QTest::addColumn<int>("tempRaw");
    QTest::addColumn<int>("relays");
    QTest::addColumn<bool>("empty");

    //                            button|serial |resv|temp|bt|pos |rl|resv
    QTest::newRow("ordinary") << QStringLiteral("4C012345" "0000" "0000" "00" "0305" "00" "00000000")
                              << QStringLiteral("C012345") << QStringLiteral("4") << false << 0x0305 << 0 << 0 << false;
    // This row sets every field: battery "01" is low, position FFFF and relays A5. The reserved
    // groups "1234" and "DEADBEEF" are not zero, yet they change nothing.
    QTest::newRow("all fields") << QStringLiteral("2A00ABCD1234" "53B4" "01" "FFFF" "A5" "DEADBEEF")
                                << QStringLiteral("A00ABCD") << QStringLiteral("2") << true << 0xFFFF << 0x53B4 << 0xA5
                                << false;
    // An all-zero serial marks the event empty, but its relays byte 0x81 and position are still
    // decoded.
    QTest::newRow("empty keeps relays") << QStringLiteral("00000000" "0000" "0000" "00" "FFFF" "81" "00000000")
                                        << QStringLiteral("0000000") << QStringLiteral("0") << false << 0xFFFF << 0
                                        << 0x81 << true;
    // The battery byte "11" is not low. Only "01" sets lowBattery. Here 0x3E80 gives tempRaw
    // 16000.
    QTest::newRow("battery only 01 is low") << QStringLiteral("1B0000010000" "3E80" "11" "0000" "00" "00000000")
                                            << QStringLiteral("B000001") << QStringLiteral("1") << false << 0 << 16000
                                            << 0 << false;
    // A reply holding only button and serial still decodes. Every missing field stays 0 or false.
    QTest::newRow("short reply") << QStringLiteral("31234567") << QStringLiteral("1234567") << QStringLiteral("3")
                                 << false << 0 << 0 << 0 << false;
}

void TestEventDecoding::decode()
{
    QFETCH(QString, reply);
    const TransmitterEvent e = decodeEvent(reply);
    QTEST(e.serial, "serial");
    QTEST(e.button, "button");
    QTEST(e.lowBattery, "lowBatt");
    QTEST(e.memoryPosition, "memPos");
    QTEST(e.temperatureRaw, "tempRaw");
    // relays is cast to int so that it compares against the int column.
    QTEST(int(e.relays), "relays");
    QTEST(e.empty, "empty");
}

// For serials starting with A, buttons 3, 6, 9 and C become A/B input states and F becomes "Ini".
// Any other button passes through unchanged, and so does any button of a serial with another
// prefix.
void TestEventDecoding::buttonText_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("A 3") << QStringLiteral("A012345") << QStringLiteral("3") << QStringLiteral("A=0,B=0");
    QTest::newRow("A 6") << QStringLiteral("A012345") << QStringLiteral("6") << QStringLiteral("A=1,B=0");
    QTest::newRow("A 9") << QStringLiteral("A012345") << QStringLiteral("9") << QStringLiteral("A=0,B=1");
    QTest::newRow("A C") << QStringLiteral("A012345") << QStringLiteral("C") << QStringLiteral("A=1,B=1");
    QTest::newRow("A F") << QStringLiteral("A012345") << QStringLiteral("F") << QStringLiteral("Ini");
    QTest::newRow("A other") << QStringLiteral("A012345") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("sensor") << QStringLiteral("B012345") << QStringLiteral("3") << QStringLiteral("3");
    QTest::newRow("ordinary") << QStringLiteral("C012345") << QStringLiteral("F") << QStringLiteral("F");
}

void TestEventDecoding::buttonText()
{
    QFETCH(QString, serial);
    QFETCH(QString, button);
    QTEST(buttonStateText(serial, button), "text");
}

// 0x3E80 (16000) is the zero point. The rows fit (raw − 16000) / 235 to one decimal: 0x53B4 =
// 21428 gives 5428 / 235 ≈ 23.1, and 0x3A98 = 15000 gives −1000 / 235 ≈ −4.3.
void TestEventDecoding::temperature_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("number");
    QTest::newRow("zero") << 0x3E80 << QStringLiteral("0.0");
    QTest::newRow("room") << 0x53B4 << QStringLiteral("23.1");
    QTest::newRow("frost") << 0x3A98 << QStringLiteral("-4.3");
    QTest::newRow("lowest") << 0 << QStringLiteral("-68.1");
    QTest::newRow("highest") << 0xFFFF << QStringLiteral("210.8");
}

void TestEventDecoding::temperature()
{
    QFETCH(int, raw);
    QFETCH(QString, number);
    // The expected text is the number, a space, the degree sign U+00B0 and "C".
    QCOMPARE(temperatureText(raw), number + QStringLiteral(" ") + QChar(0x00B0) + QStringLiteral("C"));
}

void TestEventDecoding::temperatureUsesLocaleSeparator()
{
    // The Czech locale uses a comma. The default is restored before the check, because QVERIFY2
    // returns on failure and the locale would otherwise stay set for later slots.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const QString text = temperatureText(0x53B4);
    QLocale::setDefault(QLocale::c());
    QVERIFY2(text.startsWith(QStringLiteral("23,1 ")), qPrintable(text));
}

// 0xFFFF means not stored and shows "-". Other positions are shown one-based, so 0 gives "1" and
// 0xFFFE gives "65535".
void TestEventDecoding::positionText_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("text");
    QTest::newRow("not stored") << 0xFFFF << QStringLiteral("-");
    QTest::newRow("first") << 0 << QStringLiteral("1");
    QTest::newRow("last below FFFF") << 0xFFFE << QStringLiteral("65535");
}

void TestEventDecoding::positionText()
{
    QFETCH(int, pos);
    QTEST(memoryPositionText(pos), "text");
}

// Low battery is shown for the C serial but hidden for serials starting with A or B, even when
// their flag is set.
void TestEventDecoding::lowBattShown_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("lowBatt");
    QTest::addColumn<bool>("shown");
    QTest::newRow("ordinary low") << QStringLiteral("C012345") << true << true;
    QTest::newRow("ordinary good") << QStringLiteral("C012345") << false << false;
    QTest::newRow("input module") << QStringLiteral("A012345") << true << false;
    QTest::newRow("sensor") << QStringLiteral("B012345") << true << false;
}

void TestEventDecoding::lowBattShown()
{
    QFETCH(QString, serial);
    QFETCH(bool, lowBatt);
    TransmitterEvent e;
    e.serial = serial;
    e.lowBattery = lowBatt;
    QTEST(lowBatteryShown(e), "shown");
}

// The codes are read as hex and overlap when they share a set bit: 3 & 1 = 1, 4 & 3 = 0, and
// lower-case c (1100) & 8 (1000) = 8. Non-hex text or a signed value gives no overlap, and an
// empty code acts as 0.
void TestEventDecoding::buttonsOverlap_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("overlap");
    QTest::newRow("3 1") << QStringLiteral("3") << QStringLiteral("1") << true;
    QTest::newRow("4 3") << QStringLiteral("4") << QStringLiteral("3") << false;
    QTest::newRow("0 0") << QStringLiteral("0") << QStringLiteral("0") << false;
    QTest::newRow("not hex") << QStringLiteral("A=0,B=0") << QStringLiteral("3") << false;
    QTest::newRow("lower case") << QStringLiteral("c") << QStringLiteral("8") << true;
    QTest::newRow("empty is 0") << QString() << QStringLiteral("F") << false;
    QTest::newRow("sign refused") << QStringLiteral("-1") << QStringLiteral("1") << false;
}

void TestEventDecoding::buttonsOverlap()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(haveCommonButton(a, b), "overlap");
}

namespace {

// Builds a non-empty record with code, button, id and two texts. Every other field keeps its
// default.
UserRecord record(const QString &code, const QString &button, int userId, const QString &text1, const QString &text2 = {})
{
    UserRecord r;
    r.empty = false;
    r.code = code;
    r.button = button;
    r.userId = userId;
    r.user1 = text1;
    r.user2 = text2;
    return r;
}

} // namespace

// Entry 0 is the empty default, and record 99999 does not match. The empty record with user3 set
// must be skipped. Without a button rule, button 2's record counts for a button 1 event.
void TestEventDecoding::userFieldsFromMatchingRecords()
{
    RecordList records{UserRecord{}, record(QStringLiteral("12345"), QStringLiteral("1"), 0, QStringLiteral("X")),
                       record(QStringLiteral("99999"), QStringLiteral("1"), 3, QStringLiteral("other")),
                       record(QStringLiteral("12345"), QStringLiteral("2"), 7, QStringLiteral("Y"), QStringLiteral("Z"))};
    UserRecord emptyOne = record(QStringLiteral("12345"), QStringLiteral("1"), 9, QString(), QString());
    emptyOne.empty = true;
    emptyOne.user3 = QStringLiteral("erased");
    records.append(emptyOne);

    UserFields f;
    // This value is set to show that the default mode clears any field that no record fills.
    f.user4 = QStringLiteral("stale");
    // The prefix is not compared: only characters 3 to 7 of the serial.
    fillUserFields(f, QStringLiteral("x012345"), QStringLiteral("1"), records);
    // userId is 0 in the first match, so the later record supplies 7. user1 keeps "X" from the
    // first match and not "Y", so each field comes from the first matching record that sets it.
    QCOMPARE(f.userId, 7);
    QCOMPARE(f.user1, QStringLiteral("X"));
    QCOMPARE(f.user2, QStringLiteral("Z"));
    QCOMPARE(f.user3, QString());
    QCOMPARE(f.user4, QString());
}

// With haveCommonButton, only records whose button shares a bit with the event's count. Button 2
// excludes button 1's record, since 2 & 1 = 0.
void TestEventDecoding::fillUserFieldsButtonRuleAndTopUp()
{
    const RecordList records{UserRecord{}, record(QStringLiteral("12345"), QStringLiteral("1"), 4, QStringLiteral("one")),
                             record(QStringLiteral("12345"), QStringLiteral("2"), 5, QStringLiteral("two"))};
    UserFields f;
    fillUserFields(f, QStringLiteral("C012345"), QStringLiteral("2"), records, haveCommonButton);
    QCOMPARE(f, (UserFields{5, QStringLiteral("two"), {}, {}, {}}));

    UserFields kept{0, QStringLiteral("mine"), {}, {}, {}};
    // TopUp keeps fields that are already set ("mine") and fills only unset ones, so userId 0
    // becomes 4.
    fillUserFields(kept, QStringLiteral("C012345"), QStringLiteral("1"), records, haveCommonButton, FillMode::TopUp);
    QCOMPARE(kept, (UserFields{4, QStringLiteral("mine"), {}, {}, {}}));

    UserFields none{1, QStringLiteral("old"), {}, {}, {}};
    // The serial's characters 3 to 7 (54321) match no record, so the default mode leaves every
    // field empty, including the old id and text.
    fillUserFields(none, QStringLiteral("C054321"), QStringLiteral("1"), records);
    QCOMPARE(none, UserFields{});
}

QTEST_APPLESS_MAIN(TestEventDecoding)
#include "tst_eventdecoding.moc"
