// Cut and Paste of the Edit menu on the memory and file views of the main
// window: Cut copies and deletes the selected records as one undo step, Paste
// puts copied rows into empty positions as one step, refuses a row that the
// edit dialog would refuse, and is enabled only where it can work.
#include "sessionrig.h"

#include "shell/gui/records/recordviews.h"
#include "shell/gui/records/undocommands.h"
#include "shell/statusrefresh.h"
#include "views/columnkind.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QUndoStack>

namespace {

// The key goes to the grid once it has the focus back after a dialog.
void pressKey(RecordGrid *grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    // The window is activated and the grid's focus awaited before the key goes out, because a
    // shortcut sent while a dialog or another window still holds focus would not reach the grid's
    // commands.
    grid->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid->window()));
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QTest::keyClick(grid, key, modifiers);
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}
} // namespace

// Each test gets a fresh SessionRig and main window from init, opened on a copy of the sample
// file. Cleanup marks the document saved and unchanged before the rig is destroyed.
class TestClipboardCommands : public QObject
{
    Q_OBJECT

private:
    // The rig owns the session and m_window points into it, so cleanup clears the pointer before
    // resetting the rig.
    std::unique_ptr<SessionRig> m_rig;
    MainWindow *m_window = nullptr;

    // Returns the live list; tests copy it into a local before a command so that undo can be
    // checked against the exact earlier state.
    RecordList &records() const { return m_window->context().records; }
    MainActions &actions() const { return m_window->actions(); }
    QUndoStack *stack() const { return m_window->undoCommands().stack(); }
    RecordGrid *gridOf(bool memory) const
    {
        return memory ? m_window->views().memoryGrid : m_window->views().fileGrid;
    }

    // The memory view needs a login; the file view is the sample file.
    RecordGrid *showView(bool memory)
    {
        // The memory view is only usable after the login action sets loggedIn; otherwise this
        // returns nullptr, and the callers check for that.
        if (memory) {
            actions().loginAction->trigger();
            if (!m_rig->document().loggedIn)
                return nullptr;
            m_window->showTab(StatusRefresh::MemoryPage);
        } else {
            m_window->showTab(StatusRefresh::UserPage);
        }
        return gridOf(memory);
    }

