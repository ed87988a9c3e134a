/*
 * Exercises the file view. FileViewLayout moves columns while following the sort column, hides and
 * shows user columns, and reads stored column lists. RecordCells turns a record into cell texts
 * and decides which rows count as incomplete, and so are coloured red. FileViewSort orders rows by
 * a column kind. One test pushes a whole fixture through the chain of RelayFunctions, RecordCells,
 * RecordTableModel, GridExport and SylkWriter, then compares the SHA-256 of the written bytes.
 */
#include "model/relayfunctions.h"
#include "recordfixture.h"
#include "sylk/sylkwriter.h"
#include "views/columnkind.h"
#include "views/fileviewlayout.h"
#include "views/fileviewsort.h"
#include "views/gridexport.h"
#include "views/recordcells.h"
#include "views/recordtablemodel.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

// File view: column layout moves, show and hide, row order and red rows.
class TestFileView final : public QObject
{
    Q_OBJECT

private:
    // These are three functions keyed "01" to "03". Index 2, "Timed", is the timed one, so
    // function code "03" is the one that shows a time.
    static RelayFunctions maskFunctions()
    {
        RelayFunctions fnc;
        fnc.functionList = {QStringLiteral("Pulse"), QStringLiteral("Toggle"), QStringLiteral("Timed")};
        fnc.timedFunction = 2;
        fnc.decoderKeys = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        fnc.decoderNames = fnc.functionList;
        return fnc;
    }

    // codePrefix is "C" plus the position, so position 1 with code 12345 shows serial "C112345".
    // Button "1", channels "01" and time "0000" make the row complete by default.
    static UserRecord record(int position, const QString &code, const QString &txType, const QString &function = QStringLiteral("01"))
    {
        UserRecord r;
        r.position = position;
        r.empty = false;
        r.code = code;
        r.button = QStringLiteral("1");
        r.functionCode = function;
        r.channels = QStringLiteral("01");
        r.timeCode = QStringLiteral("0000");
        r.txType = txType;
        r.codePrefix = QStringLiteral("C%1").arg(position);
        return r;
    }

private Q_SLOTS:
    void moveKeepsSortColumn_data()
    {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expected");
        // The sort column follows the column it pointed at. Moving it from 5 to 2 gives 2. Moving
        // column 2 past sort column 4 to 5 shifts it left to 3. Moving column 6 before sort column
        // 3 shifts it right to 4.
        QTest::newRow("sort column moved left") << 5 << 5 << 2 << 2;
        QTest::newRow("column moved past it") << 4 << 2 << 5 << 3;
        QTest::newRow("column moved before it") << 3 << 6 << 1 << 4;
        QTest::newRow("unrelated") << 8 << 2 << 5 << 8;
    }

