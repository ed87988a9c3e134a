/*
 * Tests pasting of copied record rows, using the sample data file and empty lists of other
 * receiver types. A fixture loads a receiver memory, its relay function definitions, the
 * transmitter types and the cell formatter. viewOf builds a memory or file table model from that
 * fixture. copyText renders rows as Copy does, and withCell edits one column of that text.
 * readRows splits the text back into cell lists, and paste puts them into empty positions under
 * the fixture's checks. Each test then compares the refusal entry, the positions taken, the used
 * count and the cells the new records show.
 */
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/relayfunctions.h"
#include "model/rxdefinitions.h"
#include "model/txdefinitions.h"
#include "support/testpaths.h"
#include "views/columnkind.h"
#include "views/fileviewlayout.h"
#include "views/recordcells.h"
#include "views/recordpaste.h"
#include "views/recordtablemodel.h"
#include "views/tabletext.h"

#include <QTest>

#include <memory>

// Paste of copied record rows: the text as Copy writes it is read back against
// the view's columns, checked as the edit dialog checks a record, and put into
// empty positions as a whole or not at all.
class TestRecordPaste final : public QObject
{
    Q_OBJECT

private:
    // The records of the sample data file with the definitions of their type.
    struct Fixture {
        // Read from the data file or filled for an empty list; its receiverType gives the type id,
        // relay count, record count and used count that the tests read and change.
        ReceiverMemory memory;
        RecordList records;
        // Built over the US relay function file; it holds no type's definitions until load() is
        // called with a type id, which both loaders do before building cells.
        RelayFunctions functions{TestPaths::dataDir() + QStringLiteral("/RxFncUS.def")};
        QList<TransmitterType> types;
        // Shared with the table models, which take this pointer in fillFile and fillMemory.
        std::shared_ptr<const RecordCells> cells;
        // Language entries that RecordCells builds header texts from; see entryTexts.
        QStringList texts;

        // Bundles the loaded functions, the transmitter types and the type's relay count into the
        // checks that paste runs on each row; call it only after a loader has filled them.
        RecordPaste::Checks checks() const { return {functions, types, memory.receiverType.relayCount}; }
    };

    // Joins a file name to the test data directory.
    static QString dataPath(const char *name) { return TestPaths::dataDir() + QLatin1Char('/') + QLatin1String(name); }

    // A language table whose entries name themselves.
    static QStringList entryTexts()
    {
        QStringList texts;
        // Entry k reads Ek, so a header built from an entry shows which entry it came from.
        for (int k = 0; k < 400; ++k)
            texts << QStringLiteral("E%1").arg(k);
        return texts;
    }

    static void loadSample(Fixture &f)
    {
        const DataFile::ReadResult read = DataFile::read(dataPath("Sample.tvd"), dataPath("Rx.def"), false, ReceiverType());
        QVERIFY(read.ok);
        f.memory = read.memory;
        f.records = read.records;
        f.types = TxDefinitions::read(dataPath("Tx.def")).types;
        // Functions are loaded for the sample's type before the cells are built, because
        // RecordCells is constructed from the loaded definitions and the relay count.
        QVERIFY(f.functions.load(f.memory.receiverType.typeId).ok);
        f.cells = std::make_shared<const RecordCells>(f.functions, f.memory.receiverType.typeId,
                                                      f.memory.receiverType.relayCount);
        f.texts = entryTexts();
    }

    // An empty list of another type, with the definitions of that type.
    static void loadEmpty(Fixture &f, const QString &typeId)
    {
        // Fills receiverType for the type id from the receiver definitions, in place of the
        // default-constructed memory's values.
        QVERIFY(RxDefinitions::loadForDataFile(dataPath("Rx.def"), typeId, f.memory.receiverType).ok());
        QVERIFY(f.functions.load(typeId).ok);
        // A new file takes its size from the relay function definitions.
        f.memory.receiverType.recordCount = f.functions.recordCount;
        // Builds the record list from receiverType, so recordCount must be set first; the tests
        // that paste at position 1 rely on the new list's positions being empty.
        RecordCodec::newRecordList(f.memory.receiverType, f.records);
        f.types = TxDefinitions::read(dataPath("Tx.def")).types;
        f.cells = std::make_shared<const RecordCells>(f.functions, typeId, f.memory.receiverType.relayCount);
        f.texts = entryTexts();
    }

