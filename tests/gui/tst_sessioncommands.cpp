// Login, logout, download, upload and password change in the main window
// against a simulated receiver in the test process, with their questions,
// states and failures.
#include "sessionrig.h"

#include "link/receiverlink.h"
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "protocol/gui/logindialog.h"
#include "protocol/receiversession.h"
#include "protocol/sessionoperations.h"
#include "shell/gui/mainwindow/statusnote.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/session/infowindow.h"
#include "shell/gui/session/sessioncommandsui.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QRegularExpression>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>

// Drives the main window's login, logout, download, upload and password-change commands against a
// simulated receiver in the test process. SessionRig starts the window with that receiver and a
// settings folder. ModalScript answers the dialogs and boxes a command opens, in order, and
// BoxCollector records their texts. The slots trigger the window's QActions and then check the
// document flags, the context's records and memory images, and the simulated receiver's memory,
// statistics and record log. verifyIdle checks the state each command must leave behind, and
// OnlineRunning starts online mode so a command has to stop it. Registering SimFault as a metatype
// lets it be a column type in the `_data` tables.
Q_DECLARE_METATYPE(SimFault)

namespace {

// The receiver commands are usable again and the link is closed: the state
// every command leaves behind.
void verifyIdle(SessionRig &rig)
{
    // QVERIFY inside a void helper records the failure and returns from the helper only, so the
    // calling slot goes on but is still marked failed. A `cancel` flag left set here would reach
    // the next command.
    QVERIFY(rig.actions().loginAction->isEnabled());
    QVERIFY(rig.actions().downloadAction->isEnabled());
    QVERIFY(rig.actions().connectionSetupAction->isEnabled());
    QVERIFY(!rig.context().link.isConnected());
    QVERIFY(!rig.context().link.cancel);
    QVERIFY(!rig.window->infoForm()->isVisible());
    QVERIFY(!rig.window->session().busy());
}

// Returns false at the first record seen a second time and true for an empty log. Whole byte
// arrays are compared, so two records with equal bytes count as a repeat.
bool noRecordTwice(const QList<QByteArray> &log)
{
    QSet<QByteArray> seen;
    for (const QByteArray &record : log) {
        if (seen.contains(record))
            return false;
        seen.insert(record);
    }
    return true;
}

// Online mode running before a receiver command, which stops it and may ask
// for it again; counts those requests and ends online mode for the checks.
struct OnlineRunning {
    // Waits up to 5 s for online mode to run, so that the command triggered next finds it active
    // and has to stop it.
    explicit OnlineRunning(SessionRig &rig)
        : m_rig(rig)
        , m_starts(rig.window.get(), &MainWindow::onlineStartRequested)
    {
        rig.actions().onlineAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(rig.context().state.onlineActive, 5000);
    }
    // Counts the onlineStartRequested signals emitted since this object was built, which is after
    // online mode was switched on here.
    int restarts() const { return int(m_starts.count()); }
    // Switches online mode off again when a restart switched it on.
    void stop()
    {
        // QAction::trigger does nothing on a disabled action, so the trigger below would be lost
        // while a command still holds the action disabled.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.actions().onlineAction->isEnabled(), 5000);
        // The action toggles, so it is triggered only when a restart switched online mode on;
        // otherwise the trigger would start it again.
        if (m_rig.context().state.onlineActive)
            m_rig.actions().onlineAction->trigger();
        // The link must be closed too, because verifyIdle, called after stop() in the slots, fails
        // on an open link.
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig.context().state.onlineActive && !m_rig.context().link.isConnected(), 5000);
    }

private:
    // Held by reference: the rig must outlive this object, which the slots ensure by declaring it
    // after the rig.
    SessionRig &m_rig;
    // Watches the main window itself, so it keeps counting across every command run while this
    // object lives.
    QSignalSpy m_starts;
};

} // namespace

