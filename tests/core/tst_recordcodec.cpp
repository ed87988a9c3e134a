/*
 * Checks RecordCodec, which cuts a receiver memory image of fixed-width hex records into a
 * RecordList whose entries from 1 upward carry their position, and encodes such a list back into
 * an upload string. Each test builds a ReceiverType by hand: maskDevice for 16-digit records,
 * textDevice for 24-digit records with an 8-character text field. It then decodes, may edit the
 * list, encodes, and compares fields, usedCount and the upload. Decoding sets usedCount from where
 * the list ends. Encoding may compact the list in place, depending on eraseBlock, and fills the
 * text field only for certain type ids.
 */
#include "model/recordcodec.h"

#include <QTest>

// Cutting memory images into records, the end of the list, compaction and the text field.
class TestRecordCodec final : public QObject
{
    Q_OBJECT

private:
    // Raw layout (16 characters): filler, function digit, button, code (5), mask (2), time (4), two fillers.
    static ReceiverType maskDevice(int records, int eraseBlock)
    {
        // Only the fields the codec reads are set. recordCount fixes how many records the image
        // holds, and eraseBlock chooses between a packed list (2048) and a fixed list (512) in the
        // compaction tests.
        ReceiverType d;
        d.typeId = QStringLiteral("TEST");
        d.recordCount = records;
        d.eraseBlock = eraseBlock;
        d.emptyPattern = QString(16, QLatin1Char('0'));
        d.erasedPattern = QString(16, QLatin1Char('F'));
        // Each map has one 3-character entry per raw character: 16 entries make 48 characters. The
        // letter names the field and the two digits the place within it (S01..S05 are the code's
        // five digits). The encode map writes O01, the first function digit, into the filler
        // places, which is how fillers get rebuilt.
        d.decodeMap = QStringLiteral("X01O02B01S01S02S03S04S05K01K02T01T02T03T04X09X09");
        d.encodeMap = QStringLiteral("O01O02B01S01S02S03S04S05K01K02T01T02T03T04O01O01");
        return d;
    }

    // A record in use with the given code.
    static QString used(const QString &code) { return QStringLiteral("011") + code + QStringLiteral("01003200"); }
    // An erased record matches erasedPattern (all F) and a cleared one matches emptyPattern (all
    // 0). Both decode as empty, but only erased records bear on where the list ends. A used record
    // (built by used()) is filler 0, function digit 1, button 1, the code, mask 01, time 0032 and
    // fillers 00.
    static QString erased() { return QString(16, QLatin1Char('F')); }
    static QString cleared() { return QString(16, QLatin1Char('0')); }

    // A text-field type: code, button and 8 text characters (16 hex digits).
    static ReceiverType textDevice(const QString &typeId)
    {
        // The 24 hex digits are button, five code digits, two function digits, and sixteen text
        // digits that hold 8 characters.
        ReceiverType d;
        d.typeId = typeId;
        d.recordCount = 2;
        d.eraseBlock = 512;
        d.emptyPattern = QString(24, QLatin1Char('0'));
        d.erasedPattern = QString(24, QLatin1Char('F'));
        QString map = QStringLiteral("B01S01S02S03S04S05O01O02");
        // The text places are numbered E01 to E16 with two digits, so every entry keeps its
        // 3-character width.
        for (int i = 1; i <= 16; ++i)
            map += QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
        d.decodeMap = map;
        d.encodeMap = map;
        return d;
    }

private Q_SLOTS:
    void endOfList_data()
    {
        QTest::addColumn<QStringList>("image");
        QTest::addColumn<int>("usedCount");
        // Traced from the rows: with five records, the used record at 4 followed by an erased one
        // at 5 gives 4. With three records, the used record at 3 comes after an erased one at 2,
        // and the count is 1. Cleared records do not end the list, so all 3 positions count.
        QTest::newRow("all erased") << QStringList{erased(), erased(), erased()} << 0;
        QTest::newRow("last change wins") << QStringList{used(QStringLiteral("A0001")), used(QStringLiteral("A0002")), erased(), used(QStringLiteral("A0004")), erased()} << 4;
        QTest::newRow("last position in use") << QStringList{used(QStringLiteral("A0001")), erased(), used(QStringLiteral("A0003"))} << 1;
        QTest::newRow("cleared does not end") << QStringList{used(QStringLiteral("A0001")), cleared(), used(QStringLiteral("A0003"))} << 3;
    }

