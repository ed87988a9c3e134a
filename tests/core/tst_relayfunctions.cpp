/*
 * Tests RelayFunctions: loading one type's block from a definition file, refusing malformed
 * blocks, turning time codes and relay masks into text, mapping names to codes, and running check
 * and set rules on records. Fixture files are written into a temporary directory under one fixed
 * name, so each writeFile call replaces the one before. maskBlock supplies a well-formed
 * relay-mask block that single lines are swapped out of. The last test loads every receiver type
 * listed in the shipped Rx.def from both shipped language files.
 */
#include "model/textfile.h"
#include "model/relayfunctions.h"
#include "support/testpaths.h"

#include <QTemporaryDir>
#include <QTest>

// Relay function definitions: the file grammar, the text conversions and the rules.
class TestRelayFunctions final : public QObject
{
    Q_OBJECT

private:
    // Belongs to the test object, so files written by one test stay on disk until all tests end.
    QTemporaryDir m_dir;

    QString writeFile(const QStringList &lines)
    {
        // The fixed name is also what the format error's detail is compared against.
        const QString path = m_dir.filePath(QStringLiteral("RxFncXX.def"));
        // A file that cannot be written aborts the whole run with qFatal instead of failing one
        // test.
        if (!TextFile::write(path, lines))
            qFatal("cannot write fixture");
        return path;
    }

    // A relay-mask block: Timed is the third function; pulse and toggle records get time 0000.
    static QStringList maskBlock(const QString &id)
    {
        // Element 0 is the type id and the last, #E, ends the block; formatErrors_data replaces
        // elements 1 to 8 by index, from the record count to the set count.
        return {id, QStringLiteral("120"), QStringLiteral("SingleRelay=0"),
                QStringLiteral("Functions=Pulse,Toggle,Timed#"), QStringLiteral("Time=02"),
                QStringLiteral("Decoder=01=Pulse,02=Toggle,03=Timed#"),
                QStringLiteral("Check=1"), QStringLiteral("O01=T01,O02=T02,=T03,=T04@01=0000,02=0000#"),
                QStringLiteral("Set=1"), QStringLiteral("O01=T01,O02=T02,=T03,=T04@01=0000,02=0000#"),
                QStringLiteral("anything"), QStringLiteral("#E")};
    }

    // Code, button and channels are fixed, so only the function and time codes vary between cases.
    static UserRecord record(const QString &function, const QString &time, const QString &channels = QStringLiteral("01"))
    {
        UserRecord r;
        r.code = QStringLiteral("12345");
        r.button = QStringLiteral("1");
        r.functionCode = function;
        r.channels = channels;
        r.timeCode = time;
        return r;
    }

private Q_SLOTS:
    void loadsItsBlock()
    {
        // Two blocks in one file; loading B must read past A.
        RelayFunctions fnc(writeFile(maskBlock(QStringLiteral("A")) + maskBlock(QStringLiteral("B"))));
        QVERIFY(fnc.load(QStringLiteral("B")).ok);
        QCOMPARE(fnc.loadedTypeId, QStringLiteral("B"));
        QCOMPARE(fnc.recordCount, 120);
        QCOMPARE(fnc.functionList.size(), 3);
        QCOMPARE(fnc.timedFunctionName(), QStringLiteral("Timed"));
        QCOMPARE(fnc.checkRules.size(), 1);
        // The left sides of the rule's pairs, O01 and O02, join into source; the right sides T01
        // to T04 join into target, including pairs with an empty left side.
        QCOMPARE(fnc.checkRules.first().source, QStringLiteral("O01O02"));
        QCOMPARE(fnc.checkRules.first().target, QStringLiteral("T01T02T03T04"));
        // A type the file does not hold leaves the loaded block in place.
        QVERIFY(fnc.load(QStringLiteral("Z")).ok);
        QCOMPARE(fnc.loadedTypeId, QStringLiteral("B"));
    }

