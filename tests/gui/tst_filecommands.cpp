// The file commands through the menus: round trips, damaged files and the
// questions that keep unsaved data from being lost.
#include "guihelpers.h"

#include "model/datafilecommands.h"
#include "model/recordcodec.h"
#include "model/safefilewriter.h"
#include "online/batterylist.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

class TestFileCommands : public QObject
{
    Q_OBJECT

private:
    // Both are rebuilt in init() for every test and dropped in cleanup().
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MainWindow> m_window;

    // These helpers reach through m_window and are valid only between init() and cleanup().
    DocumentState &document() const { return m_window->context().state.document; }
    RecordList &records() const { return m_window->context().records; }
    QString sample() const { return m_folder->path(QStringLiteral("Sample.tvd")); }
    // Message text by entry number; most tests compare only a prefix, since a reason may follow.
    QString text(int entry) const { return m_window->context().text(entry); }

    void startWith(const QStringList &arguments)
    {
        m_window = std::make_unique<MainWindow>(AppPaths(m_folder->dir()), arguments);
        m_window->show();
        // Waits until the window is on screen, so later triggers and clicks act on a visible
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Selects row 0, waits for Edit to become enabled, which can lag the selection, then sets the
    // third comment. Edit3 ends up in user3.
    void editFirstRow(const QString &comment)
    {
        RecordGrid *grid = m_window->views().fileGrid;
        grid->selectRow(0);
        ModalScript script;
        script.then([comment](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(comment);
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        QTRY_VERIFY_WITH_TIMEOUT(m_window->actions().editRecordAction->isEnabled(), 5000);
        m_window->actions().editRecordAction->trigger();
        VERIFY_SCRIPT(script);
    }

private Q_SLOTS:
    // Each test starts with a fresh folder and its Sample.tvd open.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        startWith({sample()});
    }
    void cleanup()
    {
        // Marked saved so that destroying the window raises no unsaved-data question with no
        // script to answer it.
        document().fileSaved = true;
        m_window.reset();
        m_folder.reset();
    }

    void newAddSaveAsReopen()
    {
        // Marked saved so that New asks nothing before its own dialog.
        document().fileSaved = true;
        ModalScript script;
        script.then([](QWidget *dialog) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboRxTyp"));
            // The type is chosen by its text, so the order of the list does not matter.
            combo->setCurrentIndex(combo->findText(QStringLiteral("RK8-M - 8 relays")));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        m_window->actions().newAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(m_window->context().memory.receiverType.typeId, QStringLiteral("RK8-M"));
        QVERIFY(document().fileOpen);
        QVERIFY(document().currentFile.isEmpty());
        QVERIFY(m_window->views().fileEmpty());

        ModalScript add;
        add.then([](QWidget *dialog) {
            // Code "12345" comes back after the reopen as serial number "x012345".
            dialog->findChild<QLineEdit *>(QStringLiteral("KodEdit"))->setText(QStringLiteral("12345"));
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Round trip"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        QTRY_VERIFY_WITH_TIMEOUT(m_window->actions().addRecordAction->isEnabled(), 5000);
        m_window->actions().addRecordAction->trigger();
        VERIFY_SCRIPT(add);
        QVERIFY(!document().fileSaved);

        const QString saved = m_folder->path(QStringLiteral("new.tvd"));
        ModalScript saveAs;
        // The name is given without an extension; the save writes new.tvd.
        saveAs.chooseFile(m_folder->path(QStringLiteral("new")));
        m_window->actions().saveAsAction->trigger();
        VERIFY_SCRIPT(saveAs);
        QVERIFY(QFileInfo::exists(saved));
        QVERIFY(document().fileSaved);
        QCOMPARE(document().currentFile, saved);

        m_window->actions().closeAction->trigger();
        QVERIFY(!document().fileOpen);
        QCOMPARE(m_window->activeTab(), int(StatusRefresh::MemoryPage));
        ModalScript open;
        open.chooseFile(saved);
        m_window->actions().openAction->trigger();
        VERIFY_SCRIPT(open);
        RecordTableModel *model = m_window->views().fileModel();
        QCOMPARE(model->recordRowCount(), 1);
        // positionAt maps a view row to its index in the record list.
        const UserRecord &record = records().at(model->positionAt(0));
        QCOMPARE(record.serialNumber(), QStringLiteral("x012345"));
        QCOMPARE(record.user1, QStringLiteral("Round trip"));
    }

    void editSaveReopen()
    {
        editFirstRow(QStringLiteral("Changed comment"));
        // Taken before the save, so the same position is checked after the reopen.
        const int position = m_window->views().fileModel()->positionAt(0);
        QVERIFY(!document().fileSaved);
        const RecordList edited = records();
        m_window->actions().saveAction->trigger();
        QVERIFY(document().fileSaved);
        QVERIFY(m_folder->readFile(QStringLiteral("Sample.tvd")).contains("Changed comment"));
        // Opens directly, with no dialog, then compares each record from index 1 on by serial
        // number and first comment.
        QVERIFY(m_window->files().open(sample()));
        QCOMPARE(records().at(position).user3, QStringLiteral("Changed comment"));
        for (int p = 1; p < records().size(); ++p) {
            QCOMPARE(records().at(p).serialNumber(), edited.at(p).serialNumber());
            QCOMPARE(records().at(p).user1, edited.at(p).user1);
        }
    }

    // Each row pairs the file bytes with the entry whose text must open the error message: 85, 82
    // or 81.
    void damagedFileLeavesWindowAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("entry");
        QTest::newRow("unknown receiver type") << QByteArray("NOPE\r\n1\r\n0000000000000000\r\n") << 85;
        QTest::newRow("count not a number") << QByteArray("RK8-M\r\nabc\r\n") << 82;
        QTest::newRow("image of the wrong length") << QByteArray("RK8-M\r\n2\r\n0000\r\n") << 81;
        QTest::newRow("empty file") << QByteArray() << 85;
        QByteArray noise;
        // A fixed byte pattern: i=1 gives 7919 % 256 = 239.
        for (int i = 0; i < 4096; ++i)
            noise.append(char((i * 7919) % 256));
        QTest::newRow("binary noise") << noise << 85;
    }
    void damagedFileLeavesWindowAsItWas()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, entry);
        m_folder->writeFile(QStringLiteral("damaged.tvd"), content);
        // Records, receiver type and row count are kept, to show a refused open changes none of
        // them.
        const RecordList before = records();
        const QString device = m_window->context().memory.receiverType.typeId;
        const int rows = m_window->views().fileModel()->rowCount();
        ModalScript script;
        script.chooseFile(m_folder->path(QStringLiteral("damaged.tvd"))).answer(QMessageBox::Ok);
        m_window->actions().openAction->trigger();
        VERIFY_SCRIPT(script);
        // value(0) gives an empty string when no box appeared, so the check fails with that text
        // shown.
        QVERIFY2(script.texts().value(0).startsWith(text(entry)), qPrintable(script.texts().value(0)));
        QCOMPARE(document().currentFile, sample());
        QVERIFY(document().fileSaved);
        QCOMPARE(records(), before);
        QCOMPARE(m_window->context().memory.receiverType.typeId, device);
        QCOMPARE(m_window->views().fileModel()->rowCount(), rows);
    }

    void missingFileIsReported()
    {
        ModalScript script;
        script.answer(QMessageBox::Ok);
        // A missing path makes open() return false and report entry 80.
        QVERIFY(!m_window->files().open(m_folder->path(QStringLiteral("gone.tvd"))));
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).startsWith(text(80)));
        QCOMPARE(document().currentFile, sample());
    }