    void endOfList()
    {
        QFETCH(QStringList, image);
        QFETCH(int, usedCount);
        ReceiverType device = maskDevice(int(image.size()), 512);
        RecordList list;
        QVERIFY(RecordCodec::decode(device, image.join(QString()), list));
        // The list holds one entry more than the image, and positions start at 1. Each record is
        // empty exactly when it was erased or cleared.
        QCOMPARE(list.size(), image.size() + 1);
        QCOMPARE(device.usedCount, usedCount);
        for (qsizetype k = 1; k < list.size(); ++k) {
            const bool empty = image.at(k - 1) == erased() || image.at(k - 1) == cleared();
            QCOMPARE(list.at(k).empty, empty);
            QCOMPARE(list.at(k).position, int(k));
        }
    }

    void fieldsAndBack()
    {
        ReceiverType device = maskDevice(1, 512);
        RecordList list;
        // Function digit 3 (the function code reads "03"), button 1, code 2ABC4, channels 05, time
        // 0032, and trailing fillers "01" that the decoder does not keep.
        const QString raw = QStringLiteral("0312ABC405003201");
        QVERIFY(RecordCodec::decode(device, raw, list));
        const UserRecord &r = list.at(1);
        QCOMPARE(r.functionCode, QStringLiteral("03"));
        QCOMPARE(r.button, QStringLiteral("1"));
        QCOMPARE(r.code, QStringLiteral("2ABC4"));
        QCOMPARE(r.channels, QStringLiteral("05"));
        QCOMPARE(r.timeCode, QStringLiteral("0032"));
        QCOMPARE(r.textCode, QString());
        QCOMPARE(r.txType, QStringLiteral("-"));
        QCOMPARE(r.codePrefix, QStringLiteral("x0"));
        QString upload;
        QVERIFY(RecordCodec::encode(device, list, upload));
        // Fillers are rebuilt from the function field's first digit.
        QCOMPARE(upload, QStringLiteral("0312ABC405003200"));
    }

    // A long list whose short fields mostly differ, past what the decoder keeps
    // of repeating texts: every record gets its own fields, the image encodes
    // back unchanged, and a change to one record's field leaves the others be.
    void longListOfDistinctFields()
    {
        const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const auto letter = [&alphabet](int i) { return alphabet.at(i % alphabet.size()); };
        constexpr int count = 3000;
        ReceiverType device = maskDevice(count, 512);
        QStringList raws;
        // From 1: the record of 0 would be the empty pattern, which a save leaves out.
        for (int k = 1; k <= count; ++k) {
            // Each raw record is 16 characters: "0", letter(k) as function digit, letter(k/3) as
            // button, k as 5 uppercase hex digits, two channel letters, k mod 10000 as 4 decimal
            // digits, and "00". For k = 63 this gives "01L0003F" + "11" + "0063" + "00".
            raws << QStringLiteral("0") + letter(k) + letter(k / 3) + QStringLiteral("%1").arg(k, 5, 16, QLatin1Char('0')).toUpper()
                    + letter(k) + letter(k / int(alphabet.size())) + QStringLiteral("%1").arg(k % 10000, 4, 10, QLatin1Char('0'))
                    + QStringLiteral("00");
        }
        const QString image = raws.join(QString());
        RecordList list;
        QVERIFY(RecordCodec::decode(device, image, list));
        const auto check = [&](int from) {
            for (int k = from; k <= count; ++k) {
                const QString &raw = raws.at(k - 1);
                const UserRecord &r = list.at(k);
                QCOMPARE(r.raw, raw);
                QCOMPARE(r.functionCode, QStringLiteral("0") + raw.at(1));
                QCOMPARE(r.button, raw.mid(2, 1));
                QCOMPARE(r.code, raw.mid(3, 5));
                QCOMPARE(r.channels, raw.mid(8, 2));
                QCOMPARE(r.timeCode, raw.mid(10, 4));
            }
        };
        check(1);
        QString upload;
        QVERIFY(RecordCodec::encode(device, list, upload));
        // The encode matches exactly because the fillers are "0" and every function code starts
        // with "0", so rebuilding the fillers from O01 reproduces them.
        QCOMPARE(upload, image);

        // In-place writes to record 1's strings. If decoded records shared string data, these
        // writes would still have to leave records 2 to 3000 as decoded, which check(2) confirms.
        UserRecord &first = list[1];
        first.button[0] = QLatin1Char('#');
        first.channels.append(QLatin1Char('!'));
        first.timeCode.replace(0, 1, QStringLiteral("Z"));
        first.raw[0] = QLatin1Char('9');
        check(2);
    }