// QTest runs the private slots in declaration order. Each slot builds its own local SessionRig, so
// the window, receiver and folder of one slot end with it.
class TestSessionCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two rows: a receiver without a password and one with a password that must be typed in the
    // login form.
    void loginAndLogout_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << QString();
        QTest::newRow("password") << QStringLiteral("Secret#1");
    }
    void loginAndLogout()
    {
        QFETCH(QString, password);
        SessionRigOptions options;
        options.password = password;
        SessionRig rig(options);
        rig.start();
        // Counts how often the login form closes, which shows whether the form was opened at all.
        QSignalSpy dialogs(rig.window->sessionUi().loginForm(), &QDialog::finished);
        ModalScript script;
        // The script gets a step only when a password is set; with none the form never opens, and
        // a step would go unused.
        if (!password.isEmpty())
            script.then(SessionRig::typePassword(password));
        // trigger() returns only after the login has run to its end, with any dialog answered by
        // the script, so the checks below need no waiting.
        rig.actions().loginAction->trigger();
        if (!password.isEmpty())
            VERIFY_SCRIPT(script);
        // A receiver without a password logs in without any dialog.
        QCOMPARE(dialogs.count(), password.isEmpty() ? 0 : 1);
        QVERIFY(rig.document().loggedIn);
        verifyIdle(rig);
        QCOMPARE(rig.actions().loginAction->text(), QStringLiteral("Logout"));
        QVERIFY(rig.actions().loginAction->property("loggedIn").toBool());
        // RK8-M is the type the rig's receiver reports when the options name no other type.
        QCOMPARE(rig.context().memory.receiverType.typeId, QStringLiteral("RK8-M"));
        QVERIFY(rig.context().session.worker);
        // No file open: the memory view shows an empty list of the receiver's size.
        QVERIFY(rig.window->views().memoryGrid->isVisible());
        // Slot 0 of the list is not a receiver position; positions run from 1, so the list holds
        // recordCount + 1 entries.
        QCOMPARE(rig.context().records.size(), rig.receiver.preset().recordCount + 1);
        // The status panel is refreshed later than the login itself, hence the polling compare.
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->panelText(0), rig.context().memory.receiverType.name, 5000);
        // The login saved the settings.
        QVERIFY(rig.folder.readFile(QStringLiteral("Tavrel.ini")).contains("PageControl="));

        // The command toggles: a second login logs out.
        rig.actions().loginAction->trigger();
        // The action's text, its `loggedIn` property and the memory view all switch back together
        // with the document flag.
        QVERIFY(!rig.document().loggedIn);
        QVERIFY(!rig.context().session.worker);
        QCOMPARE(rig.actions().loginAction->text(), QStringLiteral("Login"));
        QVERIFY(!rig.actions().loginAction->property("loggedIn").toBool());
        QVERIFY(!rig.window->views().memoryGrid->isVisible());
        verifyIdle(rig);
        // After logout the first panel is cleared.
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->panelText(0), QString(), 5000);
    }

    // The script runs: a wrong password, then the OK of its box, then a password of 17 characters
    // ("seventeen" 9, space 1, "chars" 5, "!!" 2), then the OK of its box, then Cancel on whatever
    // dialog is open.
    void wrongPasswordKeepsTheDialog()
    {
        SessionRigOptions options;
        options.password = QStringLiteral("right");
        SessionRig rig(options);
        rig.start();
        bool stillOpen = false;
        ModalScript script;
        script.then(SessionRig::typePassword(QStringLiteral("wrong")))
            .answer(QMessageBox::Ok)
            .then(SessionRig::typePassword(QStringLiteral("seventeen chars!!")))
            .answer(QMessageBox::Ok)
            .then([&stillOpen](QWidget *dialog) {
                // The third step gets the login form again, which shows that neither error closed
                // it.
                stillOpen = dialog->objectName() == QStringLiteral("LoginForm");
                dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
            });
        rig.actions().loginAction->trigger();
        VERIFY_SCRIPT(script);
        // The box texts come back in the order the boxes opened: the wrong password first, then
        // the too-long one.
        QCOMPARE(script.texts(), (QStringList{QStringLiteral("Wrong password"),
                                              QStringLiteral("Password is longer than 16 characters")}));
        QVERIFY(stillOpen);
        QVERIFY(!rig.document().loggedIn);
        QVERIFY(!rig.context().session.worker);
        verifyIdle(rig);
        // A second attempt works.
        ModalScript again;
        // Only the right password this time; no box may open.
        again.then(SessionRig::typePassword(QStringLiteral("right")));
        rig.actions().loginAction->trigger();
        VERIFY_SCRIPT(again);
        QVERIFY(rig.document().loggedIn);
    }

    // The answer given to the question about closing the open file.
    void typeMismatch_data()
    {
        QTest::addColumn<bool>("closeFile");
        QTest::newRow("Yes: close the file") << true;
        QTest::newRow("No: keep the file") << false;
    }
    void typeMismatch()
    {
        QFETCH(bool, closeFile);
        SessionRigOptions options;
        // The receiver reports RK4-P while the sample file is of type RK8-M, which starts the
        // mismatch question.
        options.typeId = QStringLiteral("RK4-P");
        options.sampleMemory = false;
        SessionRig rig(options);
        rig.start({rig.sampleCopy()});
        QVERIFY(rig.document().fileOpen);
        const QStringList fileRecords = rig.recordTexts();
        ModalScript script;
        // Yes closes the file and the login goes on; No keeps the file and the login stops.
        script.answer(closeFile ? QMessageBox::Yes : QMessageBox::No);
        rig.actions().loginAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("The open file is for another receiver type. Close it?")});
        // The two flags are opposite in both rows: logged in exactly when the file was closed.
        QCOMPARE(rig.document().loggedIn, closeFile);
        QCOMPARE(rig.document().fileOpen, !closeFile);
        verifyIdle(rig);
        if (closeFile) {
            // Once the file is closed, the context takes the type of the receiver that logged in.
            QCOMPARE(rig.context().memory.receiverType.typeId, QStringLiteral("RK4-P"));
        } else {
            // The open file keeps its own type and records.
            QVERIFY(!rig.context().session.worker);
            QCOMPARE(rig.context().memory.receiverType.typeId, QStringLiteral("RK8-M"));
            QCOMPARE(rig.recordTexts(), fileRecords);
        }
    }

    // The sample file has 256 positions and the receiver 300.
    void fileSmallerThanTheReceiver()
    {
        // A file of 256 positions open while a receiver of 300 logs in: the
        // list takes the receiver's size, so that it can be uploaded.
        SessionRigOptions options;
        options.recordCount = 300;
        options.sampleMemory = false;
        SessionRig rig(options);
        rig.start({rig.sampleCopy()});
        const QStringList fileRecords = rig.recordTexts();
        rig.actions().loginAction->trigger();
        QVERIFY(rig.document().loggedIn);
        // 300 positions plus slot 0 gives 301 entries.
        QCOMPARE(rig.context().records.size(), 301);
        QCOMPARE(rig.recordTexts(), fileRecords);
        // Position 300 lies beyond the file's 256, so it is added empty.
        QVERIFY(rig.context().records.at(300).empty);
        ModalScript script;
        // The only box expected is the upload question.
        script.answer(QMessageBox::Yes);
        rig.actions().uploadAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().size(), 1); // the question, no error
        // The upload image covers all 300 receiver positions, not the file's 256: 300 × 16 = 4800
        // characters.
        QCOMPARE(rig.context().memory.uploadImage.size(), 300 * 16);
        // The image is an upper-case hex string, so the receiver's bytes are put into the same
        // form before comparing.
        QCOMPARE(QString::fromLatin1(rig.receiver.userMemory().toHex().toUpper()), rig.context().memory.uploadImage);
    }

    // Three of the four combinations of an open file and the `Backup` setting are run.
    void download_data()
    {
        QTest::addColumn<bool>("fileOpen");
        QTest::addColumn<bool>("backup");
        QTest::newRow("file open, backup") << true << true;
        QTest::newRow("no file, backup") << false << true;
        QTest::newRow("file open, no backup") << true << false;
    }
    void download()
    {
        QFETCH(bool, fileOpen);
        QFETCH(bool, backup);
        SessionRigOptions options;
        // The setting is written into the rig's settings, with the CRLF line ends used in the
        // other settings texts.
        options.settings = backup ? "Backup=1\r\n" : "Backup=0\r\n";
        SessionRig rig(options);
        // Position 2 was deleted in the receiver: the download keeps it empty.
        const int recordBytes = rig.receiver.preset().recordLength;
        // Zeroes one record length at memoryStart + recordBytes, the second slot of memory, which
        // is position 2. With a record length L, bytes L to 2L − 1 past the start are cleared.
        rig.receiver.setMemory(rig.receiver.preset().memoryStart + recordBytes, QByteArray(recordBytes, '\0'));
        rig.start(fileOpen ? QStringList{rig.sampleCopy()} : QStringList{});
        QStringList fileRecords = rig.recordTexts();
        // The file's list loses its second entry, the one that deleted position 2 held, so it
        // matches what the download brings back.
        if (fileOpen)
            fileRecords.removeAt(1);
        // Not logged in: the download logs in first.
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().loggedIn);
        QVERIFY(rig.document().downloaded);
        // A fresh download is neither changed in memory nor saved to a file.
        QVERIFY(!rig.document().memoryChanged);
        QVERIFY(!rig.document().fileSaved);
        verifyIdle(rig);
        // The memory image is the receiver's user memory as an upper-case hex string.
        QCOMPARE(rig.context().memory.memoryImage,
                 QString::fromLatin1(rig.receiver.userMemory().toHex().toUpper()));
        const QStringList records = rig.recordTexts();
        QVERIFY(!records.isEmpty());
        // The zeroed slot stays an empty position and is not dropped: position 3 keeps its own
        // number.
        QVERIFY(rig.context().records.at(2).empty);
        QCOMPARE(rig.context().records.at(3).position, 3);
        if (fileOpen) {
            // The downloaded records got the comments of the open file back.
            QCOMPARE(records, fileRecords);
            QCOMPARE(rig.context().records.at(1).user1, QStringLiteral("Jiří Novák"));
            // The tab the window shows depends on whether a file was open: the user page with one,
            // the memory page without.
            QCOMPARE(rig.window->activeTab(), int(StatusRefresh::UserPage));
        } else {
            QVERIFY(rig.context().records.at(1).user1.isEmpty());
            QCOMPARE(rig.window->activeTab(), int(StatusRefresh::MemoryPage));
        }
        // The memory view lists the used positions.
        QCOMPARE(rig.window->views().memoryModel()->rowCount(), records.size());

        // Only plain files in the `Backup` subfolder of the rig's folder are counted.
        const QFileInfoList backups = QDir(rig.folder.path(QStringLiteral("Backup"))).entryInfoList(QDir::Files);
        QCOMPARE(backups.size(), backup ? 1 : 0);
        if (backup) {
            const QFileInfo file = backups.constFirst();
            // The name starts with the receiver type, then two groups of six digits, and ends in
            // `.tvd`.
            QVERIFY2(QRegularExpression(QStringLiteral("^RK8-M_\\d{6}_\\d{6}\\.tvd$")).match(file.fileName()).hasMatch(),
                     qPrintable(file.fileName()));
            // No write bit may be set for owner, group or others, so the backup file is read-only.
            QVERIFY(!(file.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
            // The backup holds the downloaded records as the receiver sent them
            // (compacted, as every data file is written; written before the
            // comments of the open file come back).
            const DataFile::ReadResult read = DataFile::read(file.filePath(), rig.folder.path(QStringLiteral("Rx.def")), false, {});
            QVERIFY(read.ok);
            // Skips slot 0 and empty positions and keeps the raw text of each used record, so
            // lists of different lengths compare by their content.
            const auto used = [](const RecordList &list) {
                QStringList texts;
                for (qsizetype k = 1; k < list.size(); ++k) {
                    if (!list.at(k).empty)
                        texts << list.at(k).raw;
                }
                return texts;
            };
            QCOMPARE(used(read.records), used(rig.context().records));
        }
    }

    void editUploadDownload()
    {
        SessionRig rig;
        rig.start();
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
        // An edit: a new serial number in record 1, record 2 emptied.
        RecordList &records = rig.context().records;
        // These edits bypass the views, so memoryChanged is set by hand to give the upload the
        // state a real edit leaves.
        records[1].code = QStringLiteral("ABCDE");
        RecordCodec::clearRecord(rig.context().memory.receiverType, records[2]);
        rig.context().state.document.memoryChanged = true;
        // Counts used positions from slot 1 on, after the edit, for the comparison after the
        // second download.
        const int used = int(std::count_if(records.begin() + 1, records.end(), [](const UserRecord &r) { return !r.empty; }));

        ModalScript script;
        script.answer(QMessageBox::Yes);
        rig.actions().uploadAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Upload the data to the receiver now?")});
        QVERIFY(!rig.document().memoryChanged);
        verifyIdle(rig);
        const QString uploaded = rig.context().memory.uploadImage;
        // The receiver's memory can be longer than the upload image, so only its leading part, as
        // long as the image, is compared.
        QCOMPARE(QString::fromLatin1(rig.receiver.userMemory().toHex().toUpper()).left(uploaded.size()), uploaded);

        // Downloaded again: the same records, the emptied one compacted away.
        rig.actions().downloadAction->trigger();
        // The download brings back exactly what was uploaded.
        QCOMPARE(rig.context().memory.memoryImage, uploaded);
        QCOMPARE(rig.context().records.at(1).code, QStringLiteral("ABCDE"));
        // Compacting moves records up but keeps their number: the count of used positions matches
        // the one taken after the edit.
        QCOMPARE(int(std::count_if(rig.context().records.begin() + 1, rig.context().records.end(),
                                   [](const UserRecord &r) { return !r.empty; })),
                 used);
    }

    void uploadAnsweredNo()
    {
        SessionRig rig;
        rig.start();
        rig.actions().loginAction->trigger();
        // Clears the statistics after the login, so that only traffic caused by the upload command
        // could count.
        rig.receiver.resetStats();
        ModalScript script;
        script.answer(QMessageBox::No);
        rig.actions().uploadAction->trigger();
        VERIFY_SCRIPT(script);
        // Nothing was sent.
        QCOMPARE(rig.receiver.stats().records, 0);
        verifyIdle(rig);
    }

    void cancelDownload()
    {
        SessionRigOptions options;
        // 64 positions and a baud rate of 9600 slow the simulated transfer down, so that Cancel
        // lands while the download is still running.
        options.recordCount = 64;
        SessionRig rig(options);
        rig.start();
        rig.actions().loginAction->trigger();
        const QStringList before = rig.recordTexts();
        rig.receiver.setBaudRate(9600);
        QTimer poll;
        // The script's own wait is raised for the slowed transfer.
        ModalScript script(20000);
        script.then(cancelAt(10, poll));
        BoxCollector boxes;
        // Online mode is started only now, after the login, so that the download is the command
        // that stops it.
        OnlineRunning online(rig);
        rig.actions().downloadAction->trigger();
        VERIFY_SCRIPT(script);
        // Online mode ran before and Cancel was pressed: it starts again.
        QCOMPARE(online.restarts(), 1);
        online.stop();
        // Cancelled: no message, nothing of the partial memory in the views.
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!rig.document().downloaded);
        // The records in the views are those from before the download, not part of the partial
        // memory.
        QCOMPARE(rig.recordTexts(), before);
        QVERIFY(rig.document().loggedIn);
        verifyIdle(rig);
        // A second attempt works.
        rig.receiver.setBaudRate(0);
        // The second download runs with the earlier baud-rate setting and must complete.
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
    }

    void cancelUpload_data()
    {
        // The answer given to the question that Cancel raises during the upload.
        QTest::addColumn<bool>("stop");
        QTest::newRow("Yes: stop") << true;
        QTest::newRow("No: go on") << false;
    }
    void cancelUpload()
    {
        QFETCH(bool, stop);
        SessionRigOptions options;
        options.recordCount = 64;
        SessionRig rig(options);
        rig.start();
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
        // Every record is used, so that the whole memory is written.
        RecordList &records = rig.context().records;
        // Each position gets a copy of record 1 with its own position number, so that every
        // position holds data to write.
        for (qsizetype k = 1; k < records.size(); ++k) {
            records[k] = records.at(1);
            records[k].position = int(k);
        }
        rig.receiver.setBaudRate(9600);
        // Empties the receiver's record log, so that only records written by this upload are
        // checked.
        rig.receiver.takeRecordLog();
        QTimer poll;
        ModalScript script(30000);
        // Yes to the upload question, then Cancel while the upload runs, then the answer to
        // "Cancel the transfer?".
        script.answer(QMessageBox::Yes).then(cancelAt(30, poll)).answer(stop ? QMessageBox::Yes : QMessageBox::No);
        rig.actions().uploadAction->trigger();
        VERIFY_SCRIPT(script);
        // The cancel question is the second box the script meets, at index 1.
        QCOMPARE(script.texts().value(1), QStringLiteral("Cancel the transfer?"));
        QCOMPARE(script.titles().value(1), QStringLiteral("Tavrel"));
        // Whether the upload stops or goes on, the receiver never receives the same record twice.
        QVERIFY(noRecordTwice(rig.receiver.takeRecordLog()));
        const QString memory = QString::fromLatin1(rig.receiver.userMemory().toHex().toUpper());
        // A stopped upload leaves the receiver's memory differing from the image; going on writes
        // the whole image.
        if (stop)
            QVERIFY(memory != rig.context().memory.uploadImage);
        else
            QCOMPARE(memory, rig.context().memory.uploadImage);
        // memoryChanged ends false in both rows.
        QVERIFY(!rig.document().memoryChanged);
        verifyIdle(rig);
    }

    // Each row names the command, the fault the simulated receiver injects and the box text
    // expected.
    void transferFaults_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<QString>("message");
        const QString download = QStringLiteral("Communication error during download");
        const QString upload = QStringLiteral("Communication error during upload");
        QTest::newRow("download, line lost") << false << SimFault::Disconnect << download;
        QTest::newRow("download, garbage") << false << SimFault::CorruptEcho << download;
        QTest::newRow("upload, line lost") << true << SimFault::Disconnect << upload;
        QTest::newRow("upload, refused") << true << SimFault::RefuseWrite << upload;
    }
    void transferFaults()
    {
        QFETCH(bool, upload);
        QFETCH(SimFault, fault);
        QFETCH(QString, message);
        SessionRig rig;
        rig.start();
        rig.actions().downloadAction->trigger();
        const QString memoryBefore = rig.context().memory.memoryImage;
        const QStringList recordsBefore = rig.recordTexts();
        OnlineRunning online(rig);
        // A lost line is lost once; the other faults last.
        rig.receiver.setFault(fault, fault == SimFault::Disconnect ? 1 : -1, 20);
        {
            BoxCollector boxes;
            std::unique_ptr<ModalScript> question;
            // Only the upload asks a question before it starts, so only the upload gets a script
            // answering Yes.
            if (upload) {
                question = std::make_unique<ModalScript>();
                question->answer(QMessageBox::Yes);
            }
            (upload ? rig.actions().uploadAction : rig.actions().downloadAction)->trigger();
            // On failure the texts of every box are printed, joined by "|".
            QVERIFY2(boxes.texts.contains(message), qPrintable(boxes.texts.join(QLatin1Char('|'))));
        }
        QVERIFY(rig.document().loggedIn);
        // A download that failed leaves online mode off; an upload restarts it whatever the result.
        QCOMPARE(online.restarts(), upload ? 1 : 0);
        online.stop();
        verifyIdle(rig);
        // A failed download keeps the memory image and the records from before.
        if (!upload) {
            QCOMPARE(rig.context().memory.memoryImage, memoryBefore);
            QCOMPARE(rig.recordTexts(), recordsBefore);
        }
        // The program stays usable and a second attempt works.
        rig.receiver.clearFaults();
        rig.actions().downloadAction->trigger();
        QCOMPARE(rig.context().memory.memoryImage.size(), memoryBefore.size());
        verifyIdle(rig);
    }

    // Each row names the command, whether a fault is set, the fault, the answer to the upload
    // question and the status note expected.
    void finishedTransferSaysSo_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<bool>("answerYes");
        // The fault column is used only in rows where `faulty` is true; otherwise setFault is not
        // called.
        QTest::addColumn<QString>("note"); // %1 the record count, %2 the port; empty: no note
        QTest::newRow("download") << false << false << SimFault::Noise << true
                                  << QStringLiteral("Downloaded %1 records from 127.0.0.1:%2");
        QTest::newRow("upload") << true << false << SimFault::Noise << true
                                << QStringLiteral("Uploaded %1 records to 127.0.0.1:%2");
        QTest::newRow("download, line lost") << false << true << SimFault::Disconnect << true << QString();
        QTest::newRow("upload, refused") << true << true << SimFault::RefuseWrite << true << QString();
        QTest::newRow("upload answered No") << true << false << SimFault::Noise << false << QString();
    }
    void finishedTransferSaysSo()
    {
        QFETCH(bool, upload);
        QFETCH(bool, faulty);
        QFETCH(SimFault, fault);
        QFETCH(bool, answerYes);
        QFETCH(QString, note);
        SessionRig rig;
        rig.start();
        // The same status note object is checked after both commands.
        StatusNote *shown = rig.window->statusNote();
        const QString port = QString::number(rig.server.port());
        rig.actions().downloadAction->trigger();
        QVERIFY(rig.document().downloaded);
        // The count of record rows in the memory model is the number the note reports.
        const int records = rig.window->views().memoryModel()->recordRowCount();
        QVERIFY(records > 1);
        QCOMPARE(shown->text(), QStringLiteral("Downloaded %1 records from 127.0.0.1:%2").arg(records).arg(port));
        QVERIFY(shown->isVisible());

        if (faulty)
            rig.receiver.setFault(fault, fault == SimFault::Disconnect ? 1 : -1, 20);
        {
            BoxCollector boxes;
            std::unique_ptr<ModalScript> question;
            if (upload) {
                question = std::make_unique<ModalScript>();
                question->answer(answerYes ? QMessageBox::Yes : QMessageBox::No);
            }
            (upload ? rig.actions().uploadAction : rig.actions().downloadAction)->trigger();
            // An error box whose text starts with "Communication error during" appears exactly in
            // the faulty rows.
            QCOMPARE(boxes.texts.filter(QStringLiteral("Communication error during")).isEmpty(), !faulty);
        }
        verifyIdle(rig);
        // A failed or refused transfer also takes the earlier note away: it is no answer to this one.
        QCOMPARE(shown->text(), note.isEmpty() ? QString() : note.arg(records).arg(port));
        QCOMPARE(shown->isVisible(), !note.isEmpty());
    }

    void passwordChange()
    {
        SessionRig rig;
        rig.start();
        // The flags start with the opposite of the expected values, so the checks fail if the
        // script step never runs.
        bool firstLogShown = false;
        bool oldShown = true;
        ModalScript script;
        // Reads whether the first-login label and the old-password field are visible, then sets
        // the new password to "abc" and confirms.
        script.then([&](QWidget *dialog) {
            firstLogShown = dialog->findChild<QLabel *>(QStringLiteral("LabelFirstLog"))->isVisible();
            oldShown = dialog->findChild<QLineEdit *>(QStringLiteral("EditOldPass"))->isVisible();
            dialog->findChild<QLineEdit *>(QStringLiteral("EditNewPass"))->setText(QStringLiteral("abc"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        // Without a session: the change ends logged in.
        rig.actions().changePasswordAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(firstLogShown);
        QVERIFY(!oldShown);
        // The receiver, the document and the receiver type in the context all end up with the new
        // password.
        QCOMPARE(rig.receiver.password(), QStringLiteral("abc"));
        QVERIFY(rig.document().loggedIn);
        QCOMPARE(rig.context().memory.receiverType.password, QStringLiteral("abc"));
        verifyIdle(rig);

        // In the session: a wrong old password, then the same password (the
        // dialog stays open), then the empty one, which clears it.
        bool openAfterSame = false;
        ModalScript change;
        // Fills both password fields and presses OK; it serves for every attempt in the script
        // below.
        const auto fill = [](QWidget *dialog, const QString &oldText, const QString &newText) {
            dialog->findChild<QLineEdit *>(QStringLiteral("EditOldPass"))->setText(oldText);
            dialog->findChild<QLineEdit *>(QStringLiteral("EditNewPass"))->setText(newText);
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        };
        // A wrong old password, "abd", gives one box; after its OK, the same dialog receives the
        // next two attempts.
        change.then([&](QWidget *dialog) { fill(dialog, QStringLiteral("abd"), QString()); })
            .answer(QMessageBox::Ok)
            .then([&](QWidget *dialog) {
                fill(dialog, QStringLiteral("abc"), QStringLiteral("abc"));
                // After the new password equalled the old one, the dialog must still be open to
                // take the last attempt.
                openAfterSame = dialog->isVisible();
                fill(dialog, QStringLiteral("abc"), QString());
            });
        rig.actions().changePasswordAction->trigger();
        VERIFY_SCRIPT(change);
        // Only the wrong old password raises a box; the same-password attempt raises none.
        QCOMPARE(change.texts(), QStringList{QStringLiteral("Wrong password")});
        QVERIFY(openAfterSame);
        // An empty new password clears the password in the receiver and in the context.
        QCOMPARE(rig.receiver.password(), QString());
        QCOMPARE(rig.context().memory.receiverType.password, QString());
        QVERIFY(rig.document().loggedIn);
        verifyIdle(rig);
    }

    void infoCancelStopsTheAttempt()
    {
        // A peer that takes the connection and never answers.
        QTcpServer silent;
        // The server listens but never accepts or answers, so the login waits for a reply while
        // the info window offers Cancel.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SessionRigOptions options;
        SessionRig rig(options);
        // Settings that point a network link at the silent server's port.
        rig.folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort="
                                                              + QByteArray::number(silent.serverPort()) + "\r\n");
        rig.start();
        QTimer press;
        QElapsedTimer sincePress;
        // Counts copy commands, to show that Ctrl+C during the attempt reaches no action.
        QSignalSpy copies(rig.actions().copyAction, &QAction::triggered);
        // Polls every 50 ms until the info window is shown and its Cancel button is enabled, then
        // acts once and stops polling.
        connect(&press, &QTimer::timeout, &press, [&] {
            InfoWindow *info = rig.window->infoForm();
            auto *cancel = info->findChild<QPushButton *>(QStringLiteral("CancelButton"));
            if (!info->isVisible() || !cancel->isEnabled())
                return;
            press.stop();
            // Keys meant for the main window go nowhere while the link works.
            rig.window->activateWindow();
            // Ctrl+C is sent to the main window while the link is working; the copy spy must stay
            // at 0.
            QTest::keyClick(rig.window.get(), Qt::Key_C, Qt::ControlModifier);
            // The time from here to the end of the login attempt measures how fast the Cancel
            // click takes effect.
            sincePress.start();
            // A real click: user input reaches the info window while the link works.
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        press.start(50);
        BoxCollector boxes;
        rig.actions().loginAction->trigger();
        // The timer must have fired at all, otherwise no click happened.
        QVERIFY(sincePress.isValid());
        // The attempt has to end within 1500 ms of the click.
        QVERIFY2(sincePress.elapsed() < 1500, qPrintable(QString::number(sincePress.elapsed())));
        // Cancelling shows no box.
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!rig.document().loggedIn);
        verifyIdle(rig);
        QCOMPARE(copies.count(), 0);
        // Afterwards they work again.
        rig.window->activateWindow();
        QTest::keyClick(rig.window.get(), Qt::Key_C, Qt::ControlModifier);
        // The same key once the attempt has ended triggers the copy action exactly once.
        QCOMPARE(copies.count(), 1);
    }

    // A link that cannot be opened gives one box: the program's text, then the
    // device or address with the system's words, the reason and where to change it.
    void linkNotOpened_data()
    {
        // One row for each link type: `serial` picks a serial device, otherwise a network address.
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QStringList>("lines");
        // The `%1` in the first line takes the path of the missing device file.
        QTest::newRow("serial device missing")
            << true
            << QStringList{QStringLiteral("Communication port can not be opened - COM 7 (%1): No such file or directory"),
                           QStringLiteral("There is no such device: the adapter is unplugged, or the port number names "
                                          "another device."),
                           QStringLiteral("The port is set in Communication Setup.")};
        // The `%1` in the second line takes the port number.
        QTest::newRow("nothing listens at the address")
            << false
            << QStringList{QStringLiteral("Can't connect"), QStringLiteral("127.0.0.1:%1: Connection refused"),
                           QStringLiteral("Nothing listens at this address and port."),
                           QStringLiteral("The address and port are set in Communication Setup.")};
    }
    void linkNotOpened()
    {
        QFETCH(bool, serial);
        QFETCH(QStringList, lines);
        SessionRig rig;
        QString where;
        if (serial) {
            where = rig.folder.path(QStringLiteral("nodev"));
            rig.folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nConnectionType=0\r\nComNumber=7\r\n"
                                                               "[SerialPorts]\r\nCOM7="
                                                                  + where.toLocal8Bit() + "\r\n");
        } else {
            // A loopback port that nothing listens on refuses at once.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            where = QString::number(probe.serverPort());
            probe.close();
            rig.folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort="
                                                                  + where.toLatin1() + "\r\n");
        }
        // Fills the `%1` of the first line for the serial row and of the second line for the
        // network row.
        lines[serial ? 0 : 1] = lines.at(serial ? 0 : 1).arg(where);
        rig.start();
        BoxCollector boxes;
        rig.actions().loginAction->trigger();
        // Exactly one box, its text being all the lines joined with newlines.
        QCOMPARE(boxes.texts, QStringList{lines.join(QLatin1Char('\n'))});
        QVERIFY(!rig.document().loggedIn);
        verifyIdle(rig);
    }

    void closingLogsOut()
    {
        // Closing the main window must end the session that the login started.
        SessionRig rig;
        rig.start();
        rig.actions().loginAction->trigger();
        QVERIFY(rig.document().loggedIn);
        rig.window->close();
        // After close() the document is logged out and no session worker remains.
        QVERIFY(!rig.document().loggedIn);
        QVERIFY(!rig.context().session.worker);
    }
};

// QTEST_MAIN creates the application object and runs the slots; the moc include below is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSessionCommands)
#include "tst_sessioncommands.moc"