    struct View {
        std::unique_ptr<RecordTableModel> model;
        // Column kind of each model column in column order; paste maps each row cell to a field by
        // this list, and ColumnKind::None marks a column nothing is read from.
        QList<int> kinds;
        // Header text of each column; readRows recognises a first line equal to these as a header
        // and not as data.
        QStringList headers;
    };

    // The memory view or the default file view over the fixture's records.
    static View viewOf(const Fixture &f, bool file)
    {
        View view;
        // Labels handed to the header builders for the Id and user columns.
        const QStringList labels = {QStringLiteral("Id"), QStringLiteral("U1"), QStringLiteral("U2"),
                                    QStringLiteral("U3"), QStringLiteral("U4")};
        if (file) {
            view.model = std::make_unique<RecordTableModel>(RecordTableModel::Kind::File, f.records);
            // Per-relay types take the default multi-relay layout, the others the single one; the
            // kinds are the columns that layout shows.
            view.kinds = f.functions.perRelay() ? FileViewLayout::defaultMulti().shownKinds()
                                                : FileViewLayout::defaultSingle().shownKinds();
            for (const int kind : std::as_const(view.kinds))
                view.headers << RecordCells::fileHeader(kind, f.texts, labels);
            view.model->fillFile(f.cells, view.kinds, view.headers, 0, true);
        } else {
            view.model = std::make_unique<RecordTableModel>(RecordTableModel::Kind::Memory, f.records);
            view.headers = f.cells->memoryHeaders(f.texts, labels);
            // The memory view's columns get kinds from memoryColumnKinds, so both views paste
            // through the same kind-to-field path.
            view.kinds = RecordPaste::memoryColumnKinds(*f.cells, f.memory.receiverType.typeId);
            view.model->fillMemory(f.cells, view.headers);
        }
        return view;
    }

    // What Copy puts on the clipboard for these positions.
    static QString copyText(const View &view, const QList<int> &positions)
    {
        // Copy works on model rows, so each position is mapped to its row first.
        QList<int> rows;
        for (const int p : positions)
            rows << view.model->rowOf(p);
        QList<int> columns;
        // Every column is copied, the position column too, so each copied line has one cell per
        // entry of view.kinds.
        for (int c = 0; c < view.model->columnCount(); ++c)
            columns << c;
        return TableText::tabSeparated(*view.model, rows, columns);
    }

    // The cells of the row of position p, without the position column.
    static QStringList shownCells(const Fixture &f, const QList<int> &kinds, int p)
    {
        QStringList cells;
        for (const int kind : kinds) {
            // The position column is skipped because a pasted record lands at a new position; only
            // that cell may differ from the copied record.
            if (kind != ColumnKind::Position)
                cells << f.cells->fileCell(f.records.at(p), kind);
        }
        return cells;
    }

