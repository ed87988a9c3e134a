/*
 * Exercises the data file layer. It covers DataFile write and read for each type listed in Rx.def,
 * saves pinned byte for byte, and the comment and type line formats. It checks that failed saves
 * leave the list, the device and the old file intact, and covers the reader's failure and warning
 * entries and importing comments. It also tests the helpers behind reading: TextFile::readBytes
 * limits, TextPool sharing, TextArena string lifetimes and Cp1250 encoding. Fixtures come from
 * RecordCodec::newRecordList, filled by fill() or RecordFixture, and are written to m_dir. A file
 * has three header lines (type, count, image) and then a comment line and a type line per record.
 * Tests that inject SafeFileWriter faults reset that process-wide setting themselves.
 */
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/textfile.h"
#include "model/textarena.h"
#include "model/textpool.h"
#include "model/cp1250.h"
#include "model/relayfunctions.h"
#include "model/safefilewriter.h"
#include "model/singleline.h"
#include "recordfixture.h"
#include "support/testpaths.h"
#include "support/tinydisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <thread>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Data files: round trips of every shipped type, the failure table and the comment importer.
class TestDataFile final : public QObject
{
    Q_OBJECT

private:
    // Shared by every test; names such as bad.tvd and pinned.tvd are rewritten by later tests and
    // rows.
    QTemporaryDir m_dir;

    static QString rxDef() { return TestPaths::dataDir() + QStringLiteral("/Rx.def"); }

    // A device of a shipped type with the record count of its relay function block.
    static ReceiverType shippedDevice(const QString &typeId)
    {
        ReceiverType device;
        if (!RxDefinitions::loadForDataFile(rxDef(), typeId, device).ok())
            qFatal("type missing");
        // The record count comes from the US relay function file. The result of load is not
        // checked here.
        RelayFunctions fnc(TestPaths::dataDir() + QStringLiteral("/RxFncUS.def"));
        fnc.load(typeId);
        device.recordCount = fnc.recordCount;
        return device;
    }

