// Undo and redo in the main window: Add, Edit, Delete and a download go back
// and come again with their records, views and marks; whatever replaces the
// list as a whole leaves nothing to undo.
#include "sessionrig.h"

#include "shell/gui/records/recordviews.h"
#include "shell/gui/records/undocommands.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QUndoStack>

namespace {

// Walks recordRowCount rather than rowCount, so only record rows count; each row becomes its cells
// joined by '|' in column order, so two lists compare equal only when every shown cell matches.
QStringList shownRows(const RecordTableModel *model)
{
    QStringList rows;
    for (int row = 0; row < model->recordRowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->cellText(row, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The keys reach the window's shortcuts when it is the active window again
// after a dialog.
void pressUndo(QWidget *window)
{
    // A failed wait is recorded as a failure but returns only from this helper, so the calling
    // test goes on to its next check.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
}

void pressRedo(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Ctrl+Shift+Z is the redo key; the window is activated first for the same reason as in
    // pressUndo.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

bool tabMarked(MainWindow &window, int tab)
{
    // An asterisk at the end of the tab text is the unsaved mark the tests wait for; tab is a page
    // constant of StatusRefresh.
    return window.pageControl()->tabText(tab).endsWith(QLatin1Char('*'));
}

// The edit dialog: types a comment and presses OK.
ModalScript::Action typeComment(const QString &comment)
{
    // The comment is captured by value, because the action runs later, once the dialog has opened.
    return [comment](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(comment);
        dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    };
}

} // namespace

class TestUndoCommands : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init before each test and released by cleanup after it, so no test sees another
    // test's files or steps.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MainWindow> m_window;

    // Shortcuts into the current window; valid only between init and cleanup.
    RecordList &records() const { return m_window->context().records; }
    DocumentState &document() const { return m_window->context().state.document; }
    MainActions &actions() const { return m_window->actions(); }
    QUndoStack *stack() const { return m_window->undoCommands().stack(); }
    RecordGrid *fileGrid() const { return m_window->views().fileGrid; }
    RecordTableModel *fileModel() const { return m_window->views().fileModel(); }
    QString dataFile() const { return m_folder->path(QStringLiteral("Data.tvd")); }

    // Positions are places in the record list; rowOf turns each into the row shown now, so the
    // right records are chosen whatever the sort order. ClearAndSelect with Rows replaces any
    // earlier selection by whole rows.
    void selectPositions(RecordGrid *grid, const QList<int> &positions)
    {
        QItemSelection selection;
        const RecordTableModel *model = grid->recordModel();
        for (const int p : positions)
            selection.select(model->index(model->rowOf(p), 0), model->index(model->rowOf(p), 0));
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Edits the comment of the record at position p in the file view.
    void editComment(int p, const QString &comment)
    {
        // One record selected, so the edit dialog shows once and the script holds one step.
        selectPositions(fileGrid(), {p});
        ModalScript script;
        script.then(typeComment(comment));
        actions().editRecordAction->trigger();
        VERIFY_SCRIPT(script);
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        // The tests work on Data.tvd, a copy of the folder's Sample.tvd, so saves never touch the
        // sample that other tests copy again.
        QFile::copy(m_folder->path(QStringLiteral("Sample.tvd")), dataFile());
        m_window = std::make_unique<MainWindow>(AppPaths(m_folder->dir()), QStringList{dataFile()});
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Add becomes enabled once the file has loaded; until then the record commands cannot run.
        QTRY_VERIFY_WITH_TIMEOUT(actions().addRecordAction->isEnabled(), 5000);
    }
    void cleanup()
    {
        // Marks the document saved whatever the test left, then drops the window before the folder
        // whose files it opened.
        document().fileSaved = true;
        m_window.reset();
        m_folder.reset();
    }

    void editMenuTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("redo");
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("Undo") << QStringLiteral("Redo");
        QTest::newRow("CZ") << QStringLiteral("CZ") << QStringLiteral("Zpět") << QStringLiteral("Znovu");
    }
    void editMenuTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, undo);
        QFETCH(QString, redo);
        // Switches the texts of the running window; the undo action must also sit in the Edit
        // menu.
        QVERIFY(m_window->loadLanguage(language));
        QCOMPARE(actions().undoAction->text(), undo);
        QCOMPARE(actions().redoAction->text(), redo);
        QVERIFY(actions().editMenu->actions().contains(actions().undoAction));
    }

    void recordCommandsGoBackAndComeAgain_data()
    {
        QTest::addColumn<int>("command");
        // Command codes: 0 is Add, 1 is Edit, 2 is Delete.
        QTest::newRow("add") << 0;
        QTest::newRow("edit of two rows") << 1;
        QTest::newRow("delete of two rows") << 2;
    }
    void recordCommandsGoBackAndComeAgain()
    {
        QFETCH(int, command);
        // Each row starts from the freshly opened file: saved and with nothing to undo.
        QVERIFY(document().fileSaved);
        QVERIFY(!actions().undoAction->isEnabled());
        const RecordList before = records();
        const QStringList rowsBefore = shownRows(fileModel());
        // The used count of the receiver type, which undo must restore along with the list.
        const int usedBefore = m_window->context().memory.receiverType.usedCount;
        // Rows 1 and 3 are not next to each other, so a two-row command has to cope with a gap.
        const QList<int> positions = {fileModel()->positionAt(1), fileModel()->positionAt(3)};
        ModalScript script;
        if (command == 0) {
            script.then([](QWidget *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("KodEdit"))->setText(QStringLiteral("12345"));
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("New gate"));
                dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
            });
            actions().addRecordAction->trigger();
        } else if (command == 1) {
            selectPositions(fileGrid(), positions);
            // With two records selected the edit dialog opens once for each, in order.
            script.then(typeComment(QStringLiteral("First"))).then(typeComment(QStringLiteral("Second")));
            actions().editRecordAction->trigger();
        } else {
            selectPositions(fileGrid(), positions);
            actions().deleteRecordAction->trigger();
        }
        // Delete asks nothing, so its script is left empty and not checked.
        if (command != 2)
            VERIFY_SCRIPT(script);
        const RecordList after = records();
        const QStringList rowsAfter = shownRows(fileModel());
        QVERIFY(after != before);
        // However many records it touches, a command is one step.
        QCOMPARE(stack()->count(), 1);
        // The mark comes with a later refresh, so it is waited for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(tabMarked(*m_window, StatusRefresh::UserPage), 5000);
        QVERIFY(actions().undoAction->isEnabled());

