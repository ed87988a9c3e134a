/*
 * Checks that SoundWorker turns a sound code into calls on an AudioOutput on its own thread, and
 * checks how repeating sounds end. Each test builds a worker whose output factory returns a
 * FakeOutput writing into a Log owned by the test. The test reads that log once the worker goes
 * idle. Flags in the Log let a test hold a file played to its end until the worker interrupts the
 * output. All tests share one temporary folder whose Sounds subfolder initTestCase fills once, so
 * a test that renames a file there must rename it back.
 */
#include "monitor/soundplan.h"
#include "monitor/soundworker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {

// Records what the worker asked for; optionally blocks in a file played to its end.
class FakeOutput final : public AudioOutput
{
public:
    // Shared by the test thread and the worker's thread: the mutex guards both lists, and the two
    // flags are atomics so the fake can poll them without the lock.
    struct Log {
        std::mutex mutex;
        QStringList calls;
        QList<Qt::HANDLE> threads;
        std::atomic<bool> blockFiles{false};
        std::atomic<bool> interrupted{false};

        // Returns a copy under the lock and leaves the log as it is, so each call sees every call
        // recorded so far; the size checks that poll this rely on that.
        QStringList take()
        {
            std::lock_guard lock(mutex);
            return calls;
        }
    };

    explicit FakeOutput(Log &log) : m_log(log) {}

    // Records only the file name and whether it plays to its end. With blockFiles set, a to-end
    // file polls every 5 ms until interrupt() is called, standing in for a long sound. It reports
    // success in every case.
    bool playFile(const QString &path, bool toEnd) override
    {
        note(QStringLiteral("file %1%2").arg(QFileInfo(path).fileName(), toEnd ? QStringLiteral(" to end") : QString()));
        while (toEnd && m_log.blockFiles && !m_log.interrupted)
            QThread::msleep(5);
        return true;
    }
    void playTone(int hz, int ms) override { note(QStringLiteral("tone %1 %2").arg(hz).arg(ms)); }
    // Only raises the flag; a blocked playFile sees it on its next poll.
    void interrupt() override { m_log.interrupted = true; }

private:
    // Stores the calling thread beside each call, so oneShot can check where playback happened.
    void note(const QString &call)
    {
        std::lock_guard lock(m_log.mutex);
        m_log.calls << call;
        m_log.threads << QThread::currentThreadId();
    }
    Log &m_log;
};

// Concatenates part the given number of times: repeat({a, b}, 3) gives a b a b a b, and 0 gives an
// empty list.
QStringList repeat(const QStringList &part, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << part;
    return out;
}

} // namespace

