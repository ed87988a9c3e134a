/*
 * Tests DataFileCommands against a scripted DocumentUi. Each test builds the commands over the
 * fixture's shared state, memory, record list, relay functions and paths, and queues answers and
 * file names in ScriptedUi. It then runs one command and checks the state flags, the records, the
 * files on disk and which message entries were asked or shown. init resets every shared member
 * before each test, but the one temporary directory lasts the whole run, so files written by one
 * test can still be there in the next. Records are addressed from index 1 throughout.
 */
#include "model/datafile.h"
#include "model/datafilecommands.h"
#include "model/recordcodec.h"
#include "model/safefilewriter.h"
#include "model/textfile.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Answers the commands' questions from a script and records what they asked.
class ScriptedUi final : public DocumentUi
{
public:
    // Answers handed out in order by both question methods; once the list is empty, every further
    // question gets Cancel.
    QList<Answer> answers;
    // Names returned by chooseOpenFile in order; an empty queue returns an empty QString in place
    // of a chosen file.
    QStringList openFiles;
    QStringList saveFiles;
    std::optional<QString> receiverType;
    // Entry of every question asked, in order, whether or not an answer was queued for it.
    QList<int> asked;
    QList<UserMessage> errors;
    int refreshes = 0;
    // Start directory of the latest open dialog, so the folder openBackup chooses can be checked.
    QString lastOpenStartDir;

    Answer askYesNoCancel(const UserMessage &question, bool) override { return next(question); }
    Answer askYesNoDefaultNo(const UserMessage &question) override { return next(question); }
    void showError(const UserMessage &message) override { errors.append(message); }
    QString chooseOpenFile(const QString &startDir) override
    {
        lastOpenStartDir = startDir;
        return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
    }
    QString chooseSaveFile(const QString &) override { return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst(); }
    // Returns the set value whatever the list holds; nullopt makes newFile fail, as
    // newFileForChosenType checks.
    std::optional<QString> chooseReceiverType(const QList<ReceiverTypeEntry> &) override { return receiverType; }
    void refreshViews() override { ++refreshes; }
    void refreshRecordLists() override {}
    void showFileView() override {}
    void showMemoryView() override {}
    void storeFileViewWidths() override {}
    void loadFileViewWidths() override {}
    void saveSettings() override {}
    void saveMonitoring() override {}

private:
    Answer next(const UserMessage &question)
    {
        asked.append(question.entry);
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
};

} // namespace

// The file commands: questions about unsaved data, state changes and failures that change nothing.
class TestDataFileCommands final : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, not renewed by init, so tests must cope with files left by
    // earlier ones.
    QTemporaryDir m_dir;
    AppPaths m_paths;
    DocumentState m_state;
    ReceiverMemory m_memory;
    RecordList m_records;
    RelayFunctions m_functions;
    ScriptedUi m_ui;

    QString sample() const { return m_paths.dataFile(QStringLiteral("Sample.tvd")); }

