// The link trace in the window: "Save link trace ..." of the Help menu in both
// languages, a failed save, and the boxes when the trace file cannot start or stops.
#include "guihelpers.h"
#include "sessionrig.h"

#include "link/gui/tracemessages.h"
#include "link/linktrace.h"
#include "model/safefilewriter.h"
#include "online/batterylist.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "settings/settingsfile.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "support/fifotrap.h"
#include "support/tinydisk.h"

#include <QAction>
#include <QMenu>

#include <cstring>
#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the later
// comparisons rather than this helper.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's trace for one test, as the program entry installs it.
struct InstalledTrace {
    // The member trace is built before this body runs, so the pointer installed is to a complete
    // object.
    InstalledTrace() { LinkTrace::install(&trace); }
    // The destructor body runs before the member is destroyed, so the installed pointer is cleared
    // while the trace still exists, and one test's trace does not reach the next.
    ~InstalledTrace() { LinkTrace::install(nullptr); }
    LinkTrace trace{QStringLiteral("Tavrel")};
};

} // namespace

class TestTraceCommands : public QObject
{
    Q_OBJECT

private:
    // Writes a settings file with the given language and Welcome=0, then builds the window on the
    // folder; the window is shown only when creation succeeded, so callers still have to check
    // createFailed themselves.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QString &language)
    {
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nLanguage=" + language.toLatin1() + "\r\nWelcome=0\r\n");
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), QStringList());
        if (!window->createFailed())
            window->show();
        return window;
    }