    void compaction_data()
    {
        QTest::addColumn<int>("eraseBlock");
        QTest::addColumn<QString>("tail");
        QTest::newRow("packed list") << 2048 << erased();
        QTest::newRow("fixed list") << 512 << QStringLiteral("0000000000000000");
    }

    void compaction()
    {
        QFETCH(int, eraseBlock);
        QFETCH(QString, tail);
        ReceiverType device = maskDevice(6, eraseBlock);
        const QStringList image = {used(QStringLiteral("00001")), cleared(), used(QStringLiteral("00003")), cleared(),
                                   used(QStringLiteral("00005")), cleared()};
        RecordList list;
        QVERIFY(RecordCodec::decode(device, image.join(QString()), list));
        // A user field set on record 3 must travel with it when encoding compacts it to position
        // 2.
        list[3].user2 = QStringLiteral("third");
        QString upload;
        // Encoding changes the list itself. The three used records move to positions 1 to 3 and
        // position 4 becomes an empty record with code 00000.
        QVERIFY(RecordCodec::encode(device, list, upload));
        QCOMPARE(list.at(1).code, QStringLiteral("00001"));
        QCOMPARE(list.at(2).code, QStringLiteral("00003"));
        QCOMPARE(list.at(2).user2, QStringLiteral("third"));
        QCOMPARE(list.at(2).position, 2);
        QCOMPARE(list.at(3).code, QStringLiteral("00005"));
        QVERIFY(list.at(4).empty);
        QCOMPARE(list.at(4).code, QStringLiteral("00000"));
        // A packed list (2048) counts only the 3 used records. A fixed list (512) keeps all 6
        // positions counted, and its free records are written as zeros instead of F.
        QCOMPARE(device.usedCount, eraseBlock == 2048 ? 3 : 6);
        // The upload is always the full 6 * 16 = 96 digits. Positions 4 and 6 start at offsets 3 *
        // 16 and 5 * 16.
        QCOMPARE(upload.size(), 6 * 16);
        QCOMPARE(upload.mid(3 * 16, 16), tail);
        QCOMPARE(upload.mid(5 * 16, 16), tail);
    }

    void erasedImagePackedWritesOnlyErased()
    {
        ReceiverType device = maskDevice(3, 2048);
        RecordList list;
        QVERIFY(RecordCodec::decode(device, erased().repeated(3), list));
        QString upload;
        QVERIFY(RecordCodec::encode(device, list, upload));
        // A packed list with nothing in use is written back as all F, with no zeros.
        QCOMPARE(upload, erased().repeated(3));
    }

    void recordsBeyondListEndAreDropped()
    {
        ReceiverType device = maskDevice(3, 512);
        RecordList list;
        QVERIFY(RecordCodec::decode(device, used(QStringLiteral("00001")) + erased() + used(QStringLiteral("00003")), list));
        // Only record 1 counts. Record 3, past the end of the list, is cleared by encoding and
        // written as the empty pattern, starting at digit 32.
        QCOMPARE(device.usedCount, 1);
        QString upload;
        QVERIFY(RecordCodec::encode(device, list, upload));
        QVERIFY(list.at(3).empty);
        QCOMPARE(upload.mid(32), QStringLiteral("0000000000000000"));
    }