    static void selectPositions(RecordGrid *grid, const QList<int> &positions)
    {
        // Positions are record positions, not model rows, so each is mapped through rowOf. Only
        // column 0 is put in the selection, but the Rows flag widens it to whole rows, and
        // ClearAndSelect drops any earlier selection.
        QItemSelection selection;
        const RecordTableModel *model = grid->recordModel();
        for (const int p : positions)
            selection.select(model->index(model->rowOf(p), 0), model->index(model->rowOf(p), 0));
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // What Copy puts on the clipboard for these positions.
    QString copiedRows(RecordGrid *grid, const QList<int> &positions)
    {
        selectPositions(grid, positions);
        // Clearing first means a stale clipboard text can't pass for what Ctrl+C produced.
        QApplication::clipboard()->clear();
        pressKey(grid, Qt::Key_C);
        return clipboardText();
    }

    // Scans from start inclusive and stops after count empty records or at the end of the list, so
    // it can return fewer than count. For example, with start 4, records 5 and 7 empty and 6 in
    // use, a count of 2 gives {5, 7}.
    QList<int> emptyPositionsFrom(int start, int count) const
    {
        QList<int> positions;
        for (int p = start; p < records().size() && positions.size() < count; ++p) {
            if (records().at(p).empty)
                positions << p;
        }
        return positions;
    }

private Q_SLOTS:
    // Any warning matching this pattern fails the running test. The wait for the add-record action
    // to become enabled holds each test back until the window has finished starting up.
    void init()
    {
        // A command that reaches a widget without it would say so here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("No such method")));
        m_rig = std::make_unique<SessionRig>();
        m_window = &m_rig->start({m_rig->sampleCopy()});
        m_window->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY_WITH_TIMEOUT(actions().addRecordAction->isEnabled(), 5000);
        QApplication::clipboard()->clear();
    }
    void cleanup()
    {
        // These document flags are reset before the window is torn down, whatever state the test
        // left them in.
        m_window->context().state.document.fileSaved = true;
        m_window->context().state.document.memoryChanged = false;
        m_window = nullptr;
        m_rig.reset();
    }

    // Each cut and paste test runs once on the file view and once on the memory view.
    void cutIsOneUndoStep_data()
    {
        QTest::addColumn<bool>("memory");
        QTest::newRow("file view") << false;
        QTest::newRow("memory view") << true;
    }
    void cutIsOneUndoStep()
    {
        QFETCH(bool, memory);
        RecordGrid *grid = showView(memory);
        QVERIFY(grid);
        const RecordTableModel *model = grid->recordModel();
        // Display rows 1 and 3 are mapped to their record positions. They are not adjacent, so Cut
        // must handle a selection with a gap.
        const QList<int> positions = {model->positionAt(1), model->positionAt(3)};
        const QString copied = copiedRows(grid, positions);
        QVERIFY(copied.contains(records().at(positions.first()).serialNumber()));
        // The clipboard is emptied after the copy, so the later comparison proves that Cut itself
        // wrote the same text as Copy.
        QApplication::clipboard()->clear();
        const RecordList before = records();
        const int rowsBefore = model->recordRowCount();

        QTRY_VERIFY(actions().cutAction->isEnabled());
        pressKey(grid, Qt::Key_X);
        QCOMPARE(clipboardText(), copied);
        for (const int p : positions)
            QVERIFY(records().at(p).empty);
        // Cut records become empty positions and drop out of recordRowCount, so two cut rows leave
        // two fewer.
        QCOMPARE(model->recordRowCount(), rowsBefore - 2);
        // One entry named Cut on the stack shows that both deletions went in as a single command.
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Cut"));
        QVERIFY(m_rig->document().memoryChanged);

        QTRY_VERIFY(actions().undoAction->isEnabled());
        // A single Ctrl+Z must restore the whole list. Ctrl+Shift+Z then redoes the cut and
        // empties both positions again.
        pressKey(grid, Qt::Key_Z);
        QCOMPARE(records(), before);
        QCOMPARE(model->recordRowCount(), rowsBefore);
        QVERIFY(stack()->canRedo());
        pressKey(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        for (const int p : positions)
            QVERIFY(records().at(p).empty);
    }

    void pasteIsOneUndoStep_data()
    {
        QTest::addColumn<bool>("memory");
        QTest::newRow("file view") << false;
        QTest::newRow("memory view") << true;
    }
    void pasteIsOneUndoStep()
    {
        QFETCH(bool, memory);
        RecordGrid *grid = showView(memory);
        QVERIFY(grid);
        const RecordTableModel *model = grid->recordModel();
        const QList<int> sources = {model->positionAt(0), model->positionAt(1)};
        copiedRows(grid, sources);
        // The rows go into the empty positions after the selected record.
        const int start = model->positionAt(2);
        // The paste anchor is the record at display row 2. The targets are the first two empty
        // positions at or after it, and the sample file must provide two.
        selectPositions(grid, {start});
        const QList<int> targets = emptyPositionsFrom(start, 2);
        QCOMPARE(targets.size(), 2);
        const RecordList before = records();

        QTRY_VERIFY(actions().pasteAction->isEnabled());
        pressKey(grid, Qt::Key_V);
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Paste"));
        // The k-th copied row goes into the k-th target in order and takes the target's position,
        // not the source's. user1 is compared only in the file view.
        for (int k = 0; k < 2; ++k) {
            const UserRecord &pasted = records().at(targets.at(k));
            const UserRecord &source = records().at(sources.at(k));
            QVERIFY(!pasted.empty);
            QCOMPARE(pasted.position, targets.at(k));
            QCOMPARE(pasted.serialNumber(), source.serialNumber());
            QCOMPARE(pasted.button, source.button);
            QCOMPARE(pasted.functionCode, source.functionCode);
            QCOMPARE(pasted.channels, source.channels);
            QCOMPARE(pasted.timeCode, source.timeCode);
            // The file view carries the comments too.
            if (!memory)
                QCOMPARE(pasted.user1, source.user1);
        }
        QVERIFY(m_rig->document().memoryChanged);
        QVERIFY(!m_rig->document().fileSaved);
        // The new records are the selection.
        QList<int> selected;
        // selectedRows gives model rows, so they are mapped back to positions and sorted before
        // comparing with the ascending targets.
        for (const int row : grid->selectedRows())
            selected << model->positionAt(row);
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, targets);

        QTRY_VERIFY(actions().undoAction->isEnabled());
        pressKey(grid, Qt::Key_Z);
        QCOMPARE(records(), before);
        // After undo the command stays on the stack for redo, but index 0 shows none of it is
        // applied.
        QCOMPARE(stack()->index(), 0);
    }

    // Paste is offered only where it can work; first it works, then the case
    // takes it away.
    void pasteOnlyWhereItWorks_data()
    {
        // change picks what is altered after paste has been shown to work. cut is whether Cut must
        // stay enabled afterwards: it does in cases 0 to 3, where only the clipboard changes.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("cut");
        QTest::newRow("empty clipboard") << 0 << true;
        QTest::newRow("plain text") << 1 << true;
        QTest::newRow("rows of other columns") << 2 << true;
        QTest::newRow("more rows than free positions") << 3 << true;
        QTest::newRow("memory view without login") << 4 << false;
        QTest::newRow("history view") << 5 << false;
        QTest::newRow("file closed") << 6 << false;
    }
    void pasteOnlyWhereItWorks()
    {
        QFETCH(int, change);
        QFETCH(bool, cut);
        RecordGrid *grid = showView(false);
        // One row is copied first, so Paste and Cut are both enabled before the case changes
        // anything.
        const QString copied = copiedRows(grid, {grid->recordModel()->positionAt(0)});
        QTRY_VERIFY(actions().pasteAction->isEnabled());
        QTRY_VERIFY(actions().cutAction->isEnabled());

        switch (change) {
        case 0: QApplication::clipboard()->clear(); break;
        case 1: QApplication::clipboard()->setText(QStringLiteral("Gate at the back")); break;
        case 2: {
            QStringList cells = copied.split(QLatin1Char('\n')).at(1).split(QLatin1Char('\t'));
            cells.removeLast();
            QApplication::clipboard()->setText(cells.join(QLatin1Char('\t')));
            break;
        }
        case 3: {
            // The same row is repeated once for every position in the list. Some positions already
            // hold records, so the rows outnumber the free positions.
            const QString row = copied.section(QLatin1Char('\n'), 1, 1) + QLatin1Char('\n');
            QApplication::clipboard()->setText(row.repeated(int(records().size())));
            break;
        }
        case 4: m_window->showTab(StatusRefresh::MemoryPage); break;
        case 5: m_window->showTab(StatusRefresh::HistoryPage); break;
        default:
            actions().closeAction->trigger();
            QVERIFY(!m_rig->document().fileOpen);
            break;
        }
        // QTRY waits for the actions' enabled state to catch up with the change. The key then goes
        // to the window, since in some cases the file grid is no longer shown.
        QTRY_VERIFY(!actions().pasteAction->isEnabled());
        QCOMPARE(actions().cutAction->isEnabled(), cut);
        // The keys do nothing then.
        const RecordList before = records();
        QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(records(), before);
        // A count of zero also shows that the earlier Copy added no undo step.
        QCOMPARE(stack()->count(), 0);
    }

    // A row that the edit dialog would refuse is refused with its message,
    // and nothing is pasted.
    void pasteRefusesWhatTheDialogRefuses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("entry");
        // entry is passed to context().text to fetch the message the dialog must show, so the
        // expected text is not written out here.
        QTest::newRow("serial with a letter past F") << int(ColumnKind::Serial) << QStringLiteral("x0ABCDG") << 138;
        QTest::newRow("function unknown") << int(ColumnKind::Function) << QStringLiteral("Sometimes") << 79;
    }
    void pasteRefusesWhatTheDialogRefuses()
    {
        QFETCH(int, kind);
        QFETCH(QString, cell);
        QFETCH(int, entry);
        RecordGrid *grid = showView(false);
        const RecordTableModel *model = grid->recordModel();
        QString copied = copiedRows(grid, {model->positionAt(0), model->positionAt(1)});
        // The second row is the bad one: the first must not go in either.
        QStringList lines = copied.split(QLatin1Char('\n'));
        // lines.at(2) is the second copied row, and only its cell in the column for this kind is
        // replaced. The first row stays valid, so an unchanged list shows the paste is all or
        // nothing.
        QStringList cells = lines.at(2).split(QLatin1Char('\t'));
        cells[m_window->views().fileColumnOfKind(kind)] = cell;
        lines[2] = cells.join(QLatin1Char('\t'));
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
        const RecordList before = records();

        QTRY_VERIFY(actions().pasteAction->isEnabled());
        // The script answers the one expected message box with Ok. VERIFY_SCRIPT checks that it
        // ran, and texts and titles record exactly one box.
        ModalScript script;
        script.answer(QMessageBox::Ok);
        pressKey(grid, Qt::Key_V);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{m_window->context().text(entry)});
        QCOMPARE(script.titles(), QStringList{QStringLiteral("Tavrel")});
        QCOMPARE(records(), before);
        QCOMPARE(stack()->count(), 0);
    }

    // Without a field or a record view to act on, the commands do nothing and
    // say nothing.
    void noTargetNoCommand()
    {
        // Focus is moved to the tab bar on the history page, so no record grid or text field is
        // the target of the shortcuts.
        m_window->showTab(StatusRefresh::HistoryPage);
        QTabBar *tabs = m_window->pageControl()->tabBar();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        tabs->setFocus();
        QTRY_VERIFY(tabs->hasFocus());
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QTRY_VERIFY(!actions().cutAction->isEnabled());
        QTRY_VERIFY(!actions().pasteAction->isEnabled());
        const RecordList before = records();
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_C, Qt::Key_V})
            QTest::keyClick(tabs, key, Qt::ControlModifier);
        // The clipboard still holding kept shows that Ctrl+C wrote nothing and Ctrl+X cut nothing.
        // The unchanged records show that Ctrl+V pasted nothing.
        QCOMPARE(clipboardText(), QStringLiteral("kept"));
        QCOMPARE(records(), before);
    }
};

// The class is declared in this source file with Q_OBJECT, so its moc output is included at the
// end.
QTEST_MAIN(TestClipboardCommands)
#include "tst_clipboardcommands.moc"