// The sound worker against an output that records what it was asked to play.
class TestSoundWorker final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString soundsDir() const { return m_dir.filePath(QStringLiteral("Sounds")); }

    // The factory captures log by reference, so log must outlive the worker; each test declares
    // its log before the worker so it is destroyed after it.
    std::unique_ptr<SoundWorker> worker(FakeOutput::Log &log)
    {
        return std::make_unique<SoundWorker>([&log] { return std::make_unique<FakeOutput>(log); }, soundsDir());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(soundsDir()));
        // Shipped sounds except the alarm; the worker must not care what is inside.
        for (const char *name : {"SBeep.wav", "LBeep.wav", "TriBeep.wav", "Permanent.wav"}) {
            QFile f(QDir(soundsDir()).filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not really a wave");
        }
        // An empty own.wav outside the Sounds folder, for the code 6 rows that pass a full path.
        QFile own(m_dir.filePath(QStringLiteral("own.wav")));
        QVERIFY(own.open(QIODevice::WriteOnly));
    }

    void oneShot_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("speaker");
        QTest::addColumn<QString>("ownFile");
        QTest::addColumn<QStringList>("calls");
        const QString own = m_dir.filePath(QStringLiteral("own.wav"));
        // The speaker's short beep: 1000 Hz for 100 ms.
        const QStringList beep{QStringLiteral("tone 1000 100")};
        QTest::newRow("short beep, both") << 1 << true << true << QString()
                                          << (QStringList{QStringLiteral("file SBeep.wav")} + beep);
        QTest::newRow("short beep, card") << 1 << true << false << QString() << QStringList{QStringLiteral("file SBeep.wav")};
        QTest::newRow("short beep, speaker") << 1 << false << true << QString() << beep;
        // With both outputs off nothing is recorded, yet the worker must still become idle and
        // clear its code.
        QTest::newRow("both off") << 1 << false << false << QString() << QStringList{};
        QTest::newRow("long beep") << 2 << false << true << QString() << QStringList{QStringLiteral("tone 1000 600")};
        // The inaudible tone of the triple beep is a pause of the same length.
        QTest::newRow("triple beep") << 3 << true << true << QString()
                                     << (QStringList{QStringLiteral("file TriBeep.wav")}
                                         + repeat({QStringLiteral("tone 1000 300"), QStringLiteral("tone 0 300")}, 3));
        // Alarm.wav is missing: not played, nothing in its place; the tones still sound.
        QTest::newRow("alarm without its file")
            << 4 << true << true << QString()
            << repeat({QStringLiteral("tone 500 60"), QStringLiteral("tone 600 60"), QStringLiteral("tone 700 60")}, 6);
        QTest::newRow("own file") << 6 << true << true << own << QStringList{QStringLiteral("file own.wav")};
        // A missing own file gives no call at all, not a tone in its place.
        QTest::newRow("own file missing") << 6 << true << true << m_dir.filePath(QStringLiteral("gone.wav"))
                                          << QStringList{};
        // A code with no sound plays nothing.
        QTest::newRow("unknown code") << 9 << true << true << QString() << QStringList{};
    }

    void oneShot()
    {
        QFETCH(int, code);
        QFETCH(bool, card);
        QFETCH(bool, speaker);
        QFETCH(QString, ownFile);
        QFETCH(QStringList, calls);
        FakeOutput::Log log;
        auto w = worker(log);
        w->setOutputs(card, speaker);
        w->setCode(code, ownFile);
        // setCode returns before playback, so the test polls until the worker is idle and only
        // then reads the log.
        QTRY_VERIFY(w->isIdle());
        QCOMPARE(log.take(), calls);
        // A one-shot sound resets the code to 0 once played.
        QCOMPARE(w->code(), 0);
        // Played on the worker's thread, never the caller's.
        for (const Qt::HANDLE t : log.threads)
            QVERIFY(t != QThread::currentThreadId());
    }

    void repeatsUntilCleared()
    {
        FakeOutput::Log log;
        auto w = worker(log);
        w->setOutputs(true, true);
        w->setCode(SoundPlan::kRepeating);
        const QStringList cycle{QStringLiteral("file Permanent.wav to end"), QStringLiteral("tone 500 60"),
                                QStringLiteral("tone 600 60"), QStringLiteral("tone 700 60")};
        // Waits for at least three full cycles, 12 calls, within 5 s before clearing.
        QTRY_VERIFY_WITH_TIMEOUT(log.take().size() >= 3 * cycle.size(), 5000);
        QVERIFY(!w->isIdle());
        w->setCode(0);
        QVERIFY(w->waitIdle(5000));
        const QStringList calls = log.take();
        // Whole cycles only: a cleared sound ends after its current cycle.
        QCOMPARE(calls.size() % cycle.size(), 0);
        // Beyond the count, the calls must be the cycle repeated in order with nothing between.
        QCOMPARE(calls, repeat(cycle, int(calls.size() / cycle.size())));
    }

    void newSoundReplacesRepeating()
    {
        FakeOutput::Log log;
        // Holds Permanent.wav so the second code arrives while the first cycle is still playing;
        // the speaker is off, so only file calls are logged.
        log.blockFiles = true;
        auto w = worker(log);
        w->setOutputs(true, false);
        w->setCode(SoundPlan::kRepeating);
        // One call means the worker is inside the blocked file.
        QTRY_COMPARE(log.take().size(), 1);
        // Set while the permanent sound plays: it sounds after the current cycle and is not lost.
        w->setCode(1);
        log.blockFiles = false;
        QVERIFY(w->waitIdle(5000));
        // No second Permanent.wav appears: the new code replaced the repeating one instead of
        // waiting behind more cycles.
        QCOMPARE(log.take(), (QStringList{QStringLiteral("file Permanent.wav to end"), QStringLiteral("file SBeep.wav")}));
    }

    void quietRepeatDoesNotSpin()
    {
        FakeOutput::Log log;
        // Without Permanent.wav and with the speaker off, a cycle of the repeating sound makes no
        // call at all.
        QDir(soundsDir()).rename(QStringLiteral("Permanent.wav"), QStringLiteral("Permanent.off"));
        auto w = worker(log);
        w->setOutputs(true, false);
        w->setCode(SoundPlan::kRepeating);
        // Over a while, not one cycle after another.
        QTest::qWait(300);
        QVERIFY(log.take().isEmpty());
        // cycles() counts passes of the repeating sound; at most one in 300 ms shows the worker
        // waits between silent cycles instead of looping.
        QVERIFY(w->cycles() <= 1);
        // The repeating code stays set even though nothing sounds.
        QCOMPARE(w->code(), SoundPlan::kRepeating);
        w->setCode(0);
        QVERIFY(w->waitIdle(5000));
        // Restores the shared Sounds folder for the tests that run after this one.
        QDir(soundsDir()).rename(QStringLiteral("Permanent.off"), QStringLiteral("Permanent.wav"));
    }

    void stopCutsAPlayingSoundShort()
    {
        FakeOutput::Log log;
        log.blockFiles = true;
        auto w = worker(log);
        w->setOutputs(true, true);
        w->setCode(SoundPlan::kRepeating);
        // The worker is now blocked inside the to-end file.
        QTRY_COMPARE(log.take().size(), 1);
        // The fake plays until interrupted: without the interrupt this never returns.
        w->stop();
        // stop() must have reached the output's interrupt() before returning.
        QVERIFY(log.interrupted);
        // Destroying the worker returns only because the interrupt released the blocked file.
        w.reset();
    }
};

QTEST_GUILESS_MAIN(TestSoundWorker)
#include "tst_soundworker.moc"
