// The undo history of the record list: steps back and forth with the records,
// the memory image and the document flags, changes made outside the steps, and
// what clears it.
#include "model/recordhistory.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A small list of one type: 8 positions of 4-character records, 1 to 3 in use.
struct Document {
    // The list is resized to 9 so that positions 1 to 8 can be used directly as indexes. Records 1
    // to 3 hold "1111" to "3333", and the rest hold the empty pattern.
    Document()
    {
        memory.receiverType.typeId = QStringLiteral("T8");
        memory.receiverType.recordCount = 8;
        memory.receiverType.usedCount = 3;
        memory.receiverType.emptyPattern = QStringLiteral("0000");
        memory.receiverType.erasedPattern = QStringLiteral("FFFF");
        memory.memoryImage = QStringLiteral("image 1");
        records.resize(9);
        for (int p = 1; p <= 8; ++p) {
            records[p].position = p;
            records[p].raw = p <= 3 ? QStringLiteral("%1%1%1%1").arg(p) : QStringLiteral("0000");
            records[p].code = p <= 3 ? QStringLiteral("0000%1").arg(p) : QStringLiteral("00000");
            records[p].empty = p > 3;
        }
        // Clearing last makes the filled list the history's base state rather than a step.
        history.clear();
    }

    // What a record command does to a record it changes.
    void change(int p, const QString &user1)
    {
        records[p].user1 = user1;
        records[p].empty = false;
        state.fileSaved = false;
        state.memoryChanged = true;
    }
    // The step opens with the Scope and is recorded when the scope ends, so every change made
    // inside it becomes one step.
    void edit(int p, const QString &user1)
    {
        const RecordHistory::Scope scope(&history, RecordHistory::Kind::Edit);
        change(p, user1);
    }
    void remove(int p)
    {
        const RecordHistory::Scope scope(&history, RecordHistory::Kind::Delete);
        // A removed record is reset to defaults, keeps its position and gets the empty pattern as
        // its raw text.
        records[p] = UserRecord{};
        records[p].position = p;
        records[p].raw = QStringLiteral("0000");
        state.fileSaved = false;
        state.memoryChanged = true;
    }
    QStringList comments() const
    {
        // One string per position: "-" for an empty record, otherwise code plus user1. Comparing
        // these strings compares whole-list states.
        QStringList texts;
        for (qsizetype p = 1; p < records.size(); ++p)
            texts << (records.at(p).empty ? QStringLiteral("-") : records.at(p).code + records.at(p).user1);
        return texts;
    }

    DocumentState state;
    ReceiverMemory memory;
    RecordList records;
    // Declared last, so state, memory and records already exist when the history is constructed
    // with them.
    RecordHistory history{state, memory, records};
};

} // namespace

class TestRecordHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoAndRedoWalkTheStates()
    {
        Document doc;
        const QStringList start = doc.comments();
        QSignalSpy recorded(&doc.history, &RecordHistory::stepRecorded);
        doc.edit(2, QStringLiteral("Gate"));
        const QStringList edited = doc.comments();
        doc.remove(1);
        const QStringList removed = doc.comments();
        QCOMPARE(recorded.count(), 2);
        // Steps are indexed oldest first, so index 1 is the later delete.
        QCOMPARE(doc.history.kindAt(1), RecordHistory::Kind::Delete);

        QVERIFY(doc.history.undo());
        QCOMPARE(doc.comments(), edited);
        // The undo reports the positions it touched, here the deleted record 1.
        QCOMPARE(doc.history.lastPositions(), QList<int>{1});
        QVERIFY(doc.history.undo());
        QCOMPARE(doc.comments(), start);
        QVERIFY(!doc.history.undo());
        // Back where the file was saved: saved again, and unchanged against the receiver.
        QVERIFY(doc.state.fileSaved);
        QVERIFY(!doc.state.memoryChanged);

        QVERIFY(doc.history.redo());
        QCOMPARE(doc.comments(), edited);
        QVERIFY(!doc.state.fileSaved);
        QVERIFY(doc.state.memoryChanged);
        QVERIFY(doc.history.redo());
        QCOMPARE(doc.comments(), removed);
        QVERIFY(!doc.history.redo());

        // A new step after an undo drops the steps that could be redone.
        QVERIFY(doc.history.undo());
        doc.edit(3, QStringLiteral("Door"));
        // Edit 2 and edit 3 remain; the delete that could have been redone is gone.
        QCOMPARE(doc.history.count(), 2);
        QVERIFY(!doc.history.canRedo());
        QVERIFY(doc.history.undo());
        QCOMPARE(doc.comments(), edited);
    }

    void savedAndUnchangedMarks()
    {
        Document doc;
        doc.edit(2, QStringLiteral("Gate"));
        // Saved here, then another change.
        doc.state.fileSaved = true;
        doc.edit(3, QStringLiteral("Door"));
        // The save came after one step, so the saved state is index 1. One undo lands there and is
        // saved. A second undo reaches the start, which matches the receiver and is not the saved
        // state.
        QCOMPARE(doc.history.savedIndex(), 1);
        QVERIFY(doc.history.undo());
        QVERIFY(doc.state.fileSaved);
        QVERIFY(doc.history.undo());
        QVERIFY(!doc.state.fileSaved);
        QVERIFY(!doc.state.memoryChanged);
        QVERIFY(doc.history.redo());
        QVERIFY(doc.state.fileSaved);
        QVERIFY(doc.state.memoryChanged);

        // An upload makes the state on the undo side the receiver's.
        doc.state.memoryChanged = false;
        QVERIFY(doc.history.redo());
        QVERIFY(doc.state.memoryChanged);
        QVERIFY(doc.history.undo());
        QVERIFY(!doc.state.memoryChanged);

        // A saved state dropped off the undo side is never reached again.
        doc.history.setLimit(1);
        doc.edit(4, QStringLiteral("Hall"));
        QCOMPARE(doc.history.savedIndex(), 0);
        doc.edit(5, QStringLiteral("Yard"));
        QCOMPARE(doc.history.count(), 1);
        QCOMPARE(doc.history.savedIndex(), -1);
        QVERIFY(doc.history.undo());
        QVERIFY(!doc.state.fileSaved);
    }

    void downloadStepRestoresImageAndFlags()
    {
        Document doc;
        const QStringList before = doc.comments();
        {
            // A single step that replaces the image, the used count and the records, and also sets
            // the document flags.
            const RecordHistory::Scope scope(&doc.history, RecordHistory::Kind::Download);
            doc.memory.memoryImage = QStringLiteral("image 2");
            doc.memory.receiverType.usedCount = 1;
            for (int p = 2; p <= 8; ++p) {
                doc.records[p] = UserRecord{};
                doc.records[p].position = p;
            }
            doc.change(1, QStringLiteral("From the receiver"));
            doc.state.memoryChanged = false;
            doc.state.downloaded = true;
        }
        const QStringList downloaded = doc.comments();
        QVERIFY(doc.history.undo());
        QCOMPARE(doc.comments(), before);
        QCOMPARE(doc.memory.memoryImage, QStringLiteral("image 1"));
        // Undoing restores the image, usedCount and the downloaded flag as they were before the
        // step.
        QCOMPARE(doc.memory.receiverType.usedCount, 3);
        QVERIFY(!doc.state.downloaded);
        // The list before differs from what the receiver sent.
        QVERIFY(doc.state.memoryChanged);
        QVERIFY(doc.state.fileSaved);
        QVERIFY(doc.history.redo());
        QCOMPARE(doc.comments(), downloaded);
        QCOMPARE(doc.memory.memoryImage, QStringLiteral("image 2"));
        QCOMPARE(doc.memory.receiverType.usedCount, 1);
        QVERIFY(doc.state.downloaded);
        QVERIFY(!doc.state.memoryChanged);
        QVERIFY(!doc.state.fileSaved);
    }

    void compactionBecomesPartOfTheState()
    {
        Document doc;
        const QStringList start = doc.comments();
        doc.edit(3, QStringLiteral("Door"));
        doc.remove(2);
        const QStringList beforeSave = doc.comments();
        // A save compacts the list: record 3 moves to position 2.
        doc.records[2] = doc.records.at(3);
        doc.records[2].position = 2;
        doc.records[3] = UserRecord{};
        doc.records[3].position = 3;
        doc.memory.receiverType.usedCount = 2;
        doc.state.fileSaved = true;
        const QStringList compacted = doc.comments();
        // sync folds the changes made outside a step into the current state, so the compacted list
        // becomes the saved state at index 2.
        doc.history.sync();
        QCOMPARE(doc.history.savedIndex(), 2);

        QVERIFY(doc.history.undo());
        // The undo returns to the state after the edit alone: record 3 carries "Door" and
        // usedCount is back to 3.
        QCOMPARE(doc.comments(), QStringList(start).replaceInStrings(QStringLiteral("00003"), QStringLiteral("00003Door")));
        QCOMPARE(doc.memory.receiverType.usedCount, 3);
        QVERIFY(doc.history.redo());
        QCOMPARE(doc.comments(), compacted);
        QVERIFY(doc.state.fileSaved);
        QVERIFY(doc.history.undo());
        QVERIFY(doc.history.undo());
        QCOMPARE(doc.comments(), start);
        // The redo returns the compacted list, not the one from before the save.
        QVERIFY(beforeSave != compacted);
    }

    void changesOfEmptyRecordsMakeNoStep()
    {
        // A cancelled Add: the end of the used list moves, nothing shows.
        Document doc;
        doc.edit(1, QStringLiteral("Gate"));
        {
            // The scope changes only an empty record's raw text and the used count, so no visible
            // record changes.
            const RecordHistory::Scope scope(&doc.history, RecordHistory::Kind::Add);
            doc.records[5].raw = QStringLiteral("FFFF");
            doc.memory.receiverType.usedCount = 4;
        }
        // No new step is made. Undo and redo of the edit still carry the raw text and the used
        // count.
        QCOMPARE(doc.history.count(), 1);
        QVERIFY(doc.history.undo());
        QVERIFY(doc.records.at(1).user1.isEmpty());
        QCOMPARE(doc.memory.receiverType.usedCount, 3);
        QVERIFY(doc.history.redo());
        QCOMPARE(doc.records.at(1).user1, QStringLiteral("Gate"));
        QCOMPARE(doc.records.at(5).raw, QStringLiteral("FFFF"));
        QCOMPARE(doc.memory.receiverType.usedCount, 4);
    }

    void nestedScopesMakeOneStep()
    {
        Document doc;
        {
            const RecordHistory::Scope outer(&doc.history, RecordHistory::Kind::Download);
            doc.edit(1, QStringLiteral("Gate"));
            doc.edit(2, QStringLiteral("Door"));
        }
        // Inner edit scopes join the outer step, which keeps the outer kind.
        QCOMPARE(doc.history.count(), 1);
        QCOMPARE(doc.history.kindAt(0), RecordHistory::Kind::Download);
        QVERIFY(doc.history.undo());
        QVERIFY(doc.records.at(1).user1.isEmpty() && doc.records.at(2).user1.isEmpty());
    }

    void replacedListClears_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("another type") << 0;
        QTest::newRow("another size") << 1;
        QTest::newRow("cleared inside a step") << 2;
        QTest::newRow("cleared between steps") << 3;
    }
    void replacedListClears()
    {
        QFETCH(int, how);
        Document doc;
        doc.edit(1, QStringLiteral("Gate"));
        QSignalSpy cleared(&doc.history, &RecordHistory::cleared);
        {
            const RecordHistory::Scope scope(&doc.history, RecordHistory::Kind::Download);
            // A different type id or list size inside a step replaces the list, as does clearing
            // inside or after the step. Each of these must empty the history and emit cleared.
            if (how == 0)
                doc.memory.receiverType.typeId = QStringLiteral("T9");
            else if (how == 1)
                doc.records.resize(12);
            else if (how == 2)
                doc.history.clear();
            doc.change(2, QStringLiteral("Door"));
        }
        if (how == 3)
            doc.history.clear();
        QVERIFY(cleared.count() >= 1);
        QCOMPARE(doc.history.count(), 0);
        QVERIFY(!doc.history.undo());
        // Clearing discards the steps but keeps the current records.
        QCOMPARE(doc.records.at(2).user1, QStringLiteral("Door"));
        // The next step starts from the new list.
        doc.edit(3, QStringLiteral("Hall"));
        QVERIFY(doc.history.undo());
        // The next undo goes back only to the list as it was after the clear.
        QCOMPARE(doc.records.at(2).user1, QStringLiteral("Door"));
        QVERIFY(doc.records.at(3).user1.isEmpty());
    }

    void undoInsideAStepIsRefused()
    {
        Document doc;
        doc.edit(1, QStringLiteral("Gate"));
        const RecordHistory::Scope scope(&doc.history, RecordHistory::Kind::Edit);
        // While a scope is open, undo is refused and the records stay as they are.
        QVERIFY(!doc.history.undo());
        QCOMPARE(doc.records.at(1).user1, QStringLiteral("Gate"));
    }
};

// The history's signals need a QCoreApplication, created here without a GUI.
QTEST_GUILESS_MAIN(TestRecordHistory)
#include "tst_recordhistory.moc"
