/*
 * Tests RxDefinitions and TxDefinitions on definition files written into a temporary directory and
 * on the shipped files in the test data directory. Receiver blocks are built as eight lines ending
 * in #E and loaded through both loadForDataFile and loadForLogin. The two loaders differ in which
 * of two duplicate blocks they take and in whether the erase block line is read. Failures are
 * checked by status and by message entry and detail, and the detail names the kind of definition
 * file, not its path.
 */
#include "model/rxdefinitions.h"
#include "model/textfile.h"
#include "model/txdefinitions.h"
#include "support/testpaths.h"

#include <QTemporaryDir>
#include <QTest>

// Reading Rx.def and Tx.def: block choice, format checks and the shipped files.
class TestDefinitions final : public QObject
{
    Q_OBJECT

private:
    QString writeFile(const QString &name, const QStringList &lines)
    {
        const QString path = m_dir.filePath(name);
        // A fixture that cannot be written aborts the whole run through qFatal.
        if (!TextFile::write(path, lines))
            qFatal("cannot write fixture");
        return path;
    }

    static QStringList block(const QString &id, const QString &name, const QString &empty, const QString &decode,
                             const QString &encode, const QString &erase)
    {
        // Eight lines in order: id, name, a relay count of 2, empty pattern, decode map, encode
        // map, erase block and the #E end marker.
        return {id, name, QStringLiteral("2"), empty, decode, encode, erase, QStringLiteral("#E")};
    }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void duplicateBlocksFirstForFilesLastForLogin()
    {
        // Twelve characters, the length both maps must have; one short or one long is rejected in
        // malformedBlock.
        const QString map4 = QStringLiteral("S01S02B01O01");
        const QString path = writeFile(QStringLiteral("Rx.def"),
            block(QStringLiteral("T1"), QStringLiteral("First"), QStringLiteral("0000"), map4, map4, QStringLiteral("256"))
            + block(QStringLiteral("T2"), QStringLiteral("Other"), QStringLiteral("0000"), map4, map4, QStringLiteral("512"))
            + block(QStringLiteral("T1"), QStringLiteral("Second"), QStringLiteral("0000"), map4, map4, QStringLiteral("2048")));

        ReceiverType fileDevice;
        // The data file loader takes the first of the two T1 blocks.
        QVERIFY(RxDefinitions::loadForDataFile(path, QStringLiteral("T1"), fileDevice).ok());
        QCOMPARE(fileDevice.name, QStringLiteral("First"));
        QCOMPARE(fileDevice.eraseBlock, 0); // not read by the data file loader
        QCOMPARE(fileDevice.erasedPattern, QStringLiteral("FFFF"));
        QCOMPARE(fileDevice.relayCount, 2);

        ReceiverType loginDevice;
        // The login loader takes the last T1 block and does read its erase block.
        QVERIFY(RxDefinitions::loadForLogin(path, QStringLiteral("T1"), loginDevice).ok());
        QCOMPARE(loginDevice.name, QStringLiteral("Second"));
        QCOMPARE(loginDevice.eraseBlock, 2048);

        ReceiverType missing;
        // Type ids match case-sensitively: t1 is not found, and NotFound carries a null message
        // rather than an error.
        const auto notFound = RxDefinitions::loadForDataFile(path, QStringLiteral("t1"), missing);
        QCOMPARE(notFound.status, RxDefinitions::LoadStatus::NotFound);
        QVERIFY(notFound.message.isNull());

        // The type list keeps duplicates, three entries for three blocks, and index is the
        // zero-based position.
        const auto types = RxDefinitions::readTypeList(path);
        QVERIFY(types.ok());
        QCOMPARE(types.types.size(), 3);
        QCOMPARE(types.types.at(1).name, QStringLiteral("Other"));
        QCOMPARE(types.types.at(2).index, 2);
    }