    void formatErrors_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("replacement");
        QTest::newRow("count") << 1 << QStringLiteral("many");
        QTest::newRow("single relay keyword") << 2 << QStringLiteral("singleRelay=0");
        QTest::newRow("functions without #") << 3 << QStringLiteral("Functions=A,B");
        QTest::newRow("time digits") << 4 << QStringLiteral("Time=x");
        QTest::newRow("decoder pair") << 5 << QStringLiteral("Decoder=01#");
        QTest::newRow("check count") << 6 << QStringLiteral("Check=");
        QTest::newRow("rule without @") << 7 << QStringLiteral("O01=T01#");
        // Putting #E in place of Set=1 ends the block before its set lines, which is also a format
        // error.
        QTest::newRow("no set line") << 8 << QStringLiteral("#E");
    }

    void formatErrors()
    {
        QFETCH(int, line);
        QFETCH(QString, replacement);
        QStringList lines = maskBlock(QStringLiteral("A"));
        lines[line] = replacement;
        RelayFunctions fnc(writeFile(lines));
        const RelayFunctions::LoadResult result = fnc.load(QStringLiteral("A"));
        QVERIFY(!result.ok);
        // The message gives entry 82 and only the file's name, not its temporary path.
        QCOMPARE(result.message.entry, 82);
        QCOMPARE(result.message.detail, QStringLiteral("RxFncXX.def"));
    }

    void missingFile()
    {
        RelayFunctions fnc(m_dir.filePath(QStringLiteral("RxFncQQ.def")));
        const auto result = fnc.load(QStringLiteral("A"));
        QVERIFY(!result.ok);
        // A missing file reports entry 80, not the format error's 82.
        QCOMPARE(result.message.entry, 80);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        // Codes count 100 ms steps in hex: 0258 is 600 steps, one minute; 0019 is 25, 2.5 s; FFFF
        // is 65535, 109 min 13.5 s.
        QTest::newRow("100 ms") << QStringLiteral("0001") << QStringLiteral("0:00,100");
        QTest::newRow("one minute") << QStringLiteral("0258") << QStringLiteral("1:00,0");
        QTest::newRow("2.5 s") << QStringLiteral("0019") << QStringLiteral("0:02,500");
        QTest::newRow("largest") << QStringLiteral("FFFF") << QStringLiteral("109:13,500");
        // The non-hex digit reads as 0, leaving 0001.
        QTest::newRow("bad digit counts 0") << QStringLiteral("00x1") << QStringLiteral("0:00,100");
    }

    void timeTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(RelayFunctions::timeTextOf(code), text);
    }

    void relayLists_data()
    {
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("text");
        // Channels are a hex bit mask with bit 0 for relay 1: 05 sets bits 0 and 2, relays 1 and
        // 3; 80 sets bit 7, relay 8; 00 gives a dash.
        QTest::newRow("none") << QStringLiteral("00") << QStringLiteral("-");
        QTest::newRow("1 and 3") << QStringLiteral("05") << QStringLiteral("1, 3");
        QTest::newRow("relay 8") << QStringLiteral("80") << QStringLiteral("8");
        // Three digits give empty text, as does a non-hex digit.
        QTest::newRow("zero written otherwise") << QStringLiteral("000") << QString();
        QTest::newRow("not hex") << QStringLiteral("G1") << QString();
    }

    void relayLists()
    {
        QFETCH(QString, channels);
        QFETCH(QString, text);
        QCOMPARE(RelayFunctions::relayList(channels), text);
    }

    void namesAndCodes()
    {
        RelayFunctions fnc(writeFile(maskBlock(QStringLiteral("A"))));
        QVERIFY(fnc.load(QStringLiteral("A")).ok);
        QCOMPARE(fnc.functionName(record(QStringLiteral("02"), QStringLiteral("0000"))), QStringLiteral("Toggle"));
        QCOMPARE(fnc.functionName(record(QStringLiteral("03"), QStringLiteral("0000"))), QStringLiteral("Timed"));
        // A code the decoder does not list gives ?.
        QCOMPARE(fnc.functionName(record(QStringLiteral("04"), QStringLiteral("0000"))), QStringLiteral("?"));
        // On a relay-mask block the per-relay lookups give ? or no code.
        QCOMPARE(fnc.functionNameOfRelay(record(QStringLiteral("02"), QStringLiteral("0000")), 1), QStringLiteral("?"));
        QCOMPARE(fnc.functionCode(QStringLiteral("Timed")), std::optional<QString>(QStringLiteral("03")));
        // Names match case-sensitively.
        QVERIFY(!fnc.functionCode(QStringLiteral("timed")));
        QVERIFY(!fnc.functionCodeForRelay(QStringLiteral("Timed")));
        QCOMPARE(fnc.timeTextOfRelay(record(QStringLiteral("02"), QStringLiteral("0001")), 1), QStringLiteral("?"));
        // 50 steps is hex 32, written with four digits.
        QCOMPARE(RelayFunctions::timeCode(50), QStringLiteral("0032"));
        // Each relay owns four digits, so relay 2's field is digits 5 to 8, where ABC lands; an
        // eight-digit code has no field for relay 3 and comes back unchanged.
        QCOMPARE(RelayFunctions::timeCodeForRelay(QStringLiteral("000000000000"), 2, 0xABC), QStringLiteral("00000ABC0000"));
        QCOMPARE(RelayFunctions::timeCodeForRelay(QStringLiteral("00000000"), 3, 1), QStringLiteral("00000000"));
    }

    void checkRules_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("timed with time") << QStringLiteral("03") << QStringLiteral("0032") << true;
        QTest::newRow("timed without time") << QStringLiteral("03") << QStringLiteral("0000") << false;
        QTest::newRow("pulse without time") << QStringLiteral("01") << QStringLiteral("0000") << true;
        QTest::newRow("pulse with a time") << QStringLiteral("01") << QStringLiteral("0005") << false;
        // Code 07 matches neither rule, so the record is accepted.
        QTest::newRow("code not listed") << QStringLiteral("07") << QStringLiteral("0005") << true;
    }

    void checkRules()
    {
        QFETCH(QString, function);
        QFETCH(QString, time);
        QFETCH(bool, accepted);
        RelayFunctions fnc;
        // Two rules in order: the first allows pulse and toggle with time 0000 and timed with a
        // time, the second (last) rejects what the first did not allow for a listed function.
        fnc.checkRules.clear();
        RelayRule allow;
        // Each source position holds one digit: O01 and O02 the function code, T01 to T04 the
        // time, so 010000 is function 01 with time 0000.
        allow.source = QStringLiteral("O01O02T01T02T03T04");
        allow.target = QStringLiteral("O01O02");
        allow.sourceValues = {QStringLiteral("010000"), QStringLiteral("020000"), QStringLiteral("030032")};
        allow.targetValues = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        RelayRule reject;
        reject.source = QStringLiteral("O01O02");
        reject.target = QStringLiteral("T01T02T03T04");
        reject.sourceValues = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        reject.targetValues = {QStringLiteral("0000"), QStringLiteral("0000"), QStringLiteral("XXXX")};
        fnc.checkRules = {allow, reject};
        QCOMPARE(fnc.check(record(function, time)), accepted);
    }

    void checkRuleBadPositionRejects()
    {
        RelayFunctions fnc;
        RelayRule rule;
        // The position O0x is not a number, so the rule cannot be applied and the record is
        // refused; with no rules the same record passes.
        rule.source = QStringLiteral("O0x");
        rule.target = QStringLiteral("T01");
        rule.sourceValues = {QStringLiteral("0")};
        rule.targetValues = {QStringLiteral("0")};
        fnc.checkRules = {rule};
        QVERIFY(!fnc.check(record(QStringLiteral("01"), QStringLiteral("0000"))));
        fnc.checkRules.clear();
        QVERIFY(fnc.check(record(QStringLiteral("01"), QStringLiteral("0000"))));
    }

    void setRulesWriteTargetPositions()
    {
        // The loaded block supplies the file's own set rule, which sets time 0000 for pulse and
        // toggle.
        RelayFunctions fnc(writeFile(maskBlock(QStringLiteral("A"))));
        QVERIFY(fnc.load(QStringLiteral("A")).ok);
        RelayRule rule;
        rule.source = QStringLiteral("O01O02");
        rule.target = QStringLiteral("T01T02T03T04");
        rule.sourceValues = {QStringLiteral("03")};
        rule.targetValues = {QStringLiteral("0032")};
        // Prepended so that it is tried before the file's rule.
        fnc.setRules.prepend(rule);
        UserRecord timed = record(QStringLiteral("03"), QStringLiteral("0000"));
        fnc.applySetRules(timed);
        QCOMPARE(timed.timeCode, QStringLiteral("0032"));
        // The first rule matched, so the file's own rule (toggle → 0000) is not reached for it;
        // a toggle record skips the first rule and gets its time cleared by the second.
        UserRecord toggle = record(QStringLiteral("02"), QStringLiteral("0099"));
        fnc.applySetRules(toggle);
        QCOMPARE(toggle.timeCode, QStringLiteral("0000"));
    }

    void shippedFilesHaveEveryType()
    {
        for (const QString &lang : {QStringLiteral("US"), QStringLiteral("CZ")}) {
            const QStringList lines = TextFile::read(TestPaths::dataDir() + QStringLiteral("/Rx.def")).lines;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // A type id is the first line of Rx.def or the line after a #E.
                if (i > 0 && lines.at(i - 1) != QStringLiteral("#E"))
                    continue;
                // A fresh instance per type, so loadedTypeId cannot carry over from the previous
                // type; loading an absent type still reports ok, so the loadedTypeId comparison is
                // what catches a type missing from the file.
                RelayFunctions fnc(TestPaths::dataDir() + QStringLiteral("/RxFnc") + lang + QStringLiteral(".def"));
                QVERIFY(fnc.load(lines.at(i)).ok);
                QCOMPARE(fnc.loadedTypeId, lines.at(i));
                QVERIFY(fnc.recordCount > 0);
            }
        }
    }
};

// Runs without an application object.
QTEST_APPLESS_MAIN(TestRelayFunctions)
#include "tst_relayfunctions.moc"