    void moveKeepsSortColumn()
    {
        QFETCH(int, sortColumn);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expected);
        FileViewLayout layout = FileViewLayout::defaultSingle();
        layout.sortColumn = sortColumn;
        const int sortedKind = layout.kindAt(sortColumn);
        const int movedKind = layout.kindAt(from);
        layout.moveColumn(from, to);
        QCOMPARE(layout.sortColumn, expected);
        QCOMPARE(layout.kindAt(to), movedKind);
        QCOMPARE(layout.kindAt(layout.sortColumn), sortedKind);
    }

    void hideAndShowUserColumns()
    {
        // The default single layout shows 12 columns. Hiding UserId moves it just past the shown
        // ones, to index 11, and Time slides to index 10.
        FileViewLayout layout = FileViewLayout::defaultSingle();
        QCOMPARE(layout.shownCount(), 12);
        layout.hideUserColumn(ColumnKind::UserId);
        QCOMPARE(layout.shownCount(), 11);
        QCOMPARE(layout.kindAt(10), ColumnKind::Time);
        QCOMPARE(layout.kindAt(11), ColumnKind::UserId);
        layout.hideUserColumn(ColumnKind::UserId); // already hidden: nothing happens
        QCOMPARE(layout.shownCount(), 11);
        layout.showUserColumn(ColumnKind::UserId);
        QCOMPARE(layout.shownCount(), 12);
        QCOMPARE(layout.kindAt(11), ColumnKind::UserId);
        // The static count is pinned for two argument pairs: (0, 4) gives 11 and (8, 5) gives 25.
        QCOMPARE(FileViewLayout::shownColumnCount(0, 4), 11);
        QCOMPARE(FileViewLayout::shownColumnCount(8, 5), 25);
    }

    void storedLists()
    {
        const FileViewLayout multi = FileViewLayout::defaultMulti();
        QCOMPARE(multi.shownCount(), 11);
        QCOMPARE(multi.kindAt(9), 21);
        QCOMPARE(multi.kindAt(10), 41);
        QCOMPARE(multi.kindAt(46), 59);
        QCOMPARE(multi.kindAt(47), ColumnKind::None);
        // A token that names no kind reads back as BadToken, and a position beyond the list reads
        // as None.
        const FileViewLayout partial = FileViewLayout(ColumnLayout::fromText(QStringLiteral("2,1,99,")));
        QCOMPARE(partial.kindAt(1), ColumnKind::BadToken);
        QCOMPARE(partial.kindAt(2), ColumnKind::None);
    }

    void rowOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("positions");
        // Codes: 1 → 001F0, 2 → 000A1, 4 → 0ZZZZ (not hex), 5 → 000A1; 3 is empty.
        QTest::newRow("serial as hex ascending") << ColumnKind::Serial << true << QList<int>{4, 2, 5, 1};
        QTest::newRow("serial descending keeps memory order") << ColumnKind::Serial << false << QList<int>{1, 2, 5, 4};
        // The types Alpha (2), Beta (4) and Keyfob (1 and 5) sort as text. The two Keyfob rows
        // stay in memory order when descending too.
        QTest::newRow("type ascending") << ColumnKind::TxType << true << QList<int>{2, 4, 1, 5};
        QTest::newRow("type descending, equal in memory order") << ColumnKind::TxType << false << QList<int>{1, 5, 4, 2};
        QTest::newRow("position descending") << ColumnKind::Position << false << QList<int>{5, 4, 2, 1};
    }

    void rowOrder()
    {
        QFETCH(int, kind);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, positions);
        // Entry 0 is unused. Entry 3 stays an empty record with only its position set.
        RecordList list(6);
        list[1] = record(1, QStringLiteral("001F0"), QStringLiteral("Keyfob"));
        list[2] = record(2, QStringLiteral("000A1"), QStringLiteral("Alpha"));
        list[3].position = 3;
        list[4] = record(4, QStringLiteral("0ZZZZ"), QStringLiteral("Beta"));
        list[5] = record(5, QStringLiteral("000A1"), QStringLiteral("Keyfob"));
        const RelayFunctions fnc = maskFunctions();
        const RecordCells cells(fnc, QStringLiteral("RK8-M"), 8);
        QCOMPARE(FileViewSort::rowOrder(list, cells, kind, ascending), positions);
    }

    void cellsAndRedRows()
    {
        const RelayFunctions fnc = maskFunctions();
        const RecordCells cells(fnc, QStringLiteral("RK8-M"), 8);
        UserRecord timed = record(1, QStringLiteral("12345"), QStringLiteral("Keyfob"), QStringLiteral("03"));
        timed.timeCode = QStringLiteral("0019");
        // The time cells fit hex tenths of a second: 0x0019 = 25 gives 2.5 s, shown as "0:02,500".
        QCOMPARE(cells.fileCell(timed, ColumnKind::Time), QStringLiteral("0:02,500"));
        QCOMPARE(cells.fileCell(timed, ColumnKind::Serial), QStringLiteral("C112345"));
        QCOMPARE(cells.memoryCell(timed, 5), QStringLiteral("0:02,500"));
        const QList<int> shown = FileViewLayout::defaultSingle().shownKinds();
        QVERIFY(!cells.fileRowIncomplete(timed, shown));
        QVERIFY(!cells.memoryRowIncomplete(timed));

        UserRecord noButton = timed;
        noButton.button = QStringLiteral("0");
        // Button "0" or channels "00" makes a row incomplete in both the file and memory views.
        QVERIFY(cells.fileRowIncomplete(noButton, shown));
        QVERIFY(cells.memoryRowIncomplete(noButton));

        UserRecord noRelay = timed;
        noRelay.channels = QStringLiteral("00");
        QVERIFY(cells.fileRowIncomplete(noRelay, shown));
        QVERIFY(cells.memoryRowIncomplete(noRelay));
        // A hidden column does not colour the row.
        QVERIFY(!cells.fileRowIncomplete(noRelay, {ColumnKind::Position, ColumnKind::Serial}));

        UserRecord unknown = timed;
        // Function code 09 is not among the decoder keys. It shows "?", its time shows "-", and
        // the row counts as incomplete.
        unknown.functionCode = QStringLiteral("09");
        QCOMPARE(cells.fileCell(unknown, ColumnKind::Function), QStringLiteral("?"));
        QCOMPARE(cells.fileCell(unknown, ColumnKind::Time), QStringLiteral("-"));
        QVERIFY(cells.fileRowIncomplete(unknown, shown));
    }

    // The spreadsheet export of a file view with every column of its layout,
    // pinned byte for byte: numbers, quoted texts, ";" and line breaks in comments.
    void exportedBytesArePinned_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QByteArray>("sha256");
        // The type id selects the per-relay or relay-mask functions, and the sort column is taken
        // from each row. Any change to a cell, header, order or SYLK quoting changes the hash.
        QTest::newRow("per relay, by serial") << QStringLiteral("VR8BOX-K") << 1
                                              << QByteArray("e7ba68860c6fbcd7b67e5480c0e80390de0413d21339b6e73263e6c4a9baf24c");
        QTest::newRow("relay mask, by type") << QStringLiteral("RK8-M") << 2
                                             << QByteArray("dddae6e426af1126a4105aa28904bea9a4cc70eeee78b27ec3a17893500af4fc");
    }

    void exportedBytesArePinned()
    {
        QFETCH(QString, typeId);
        QFETCH(int, sortColumn);
        QFETCH(QByteArray, sha256);
        RelayFunctions functions(TestPaths::dataDir() + QStringLiteral("/RxFncUS.def"));
        QVERIFY(functions.load(typeId).ok);
        ReceiverType device = RecordFixture::device(typeId, 700);
        RecordList list;
        RecordFixture::fill(device, list);
        const FileViewLayout defaults = functions.perRelay() ? FileViewLayout::defaultMulti() : FileViewLayout::defaultSingle();
        const QList<int> kinds = FileViewLayout::fromSettings(defaults.columns(), functions.singleRelay, 5).shownKinds();
        // One text holds ";" and one holds CRLF, to exercise quoting and line breaks in headers.
        const QStringList texts = {QStringLiteral("Pozice; č."), QStringLiteral("Relé\r\n")};
        QStringList headers;
        for (const int kind : kinds)
            headers.append(RecordCells::fileHeader(kind, texts, {QStringLiteral("ID"), QStringLiteral("Jméno")}) + QString::number(kind));
        RecordTableModel view(RecordTableModel::Kind::File, list);
        view.fillFile(std::make_shared<const RecordCells>(functions, typeId, device.relayCount), kinds, headers,
                      sortColumn, true);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("view.xls"));
        {
            SylkWriter writer(target);
            GridExport::writeRecordView(writer, view);
            writer.finish();
        }
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(RecordFixture::sha256(file.readAll()), sha256);
    }

    void perRelayMemoryColumns()
    {
        RelayFunctions fnc = maskFunctions();
        // With singleRelay 2 there are 8 memory columns: 3 + 4 + 1. Memory cell 3 is the function
        // and cell 7 is user1.
        fnc.singleRelay = 2;
        const RecordCells cells(fnc, QStringLiteral("VR1BOX-K"), 2);
        QCOMPARE(cells.memoryColumnCount(), 3 + 4 + 1);
        UserRecord r = record(1, QStringLiteral("12345"), QStringLiteral("Keyfob"), QStringLiteral("03"));
        // The time code holds one 4-digit hex group per relay. The second group, 0002, shows as
        // "0:00,200" in memory cell 6 and in the file column RelayTimeBase + 2.
        r.timeCode = QStringLiteral("00010002");
        r.user1 = QStringLiteral("Gate");
        QCOMPARE(cells.memoryCell(r, 3), QStringLiteral("Timed"));
        QCOMPARE(cells.memoryCell(r, 6), QStringLiteral("0:00,200"));
        QCOMPARE(cells.memoryCell(r, 7), QStringLiteral("Gate"));
        QCOMPARE(cells.fileCell(r, ColumnKind::RelayTimeBase + 2), QStringLiteral("0:00,200"));
        // The device has 2 relays, so relay 3's function column is empty.
        QCOMPARE(cells.fileCell(r, ColumnKind::RelayFunctionBase + 3), QString());
        QStringList texts(310);
        texts[31] = QStringLiteral("F");
        texts[32] = QStringLiteral("T");
        // Text 32 ("T") followed by the relay number 2 gives the header "T2".
        QCOMPARE(RecordCells::fileHeader(ColumnKind::RelayTimeBase + 2, texts, {}), QStringLiteral("T2"));
        // The last memory header is the second user-column name.
        QCOMPARE(cells.memoryHeaders(texts, {QStringLiteral("ID"), QStringLiteral("Name")}).last(), QStringLiteral("Name"));
    }
};

// No application object is created, since every slot works on plain objects and files.
QTEST_APPLESS_MAIN(TestFileView)
#include "tst_fileview.moc"