    void malformedBlock_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("loginOnly");
        const QString map = QStringLiteral("S01S02B01O01");
        // Like block(), but with the id fixed at T and the relay count open to each row.
        const auto make = [&](const QString &name, const QString &relays, const QString &empty, const QString &decode,
                              const QString &encode, const QString &erase) {
            return QStringList{QStringLiteral("T"), name, relays, empty, decode, encode, erase, QStringLiteral("#E")};
        };
        QTest::newRow("map one short") << make(QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("0000"), map.left(11), map, QStringLiteral("1")) << false;
        QTest::newRow("encode map one long") << make(QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("0000"), map, map + QLatin1Char('X'), QStringLiteral("1")) << false;
        QTest::newRow("empty name") << make(QString(), QStringLiteral("1"), QStringLiteral("0000"), map, map, QStringLiteral("1")) << false;
        QTest::newRow("relay count text") << make(QStringLiteral("n"), QStringLiteral("two"), QStringLiteral("0000"), map, map, QStringLiteral("1")) << false;
        QTest::newRow("negative relay count") << make(QStringLiteral("n"), QStringLiteral("-1"), QStringLiteral("0000"), map, map, QStringLiteral("1")) << false;
        // Eight hex digits that make -1 as a signed int are refused just like the decimal -1.
        QTest::newRow("negative relay count in hex") << make(QStringLiteral("n"), QStringLiteral("$FFFFFFFF"), QStringLiteral("0000"), map, map, QStringLiteral("1")) << false;
        QTest::newRow("empty pattern") << make(QStringLiteral("n"), QStringLiteral("1"), QString(), QString(), QString(), QStringLiteral("1")) << false;
        // Only the erase block is bad, so the data file loader, which does not read it, still
        // succeeds; loginOnly marks this row.
        QTest::newRow("erase block text") << make(QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("0000"), map, map, QStringLiteral("x")) << true;
        QTest::newRow("cut after name") << QStringList{QStringLiteral("T"), QStringLiteral("n")} << false;
    }

    void malformedBlock()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, loginOnly);
        const QString path = writeFile(QStringLiteral("Bad.def"), lines);
        ReceiverType device;
        const auto login = RxDefinitions::loadForLogin(path, QStringLiteral("T"), device);
        // Every row fails for login with entry 82, and the detail is Rx.def even though the file
        // is Bad.def.
        QCOMPARE(login.status, RxDefinitions::LoadStatus::Failed);
        QCOMPARE(login.message.entry, 82);
        QCOMPARE(login.message.detail, QStringLiteral("Rx.def"));
        const auto file = RxDefinitions::loadForDataFile(path, QStringLiteral("T"), device);
        // The data file loader fails too, except on the row whose only fault is the erase block.
        QCOMPARE(file.ok(), loginOnly);
    }

    void integersAcceptHexAfterDollar()
    {
        int value = 0;
        // A leading dollar sign means hexadecimal: $800 is 8 × 256 = 2048.
        QVERIFY(RxDefinitions::parseInteger(QStringLiteral("$800"), value));
        QCOMPARE(value, 2048);
        // A bare dollar sign, trailing non-digits and a value beyond int all fail.
        QVERIFY(!RxDefinitions::parseInteger(QStringLiteral("$"), value));
        QVERIFY(!RxDefinitions::parseInteger(QStringLiteral("12a"), value));
        QVERIFY(!RxDefinitions::parseInteger(QStringLiteral("99999999999"), value));
    }

    void missingFile()
    {
        ReceiverType device;
        // A missing file is Failed with entry 80, not NotFound, for Rx.def and Tx.def alike.
        const auto result = RxDefinitions::loadForDataFile(m_dir.filePath(QStringLiteral("none.def")), QStringLiteral("T"), device);
        QCOMPARE(result.status, RxDefinitions::LoadStatus::Failed);
        QCOMPARE(result.message.entry, 80);
        QCOMPARE(result.message.detail, QStringLiteral("Rx.def"));
        const auto tx = TxDefinitions::read(m_dir.filePath(QStringLiteral("none.def")));
        QCOMPARE(tx.message.entry, 80);
    }

    void txEntries()
    {
        const QString path = writeFile(QStringLiteral("Tx.def"), {
            QStringLiteral("Key two"), QStringLiteral("B2x1"),
            QStringLiteral("V0510001"), QStringLiteral("V0530002"), QStringLiteral("-0000000"), QStringLiteral("-0000000"),
            QStringLiteral("Empty inputs"), QStringLiteral("I0A1"),
            QStringLiteral("Module"), QStringLiteral("I2A2"), QStringLiteral("01 Door open"), QStringLiteral("02 Door closed"),
            QStringLiteral("No buttons"), QStringLiteral("B0x2"),
            QStringLiteral("-0000000"), QStringLiteral("-0000000"), QStringLiteral("-0000000"), QStringLiteral("-0000000")});
        const auto result = TxDefinitions::read(path);
        QVERIFY(result.ok());
        QCOMPARE(result.types.size(), 4);
        const TransmitterType &key = result.types.at(0);
        QVERIFY(key.isButtonType);
        QCOMPARE(key.codePrefix, QStringLiteral("x1"));
        QCOMPARE(key.buttons[1].top, 5);
        QCOMPARE(key.buttons[1].left, 30);
        QCOMPARE(key.buttons[1].value, 2);
        // A button line of -0000000 is not visible.
        QVERIFY(!key.buttons[2].visible);
        QVERIFY(result.types.at(1).inputs.isEmpty());
        // An input line is a two-digit value, a space and the name, so 02 Door closed gives value
        // 2.
        QCOMPARE(result.types.at(2).inputs.at(1).name, QStringLiteral("Door closed"));
        QCOMPARE(result.types.at(2).inputs.at(1).value, 2);
        QCOMPARE(result.types.at(3).count, 0);
    }

    void txCutShortKeepsEarlierEntries()
    {
        // The Key entry ends after one button line, before the rest of its buttons.
        const QString path = writeFile(QStringLiteral("Tx.def"), {
            QStringLiteral("Module"), QStringLiteral("I1A2"), QStringLiteral("01 On"),
            QStringLiteral("Key"), QStringLiteral("B1x1"), QStringLiteral("V0510001")});
        const auto result = TxDefinitions::read(path);
        QVERIFY(!result.ok());
        QCOMPARE(result.message.entry, 82);
        QCOMPARE(result.message.detail, QStringLiteral("Tx.def"));
        // The complete Module entry before the cut is still returned alongside the error.
        QCOMPARE(result.types.size(), 1);
    }

    void shippedFilesRead()
    {
        const QString dir = TestPaths::dataDir();
        const auto types = RxDefinitions::readTypeList(dir + QStringLiteral("/Rx.def"));
        QVERIFY(types.ok());
        QVERIFY(types.types.size() >= 6);
        for (const ReceiverTypeEntry &type : types.types) {
            ReceiverType device;
            // A failure prints the type id that did not load.
            QVERIFY2(RxDefinitions::loadForLogin(dir + QStringLiteral("/Rx.def"), type.typeId, device).ok(),
                     qPrintable(type.typeId));
            // Every shipped type must give a positive erase block.
            QVERIFY(device.eraseBlock > 0);
        }
        const auto tx = TxDefinitions::read(dir + QStringLiteral("/Tx.def"));
        QVERIFY(tx.ok());
        QVERIFY(tx.types.size() >= 4);
    }
};

QTEST_APPLESS_MAIN(TestDefinitions)
#include "tst_definitions.moc"