private Q_SLOTS:
    // Each row pairs a language with the caption the save action must carry in it.
    void saveLinkTrace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("Save link trace ...");
        QTest::newRow("CZ") << QStringLiteral("CZ") << QStringLiteral("Uložit záznam komunikace ...");
    }
    // The window's own link records into the program's trace: a login shows in the saved file.
    void saveLinkTrace()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        // Declared before the rig, so the rig and its window are destroyed first and the trace
        // stays installed for as long as the window can record.
        InstalledTrace installed;
        SessionRigOptions options;
        options.password = QStringLiteral("Tajne1");
        options.settings = "Language=" + language.toLatin1() + "\r\n";
        SessionRig rig(options);
        MainWindow &window = rig.start();
        QAction *action = window.actions().saveTraceAction;
        QCOMPARE(action->text(), caption);
        QVERIFY(window.actions().helpMenu->actions().contains(action));
        QVERIFY(action->isEnabled());

        // The login comes first so that the trace holds the login's traffic before it is saved.
        ModalScript login;
        login.then(SessionRig::typePassword(QStringLiteral("Tajne1")));
        window.actions().loginAction->trigger();
        VERIFY_SCRIPT(login);
        QVERIFY(rig.document().loggedIn);

        const QString path = rig.folder.path(QStringLiteral("support.txt"));
        ModalScript script;
        script.chooseFile(path);
        action->trigger();
        VERIFY_SCRIPT(script);
        const QByteArray saved = readAll(path);
        // The file must hold the whole trace byte for byte, not an excerpt.
        QCOMPARE(saved, installed.trace.text());
        QVERIFY(saved.startsWith("Tavrel link trace, time 0 = "));
        // The port is the rig server's, which ties the recorded connection to this window's own
        // link.
        QVERIFY(saved.contains(" --  connected to 127.0.0.1:" + QByteArray::number(rig.server.port()) + "\r\n"));
        QVERIFY(saved.contains("=" + QByteArray(32, '*') + "..."));
        QVERIFY(!saved.contains("54616A6E6531"));
        window.close();
    }

    void failedSaveLeavesNoFile()
    {
        InstalledTrace installed;
        ProgramFolder folder;
        auto window = start(folder, QStringLiteral("US"));
        QVERIFY(!window->createFailed());
        const QString path = folder.path(QStringLiteral("support.txt"));
        // Hidden files count too, so a temporary file left by the failed write would make the
        // listing differ at the end.
        const QStringList before = QDir(folder.dir()).entryList(QDir::Files | QDir::Hidden);
        // One outgoing record, so the trace is not empty when the save is tried.
        installed.trace.record(LinkTrace::Direction::Out, "U");

        QVERIFY(settleListStores(*window));
        // The fault is set on SafeFileWriter itself; it is cleared right after the trigger and
        // before any check, because a failing check returns from the test and would leave the
        // fault set for later writes.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Sync);
        ModalScript script;
        // The script picks the path in the file dialog and then confirms the error box with OK.
        script.chooseFile(path).answer(QMessageBox::Ok);
        window->actions().saveTraceAction->trigger();
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        VERIFY_SCRIPT(script);
        // On failure the message lists every box text seen, joined by '|'.
        QVERIFY2(script.texts().constLast().startsWith(QStringLiteral("The link trace cannot be saved to ")),
                 qPrintable(script.texts().join(QLatin1Char('|'))));
        QCOMPARE(script.titles().constLast(), QStringLiteral("Tavrel"));
        // Neither the chosen file nor anything else is left behind by the failed save.
        QCOMPARE(QDir(folder.dir()).entryList(QDir::Files | QDir::Hidden), before);
        window->close();
    }

    void fileThatCannotStartIsReported_data()
    {
        QTest::addColumn<QByteArray>("name"); // Trace= of the settings
        QTest::addColumn<QString>("reason");
        // Writes to /dev/full fail with ENOSPC; the expected reason is built with the same
        // strerror call the message text is compared against.
        QTest::newRow("a full device") << QByteArray("/dev/full") << QString::fromLocal8Bit(strerror(ENOSPC));
        // Refused at once instead of holding up the start until a reader comes.
        QTest::newRow("a FIFO without a reader") << QByteArray("trace.fifo")
                                                 << QStringLiteral("no program is reading from this FIFO");
    }
    // The trace file of the settings, started as the program's entry starts it.
    void fileThatCannotStartIsReported()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, reason);
        ProgramFolder folder;
        // The trap's FIFO exists for both rows; only the second row's settings name it.
        const FifoTrap trap(folder.path(QStringLiteral("trace.fifo")), FifoTrap::Waits::Writer);
        QVERIFY(trap.isValid());
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nTrace=" + name + "\r\n");
        // The path checked below is whatever readTrace gives back for the name written into
        // Trace=.
        const QString path = SettingsFile(folder.settingsPath()).readTrace();
        LinkTrace trace(QStringLiteral("Tavrel"));
        ModalScript script;
        script.answer(QMessageBox::Ok);
        // With the file refused, startFile returns false after one box in the Czech texts chosen
        // by "CZ".
        QVERIFY(!TraceMessages::startFile(trace, path, QStringLiteral("CZ"), QStringLiteral("Tavrel")));
        VERIFY_SCRIPT(script);
        QVERIFY(!trap.caught());
        // Exactly one box: the fixed prefix, the path as read from the settings, ": " and the
        // reason.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Záznam komunikace nelze zapisovat do ") + path
                                             + QStringLiteral(": ") + reason});
        // After the refusal the trace goes on without a file.
        QVERIFY(!trace.isFileActive());
        // No file, no message.
        QVERIFY(TraceMessages::startFile(trace, QString(), QStringLiteral("US"), QStringLiteral("Tavrel")));
    }

    void fileThatStopsIsReported()
    {
        QTemporaryDir dir;
        TinyDisk disk(dir.filePath(QStringLiteral("tiny")));
        if (!disk.isMounted())
            QSKIP(TinyDisk::kSkipReason);
        // 8192 bytes stay free; 200 records of 100 bytes carry 20000 bytes of data alone, more
        // than twice the room, so the file stops before the loop ends, and the loop then ends
        // early once the file is no longer active.
        QVERIFY(disk.fillLeaving(8192));
        const QString path = disk.path(QStringLiteral("trace.txt"));
        LinkTrace trace(QStringLiteral("VLXLog"));
        // Set up before the file starts, so a stop while recording raises a box with the given
        // title.
        TraceMessages::reportStops(trace, QStringLiteral("US"), QStringLiteral("VLX Logger"));
        QVERIFY(TraceMessages::startFile(trace, path, QStringLiteral("US"), QStringLiteral("VLX Logger")));
        ModalScript script;
        script.answer(QMessageBox::Ok);
        for (int i = 0; i < 200 && trace.isFileActive(); ++i)
            trace.record(i % 2 ? LinkTrace::Direction::In : LinkTrace::Direction::Out, QByteArray(100, 'x'));
        // The box may come after the loop has returned; the wait allows up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 5000);
        // A single box with the given title, though more than one record may have failed.
        QCOMPARE(script.titles(), QStringList{QStringLiteral("VLX Logger")});
        QCOMPARE(script.texts(), QStringList{QStringLiteral("The link trace to %1 has stopped: %2")
                                                 .arg(path, QString::fromLocal8Bit(strerror(ENOSPC)))});
    }
};

QTEST_MAIN(TestTraceCommands)
#include "tst_tracecommands.moc"