    // Replaces the cell of a kind in every data line of a copied text.
    static QString withCell(const QString &text, const QList<int> &kinds, int kind, const QString &cell)
    {
        // A final line break leaves an empty last element here, which the isEmpty check below
        // keeps empty.
        QStringList lines = text.split(QLatin1Char('\n'));
        // Copied lines hold one cell per view column in kinds order, so the kind's index is its
        // cell index.
        const int column = int(kinds.indexOf(kind));
        // Starting at 1 leaves the header line unchanged.
        for (int k = 1; k < lines.size(); ++k) {
            if (lines.at(k).isEmpty())
                continue;
            QStringList cells = lines.at(k).split(QLatin1Char('\t'));
            if (column < cells.size())
                cells[column] = cell;
            // Cells are split and joined on tabs only, so the replacement cells used here hold no
            // tab, quote or line break.
            lines[k] = cells.join(QLatin1Char('\t'));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Returns up to count used positions, lowest first, starting from 1 so position 0 is never
    // taken; it returns fewer if the list holds fewer.
    static QList<int> firstUsed(const RecordList &records, int count)
    {
        QList<int> used;
        for (int p = 1; p < records.size() && used.size() < count; ++p) {
            if (!records.at(p).empty)
                used << p;
        }
        return used;
    }

private Q_SLOTS:
    // Text that is not rows of the view's columns is nothing to paste.
    void readRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows"); // -1: not rows of these columns
        QTest::addColumn<QStringList>("first");
        // These headers equal the ones passed to readRows below, so this line is taken as the
        // header and only the lines after it count as rows.
        const QString header = QStringLiteral("A\tB\tC\n");
        const QStringList plain = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        // Two rows of three cells; the first is 1, 2, 3.
        QTest::newRow("header and rows, LF") << header + QStringLiteral("1\t2\t3\n4\t5\t6\n") << 2 << plain;
        QTest::newRow("CR LF") << QStringLiteral("A\tB\tC\r\n1\t2\t3\r\n4\t5\t6\r\n") << 2 << plain;
        QTest::newRow("no header, no last line break") << QStringLiteral("1\t2\t3\n4\t5\t6") << 2 << plain;
        // Leading, inner and trailing blank lines are skipped, not read as rows.
        QTest::newRow("empty lines") << QStringLiteral("\n1\t2\t3\n\n4\t5\t6\n\n") << 2 << plain;
        // Inside quotes a tab and a CR LF stay part of the cell and a doubled quote stands for one
        // quote, so this line is one row of three cells.
        QTest::newRow("quoted cells with tab and line break")
            << header + QStringLiteral("1\t\"a\tb\r\nc\"\t\"say \"\"hi\"\"\"\n") << 1
            << QStringList{QStringLiteral("1"), QStringLiteral("a\tb\r\nc"), QStringLiteral("say \"hi\"")};
        // Every row must have exactly one cell per header; one short or long row refuses the whole
        // text.
        QTest::newRow("a cell too few") << header + QStringLiteral("1\t2\t3\n4\t5\n") << -1 << QStringList();
        QTest::newRow("a cell too many") << header + QStringLiteral("1\t2\t3\t4\n") << -1 << QStringList();
        // A header with no data lines is not rows, and neither is empty text.
        QTest::newRow("header alone") << header << -1 << QStringList();
        QTest::newRow("empty") << QString() << -1 << QStringList();
        QTest::newRow("plain text") << QStringLiteral("some words") << -1 << QStringList();
        // The opened quote takes in the rest of the text, leaving a row of two cells, so the text
        // is refused.
        QTest::newRow("unclosed quote runs to the end")
            << header + QStringLiteral("1\t\"2\t3\n4\t5\t6\n") << -1 << QStringList();
    }
    void readRows()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QStringList, first);
        const std::optional<QList<QStringList>> read =
            RecordPaste::readRows(text, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // A rows value of -1 in the data means readRows returns no value.
        QCOMPARE(read.has_value(), rows >= 0);
        if (!read)
            return;
        QCOMPARE(read->size(), rows);
        QCOMPARE(read->constFirst(), first);
    }