    // Fills the first `used` positions with distinct records, comments and types.
    static void fill(const ReceiverType &device, RecordList &list, int used)
    {
        // Positions start at 1, since index 0 holds none, and stop at the list's end when used
        // exceeds the record count.
        for (int k = 1; k <= used && k < list.size(); ++k) {
            UserRecord &r = list[k];
            r.empty = false;
            // Distinct five-digit codes: 0x10000 + 7k in upper-case hex, last five digits, so k =
            // 1 gives 10007 and k = 3 gives 10015.
            r.code = QStringLiteral("%1").arg(0x10000 + k * 7, 5, 16, QLatin1Char('0')).toUpper().right(5);
            r.button = QStringLiteral("1");
            // Only records that have a function code get its last digit set to 1.
            if (!r.functionCode.isEmpty())
                r.functionCode.back() = QLatin1Char('1');
            // Types with a user text offset get a plain User1, the kind their text field carries.
            // Other types get Czech letters and a semicolon, which test the comment line's code
            // page.
            r.user1 = RecordCodec::userTextOffset(device.typeId) >= 0 ? QStringLiteral("Gate %1").arg(k)
                                                                       : QStringLiteral("Čížek; %1").arg(k);
            r.user2 = QStringLiteral("floor %1").arg(k);
            r.user4 = QStringLiteral("ž");
            r.userId = k * 3;
            // The type and prefix cycle through four values; k = 1 gives Keyfob 2 and C2.
            r.txType = QStringLiteral("Keyfob %1").arg(k % 4 + 1);
            r.codePrefix = QStringLiteral("C%1").arg(k % 4 + 1);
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
        // One row per receiver type listed in Rx.def.
        const auto types = RxDefinitions::readTypeList(rxDef());
        QVERIFY(types.ok());
        for (const ReceiverTypeEntry &type : types.types)
            QTest::newRow(qPrintable(type.typeId)) << type.typeId;
    }

    void roundTripEveryShippedType()
    {
        QFETCH(QString, typeId);
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(typeId);
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        // Twenty used records; the rest of the positions stay empty.
        fill(memory.receiverType, list, 20);
        const QString file = path(typeId + QStringLiteral(".tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);

        // Read without a logged-in receiver, so the type is taken from the file's first line.
        const DataFile::ReadResult read = DataFile::read(file, rxDef(), false, ReceiverType());
        QVERIFY(read.ok);
        QVERIFY(read.warning.isNull());
        QCOMPARE(read.memory.receiverType.typeId, typeId);
        QCOMPARE(read.memory.receiverType.recordCount, memory.receiverType.recordCount);
        QCOMPARE(read.records.size(), list.size());
        for (qsizetype k = 1; k < list.size(); ++k) {
            const UserRecord &a = list.at(k);
            const UserRecord &b = read.records.at(k);
            QCOMPARE(b.empty, a.empty);
            // raw is compared as well, so the image decodes back to exactly the records that were
            // encoded.
            QCOMPARE(b.raw, a.raw);
            QCOMPARE(b.serialNumber(), a.serialNumber());
            QCOMPARE(b.user1, a.user1);
            QCOMPARE(b.user2, a.user2);
            QCOMPARE(b.user4, a.user4);
            QCOMPARE(b.userId, a.userId);
            QCOMPARE(b.txType, a.txType);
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

    // What a save writes and leaves in the list, pinned: compaction of holes, the
    // erased tail of a 2048-byte erase block, the text field, code page 1250, line
    // breaks and "#" in comments. A change here is a change of the file format.
    void savedBytesArePinned_data()
    {
        // Each expected value is a digest made with RecordFixture: of the file, of the list as the
        // save leaves it, of the upload image followed by a space and the used count, and of the
        // records read back.
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<QByteArray>("reread"); // the records that reading the file gives
        QTest::newRow("text field, longest memory") << QStringLiteral("VR8BOX-K") << 9999
            << QByteArray("cd8420348d038f53e04c9bf0ea8541719b496db897c87d81230a35cfc991a885")
            << QByteArray("d384a9d51379081c19e29617a4a1df3c7bd355e3f449c9fb46b87302d9e5f2f2")
            << QByteArray("6d6e259df7c649a79bbdb01f9df71ee5fb135e3843870f03098753c4963a34d1 9999")
            << QByteArray("d23bff46ff01bcd75bb23b0c413640b25d80c3965c596e505426d9bb7e8729ec");
        QTest::newRow("erased tail") << QStringLiteral("RK4-M") << 120
            << QByteArray("de2549f90d2be2c3ed2813f60f8a01bd0e6af68f8a25a58912f731b705388a76")
            << QByteArray("949ab0accadb9f923d3277e5ddce7f896c5cdc9cf41c1d887c6014554e15ea30")
            << QByteArray("06d842161eb2bbb3ccd4b7befe0252082ecfba42ff10df201b1e2829172c7a28 96")
            << QByteArray("eab2d622da65fecccdc6f9007565fecfa18f17c3653f6f2aeb241b9524dd85f3");
        QTest::newRow("relay mask") << QStringLiteral("RK8-M") << 300
            << QByteArray("9d9570ecffe87ccf687c49c0e89256622ee9e8c8ab94b7a82680ea21542470c6")
            << QByteArray("86272642920f635f096d24c53597773bf87df86e718db4bfc021976ade037b18")
            << QByteArray("2328bf0b82a2f4559637e8d9e76ed0597085414d4662f3ba387cf52dd2bbcf4f 300")
            << QByteArray("1c0759db5f14cf414ddc868c2ae12f9d13c29fa74b7754466edf4b3e6b60f236");
        QTest::newRow("one record") << QStringLiteral("RK2-P") << 1
            << QByteArray("c96222194ea222b419460649c334f44e24f250ac7149b81895031015e9d3ea85")
            << QByteArray("9d60c4e607c40c49c93dcfac5b6fd9f01cf435dd48876960a7c38ffc8abff6fd")
            << QByteArray("b1fcd122b1ecded5e4c265aa178bc107ab61b3dbf4a777497f6949041c32a615 1")
            << QByteArray("9d60c4e607c40c49c93dcfac5b6fd9f01cf435dd48876960a7c38ffc8abff6fd");
    }

    void savedBytesArePinned()
    {
        QFETCH(QString, typeId);
        QFETCH(int, count);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, upload);
        QFETCH(QByteArray, reread);
        ReceiverMemory memory;
        // The save changes the list and the memory, so list and upload are taken after
        // DataFile::write. Reading the file must then give the upload image as its memory image,
        // and records whose digest is reread.
        memory.receiverType = RecordFixture::device(typeId, count);
        RecordList records;
        RecordFixture::fill(memory.receiverType, records);
        const QString target = path(QStringLiteral("pinned.tvd"));
        QVERIFY(DataFile::write(target, memory, records).ok);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(RecordFixture::sha256(written.readAll()), file);
        QCOMPARE(RecordFixture::listDigest(records), list);
        QCOMPARE(RecordFixture::sha256(memory.uploadImage.toLatin1()) + ' ' + QByteArray::number(memory.receiverType.usedCount), upload);
        const DataFile::ReadResult read = DataFile::read(target, rxDef(), false, ReceiverType());
        QVERIFY(read.ok);
        QVERIFY(read.warning.isNull());
        QCOMPARE(read.memory.memoryImage, memory.uploadImage);
        QCOMPARE(RecordFixture::listDigest(read.records), reread);
    }

    void lineFormat()
    {
        // commentLine puts the position left-aligned in four columns and runs it straight into the
        // user ID when it is longer, so 12345 and 4 give 123454. Five # marks follow, with User1
        // to User4 between them. typeLine is the code prefix, a space and the transmitter type,
        // which a fresh record has as x0 and -. backupFileName joins folder, type, date as yyMMdd
        // and time as HHmmss.
        UserRecord r;
        r.position = 7;
        QCOMPARE(DataFile::commentLine(r), QStringLiteral("7   0#####"));
        r.position = 12345;
        r.userId = 4;
        r.user3 = QStringLiteral("c");
        QCOMPARE(DataFile::commentLine(r), QStringLiteral("123454###c##"));
        QCOMPARE(DataFile::typeLine(r), QStringLiteral("x0 -"));
        QCOMPARE(DataFile::backupFileName(QStringLiteral("/b"), QStringLiteral("RK8-M"),
                                          QDateTime(QDate(2026, 12, 14), QTime(15, 30, 0))),
                 QStringLiteral("/b/RK8-M_261214_153000.tvd"));
    }

    void savingCompactsAndSplitsHashes()
    {
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(QStringLiteral("RK8-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        fill(memory.receiverType, list, 5);
        // Clearing record 2 makes the save move later records up one position. Record 3 becomes 2,
        // record 5 becomes 4 with user ID 5 × 3 = 15, and position 5 is left empty.
        RecordCodec::clearRecord(memory.receiverType, list[2]);
        // A # inside User1 splits it on reading: a becomes User1, b becomes User2, and the old
        // User2 moves on to User3.
        list[3].user1 = QStringLiteral("a#b");
        list[3].user4 = QStringLiteral("last#dropped");
        const QString file = path(QStringLiteral("compact.tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);
        const auto read = DataFile::read(file, rxDef(), false, ReceiverType());
        QVERIFY(read.ok);
        QCOMPARE(read.records.at(2).user1, QStringLiteral("a"));
        QCOMPARE(read.records.at(2).user2, QStringLiteral("b"));
        QCOMPARE(read.records.at(2).user3, QStringLiteral("floor 3"));
        QCOMPARE(read.records.at(2).user4, QString()); // what lies beyond the fourth comment is dropped
        QCOMPARE(read.records.at(4).userId, 15);
        QVERIFY(read.records.at(5).empty);
    }

    // A CR or LF in a comment (the receiver's text field lands in User1 as it is)
    // must not end the comment line: the file reads back whole, without a warning.
    void lineBreaksInComments_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("lineBreak");
        // Each break is tried on a type whose text field carries User1 and on one without.
        for (const QString &typeId : {QStringLiteral("VR1BOX-K"), QStringLiteral("RK8-M")}) {
            QTest::newRow(qPrintable(typeId + QStringLiteral(" LF"))) << typeId << QStringLiteral("\n");
            QTest::newRow(qPrintable(typeId + QStringLiteral(" CR LF"))) << typeId << QStringLiteral("\r\n");
            QTest::newRow(qPrintable(typeId + QStringLiteral(" lone CR"))) << typeId << QStringLiteral("\r");
        }
    }

    void lineBreaksInComments()
    {
        QFETCH(QString, typeId);
        QFETCH(QString, lineBreak);
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(typeId);
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        fill(memory.receiverType, list, 3);
        // Breaks at the start, in the middle and at the end of comments, and inside a transmitter
        // type.
        list[1].user1 = QStringLiteral("A") + lineBreak + QStringLiteral("B");
        list[1].user2 = lineBreak;
        list[1].user4 = QStringLiteral("end") + lineBreak;
        list[2].txType = QStringLiteral("Key") + lineBreak + QStringLiteral("fob");
        const QString file = path(QStringLiteral("breaks.tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);
        // Still three header lines and two per record, so no break reached the file as a line end.
        QCOMPARE(TextFile::read(file).lines.size(), 3 + 2 * memory.receiverType.recordCount);

        const auto read = DataFile::read(file, rxDef(), false, ReceiverType());
        QVERIFY(read.ok);
        QVERIFY(read.warning.isNull());
        // Each break, CR LF included, comes back as a single space.
        QCOMPARE(read.records.at(1).user1, QStringLiteral("A B"));
        QCOMPARE(read.records.at(1).user2, QStringLiteral(" "));
        QCOMPARE(read.records.at(1).user3, QString());
        QCOMPARE(read.records.at(1).user4, QStringLiteral("end "));
        QCOMPARE(read.records.at(2).txType, QStringLiteral("Key fob"));
        // Records 2 and 3 read back as written, so no later line was shifted.
        QCOMPARE(read.records.at(2).user1, list.at(2).user1);
        QCOMPARE(read.records.at(3).userId, list.at(3).userId);
        QCOMPARE(read.records.at(3).codePrefix, list.at(3).codePrefix);
    }

    // A save that fails at any step leaves the list, the device and the upload
    // image as they were: nothing compacted, no comment of an empty position lost.
    void failedSaveLeavesEverythingUntouched_data()
    {
        QTest::addColumn<SafeFileWriter::Fault>("fault");
        QTest::addColumn<bool>("underFile");
        // Four faults injected into SafeFileWriter at its steps, plus one real failure: a target
        // path inside a regular file.
        QTest::newRow("create") << SafeFileWriter::Fault::Open << false;
        QTest::newRow("write") << SafeFileWriter::Fault::Write << false;
        QTest::newRow("sync") << SafeFileWriter::Fault::Sync << false;
        QTest::newRow("rename") << SafeFileWriter::Fault::Rename << false;
        QTest::newRow("folder is a file") << SafeFileWriter::Fault::None << true;
    }

    void failedSaveLeavesEverythingUntouched()
    {
        QFETCH(SafeFileWriter::Fault, fault);
        QFETCH(bool, underFile);
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(QStringLiteral("RK8-M"));
        memory.uploadImage = QStringLiteral("previous image");
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        fill(memory.receiverType, list, 6);
        RecordCodec::clearRecord(memory.receiverType, list[2]);
        // A comment on a cleared position, which compaction would discard, so any partial save
        // shows up in the list.
        list[2].user1 = QStringLiteral("comment of an empty position");
        const RecordList before = list;
        const ReceiverMemory memoryBefore = memory;

        const QString old = writeLines(QStringLiteral("old.tvd"), {QStringLiteral("old content")});
        // In the last row the target lies under old.tvd, which is a file, so it cannot be created.
        const QString target = underFile ? old + QStringLiteral("/new.tvd") : old;
        SafeFileWriter::setInjectedFault(fault);
        // The fault is process-wide. The guard resets it if a check returns early, and is
        // dismissed once the reset has been done by hand.
        auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
        const auto written = DataFile::write(target, memory, list);
        // The backup goes to backup.tvd, or, in the last row, to the same impossible path.
        const auto backup = DataFile::writeBackup(underFile ? target : path(QStringLiteral("backup.tvd")), memory, list);
        reset.dismiss();
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);

        for (const auto &result : {written, backup}) {
            QVERIFY(!result.ok);
            QCOMPARE(result.message.entry, 80);
            QVERIFY(!result.message.detail.isEmpty()); // the writer's reason
        }
        QCOMPARE(list, before);
        QCOMPARE(memory.receiverType.usedCount, memoryBefore.receiverType.usedCount);
        QCOMPARE(memory.uploadImage, memoryBefore.uploadImage);
        QCOMPARE(TextFile::read(old).lines, QStringList{QStringLiteral("old content")});
        QVERIFY(!QFile::exists(path(QStringLiteral("backup.tvd"))));

        // The same save on a sound target compacts as it should.
        QVERIFY(DataFile::write(path(QStringLiteral("good.tvd")), memory, list).ok);
        QVERIFY(!list.at(2).empty);
        QVERIFY(list.at(6).empty);
        QCOMPARE(memory.uploadImage.size(), memory.receiverType.recordCount * memory.receiverType.emptyPattern.size());
    }

    // A real full disk: the save fails, the old file and the list stay.
    void fullDiskKeepsOldFile()
    {
        // Skipped where TinyDisk cannot mount. With 4096 bytes left, both a save over the old file
        // and a new backup must fail with entry 80 and a reason. The records, the old file's bytes
        // and the disk's file list must stay as they were.
        TinyDisk disk(path(QStringLiteral("tiny")));
        if (!disk.isMounted())
            QSKIP(TinyDisk::kSkipReason);
        const QString sample = TestPaths::dataDir() + QStringLiteral("/Sample.tvd");
        const QString old = disk.path(QStringLiteral("old.tvd"));
        QVERIFY(QFile::copy(sample, old));
        QVERIFY(disk.fillLeaving(4096));
        auto read = DataFile::read(old, rxDef(), false, ReceiverType());
        QVERIFY(read.ok);
        // The edit makes the records differ from the file, so an unchanged old file shows that
        // nothing was written.
        read.records[1].user1 = QStringLiteral("changed");
        const RecordList before = read.records;
        for (const QString &target : {old, disk.path(QStringLiteral("backup.tvd"))}) {
            const auto written = target == old ? DataFile::write(target, read.memory, read.records)
                                               : DataFile::writeBackup(target, read.memory, read.records);
            QVERIFY(!written.ok);
            QCOMPARE(written.message.entry, 80);
            QVERIFY2(!written.message.detail.isEmpty(), qPrintable(written.message.detail));
        }
        QCOMPARE(read.records, before);
        QFile a(old), b(sample);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        QCOMPARE(QDir(disk.path(QString())).entryList(QDir::Files),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("old.tvd")}));
    }

    void failures_data()
    {
        // Each row is written as bad.tvd and read against a logged-in RK8-M or with no receiver.
        // entry is the message number the reader must give.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("entry");
        // Two records' worth of image, at 16 characters per record as in the other fixtures.
        const QString image = QString(16 * 2, QLatin1Char('0'));
        QTest::newRow("unknown type") << QStringList{QStringLiteral("NOPE"), QStringLiteral("2"), image} << false << 85;
        QTest::newRow("count not a number") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("2x"), image} << false << 82;
        QTest::newRow("negative count") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("-1"), QString()} << false << 82;
        // One character short of two records.
        QTest::newRow("image too short") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("2"), image.left(31)} << false << 81;
        QTest::newRow("image missing") << QStringList{QStringLiteral("RK8-M"), QStringLiteral("2")} << false << 81;
        // Only with a logged-in receiver are the file's type and count compared with it.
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
        // The detail is the path, a colon and a space, then the system's reason.
        const auto read = DataFile::read(path(QStringLiteral("none.tvd")), rxDef(), false, ReceiverType());
        QCOMPARE(read.message.entry, 80);
        QVERIFY2(read.message.detail.startsWith(path(QStringLiteral("none.tvd: "))), qPrintable(read.message.detail));
        // A device that never ends is refused as no file instead of being read forever.
        const auto endless = DataFile::read(QStringLiteral("/dev/zero"), rxDef(), false, ReceiverType());
        QCOMPARE(endless.message.entry, 80);
        QCOMPARE(endless.message.detail, QStringLiteral("/dev/zero is not a regular file"));
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(QStringLiteral("RK8-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        // Writing into a folder that does not exist fails with the same entry 80.
        const auto written = DataFile::write(path(QStringLiteral("no/such/dir.tvd")), memory, list);
        QVERIFY(!written.ok);
        QCOMPARE(written.message.entry, 80);
    }

    void badPositionWarnsOnceAndReadsOn()
    {
        const QString image = QString(16 * 3, QLatin1Char('0'));
        // Three records. The first comment line says position 9, and the second has x where the
        // user ID stands.
        const QString file = writeLines(QStringLiteral("warn.tvd"), {
            QStringLiteral("RK8-M"), QStringLiteral("3"), image,
            QStringLiteral("9   1#a####"), QStringLiteral("C1 Keyfob"),
            QStringLiteral("2   x#b####"), QStringLiteral("C2 Other"),
            QStringLiteral("3   3#c##")});
        const auto read = DataFile::read(file, rxDef(), false, ReceiverType());
        QVERIFY(read.ok);
        // Reading goes on and warning holds one entry. Lines still land on positions 1, 2 and 3 in
        // file order, so record 1 gets a from the line that says 9.
        QCOMPARE(read.warning.entry, 82);
        QCOMPARE(read.records.at(1).user1, QStringLiteral("a"));
        QCOMPARE(read.records.at(2).user1, QStringLiteral("b"));
        QCOMPARE(read.records.at(2).txType, QStringLiteral("Other"));
        QCOMPARE(read.records.at(3).userId, 3);
        QCOMPARE(read.records.at(3).user1, QStringLiteral("c"));
        // The last comment line has no type line after it.
        QCOMPARE(read.records.at(3).txType, QStringLiteral("-")); // no type line: decoder default
    }

    void loggedInPadsShorterFile()
    {
        // A logged-in receiver with 120 records and a file of 100. Reading pads the list and the
        // image to the receiver: 121 entries counting index 0, and 120 × 16 characters of image,
        // with the added positions empty.
        ReceiverType receiver = shippedDevice(QStringLiteral("RK8-M"));
        receiver.recordCount = 120;
        const QString file = writeLines(QStringLiteral("short.tvd"), {
            QStringLiteral("RK8-M"), QStringLiteral("100"),
            QStringLiteral("0111234501003200") + QString(16 * 99, QLatin1Char('0'))});
        const auto read = DataFile::read(file, rxDef(), true, receiver);
        QVERIFY(read.ok);
        QCOMPARE(read.memory.receiverType.recordCount, 120);
        QCOMPARE(read.records.size(), 121);
        QVERIFY(!read.records.at(1).empty);
        QVERIFY(read.records.at(120).empty);
        QCOMPARE(read.memory.memoryImage.size(), 120 * 16);
    }

    // A type whose text field carries User1: a comment line that holds User1
    // sets it, any other record takes it from its text field, whether its line
    // stops short, is missing, or the receiver holds more records than the file.
    void userTextFromCommentOrTextField_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("cut"); // what is done to the comment lines of records 1..3
        QTest::addColumn<int>("loggedInCount"); // 0: not logged in
        QTest::addColumn<QString>("fromComments"); // the records whose User1 the comment gives
        // Rows run on both text-field types. cut names what is done to the comment lines.
        // fromComments lists as digits the records whose User1 must come from the comments; the
        // others take theirs from the text field.
        for (const QString &typeId : {QStringLiteral("VR1BOX-K"), QStringLiteral("VR8BOX-K")}) {
            const QByteArray type = typeId.toLatin1();
            QTest::addRow("%s, whole file", type.constData()) << typeId << QString() << 0 << QStringLiteral("123");
            QTest::addRow("%s, line 2 without User1", type.constData()) << typeId << QStringLiteral("short 2") << 0 << QStringLiteral("13");
            QTest::addRow("%s, line 2 without any mark", type.constData()) << typeId << QStringLiteral("bare 2") << 0 << QStringLiteral("13");
            QTest::addRow("%s, ends after comment 2", type.constData()) << typeId << QStringLiteral("end after comment 2") << 0 << QStringLiteral("12");
            QTest::addRow("%s, ends after type 1", type.constData()) << typeId << QStringLiteral("end after type 1") << 0 << QStringLiteral("1");
            QTest::addRow("%s, no comment lines", type.constData()) << typeId << QStringLiteral("end after image") << 0 << QString();
            QTest::addRow("%s, logged in, receiver longer", type.constData()) << typeId << QString() << 5 << QStringLiteral("123");
        }
    }

    void userTextFromCommentOrTextField()
    {
        QFETCH(QString, typeId);
        QFETCH(QString, cut);
        QFETCH(int, loggedInCount);
        QFETCH(QString, fromComments);
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(typeId);
        // Three records with two filled, so the comment lines of a whole file sit at indexes 3, 5
        // and 7.
        memory.receiverType.recordCount = 3;
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        fill(memory.receiverType, list, 2); // record 3 stays empty
        const QString file = path(typeId + QStringLiteral("-user.tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);

        // The comments say "Note" where the text fields say "Gate".
        QStringList lines = TextFile::read(file).lines;
        QCOMPARE(lines.size(), 3 + 2 * 3);
        for (int k = 0; k < 3; ++k)
            lines[3 + 2 * k].replace(QStringLiteral("#Gate "), QStringLiteral("#Note ")).replace(QStringLiteral("##"), QStringLiteral("#Note 3#"));
        // short 2 keeps the position, the ID and one mark but no User1, and bare 2 keeps only the
        // position. The mid cuts keep the three header lines plus three, two or none of the lines
        // after them.
        if (cut == QStringLiteral("short 2"))
            lines[5] = QStringLiteral("2   6#");
        else if (cut == QStringLiteral("bare 2"))
            lines[5] = QStringLiteral("2");
        else if (cut == QStringLiteral("end after comment 2"))
            lines = lines.mid(0, 6);
        else if (cut == QStringLiteral("end after type 1"))
            lines = lines.mid(0, 5);
        else if (cut == QStringLiteral("end after image"))
            lines = lines.mid(0, 3);
        writeLines(typeId + QStringLiteral("-user.tvd"), lines);

        ReceiverType receiver = memory.receiverType;
        // loggedInCount 5 presents a receiver longer than the file, whose positions 4 and 5 have
        // no comment at all.
        receiver.recordCount = loggedInCount;
        const DataFile::ReadResult read = DataFile::read(file, rxDef(), loggedInCount > 0, receiver);
        QVERIFY(read.ok);
        const int count = loggedInCount > 0 ? loggedInCount : 3;
        QCOMPARE(read.records.size(), count + 1);
        // What the text fields alone give.
        ReceiverType device = read.memory.receiverType;
        RecordList fromTextFields;
        // Decoding the image alone gives what the text fields carry, as the reference for the
        // records that must not come from comments.
        QVERIFY(RecordCodec::decode(device, read.memory.memoryImage, fromTextFields));
        for (int k = 1; k <= count; ++k) {
            const QString user1 = read.records.at(k).user1;
            // fromComments holds digits, so record k looks for the character '0' + k.
            if (fromComments.contains(QChar(u'0' + k))) {
                QCOMPARE(user1, QStringLiteral("Note %1").arg(k));
            } else {
                QCOMPARE(user1, fromTextFields.at(k).user1);
                QVERIFY(!user1.startsWith(QStringLiteral("Note")));
            }
        }
        QCOMPARE(fromTextFields.at(1).user1, QStringLiteral("Gate 1"));
    }

    // A file is read whole at any size up to the limit, and refused beyond it,
    // also when it reports no size at all as system files do.
    void fileBytesWholeUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size"); // -1: a system file that reports size 0
        QTest::addColumn<bool>("ok");
        // The sizes straddle 64 KB, and the limit TextFile::kMaxFileSize is inclusive: one byte
        // more must fail with TooLarge.
        QTest::newRow("empty") << qint64(0) << true;
        QTest::newRow("one byte") << qint64(1) << true;
        QTest::newRow("64 KB") << qint64(65536) << true;
        QTest::newRow("64 KB and one") << qint64(65537) << true;
        QTest::newRow("at the limit") << TextFile::kMaxFileSize << true;
        QTest::newRow("past the limit") << TextFile::kMaxFileSize + 1 << false;
        QTest::newRow("reports no size") << qint64(-1) << true;
    }

    void fileBytesWholeUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, ok);
        // /proc/self/maps reports size 0 yet has content. For that row the expected bytes are read
        // directly and must run past 100.
        QString file = QStringLiteral("/proc/self/maps");
        QByteArray expected;
        if (size >= 0) {
            file = path(QStringLiteral("sized.bin"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Mostly a hole; a mark at each end shows the whole file arrived.
            if (size > 0) {
                // resize makes a sparse file of the full size. The marks on the first and last
                // byte show that the read neither stopped early nor shifted.
                QVERIFY(out.resize(size));
                QVERIFY(out.seek(0) && out.putChar('<'));
                QVERIFY(out.seek(size - 1) && out.putChar('>'));
            }
            out.close();
        } else {
            QFile maps(file);
            QVERIFY(maps.open(QIODevice::ReadOnly));
            QCOMPARE(maps.size(), 0);
            expected = maps.readAll();
            QVERIFY(expected.size() > 100);
        }
        const TextFile::ReadResult read = TextFile::readBytes(file);
        QCOMPARE(read.ok(), ok);
        if (!ok) {
            QCOMPARE(read.error, TextFile::ReadError::TooLarge);
            // The refusal names the file it refused.
            QVERIFY(read.reason.contains(file));
            return;
        }
        if (size < 0) {
            // The list of mappings changes as the test allocates: compare the start.
            QVERIFY(read.bytes.size() > 100);
            QCOMPARE(read.bytes.left(60), expected.left(60));
            QVERIFY(read.bytes.endsWith('\n'));
            return;
        }
        QCOMPARE(read.bytes.size(), size);
        if (size > 0) {
            QCOMPARE(read.bytes.front(), size == 1 ? '>' : '<'); // one byte: the second mark overwrote the first
            QCOMPARE(read.bytes.back(), '>');
        }
    }

    // A file whose reading fails part way is refused with the reason, never
    // taken as the bytes that arrived before (reading a process's memory file
    // from its start fails at once: nothing is mapped there).
    void failedReadIsRefused()
    {
        const QString file = QStringLiteral("/proc/self/mem");
        // QFileInfo calls it a regular file, so only the read itself can refuse it.
        QVERIFY(QFileInfo(file).isFile());
        const TextFile::ReadResult read = TextFile::readBytes(file);
        QVERIFY(!read.ok());
        QCOMPARE(read.error, TextFile::ReadError::CannotOpen);
        QVERIFY2(read.reason.startsWith(file + QStringLiteral(": ")), qPrintable(read.reason));
        // DataFile passes the failed read on as entry 80.
        const DataFile::ReadResult data = DataFile::read(file, rxDef(), false, ReceiverType());
        QVERIFY(!data.ok);
        QCOMPARE(data.message.entry, 80);
    }

    void failedEncodingKeepsOldFile()
    {
        const QString file = writeLines(QStringLiteral("keep.tvd"), {QStringLiteral("old content")});
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(QStringLiteral("RK8-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        // Replacing the first three characters of encodeMap with Q01 makes encoding fail. The save
        // must stop with entry 82 and leave the existing file as it was.
        memory.receiverType.encodeMap.replace(0, 3, QStringLiteral("Q01"));
        const auto written = DataFile::write(file, memory, list);
        QVERIFY(!written.ok);
        QCOMPARE(written.message.entry, 82);
        QCOMPARE(TextFile::read(file).lines, QStringList{QStringLiteral("old content")});
    }

    void backupIsReadOnly()
    {
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(QStringLiteral("RK4-M"));
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        // The name comes from backupFileName with the current time, inside m_dir.
        const QString file = DataFile::backupFileName(m_dir.path(), QStringLiteral("RK4-M"), QDateTime::currentDateTime());
        QVERIFY(DataFile::writeBackup(file, memory, list).ok);
        QVERIFY(!(QFile::permissions(file) & QFileDevice::WriteOwner));
        struct stat st {};
        QCOMPARE(::stat(file.toLocal8Bit().constData(), &st), 0);
        // Exactly mode 0444: no write bit for anyone and no other bits set.
        QCOMPARE(st.st_mode & 07777, 0444u);

        // Two downloads in one second name the same backup: the newer replaces it.
        fill(memory.receiverType, list, 3);
        // A second backup under the same name succeeds and replaces the read-only file, which
        // stays read-only.
        QVERIFY(DataFile::writeBackup(file, memory, list).ok);
        QCOMPARE(DataFile::read(file, rxDef(), false, ReceiverType()).records.at(1).user1, list.at(1).user1);
        QVERIFY(!(QFile::permissions(file) & QFileDevice::WriteOwner));
        // A user's read-only file is still never replaced by an ordinary save.
        QVERIFY(!DataFile::write(file, memory, list).ok);
    }

    void importNeverOverwrites()
    {
        ReceiverMemory memory;
        memory.receiverType = shippedDevice(QStringLiteral("RK8-M"));
        RecordList source;
        RecordCodec::newRecordList(memory.receiverType, source);
        fill(memory.receiverType, source, 4);
        const QString file = path(QStringLiteral("comments.tvd"));
        QVERIFY(DataFile::write(file, memory, source).ok);

        RecordList current;
        RecordCodec::newRecordList(memory.receiverType, current);
        fill(memory.receiverType, current, 4);
        // Same transmitters in another order, some fields already set.
        std::swap(current[1], current[3]);
        // current ends up with the same four transmitters, positions 1 and 3 swapped, comments
        // cleared and type fields at their fresh-record defaults. Afterwards User2 of position 1
        // is set to kept.
        for (int k = 1; k <= 4; ++k) {
            current[k].position = k;
            current[k].user1.clear();
            current[k].user2.clear();
            current[k].userId = 0;
            current[k].txType = QStringLiteral("-");
            current[k].codePrefix = QStringLiteral("x0");
        }
        QString image;
        QVERIFY(RecordCodec::encode(memory.receiverType, current, image));
        current[1].user2 = QStringLiteral("kept");
        // Comments are matched by transmitter, not by position. Position 1 takes record 3's User1
        // and user ID, position 3 takes record 1's type and prefix, and a field already set is
        // left alone. Four records are filled, and position 5 stays empty.
        const auto imported = DataFile::importComments(file, rxDef(), memory.receiverType, current);
        QVERIFY(imported.ok);
        QCOMPARE(imported.filledRecords, 4);
        QCOMPARE(current.at(1).user1, source.at(3).user1);
        QCOMPARE(current.at(1).user2, QStringLiteral("kept"));
        QCOMPARE(current.at(1).userId, source.at(3).userId);
        QCOMPARE(current.at(3).txType, source.at(1).txType);
        QCOMPARE(current.at(3).codePrefix, source.at(1).codePrefix);
        QVERIFY(current.at(5).user1.isEmpty());
    }

    // The texts read from a file's lines: the same bytes share one string,
    // bytes that differ anywhere never do, whatever the length.
    void pooledTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray letters = "Petr Dvo\xf8\xe1k, Flat 12 / Gate 7, Brno-\x8e" "abov\xf8" "esky";
        // The lengths straddle multiples of 8, from 1 byte up to 48.
        for (const int length : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 40, 48})
            QTest::addRow("%d bytes", length) << letters.left(length);
    }

    void pooledTexts()
    {
        QFETCH(QByteArray, bytes);
        TextPool pool;
        // Bytes in separate buffers, as the lines of a file are.
        const QByteArray again = QByteArray(bytes.constData(), bytes.size());
        const QString first = pool.take(bytes);
        QCOMPARE(first, Cp1250::decode(bytes));
        // The same bytes must return a string with the same data pointer as the first.
        QCOMPARE(pool.take(again).constData(), first.constData());

        QList<QByteArray> changed;
        // Each one-byte change (its lowest bit flipped), one byte more and one byte fewer must
        // each decode on its own and never return the pooled string.
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            QByteArray other = bytes;
            other[at] = char(other.at(at) ^ 0x01);
            changed.append(other);
        }
        changed.append(bytes + 'x');
        changed.append(bytes.chopped(1));
        for (const QByteArray &other : std::as_const(changed))
            QCOMPARE(pool.take(other), Cp1250::decode(other));
        QCOMPARE(pool.take(again), first);
    }

    // A file of mostly different texts: past what the pool keeps, every text
    // is still its own bytes, and those kept are still shared.
    void poolPastItsFill()
    {
        QList<QByteArray> lines;
        // 10,000 distinct texts: C followed by i × 7919 in upper-case hex, so i = 1 gives C1EEF.
        for (int i = 0; i < 10000; ++i)
            lines.append(QByteArray("C") + QByteArray::number(i * 7919, 16).toUpper());
        TextPool pool;
        QList<QString> taken;
        for (const QByteArray &line : std::as_const(lines))
            taken.append(pool.take(line));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString again = pool.take(QByteArray(lines.at(i).constData(), lines.at(i).size()));
            QCOMPARE(again, QString::fromLatin1(lines.at(i)));
            // The first 1,000 texts must still share their strings; later ones need only the right
            // text.
            if (i < 1000)
                QCOMPARE(again.constData(), taken.at(i).constData());
        }
        // Empty bytes give a null string.
        QVERIFY(pool.take(QByteArray()).isNull());
    }

    // Strings cut from one block: a change to one never shows in another or in
    // what the arena makes next, whether the block is still shared when the
    // change comes or the changed string is the last one holding it.
    void arenaStringsStandAlone_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("holders"); // 0 siblings and arena, 1 the arena only, 2 none
        const QString name = QStringLiteral("Dvořák");
        const QString longTail(300, QLatin1Char('x'));
        // Eleven changes, each paired with the text it must leave. Every change runs with each of
        // the three holder cases, 33 rows in all.
        const std::pair<const char *, QString> changes[] = {
            {"append", name + QStringLiteral("-x")},
            {"append long", name + longTail},
            {"prepend", QStringLiteral("x-") + name},
            {"write a unit", QStringLiteral("Tvořák")},
            {"grow", name + QStringLiteral("____")},
            {"truncate", QStringLiteral("Dv")},
            {"insert", QStringLiteral("DvABCořák")},
            {"remove front", QStringLiteral("ořák")},
            {"replace", QStringLiteral("Dvorák")},
            {"chop and squeeze", QStringLiteral("Dvořá")},
            {"clear", QString()},
        };
        for (int holders = 0; holders <= 2; ++holders) {
            for (int c = 0; c < int(std::size(changes)); ++c)
                QTest::addRow("%s, holders %d", changes[c].first, holders) << c << changes[c].second << holders;
        }
    }

    void arenaStringsStandAlone()
    {
        QFETCH(int, change);
        QFETCH(QString, expected);
        QFETCH(int, holders);
        auto arena = std::make_unique<TextArena>();
        // alpha, the text and gamma are copied one after another by the same arena, so a write
        // into storage they share would show in a neighbour.
        auto before = std::make_unique<QString>(arena->copy(u"alpha"));
        QString text = arena->copy(u"Dvořák");
        auto after = std::make_unique<QString>(arena->copy(u"gamma"));
        // Each copy is followed by a terminating zero, and a changed string must keep one too.
        QCOMPARE(text.utf16()[text.size()], u'\0');
        // holders 1 releases the neighbours and keeps the arena. holders 2 releases the arena as
        // well, leaving text as the only holder of its storage.
        if (holders >= 1) {
            before.reset();
            after.reset();
        }
        if (holders >= 2)
            arena.reset();

        const std::function<void(QString &)> changes[] = {
            [](QString &t) { t.append(QStringLiteral("-x")); },
            [](QString &t) { t.append(QString(300, QLatin1Char('x'))); },
            [](QString &t) { t.prepend(QStringLiteral("x-")); },
            [](QString &t) { t[0] = QLatin1Char('T'); },
            [](QString &t) { t.resize(t.size() + 4, QLatin1Char('_')); },
            [](QString &t) { t.truncate(2); },
            [](QString &t) { t.insert(2, QStringLiteral("ABC")); },
            [](QString &t) { t.remove(0, 2); },
            [](QString &t) { t.replace(QStringLiteral("ř"), QStringLiteral("r")); },
            [](QString &t) {
                t.chop(1);
                t.squeeze();
            },
            [](QString &t) { t.clear(); },
        };
        changes[change](text);
        QCOMPARE(text, expected);
        QCOMPARE(text.utf16()[text.size()], u'\0');
        if (before) {
            QCOMPARE(*before, QStringLiteral("alpha"));
            QCOMPARE(*after, QStringLiteral("gamma"));
        }
        if (arena) {
            // A new copy from the arena must read correctly, and text must still read as expected
            // after it.
            const QString next = arena->copy(u"next text of the block");
            QCOMPARE(next, QStringLiteral("next text of the block"));
            QCOMPARE(text, expected);
        }
    }

    // Strings of several blocks let go in any order, on two threads, the arena
    // gone first: each keeps its text until the last of its block is gone (the
    // sanitizer build reports a block freed too early).
    void arenaBlocksLiveAsLongAsTheirStrings()
    {
        QList<QString> kept;
        QList<QString> wanted;
        {
            TextArena arena;
            // 6,000 texts of one to five repeats of text i. Every seventh, 858 in all, is kept,
            // and the arena is destroyed at the end of the block, before any kept string.
            for (int i = 0; i < 6000; ++i) {
                const QString text = QStringLiteral("text %1 ").arg(i).repeated(1 + i % 5);
                const QString made = arena.copy(text);
                if (i % 7 == 0) {
                    kept.append(made);
                    wanted.append(text);
                }
            }
        }
        QCOMPARE(kept, wanted);
        // Half the kept strings are released on a second thread, the other half here from the last
        // back, each checked before it goes.
        QList<QString> elsewhere = kept.mid(0, kept.size() / 2);
        QList<QString> here = kept.mid(kept.size() / 2);
        kept.clear();
        std::thread other([&elsewhere] {
            while (!elsewhere.isEmpty())
                elsewhere.removeLast();
        });
        for (qsizetype i = here.size() - 1; i >= 0; --i) {
            QCOMPARE(here.at(i), wanted.at(wanted.size() / 2 + i));
            here.removeLast();
        }
        other.join();
    }

    void arenaTextsOfEveryLength()
    {
        TextArena arena;
        QList<QString> made;
        QList<QString> wanted;
        // Past the end of several blocks, with texts too long to share one.
        for (int length = 0; length < 1200; length += 7) {
            wanted.append(QString(length, QChar(u'a' + length % 26)));
            made.append(arena.copy(wanted.last()));
        }
        QCOMPARE(made, wanted);
        // Length 0 gives an empty string that is not null.
        QVERIFY(!made.first().isNull());
        QVERIFY(made.first().isEmpty());
        for (const QString &text : std::as_const(made))
            QCOMPARE(text.utf16()[text.size()], u'\0');
    }

    // Texts are narrowed 8 units at a time while they are plain ASCII: a line
    // break or a character outside ASCII anywhere in or after such a run.
    void textBytes_data()
    {
        QTest::addColumn<QString>("text");
        const QString base = QStringLiteral("Gate 17 / Flat 12, Apartment 3");
        const std::pair<const char *, QString> inserts[] = {
            {"CR LF", QStringLiteral("\r\n")}, {"CR", QStringLiteral("\r")},   {"LF", QStringLiteral("\n")},
            {"r caron", QStringLiteral("ř")}, {"e acute", QStringLiteral("é")}, {"euro", QStringLiteral("€")}, {"not in the code page", QStringLiteral("Ā")},
            {"high unit", QString(QChar(0xFF80))}, {"DEL", QStringLiteral("\x7f")},
        };
        // Nine inserts at ten offsets near 8, 16 and the 30-character text's end make 90 rows,
        // plus empty, plain ASCII and line ends only.
        for (const auto &[name, insert] : inserts) {
            for (const int at : {0, 1, 7, 8, 9, 15, 16, 17, 29, 30})
                QTest::addRow("%s at %d", name, at) << QString(base).insert(at, insert);
        }
        QTest::addRow("empty") << QString();
        QTest::addRow("plain") << base;
        QTest::addRow("line ends only") << QStringLiteral("\r\n\r\n\n\r\r\n\n\n\n");
    }

    void textBytes()
    {
        QFETCH(QString, text);
        // The buffer has one byte per UTF-16 unit. encodeInto returns the end of what it wrote,
        // which sets the length compared with Cp1250::encode.
        QByteArray bytes(text.size(), '\0');
        bytes.truncate(Cp1250::encodeInto(bytes.data(), text) - bytes.constData());
        QCOMPARE(bytes, Cp1250::encode(text));
        QByteArray line(text.size(), '\0');
        // encodeSingleLine must give the same bytes as encoding the text after SingleLine::of.
        line.truncate(Cp1250::encodeSingleLine(line.data(), text) - line.constData());
        QCOMPARE(line, Cp1250::encode(SingleLine::of(text)));
    }
};

// Builds main without any application object.
QTEST_APPLESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