    void wrongPositionNumberWarnsOnceAndReads()
    {
        QByteArray content = m_folder->readFile(QStringLiteral("Sample.tvd"));
        // Two position numbers are changed. One warning, entry 82, is expected for both, and the
        // records still read.
        content.replace("\r\n1   1#", "\r\n9   1#");
        content.replace("\r\n2   1#", "\r\n8   1#");
        m_folder->writeFile(QStringLiteral("positions.tvd"), content);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(m_window->files().open(m_folder->path(QStringLiteral("positions.tvd"))));
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().size(), 1);
        QVERIFY(script.texts().value(0).startsWith(text(82)));
        QVERIFY(document().fileOpen);
        QCOMPARE(records().at(1).user1, QStringLiteral("Jiří Novák"));
    }

    // Per command: the entry of the question, and whether the box title is the window caption or
    // "Tavrel".
    void unsavedDataIsAskedFor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("titledWithCaption");
        QTest::newRow("new") << QStringLiteral("MenuNew") << 84 << true;
        QTest::newRow("open") << QStringLiteral("MenuOpen") << 97 << false;
        QTest::newRow("close") << QStringLiteral("MenuClose") << 84 << true;
        QTest::newRow("open backup") << QStringLiteral("MenuOpenBackup") << 97 << false;
    }
    void unsavedDataIsAskedFor()
    {
        QFETCH(QString, command);
        QFETCH(int, entry);
        QFETCH(bool, titledWithCaption);
        editFirstRow(QStringLiteral("Unsaved"));
        const RecordList before = records();
        // Actions are found by object name, so the menu names must stay as they are.
        auto *action = m_window->findChild<QAction *>(command);
        QVERIFY(action);
        ModalScript script;
        // Cancel keeps the edited records, the file name and the unsaved state.
        script.answer(QMessageBox::Cancel);
        action->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), text(entry));
        QCOMPARE(script.titles().value(0), titledWithCaption ? m_window->windowTitle() : QStringLiteral("Tavrel"));
        QVERIFY(document().fileOpen);
        QVERIFY(!document().fileSaved);
        QCOMPARE(records(), before);
        QCOMPARE(document().currentFile, sample());
    }

    void closeWithNoDiscardsChanges()
    {
        const QByteArray before = m_folder->readFile(QStringLiteral("Sample.tvd"));
        editFirstRow(QStringLiteral("Thrown away"));
        ModalScript script;
        // No closes without saving; the file on disk keeps its old bytes.
        script.answer(QMessageBox::No);
        m_window->actions().closeAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(!document().fileOpen);
        QVERIFY(document().currentFile.isEmpty());
        QVERIFY(m_window->views().fileGrid->isHidden());
        QCOMPARE(m_folder->readFile(QStringLiteral("Sample.tvd")), before);
    }

    void saveThatCannotWriteKeepsUnsaved()
    {
        editFirstRow(QStringLiteral("Nowhere"));
        // A file inside a file cannot be created.
        document().currentFile = sample() + QStringLiteral("/inner.tvd");
        ModalScript script;
        script.answer(QMessageBox::Ok);
        m_window->actions().saveAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).startsWith(text(80)));
        QVERIFY(!document().fileSaved);
    }

    // A save that fails at any step reports entry 80 with the reason, keeps the
    // old file, the records and the view rows, and never shows "File saved".
    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<SafeFileWriter::Fault>("fault");
        QTest::newRow("create") << SafeFileWriter::Fault::Open;
        QTest::newRow("write") << SafeFileWriter::Fault::Write;
        QTest::newRow("sync") << SafeFileWriter::Fault::Sync;
        QTest::newRow("rename") << SafeFileWriter::Fault::Rename;
    }

    void failedSaveChangesNothing()
    {
        QFETCH(SafeFileWriter::Fault, fault);
        editFirstRow(QStringLiteral("Not saved"));
        // An empty position between used ones, with a comment: a save would compact it away.
        const int gap = m_window->views().fileModel()->positionAt(1);
        RecordCodec::clearRecord(m_window->context().memory.receiverType, records()[gap]);
        records()[gap].user1 = QStringLiteral("comment of an empty position");
        // The views are refreshed so that the rows captured next include the change.
        m_window->refreshViews();
        const RecordList before = records();
        QList<int> rowsBefore;
        for (int row = 0; row < m_window->views().fileModel()->recordRowCount(); ++row)
            rowsBefore << m_window->views().fileModel()->positionAt(row);
        const QByteArray fileBefore = m_folder->readFile(QStringLiteral("Sample.tvd"));

        // Done before the fault is set.
        QVERIFY(settleListStores(*m_window));
        SafeFileWriter::setInjectedFault(fault);
        // Clears the fault on every exit from this test, including an early return from a failed
        // check, so later tests write normally.
        auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
        ModalScript script;
        script.answer(QMessageBox::Ok);
        m_window->actions().saveAction->trigger();
        VERIFY_SCRIPT(script);
        // " - " separates the entry text from the reason.
        QVERIFY(script.texts().value(0).startsWith(text(80) + QStringLiteral(" - ")));
        QVERIFY(!document().fileSaved);
        m_window->refreshStatus();
        // Entry 88 in panel 3 is what a successful save shows.
        QVERIFY(m_window->panelText(3) != text(88));
        QCOMPARE(records(), before);
        QList<int> rowsAfter;
        for (int row = 0; row < m_window->views().fileModel()->recordRowCount(); ++row)
            rowsAfter << m_window->views().fileModel()->positionAt(row);
        QCOMPARE(rowsAfter, rowsBefore);
        QCOMPARE(m_folder->readFile(QStringLiteral("Sample.tvd")), fileBefore);

        // Once the disk is sound again the same Save goes through.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        m_window->actions().saveAction->trigger();
        QVERIFY(document().fileSaved);
        m_window->refreshStatus();
        QCOMPARE(m_window->panelText(3), text(88));
        QVERIFY(m_folder->readFile(QStringLiteral("Sample.tvd")).contains("Not saved"));
    }

    void importCommentsAsksWithNoAsDefault()
    {
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        ModalScript script;
        script.then([&defaultButton](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            QVERIFY(box);
            // The box's default button is read before No is clicked.
            defaultButton = box->standardButton(box->defaultButton());
            box->button(QMessageBox::No)->click();
        });
        m_window->actions().importAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(defaultButton, QMessageBox::No);
    }

    void importCommentsFillsOnlyUnsetFields()
    {
        // user1 is left empty to be filled from the file; user2 is set and must survive the
        // import.
        records()[1].user1.clear();
        records()[1].user2 = QStringLiteral("Kept");
        ModalScript script;
        // First the Yes answer, then the file choice, in the order the command asks for them.
        script.answer(QMessageBox::Yes).chooseFile(sample());
        m_window->actions().importAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(records().at(1).user1, QStringLiteral("Jiří Novák"));
        QCOMPARE(records().at(1).user2, QStringLiteral("Kept"));
    }

    void openBackupStartsInBackupFolder()
    {
        const QString backup = m_folder->path(QStringLiteral("Backup/RK8-M_261214_153000.tvd"));
        QVERIFY(QFile::copy(sample(), backup));
        QString startDir;
        ModalScript script;
        // The dialog's start folder is read before the backup is picked.
        script.then([&startDir, backup](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            startDir = dialog->directory().absolutePath();
            QVERIFY(ModalScript::pickFile(dialog, backup));
        });
        m_window->actions().openBackupAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(startDir, QFileInfo(m_folder->path(QStringLiteral("Backup"))).absoluteFilePath());
        QVERIFY(document().fileOpen);
        // A backup opens under the current file name and is left unsaved.
        QVERIFY(!document().fileSaved);
        QCOMPARE(document().currentFile, sample());
    }
};

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