        pressUndo(m_window.get());
        QCOMPARE(records(), before);
        QCOMPARE(shownRows(fileModel()), rowsBefore);
        QCOMPARE(m_window->context().memory.receiverType.usedCount, usedBefore);
        // Back to the state the file was opened in: saved again.
        QVERIFY(document().fileSaved);
        QTRY_VERIFY_WITH_TIMEOUT(!tabMarked(*m_window, StatusRefresh::UserPage), 5000);
        QCOMPARE(m_window->panelText(3), m_window->context().text(88));
        QVERIFY(!actions().undoAction->isEnabled());
        QVERIFY(actions().redoAction->isEnabled());
        // Add has no earlier selection to bring back, so only Edit and Delete are checked.
        if (command != 0) {
            // The records that came back are the selection.
            QList<int> selected;
            // Selected rows are turned back into positions and both lists sorted, since
            // selectedRows need not keep the order of selection.
            for (const int row : fileGrid()->selectedRows())
                selected << fileModel()->positionAt(row);
            std::sort(selected.begin(), selected.end());
            QList<int> expected = positions;
            std::sort(expected.begin(), expected.end());
            QCOMPARE(selected, expected);
        }

        pressRedo(m_window.get());
        QCOMPARE(records(), after);
        QCOMPARE(shownRows(fileModel()), rowsAfter);
        // Redo returns to the state after the command, unsaved again.
        QVERIFY(!document().fileSaved);
        QVERIFY(document().memoryChanged);
        QTRY_VERIFY_WITH_TIMEOUT(tabMarked(*m_window, StatusRefresh::UserPage), 5000);

