#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/textfile.h"
#include "model/trxfnc.h"
#include "support/testpaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Data files: round trips of every shipped type, the failure table and the comment importer.
class TestDataFile final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static QString rxDef() { return TestPaths::dataDir() + QStringLiteral("/Rx.def"); }

    // A device of a shipped type with the record count of its relay function block.
    static TDevice shippedDevice(const QString &typeId)
    {
        TDevice device;
        if (!RxDefinitions::loadForDataFile(rxDef(), typeId, device).ok())
            qFatal("type missing");
        TRxFnc fnc(TestPaths::dataDir() + QStringLiteral("/RxFncUS.def"));
        fnc.load(typeId);
        device.RecordCount = fnc.RecordCount;
        return device;
    }

    // Fills the first `used` positions with distinct records, comments and types.
    static void fill(const TDevice &device, RecordList &list, int used)
    {
        for (int k = 1; k <= used && k < list.size(); ++k) {
            TData &r = list[k];
            r.Empty = false;
            r.Code = QStringLiteral("%1").arg(0x10000 + k * 7, 5, 16, QLatin1Char('0')).toUpper().right(5);
            r.Button = QStringLiteral("1");
            if (!r.FunctionCode.isEmpty())
                r.FunctionCode.back() = QLatin1Char('1');
            r.User1 = RecordCodec::userTextOffset(device.TypeId) >= 0 ? QStringLiteral("Gate %1").arg(k)
                                                                       : QStringLiteral("Čížek; %1").arg(k);
            r.User2 = QStringLiteral("floor %1").arg(k);
            r.User4 = QStringLiteral("ž");
            r.UserID = k * 3;
            r.TxType = QStringLiteral("Keyfob %1").arg(k % 4 + 1);
            r.CodePrefix = QStringLiteral("C%1").arg(k % 4 + 1);
        }
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString writeLines(const QString &name, const QStringList &lines)
    {
        if (!TextFile::write(path(name), lines))
            qFatal("cannot write fixture");
        return path(name);
    }

private Q_SLOTS:
    void roundTripEveryShippedType_data()
    {
        QTest::addColumn<QString>("typeId");
        const auto types = RxDefinitions::readTypeList(rxDef());
        QVERIFY(types.ok());
        for (const TRxArray &type : types.types)
            QTest::newRow(qPrintable(type.TypeId)) << type.TypeId;
    }

    void roundTripEveryShippedType()
    {
        QFETCH(QString, typeId);
        ReceiverMemory memory;
        memory.Device = shippedDevice(typeId);
        RecordList list;
        RecordCodec::newRecordList(memory.Device, list);
        fill(memory.Device, list, 20);
        const QString file = path(typeId + QStringLiteral(".tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);

        const DataFile::ReadResult read = DataFile::read(file, rxDef(), false, TDevice());
        QVERIFY(read.ok);
        QVERIFY(read.warning.isNull());
        QCOMPARE(read.memory.Device.TypeId, typeId);
        QCOMPARE(read.memory.Device.RecordCount, memory.Device.RecordCount);
        QCOMPARE(read.records.size(), list.size());
        for (qsizetype k = 1; k < list.size(); ++k) {
            const TData &a = list.at(k);
            const TData &b = read.records.at(k);
            QCOMPARE(b.Empty, a.Empty);
            QCOMPARE(b.Raw, a.Raw);
            QCOMPARE(b.serialNumber(), a.serialNumber());
            QCOMPARE(b.User1, a.User1);
            QCOMPARE(b.User2, a.User2);
            QCOMPARE(b.User4, a.User4);
            QCOMPARE(b.UserID, a.UserID);
            QCOMPARE(b.TxType, a.TxType);
        }
        // Writing what was read gives the same bytes.
        ReceiverMemory again = read.memory;
        RecordList records = read.records;
        const QString copy = path(typeId + QStringLiteral("-copy.tvd"));
        QVERIFY(DataFile::write(copy, again, records).ok);
        QFile a(file);
        QFile b(copy);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
    }

    void lineFormat()
    {
        TData r;
        r.Position = 7;
        QCOMPARE(DataFile::commentLine(r), QStringLiteral("7   0#####"));
        r.Position = 12345;
        r.UserID = 4;
        r.User3 = QStringLiteral("c");
        QCOMPARE(DataFile::commentLine(r), QStringLiteral("123454###c##"));
        QCOMPARE(DataFile::typeLine(r), QStringLiteral("x0 -"));
        QCOMPARE(DataFile::backupFileName(QStringLiteral("/b"), QStringLiteral("RK8-M"),
                                          QDateTime(QDate(2026, 12, 14), QTime(15, 30, 0))),
                 QStringLiteral("/b/RK8-M_261214_153000.tvd"));
    }

    void savingCompactsAndSplitsHashes()
    {
        ReceiverMemory memory;
        memory.Device = shippedDevice(QStringLiteral("RK8-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.Device, list);
        fill(memory.Device, list, 5);
        RecordCodec::clearRecord(memory.Device, list[2]);
        list[3].User1 = QStringLiteral("a#b");
        list[3].User4 = QStringLiteral("last#dropped");
        const QString file = path(QStringLiteral("compact.tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);
        const auto read = DataFile::read(file, rxDef(), false, TDevice());
        QVERIFY(read.ok);
        QCOMPARE(read.records.at(2).User1, QStringLiteral("a"));
        QCOMPARE(read.records.at(2).User2, QStringLiteral("b"));
        QCOMPARE(read.records.at(2).User3, QStringLiteral("floor 3"));
        QCOMPARE(read.records.at(2).User4, QString()); // what lies beyond the fourth comment is dropped
        QCOMPARE(read.records.at(4).UserID, 15);
        QVERIFY(read.records.at(5).Empty);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("entry");
        const QString image = QString(16 * 2, QLatin1Char('0'));
        QTest::newRow("unknown type") << QStringList{QStringLiteral("NOPE"), QStringLiteral("2"), image} << false << 85;
        QTest::newRow("count not a number") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("2x"), image} << false << 82;
        QTest::newRow("negative count") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("-1"), QString()} << false << 82;
        QTest::newRow("image too short") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("2"), image.left(31)} << false << 81;
        QTest::newRow("image missing") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("2")} << false << 81;
        QTest::newRow("other receiver type") << QStringList{QStringLiteral("RK4-M"), QStringLiteral("2"), image} << true << 86;
        QTest::newRow("more records than receiver") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("300"), QString(16 * 300, QLatin1Char('0'))} << true << 87;
        QTest::newRow("binary") << QStringList{QString::fromLatin1("\x01\x02\xff", 3)} << false << 85;
    }

    void failures()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, loggedIn);
        QFETCH(int, entry);
        const QString file = writeLines(QStringLiteral("bad.tvd"), lines);
        const auto read = DataFile::read(file, rxDef(), loggedIn, shippedDevice(QStringLiteral("RK8-M")));
        QVERIFY(!read.ok);
        QCOMPARE(read.message.entry, entry);
    }

    void missingFile()
    {
        const auto read = DataFile::read(path(QStringLiteral("none.tvd")), rxDef(), false, TDevice());
        QCOMPARE(read.message.entry, 80);
        // A device that never ends is refused as oversized instead of being read forever.
        const auto endless = DataFile::read(QStringLiteral("/dev/zero"), rxDef(), false, TDevice());
        QCOMPARE(endless.message.entry, 82);
        ReceiverMemory memory;
        memory.Device = shippedDevice(QStringLiteral("RK8-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.Device, list);
        const auto written = DataFile::write(path(QStringLiteral("no/such/dir.tvd")), memory, list);
        QVERIFY(!written.ok);
        QCOMPARE(written.message.entry, 80);
    }

    void badPositionWarnsOnceAndReadsOn()
    {
        const QString image = QString(16 * 3, QLatin1Char('0'));
        const QString file = writeLines(QStringLiteral("warn.tvd"), {
            QStringLiteral("RK8-M"), QStringLiteral("3"), image,
            QStringLiteral("9   1#a####"), QStringLiteral("C1 Keyfob"),
            QStringLiteral("2   x#b####"), QStringLiteral("C2 Other"),
            QStringLiteral("3   3#c##")});
        const auto read = DataFile::read(file, rxDef(), false, TDevice());
        QVERIFY(read.ok);
        QCOMPARE(read.warning.entry, 82);
        QCOMPARE(read.records.at(1).User1, QStringLiteral("a"));
        QCOMPARE(read.records.at(2).User1, QStringLiteral("b"));
        QCOMPARE(read.records.at(2).TxType, QStringLiteral("Other"));
        QCOMPARE(read.records.at(3).UserID, 3);
        QCOMPARE(read.records.at(3).User1, QStringLiteral("c"));
        QCOMPARE(read.records.at(3).TxType, QStringLiteral("-")); // no type line: decoder default
    }

    void loggedInPadsShorterFile()
    {
        TDevice receiver = shippedDevice(QStringLiteral("RK8-M"));
        receiver.RecordCount = 120;
        const QString file = writeLines(QStringLiteral("short.tvd"), {
            QStringLiteral("RK8-M"), QStringLiteral("100"),
            QStringLiteral("0111234501003200") + QString(16 * 99, QLatin1Char('0'))});
        const auto read = DataFile::read(file, rxDef(), true, receiver);
        QVERIFY(read.ok);
        QCOMPARE(read.memory.Device.RecordCount, 120);
        QCOMPARE(read.records.size(), 121);
        QVERIFY(!read.records.at(1).Empty);
        QVERIFY(read.records.at(120).Empty);
        QCOMPARE(read.memory.MemData.size(), 120 * 16);
    }

    void failedEncodingKeepsOldFile()
    {
        const QString file = writeLines(QStringLiteral("keep.tvd"), {QStringLiteral("old content")});
        ReceiverMemory memory;
        memory.Device = shippedDevice(QStringLiteral("RK8-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.Device, list);
        memory.Device.EncodeMap.replace(0, 3, QStringLiteral("Q01"));
        const auto written = DataFile::write(file, memory, list);
        QVERIFY(!written.ok);
        QCOMPARE(written.message.entry, 82);
        QCOMPARE(TextFile::read(file).lines, QStringList{QStringLiteral("old content")});
    }

    void backupIsReadOnly()
    {
        ReceiverMemory memory;
        memory.Device = shippedDevice(QStringLiteral("RK4-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.Device, list);
        const QString file = DataFile::backupFileName(m_dir.path(), QStringLiteral("RK4-M"), QDateTime::currentDateTime());
        QVERIFY(DataFile::writeBackup(file, memory, list).ok);
        QVERIFY(!(QFile::permissions(file) & QFileDevice::WriteOwner));
    }

    void importNeverOverwrites()
    {
        ReceiverMemory memory;
        memory.Device = shippedDevice(QStringLiteral("RK8-M"));
        RecordList source;
        RecordCodec::newRecordList(memory.Device, source);
        fill(memory.Device, source, 4);
        const QString file = path(QStringLiteral("comments.tvd"));
        QVERIFY(DataFile::write(file, memory, source).ok);

        RecordList current;
        RecordCodec::newRecordList(memory.Device, current);
        fill(memory.Device, current, 4);
        // Same transmitters in another order, some fields already set.
        std::swap(current[1], current[3]);
        for (int k = 1; k <= 4; ++k) {
            current[k].Position = k;
            current[k].User1.clear();
            current[k].User2.clear();
            current[k].UserID = 0;
            current[k].TxType = QStringLiteral("-");
            current[k].CodePrefix = QStringLiteral("x0");
        }
        QString image;
        QVERIFY(RecordCodec::encode(memory.Device, current, image));
        current[1].User2 = QStringLiteral("kept");
        const auto imported = DataFile::importComments(file, rxDef(), memory.Device, current);
        QVERIFY(imported.ok);
        QCOMPARE(imported.filledRecords, 4);
        QCOMPARE(current.at(1).User1, source.at(3).User1);
        QCOMPARE(current.at(1).User2, QStringLiteral("kept"));
        QCOMPARE(current.at(1).UserID, source.at(3).UserID);
        QCOMPARE(current.at(3).TxType, source.at(1).TxType);
        QCOMPARE(current.at(3).CodePrefix, source.at(1).CodePrefix);
        QVERIFY(current.at(5).User1.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