    void textField_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("user1");
        QTest::addColumn<QString>("textCode");
        QTest::addColumn<QString>("readBack");
        // For VR1BOX-K and BOXIMP-K, user1 is written as hex into the 16 text digits, padded with
        // 00. It holds at most 8 characters (ABCDEFGHIJ becomes ABCDEFGH), and a trailing space is
        // dropped on reading back. For RK2-P the text digits keep the value decoded from the raw
        // record and nothing reads back.
        QTest::newRow("VR1BOX-K") << QStringLiteral("VR1BOX-K") << QStringLiteral("AB")
                                  << QStringLiteral("4142000000000000") << QStringLiteral("AB");
        QTest::newRow("trailing space dropped") << QStringLiteral("BOXIMP-K") << QStringLiteral("A B ")
                                                << QStringLiteral("4120422000000000") << QStringLiteral("A B");
        QTest::newRow("too long cut") << QStringLiteral("VR1BOX-K") << QStringLiteral("ABCDEFGHIJ")
                                      << QStringLiteral("4142434445464748") << QStringLiteral("ABCDEFGH");
        QTest::newRow("VR8BOX-K keeps first character") << QStringLiteral("VR8BOX-K") << QStringLiteral("Žá")
                                                        << QStringLiteral("78EE100000000000") << QStringLiteral("Žá");
        QTest::newRow("other type untouched") << QStringLiteral("RK2-P") << QStringLiteral("AB")
                                              << QStringLiteral("7000000000000000") << QString();
    }

    void textField()
    {
        QFETCH(QString, typeId);
        QFETCH(QString, user1);
        QFETCH(QString, textCode);
        QFETCH(QString, readBack);
        ReceiverType device = textDevice(typeId);
        RecordList list;
        // Only the first 24 characters are used, twice, to give two identical records. Their text
        // digits are "7000000000000000".
        const QString raw = QStringLiteral("1123450170000000000000000");
        QVERIFY(RecordCodec::decode(device, raw.left(24) + raw.left(24), list));
        list[1].user1 = user1;
        QString upload;
        QVERIFY(RecordCodec::encode(device, list, upload));
        QCOMPARE(list.at(1).textCode, textCode);
        RecordList again;
        QVERIFY(RecordCodec::decode(device, upload, again));
        QCOMPARE(again.at(1).user1, readBack);
    }

    void hexTexts_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("text");
        // Hex digits are read in pairs. FF at the end is dropped, 00 and FF inside become spaces
        // ("4100FF42FF" gives "A", two spaces, "B"), a pair that isn't hex gives character 0, and
        // a lone last digit is ignored.
        QTest::newRow("all FF") << QStringLiteral("FFFFFFFF") << QString();
        QTest::newRow("00 and FF are blanks") << QStringLiteral("4100FF42FF") << QStringLiteral("A  B");
        QTest::newRow("not hex gives code 0") << QStringLiteral("41ZZ42") << QStringLiteral("A") + QChar(0) + QStringLiteral("B");
        QTest::newRow("odd tail ignored") << QStringLiteral("414") << QStringLiteral("A");
    }

    void hexTexts()
    {
        QFETCH(QString, hex);
        QFETCH(QString, text);
        QCOMPARE(RecordCodec::hexText(hex), text);
    }

    void brokenMaps()
    {
        ReceiverType device = maskDevice(1, 512);
        RecordList list;
        // Index 4 is the middle of the second map entry, turning "O02" into "Ox2". An entry whose
        // place is not a number makes decoding fail.
        device.decodeMap[4] = QLatin1Char('x');
        QVERIFY(!RecordCodec::decode(device, used(QStringLiteral("00001")), list));

        // Encoding must also fail for an unknown field letter (Q), and for a code place outside 1
        // to 5 (S09, S00).
        for (const QString &bad : {QStringLiteral("Q01"), QStringLiteral("S09"), QStringLiteral("S00")}) {
            ReceiverType d = maskDevice(1, 512);
            RecordList records;
            QVERIFY(RecordCodec::decode(d, used(QStringLiteral("00001")), records));
            d.encodeMap.replace(0, 3, bad);
            QString upload;
            QVERIFY2(!RecordCodec::encode(d, records, upload), qPrintable(bad));
        }
    }

    void newListAndClear()
    {
        ReceiverType device = maskDevice(4, 512);
        RecordList list;
        RecordCodec::newRecordList(device, list);
        // A new list of 4 positions has 5 entries and counts all 4 positions as used, with every
        // record empty. Clearing resets a record's fields and user data but keeps its position.
        QCOMPARE(list.size(), 5);
        QCOMPARE(device.usedCount, 4);
        QVERIFY(list.at(4).empty);
        QCOMPARE(list.at(4).code, QStringLiteral("00000"));
        QCOMPARE(list.at(4).functionCode, QStringLiteral("00"));
        QCOMPARE(list.at(4).textCode, QString());
        UserRecord r = list.at(2);
        r.code = QStringLiteral("ABCDE");
        r.empty = false;
        r.user3 = QStringLiteral("x");
        r.userId = 5;
        RecordCodec::clearRecord(device, r);
        QVERIFY(r.empty);
        QCOMPARE(r.code, QStringLiteral("00000"));
        QCOMPARE(r.position, 2);
        QVERIFY(r.user3.isEmpty());
        QCOMPARE(r.userId, 0);
    }
};

// The codec is exercised without any application object.
QTEST_APPLESS_MAIN(TestRecordCodec)
#include "tst_recordcodec.moc"