        // Undo belongs to the record views: another tab leaves it alone.
        m_window->showTab(StatusRefresh::HistoryPage);
        // Leaving the record views disables undo, and Ctrl+Z then leaves the list as redo left it.
        QTRY_VERIFY_WITH_TIMEOUT(!actions().undoAction->isEnabled(), 5000);
        pressUndo(m_window.get());
        QCOMPARE(records(), after);
    }

    void cancelledEditKeepsWhatWasDone()
    {
        const RecordList before = records();
        const QList<int> positions = {fileModel()->positionAt(0), fileModel()->positionAt(1), fileModel()->positionAt(2)};
        // Three records selected: the first dialog gets a comment and OK, the second is cancelled.
        selectPositions(fileGrid(), positions);
        ModalScript script;
        script.then(typeComment(QStringLiteral("Changed"))).click(QStringLiteral("StornoButton"));
        actions().editRecordAction->trigger();
        VERIFY_SCRIPT(script);
        // The change made before the cancel stays and is a step of its own.
        QCOMPARE(records().at(positions.at(0)).user1, QStringLiteral("Changed"));
        QCOMPARE(stack()->count(), 1);
        pressUndo(m_window.get());
        QCOMPARE(records(), before);

        // A cancelled Add changes nothing that shows: no step of its own.
        ModalScript add;
        add.click(QStringLiteral("StornoButton"));
        actions().addRecordAction->trigger();
        VERIFY_SCRIPT(add);
        // After the undo the stack still holds the edit at index 0, so the cancelled Add pushed
        // nothing and did not cut off redo.
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->index(), 0);
        pressRedo(m_window.get());
        QCOMPARE(records().at(positions.at(0)).user1, QStringLiteral("Changed"));
    }

    void saveKeepsTheStepsReopenClearsThem()
    {
        // Edit and delete give two steps for the save to keep.
        editComment(fileModel()->positionAt(0), QStringLiteral("Saved comment"));
        // A hole that the save compacts away.
        selectPositions(fileGrid(), {fileModel()->positionAt(1)});
        actions().deleteRecordAction->trigger();
        // Ctrl+S saves in place; the steps stay on the stack.
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(document().fileSaved);
        QCOMPARE(stack()->count(), 2);
        const QStringList savedRows = shownRows(fileModel());

        // Undo after a save: unsaved again; redo back to the saved state: saved.
        pressUndo(m_window.get());
        QVERIFY(!document().fileSaved);
        // Undoing the delete brings its row back: one row more than was saved.
        QCOMPARE(shownRows(fileModel()).size(), savedRows.size() + 1);
        pressRedo(m_window.get());
        QVERIFY(document().fileSaved);
        // Redo back to the save point finds the stack clean and the view as saved.
        QVERIFY(stack()->isClean());
        QCOMPARE(shownRows(fileModel()), savedRows);

        ModalScript open;
        // Opening the same file again replaces the list and empties the stack; Ctrl+Z then changes
        // nothing and the document stays saved.
        open.chooseFile(dataFile());
        actions().openAction->trigger();
        VERIFY_SCRIPT(open);
        QCOMPARE(stack()->count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!actions().undoAction->isEnabled(), 5000);
        const RecordList reopened = records();
        pressUndo(m_window.get());
        QCOMPARE(records(), reopened);
        QVERIFY(document().fileSaved);
    }

    void replacingTheListClearsTheSteps_data()
    {
        QTest::addColumn<int>("command");
        // Command codes: 0 is New file, 1 is Close, 2 is Import comments.
        QTest::newRow("new file") << 0;
        QTest::newRow("close") << 1;
        QTest::newRow("import comments") << 2;
    }
    void replacingTheListClearsTheSteps()
    {
        QFETCH(int, command);
        // One unsaved edit, so each command meets a changed document with one step on the stack.
        editComment(fileModel()->positionAt(0), QStringLiteral("Unsaved"));
        QCOMPARE(stack()->count(), 1);
        ModalScript script;
        if (command == 0) {
            // New answers No to its first box, then picks a receiver type by its shown text in the
            // new-file dialog and presses OK.
            script.answer(QMessageBox::No).then([](QWidget *dialog) {
                auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboRxTyp"));
                combo->setCurrentIndex(combo->findText(QStringLiteral("RK4-P - 4 relays, time per relay")));
                dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
            });
            actions().newAction->trigger();
        } else if (command == 1) {
            script.answer(QMessageBox::No);
            actions().closeAction->trigger();
        } else {
            // Import answers Yes to its first box and then chooses the sample file.
            script.answer(QMessageBox::Yes).chooseFile(m_folder->path(QStringLiteral("Sample.tvd")));
            actions().importAction->trigger();
        }
        VERIFY_SCRIPT(script);
        // Each command empties the stack; Ctrl+Z then changes neither the records nor the receiver
        // type.
        QCOMPARE(stack()->count(), 0);
        const RecordList now = records();
        const QString type = m_window->context().memory.receiverType.typeId;
        pressUndo(m_window.get());
        QCOMPARE(records(), now);
        QCOMPARE(m_window->context().memory.receiverType.typeId, type);
    }

    void downloadGoesBackAndComesAgain()
    {
        SessionRig rig;
        // Position 2 was deleted in the receiver.
        const SimPreset preset = rig.receiver.preset();
        // Zeroes one record's length of the simulated receiver's memory, one record length past
        // memoryStart; after the download this is the record checked empty at index 2.
        rig.receiver.setMemory(preset.memoryStart + preset.recordLength, QByteArray(preset.recordLength, '\0'));
        // The window opens a copy of the sample file, so the list before the download comes from a
        // file.
        MainWindow &window = rig.start({rig.sampleCopy()});
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        rig.actions().loginAction->trigger();
        QVERIFY(rig.document().loggedIn);
        const RecordList before = rig.context().records;
        const QString imageBefore = rig.context().memory.memoryImage;
        QVERIFY(!rig.document().downloaded);

        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
        const RecordList after = rig.context().records;
        const QString imageAfter = rig.context().memory.memoryImage;
        QVERIFY(after != before);
        QVERIFY(rig.context().records.at(2).empty);
        // The download is one step; undo is enabled only on a record view, hence the switch to the
        // memory page.
        QCOMPARE(window.undoCommands().stack()->count(), 1);
        window.showTab(StatusRefresh::MemoryPage);
        QTRY_VERIFY_WITH_TIMEOUT(rig.actions().undoAction->isEnabled(), 5000);

        pressUndo(&window);
        // Undo restores both the list and the memory image held before the download.
        QCOMPARE(rig.context().records, before);
        QCOMPARE(rig.context().memory.memoryImage, imageBefore);
        QVERIFY(!rig.document().downloaded);
        // The list before the download is not what the receiver holds; it is
        // what the file holds.
        QVERIFY(rig.document().memoryChanged);
        QVERIFY(rig.document().fileSaved);
        // The memory page shows the unsaved mark and the file page does not.
        QTRY_VERIFY_WITH_TIMEOUT(tabMarked(window, StatusRefresh::MemoryPage), 5000);
        QVERIFY(!tabMarked(window, StatusRefresh::UserPage));
        QVERIFY(!rig.context().records.at(2).empty);
        // The memory view shows one row for each record text of the rig.
        QCOMPARE(shownRows(window.views().memoryModel()).size(), int(rig.recordTexts().size()));

        pressRedo(&window);
        QCOMPARE(rig.context().records, after);
        QCOMPARE(rig.context().memory.memoryImage, imageAfter);
        QVERIFY(rig.document().downloaded);
        // Redo restores the download's flags: memory no longer changed, file unsaved, and the
        // marks move back.
        QVERIFY(!rig.document().memoryChanged);
        QVERIFY(!rig.document().fileSaved);
        QTRY_VERIFY_WITH_TIMEOUT(!tabMarked(window, StatusRefresh::MemoryPage), 5000);
        QVERIFY(tabMarked(window, StatusRefresh::UserPage));
    }

    void downloadThatLogsInFirst()
    {
        SessionRig rig;
        MainWindow &window = rig.start();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Not logged in: the download logs in first; the download alone is the step.
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
        // Only the download is on the stack, though a login happened too.
        QCOMPARE(window.undoCommands().stack()->count(), 1);
        const QStringList downloaded = rig.recordTexts();
        QVERIFY(!downloaded.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(rig.actions().undoAction->isEnabled(), 5000);
        pressUndo(&window);
        // Back to the empty list of the login.
        QVERIFY(rig.recordTexts().isEmpty());
        QVERIFY(window.views().memoryEmpty());
        pressRedo(&window);
        QCOMPARE(rig.recordTexts(), downloaded);

        // Without a file, a logout leaves no list to go back in.
        rig.actions().loginAction->trigger();
        QVERIFY(!rig.document().loggedIn);
        QCOMPARE(window.undoCommands().stack()->count(), 0);
    }

    void loginOfAnotherTypeClearsTheSteps()
    {
        SessionRigOptions options;
        // The receiver reports type RK4-P and has no sample memory; the window opens a copy of the
        // sample file.
        options.typeId = QStringLiteral("RK4-P");
        options.sampleMemory = false;
        SessionRig rig(options);
        MainWindow &window = rig.start({rig.sampleCopy()});
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Edit becomes enabled once the file has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(rig.actions().editRecordAction->isEnabled(), 5000);
        RecordGrid *grid = window.views().fileGrid;
        grid->selectRow(0);
        ModalScript edit;
        edit.then(typeComment(QStringLiteral("Of the file")));
        rig.actions().editRecordAction->trigger();
        VERIFY_SCRIPT(edit);
        QCOMPARE(window.undoCommands().stack()->count(), 1);

        // The open file is of another type: close it (without saving) and log in.
        ModalScript login;
        // The login raises two boxes, answered in order: Yes, then No.
        login.answer(QMessageBox::Yes).answer(QMessageBox::No);
        rig.actions().loginAction->trigger();
        VERIFY_SCRIPT(login);
        QVERIFY(rig.document().loggedIn);
        QCOMPARE(rig.context().memory.receiverType.typeId, QStringLiteral("RK4-P"));
        // The login of another type empties the stack.
        QCOMPARE(window.undoCommands().stack()->count(), 0);
        window.showTab(StatusRefresh::MemoryPage);
        QTRY_VERIFY_WITH_TIMEOUT(rig.actions().addRecordAction->isEnabled(), 5000);
        // On the memory page the record views are up, yet undo stays disabled with nothing to
        // undo.
        QVERIFY(!rig.actions().undoAction->isEnabled());
        const RecordList now = rig.context().records;
        pressUndo(&window);
        QCOMPARE(rig.context().records, now);
        QCOMPARE(rig.context().records.size(), rig.receiver.preset().recordCount + 1);
    }
};

QTEST_MAIN(TestUndoCommands)
#include "tst_undocommands.moc"