    // Copied rows of the sample file go back in, or are refused whole with
    // the edit dialog's message.
    void pasteCopiedRows_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<int>("kind");     // the column changed, or -1
        QTest::addColumn<QString>("cell"); // its text in every row
        QTest::addColumn<bool>("crlf");
        // The errorEntry the paste must return; every other value is the message entry the whole
        // paste is refused with.
        QTest::addColumn<int>("entry");    // 0: pasted
        const int none = -1;
        QTest::newRow("memory view rows") << false << none << QString() << false << 0;
        QTest::newRow("memory view rows, CR LF") << false << none << QString() << true << 0;
        QTest::newRow("file view rows with comments") << true << none << QString() << false << 0;
        QTest::newRow("file view rows, CR LF") << true << none << QString() << true << 0;
        // Serials are accepted in small letters and stored in capitals, as checked after the
        // paste.
        QTest::newRow("serial in small letters") << false << int(ColumnKind::Serial) << QStringLiteral("x0abcde") << false << 0;
        QTest::newRow("serial not valid") << false << int(ColumnKind::Serial) << QStringLiteral("x0ABCDG") << false << 138;
        QTest::newRow("serial too short") << true << int(ColumnKind::Serial) << QStringLiteral("1234") << false << 138;
        QTest::newRow("function unknown") << false << int(ColumnKind::Function) << QStringLiteral("Sometimes") << false << 79;
        QTest::newRow("time not valid") << false << int(ColumnKind::Time) << QStringLiteral("1:xx,0") << false << 139;
        // A dash in the timed row's time cell leaves the timed function without a time, and the
        // paste is refused.
        QTest::newRow("timed function without time") << true << int(ColumnKind::Time) << QStringLiteral("-") << false << 78;
        QTest::newRow("button not a digit") << false << int(ColumnKind::Button) << QStringLiteral("G") << false << 78;
        // Relay 9 is one the sample's type does not have.
        QTest::newRow("relay the type lacks") << false << int(ColumnKind::Relays) << QStringLiteral("1, 9") << false << 78;
        QTest::newRow("user number not a number") << true << int(ColumnKind::UserId) << QStringLiteral("seven") << false << 78;
    }
    void pasteCopiedRows()
    {
        QFETCH(bool, file);
        QFETCH(int, kind);
        QFETCH(QString, cell);
        QFETCH(bool, crlf);
        QFETCH(int, entry);
        Fixture f;
        loadSample(f);
        const View view = viewOf(f, file);
        // Three rows, the last of them of the timed function.
        QList<int> source = firstUsed(f.records, 2);
        for (int p = 1; p < f.records.size(); ++p) {
            if (!f.records.at(p).empty && f.functions.isTimedFunction(f.functions.functionName(f.records.at(p)))) {
                source << p;
                break;
            }
        }
        // Guards the sample: it must hold two used records and at least one timed one.
        QCOMPARE(source.size(), 3);
        QString text = copyText(view, source);
        if (kind >= 0) {
            // The last row is the timed one: the time cell counts there.
            text = withCell(text, view.kinds, kind, cell);
        }
        if (crlf)
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const std::optional<QList<QStringList>> rows = RecordPaste::readRows(text, view.headers);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 3);

        // Snapshots taken before the paste, so a refusal can be shown to leave the list and used
        // count untouched.
        const RecordList before = f.records;
        const int usedBefore = f.memory.receiverType.usedCount;
        const RecordPaste::Result result =
            RecordPaste::paste(f.memory.receiverType, f.records, 1, *rows, view.kinds, f.checks());
        QCOMPARE(result.errorEntry, entry);
        // A refused paste changes nothing: no positions, the same records, the same used count.
        if (entry != 0) {
            QVERIFY(result.positions.isEmpty());
            QCOMPARE(f.records, before);
            QCOMPARE(f.memory.receiverType.usedCount, usedBefore);
            return;
        }
        QCOMPARE(result.positions.size(), 3);
        for (int r = 0; r < 3; ++r) {
            const int p = result.positions.at(r);
            // Each row took a position that was empty, the record there holds its own position,
            // and the used part of the list covers it.
            QVERIFY(before.at(p).empty);
            QVERIFY(!f.records.at(p).empty);
            QCOMPARE(f.records.at(p).position, p);
            QVERIFY(p <= f.memory.receiverType.usedCount);
            if (kind < 0) {
                // The new record shows what the copied one showed.
                QCOMPARE(shownCells(f, view.kinds, p), shownCells(f, view.kinds, source.at(r)));
                QCOMPARE(f.records.at(p).functionCode, f.records.at(source.at(r)).functionCode);
                QCOMPARE(f.records.at(p).timeCode, f.records.at(source.at(r)).timeCode);
            }
        }
        if (kind == ColumnKind::Serial)
            QCOMPARE(f.records.at(result.positions.first()).serialNumber(), QStringLiteral("x0ABCDE"));
        // Nothing else changed.
        for (int p = 1; p < f.records.size(); ++p) {
            if (!result.positions.contains(p))
                QCOMPARE(f.records.at(p).serialNumber(), before.at(p).serialNumber());
        }
    }

    // Rows take the empty positions from the start position onward, and the
    // used part of the list grows to hold them so that a save keeps them.
    void positionsFromTheStart_data()
    {
        QTest::addColumn<int>("used");   // positions 1 to used hold records
        QTest::addColumn<QList<int>>("holes");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("positions"); // empty: refused with entry 94
        // Used 6 with holes at 2 and 5, from start 1: the holes fill first, then 7, the first
        // position past the used end, and the used count grows to 7.
        QTest::newRow("holes first") << 6 << QList<int>{2, 5} << 1 << 3 << QList<int>{2, 5, 7};
        // From start 3 the hole at 2 is passed over.
        QTest::newRow("after the start") << 6 << QList<int>{2, 5} << 3 << 2 << QList<int>{5, 7};
        QTest::newRow("past the used end") << 4 << QList<int>{} << 1 << 2 << QList<int>{5, 6};
        // Start 7 with used 4: positions 5 and 6 stay empty while the used count grows to 8,
        // leaving empty positions inside the used part.
        QTest::newRow("a gap after the used end") << 4 << QList<int>{} << 7 << 2 << QList<int>{7, 8};
        QTest::newRow("to the last position") << 8 << QList<int>{} << 9 << 2 << QList<int>{9, 10};
        // Used 8 with a hole at 3, from start 4: only 9 and 10 are empty from there on, one short
        // of three rows, so nothing is pasted and entry 94 comes back.
        QTest::newRow("one row too many") << 8 << QList<int>{3} << 4 << 3 << QList<int>{};
    }
    void positionsFromTheStart()
    {
        QFETCH(int, used);
        QFETCH(QList<int>, holes);
        QFETCH(int, start);
        QFETCH(int, rows);
        QFETCH(QList<int>, positions);
        Fixture f;
        loadSample(f);
        // A list of 10 positions: the sample's records packed at 1 to used.
        ReceiverType &device = f.memory.receiverType;
        // Index 0 plus positions 1 to 10.
        RecordList records = f.records.mid(0, 11);
        for (int p = 1; p <= 10; ++p) {
            // Positions 1 to 10 take the sample's first ten used records, renumbered; the sample
            // must hold at least ten.
            records[p] = f.records.at(firstUsed(f.records, 10).at(p - 1));
            records[p].position = p;
            if (p > used || holes.contains(p))
                RecordCodec::clearRecord(device, records[p]);
        }
        // Record count and used count set to match the ten-position list.
        device.recordCount = 10;
        device.usedCount = used;
        f.records = records;
        const View view = viewOf(f, false);
        // The pasted rows are copies of the first rows used records of the rebuilt list.
        const QString text = copyText(view, firstUsed(f.records, rows));
        const RecordList before = f.records;
        const RecordPaste::Result result =
            RecordPaste::paste(device, f.records, start, *RecordPaste::readRows(text, view.headers), view.kinds, f.checks());
        QCOMPARE(result.positions, positions);
        if (positions.isEmpty()) {
            QCOMPARE(result.errorEntry, 94);
            QCOMPARE(f.records, before);
            return;
        }
        // The used count rises only when a row lands past it; otherwise it stays at used.
        QCOMPARE(device.usedCount, std::max(used, positions.last()));
        // A save keeps every pasted record.
        QString image;
        // Encoding must succeed with the pasted records in place.
        QVERIFY(RecordCodec::encode(device, f.records, image));
        int kept = 0;
        for (int p = 1; p <= 10; ++p)
            kept += f.records.at(p).empty ? 0 : 1;
        // For the first data row: 6 used, minus 2 holes, plus 3 rows gives 7 records.
        QCOMPARE(kept, used - int(holes.size()) + rows);
    }

    // Per-relay types hold one function for all relays and a time per relay.
    void perRelayRows_data()
    {
        QTest::addColumn<QString>("function2"); // the second relay's function
        QTest::addColumn<QString>("time2");     // the second relay's time
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("timeCode");
        // Times per relay in 100 ms steps: 0:05,0 is 50 (0032), 0:01,500 is 15 (000F), 0:10,0 is
        // 100 (0064), 0:00,100 is 1 (0001), written four digits each in relay order.
        QTest::newRow("timed, times per relay") << QStringLiteral("Timed") << QStringLiteral("0:01,500") << 0
                                                << QStringLiteral("0032000F00640001");
        // 0:01,550 rounds up to 16 steps, so relay 2 gets 0010.
        QTest::newRow("time rounded to 100 ms") << QStringLiteral("Timed") << QStringLiteral("0:01,550") << 0
                                                << QStringLiteral("0032001000640001");
        // A per-relay record holds one function for all relays, so a second relay with another
        // function refuses the row.
        QTest::newRow("relays disagree") << QStringLiteral("Bistable") << QStringLiteral("-") << 79 << QString();
        QTest::newRow("time not valid") << QStringLiteral("Timed") << QStringLiteral("soon") << 139 << QString();
    }
    void perRelayRows()
    {
        QFETCH(QString, function2);
        QFETCH(QString, time2);
        QFETCH(int, entry);
        QFETCH(QString, timeCode);
        Fixture f;
        loadEmpty(f, QStringLiteral("RK4-P"));
        QVERIFY(f.functions.perRelay());
        const View view = viewOf(f, false);
        // The row below gives one cell for each of these kinds.
        QCOMPARE(view.kinds.size(), f.cells->memoryColumnCount());
        // Position, serial, button, then function and time of relays 1 to 4.
        const QStringList row = {QStringLiteral("1"), QStringLiteral("x012345"), QStringLiteral("8"),
                                 QStringLiteral("Timed"), QStringLiteral("0:05,0"), function2, time2,
                                 QStringLiteral("Timed"), QStringLiteral("0:10,0"), QStringLiteral("Timed"),
                                 QStringLiteral("0:00,100")};
        QCOMPARE(row.size(), view.kinds.size());
        const RecordPaste::Result result =
            RecordPaste::paste(f.memory.receiverType, f.records, 1, {row}, view.kinds, f.checks());
        QCOMPARE(result.errorEntry, entry);
        if (entry != 0)
            return;
        const UserRecord &r = f.records.at(1);
        QCOMPARE(r.serialNumber(), QStringLiteral("x012345"));
        // The per-relay code of Timed is expected, not the relay-mask code.
        QCOMPARE(r.functionCode, *f.functions.functionCodeForRelay(QStringLiteral("Timed")));
        QCOMPARE(r.timeCode, timeCode);
    }

    // Every memory view column that is read back shows what the file view
    // column of its kind shows, so both views paste the same fields.
    void memoryColumnsMatchTheirKinds_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("lastKind");
        QTest::newRow("relay mask") << QStringLiteral("RK8-M") << int(ColumnKind::Time);
        QTest::newRow("per relay") << QStringLiteral("RK4-P") << ColumnKind::RelayTimeBase + 4;
        // Its comment column stays blank in this view: nothing to read back.
        QTest::newRow("per relay, blank comment column") << QStringLiteral("VR8BOX-K") << int(ColumnKind::None);
    }
    void memoryColumnsMatchTheirKinds()
    {
        QFETCH(QString, typeId);
        QFETCH(int, lastKind);
        Fixture f;
        loadEmpty(f, typeId);
        // Record 1 gets a value in each field, so every column has text to compare.
        UserRecord &r = f.records[1];
        r.empty = false;
        r.code = QStringLiteral("12345");
        r.button = QStringLiteral("3");
        // The decoder code of the type's timed function, or 01 if the type lists none.
        r.functionCode = f.functions.decoderKeys.value(f.functions.timedFunction, QStringLiteral("01"));
        r.channels = QStringLiteral("05");
        // fill keeps the time code's length set by newRecordList and makes every digit 1, so each
        // relay's time field is nonzero.
        r.timeCode.fill(QLatin1Char('1'));
        r.user1 = QStringLiteral("Gate");
        const QList<int> kinds = RecordPaste::memoryColumnKinds(*f.cells, typeId);
        QCOMPARE(kinds.size(), f.cells->memoryColumnCount());
        // The last column's kind: the time for a relay-mask type, relay 4's time for RK4-P, None
        // for VR8BOX-K.
        QCOMPARE(kinds.last(), lastKind);
        for (int c = 0; c < kinds.size(); ++c) {
            // Columns of kind None are not read back, so they are not compared.
            if (kinds.at(c) != ColumnKind::None)
                QCOMPARE(f.cells->memoryCell(r, c), f.cells->fileCell(r, kinds.at(c)));
        }
    }
};

// No application object is created; the moc include supplies the meta-object code of the class
// declared in this file.
QTEST_APPLESS_MAIN(TestRecordPaste)
#include "tst_recordpaste.moc"