private Q_SLOTS:
    void init()
    {
        // Shipped data come from the test data directory, and the temporary directory is passed as
        // the second path.
        m_paths = AppPaths(TestPaths::dataDir(), m_dir.path());
        m_state = DocumentState();
        m_memory = ReceiverMemory();
        m_records.clear();
        // newFile takes its record count from these relay functions, as newFileForChosenType
        // compares.
        m_functions = RelayFunctions(m_paths.dataFile(QStringLiteral("RxFncUS.def")));
        // A fresh ScriptedUi drops the queued answers, queued files and recorded questions of the
        // previous test.
        m_ui = ScriptedUi();
    }

    void newFileForChosenType()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        m_ui.receiverType = std::nullopt;
        QVERIFY(!commands.newFile());
        QVERIFY(!m_state.fileOpen);
        m_ui.receiverType = QStringLiteral("RK4-M");
        QVERIFY(commands.newFile());
        QVERIFY(m_state.fileOpen);
        QCOMPARE(m_memory.receiverType.typeId, QStringLiteral("RK4-M"));
        QCOMPARE(m_memory.receiverType.recordCount, m_functions.recordCount);
        // The list holds one element more than the record count, since records are used from index
        // 1; record 1 of a new file is empty.
        QCOMPARE(m_records.size(), m_functions.recordCount + 1);
        QVERIFY(m_records.at(1).empty);
    }

    void openFailureChangesNothing()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        QVERIFY(commands.open(sample()));
        const RecordList before = m_records;
        const QString damaged = m_dir.filePath(QStringLiteral("damaged.tvd"));
        // A type id, a count of 256 and a single record line, so the file holds far fewer records
        // than it claims; opening it must fail with entry 81.
        QVERIFY(TextFile::write(damaged, {QStringLiteral("RK8-M"), QStringLiteral("256"), QStringLiteral("0123")}));
        m_ui.openFiles = {damaged};
        // open() without an argument takes the name from the dialog queue.
        QVERIFY(!commands.open());
        QCOMPARE(m_ui.errors.last().entry, 81);
        QCOMPARE(m_state.currentFile, sample());
        // The file already open stays current, unchanged and still marked saved.
        QCOMPARE(m_records, before);
        QVERIFY(m_state.fileSaved);
    }

    // Each row gives the answer to the unsaved data question, whether the sample ends up open, and
    // whether the edit reached mine.tvd first.
    void unsavedQuestions_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("cancel") << int(DocumentUi::Answer::Cancel) << false << false;
        QTest::newRow("no") << int(DocumentUi::Answer::No) << true << false;
        QTest::newRow("yes") << int(DocumentUi::Answer::Yes) << true << true;
    }

    void unsavedQuestions()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(bool, savedFirst);
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        const QString mine = m_dir.filePath(QStringLiteral("mine.tvd"));
        // QFile::copy does not overwrite, and the shared directory may still hold the copy from an
        // earlier row.
        QFile::remove(mine);
        QVERIFY(QFile::copy(sample(), mine));
        QVERIFY(commands.open(mine));
        m_records[1].user1 = QStringLiteral("edited");
        m_state.fileSaved = false;
        m_ui.answers = {DocumentUi::Answer(answer)};
        m_ui.openFiles = {sample()};
        QCOMPARE(commands.open(), opened);
        // Exactly one question, entry 97, whatever the answer.
        QCOMPARE(m_ui.asked, QList<int>{97});
        // Reading the copy back from disk shows whether Yes saved it before the sample was opened.
        const auto reread = DataFile::read(mine, m_paths.rxDef(), false, ReceiverType());
        QCOMPARE(reread.records.at(1).user1 == QStringLiteral("edited"), savedFirst);
        // Cancel keeps mine.tvd current; No and Yes both move on to the sample.
        QCOMPARE(m_state.currentFile, opened ? sample() : mine);
    }

    void saveWithoutNameAsksForOne()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        m_ui.receiverType = QStringLiteral("RK8-M");
        QVERIFY(commands.newFile());
        // A new file has no name, so save() has to fetch one from chooseSaveFile.
        m_state.fileSaved = false;
        const QString target = m_dir.filePath(QStringLiteral("new.tvd"));
        m_ui.saveFiles = {target};
        QVERIFY(commands.save());
        QVERIFY(m_state.fileSaved);
        QCOMPARE(m_state.currentFile, target);
        QVERIFY(DataFile::read(target, m_paths.rxDef(), false, ReceiverType()).ok);
    }

    // Save as to a target that cannot be written, and a backup that fails: entry 80
    // with the reason, nothing saved, the records as they were.
    void failedSavesAreReported()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        QVERIFY(commands.open(sample()));
        m_state.fileSaved = false;
        const RecordList before = m_records;
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.tvd"));
        // A FIFO at the target path, which exists but is not a regular file; mkfifo returns 0 on
        // success.
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        m_ui.saveFiles = {fifo};
        QVERIFY(!commands.saveAs());
        QVERIFY(!m_state.fileSaved);
        QCOMPARE(m_ui.errors.last().entry, 80);
        // The detail is the full path followed by the reason.
        QCOMPARE(m_ui.errors.last().detail, fifo + QStringLiteral(" is not a regular file"));
        QCOMPARE(m_records, before);

        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Sync);
        // The fault setting is static, so the guard clears it even when a check below returns
        // early, keeping it out of later tests.
        auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
        const QDateTime when(QDate(2026, 12, 14), QTime(15, 30, 0));
        // With the sync step failing, writeBackup returns an empty path and reports entry 80 with
        // a non-empty reason.
        QVERIFY(commands.writeBackup(when).isEmpty());
        QCOMPARE(m_ui.errors.last().entry, 80);
        QVERIFY(!m_ui.errors.last().detail.isEmpty());
        QCOMPARE(m_records, before);
        // Hidden files are listed too, so no file of any kind may be left in the backup directory.
        QVERIFY(QDir(m_paths.backupDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        const QString backup = commands.writeBackup(when);
        QVERIFY(!backup.isEmpty());
        // A successful backup is left without the owner's write permission.
        QVERIFY(!(QFile::permissions(backup) & QFileDevice::WriteOwner));
    }

    void backupGetsCommentsOfCurrentFile()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        QVERIFY(commands.open(sample()));
        const RecordList commented = m_records;
        // A backup holds the same memory without any comments.
        RecordList bare = m_records;
        for (qsizetype k = 1; k < bare.size(); ++k) {
            bare[k].user1.clear();
            bare[k].user2.clear();
            bare[k].userId = 0;
            bare[k].txType = QStringLiteral("-");
            bare[k].codePrefix = QStringLiteral("x0");
        }
        QDir().mkpath(m_paths.backupDir());
        ReceiverMemory memory = m_memory;
        // The name is built from the backup directory, the open type id and the current time.
        const QString backup = DataFile::backupFileName(m_paths.backupDir(), memory.receiverType.typeId, QDateTime::currentDateTime());
        // Written directly with the stripped records, without going through the commands.
        QVERIFY(DataFile::writeBackup(backup, memory, bare).ok);

        m_ui.openFiles = {backup};
        QVERIFY(commands.openBackup());
        QCOMPARE(m_ui.lastOpenStartDir, m_paths.backupDir());
        // The opened backup counts as unsaved, and the current file stays the sample rather than
        // becoming the backup.
        QVERIFY(!m_state.fileSaved);
        QCOMPARE(m_state.currentFile, sample());
        // Comments come from the current file's records although the backup held none.
        QCOMPARE(m_records.at(1).user1, commented.at(1).user1);
        QCOMPARE(m_records.at(1).txType, commented.at(1).txType);
    }

    void closeAsksAndEmpties()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        QVERIFY(commands.open(sample()));
        m_state.fileSaved = false;
        m_ui.answers = {DocumentUi::Answer::Cancel};
        // Cancel on entry 84 keeps the file open.
        QVERIFY(!commands.close());
        QVERIFY(m_state.fileOpen);
        m_ui.answers = {DocumentUi::Answer::No};
        // No closes without saving, clearing the open flag and the file name.
        QVERIFY(commands.close());
        QVERIFY(!m_state.fileOpen);
        QVERIFY(m_state.currentFile.isEmpty());
        QCOMPARE(m_ui.asked, (QList<int>{84, 84}));
    }

    void importAsksFirst()
    {
        DataFileCommands commands(m_state, m_memory, m_records, m_functions, m_paths, m_ui);
        QVERIFY(commands.open(sample()));
        // The file was just opened and not edited, yet importComments still asks entry 96 first.
        m_ui.answers = {DocumentUi::Answer::No};
        m_ui.openFiles = {sample()};
        QVERIFY(!commands.importComments());
        // No stops the import before any file is chosen, so the queued name is still there.
        QCOMPARE(m_ui.openFiles.size(), 1);
        m_ui.answers = {DocumentUi::Answer::Yes};
        QVERIFY(commands.importComments());
        QCOMPARE(m_ui.asked, (QList<int>{96, 96}));
    }
};

// No QApplication is created for these tests.
QTEST_APPLESS_MAIN(TestDataFileCommands)
#include "tst_datafilecommands.moc"
