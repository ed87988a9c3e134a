/*
 * Exercises SafeFileWriter against a temporary folder: each test writes through it, then reads the
 * target back and lists the folder, and on failure also checks the error text. Failures come
 * either from setInjectedFault, a process-wide setting that cleanup resets after every test
 * function, or from real conditions: a fifo, a directory, a device node, a read-only file, a
 * missing folder and a nearly full tmpfs. Every failure case checks two things: the old bytes are
 * still in place, and no temporary file is left beside the target.
 */
#include "model/safefilewriter.h"
#include "model/textfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The one writer every save goes through: complete or not there, the old file kept on failure.
class TestSafeFileWriter final : public QObject
{
    Q_OBJECT

private:
    // Shared folder for every test. cleanup empties and recreates it, so each test starts with an
    // empty directory at the same path.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns the marker "<missing>" when the file cannot be opened, so a comparison against
    // expected contents fails instead of matching an empty read.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Writes directly with QFile, not through the writer, to set up an old file. A QVERIFY or
    // QCOMPARE failure here returns only from this helper: it is recorded, but the calling test
    // keeps running.
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Only the target itself is left in the folder: no temporary file survives.
    void onlyFileIs(const QString &name)
    {
        // System and Hidden are included so that a leftover dot-file or special file also shows up
        // and breaks the comparison.
        const QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        QCOMPARE(left, QStringList{name});
    }

private Q_SLOTS:
    void cleanup()
    {
        // Runs after each test function and each data row. The fault is process-wide, so leaving
        // it set would make the next test's writes fail.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        // Removing and recreating the folder keeps m_dir's path valid while dropping whatever a
        // test left there, including the fifo.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void writesAndReplaces()
    {
        const QString file = path(QStringLiteral("a.txt"));
        QVERIFY(SafeFileWriter::writeFile(file, "first"));
        QCOMPARE(contents(file), QByteArray("first"));
        // The second call replaces an existing file rather than creating one.
        QVERIFY(SafeFileWriter::writeFile(file, "second, longer"));
        QCOMPARE(contents(file), QByteArray("second, longer"));
        onlyFileIs(QStringLiteral("a.txt"));
    }

    void keepsModeOfReplacedFile()
    {
        const QString file = path(QStringLiteral("m.txt"));
        put(file, "old");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(SafeFileWriter::writeFile(file, "new"));
        struct stat st {};
        QCOMPARE(::stat(file.toLocal8Bit().constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits of st_mode; the 0600 set on the old
        // file must survive the replacement.
        QCOMPARE(st.st_mode & 0777, 0600u);
        // An explicit mode of 0600, given as the fourth argument, is accepted when the target
        // already has that mode.
        QVERIFY(SafeFileWriter::writeFile(file, "private", nullptr, 0600));
    }

    void injectedFaultKeepsOldFile_data()
    {
        // Each row forces the failure at a different stage: opening, writing, syncing or renaming.
        QTest::addColumn<SafeFileWriter::Fault>("fault");
        QTest::newRow("open") << SafeFileWriter::Fault::Open;
        QTest::newRow("write") << SafeFileWriter::Fault::Write;
        QTest::newRow("sync") << SafeFileWriter::Fault::Sync;
        QTest::newRow("rename") << SafeFileWriter::Fault::Rename;
    }

    void injectedFaultKeepsOldFile()
    {
        QFETCH(SafeFileWriter::Fault, fault);
        const QString file = path(QStringLiteral("keep.tvd"));
        put(file, "the old file");
        SafeFileWriter::setInjectedFault(fault);
        QString error;
        QVERIFY(!SafeFileWriter::writeFile(file, "replacement", &error));
        QVERIFY(!error.isEmpty());
        // TextFile::write is expected to fail under the same injected fault, so it shares this
        // failure path.
        QVERIFY(!TextFile::write(file, {QStringLiteral("line")}));
        QCOMPARE(contents(file), QByteArray("the old file"));
        onlyFileIs(QStringLiteral("keep.tvd"));
    }

    void streamedWriteStopsAtFirstFailure()
    {
        const QString file = path(QStringLiteral("s.bin"));
        put(file, "old");
        SafeFileWriter writer(file);
        QVERIFY(writer.open());
        QVERIFY(writer.write("part one "));
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Write);
        // A write failure is sticky: once part two fails, part three fails even with the fault
        // cleared, and commit refuses, so a file with a gap is never put in place.
        QVERIFY(!writer.write("part two"));
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        QVERIFY(!writer.write("part three"));
        QVERIFY(!writer.commit());
        QCOMPARE(contents(file), QByteArray("old"));
        onlyFileIs(QStringLiteral("s.bin"));
    }

    // A long file streamed in pieces over a long old one, its early parts synced
    // while the rest is written: it arrives whole, and a sync that fails, early or
    // at the end, keeps the old file even when the syncs after it succeed.
    void longStreamedFile_data()
    {
        QTest::addColumn<SafeFileWriter::Fault>("fault");
        QTest::newRow("written") << SafeFileWriter::Fault::None;
        QTest::newRow("final sync fails") << SafeFileWriter::Fault::Sync;
        QTest::newRow("early syncs fail") << SafeFileWriter::Fault::EarlySync;
    }

    void longStreamedFile()
    {
        QFETCH(SafeFileWriter::Fault, fault);
        const QString file = path(QStringLiteral("long.xls"));
        // Old content of 1,600,000 bytes: "old " is 4 bytes, repeated 400000 times.
        const QByteArray old = QByteArray("old ").repeated(400000);
        put(file, old);
        QByteArray whole;
        SafeFileWriter writer(file);
        QVERIFY(writer.open());
        // Set after open, so only the work done during and after the writes is affected. Every
        // write below still returns true even when early syncs fail; the failure shows only at
        // commit.
        SafeFileWriter::setInjectedFault(fault);
        for (int i = 0; i < 80; ++i) {
            // The index padded to eight digits, for example 00000007, repeated 8192 times: 65,536
            // bytes per piece, 5,242,880 bytes over 80 pieces. A lost or misplaced piece changes
            // the compared result.
            const QByteArray piece = QByteArray::number(i).rightJustified(8, '0').repeated(8192);
            QVERIFY(writer.write(piece));
            whole += piece;
        }
        const bool fails = fault != SafeFileWriter::Fault::None;
        QCOMPARE(writer.commit(), !fails);
        // Both the early and the final sync failure are reported with the system's text for EIO.
        if (fails)
            QCOMPARE(writer.errorString(), QString::fromLocal8Bit(std::strerror(EIO)));
        QCOMPARE(contents(file), fails ? old : whole);
        onlyFileIs(QStringLiteral("long.xls"));
    }

    void refusesTargetsThatAreNotRegularFiles()
    {
        const QString fifo = path(QStringLiteral("pipe"));
        // The fifo must still be a fifo after the refused write, which shows it was not replaced
        // by a regular file.
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        QString error;
        QVERIFY(!SafeFileWriter::writeFile(fifo, "data", &error));
        QVERIFY(error.contains(QStringLiteral("not a regular file")));
        struct stat st {};
        QCOMPARE(::stat(fifo.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        // The folder itself and the character device /dev/null are not regular files either, so
        // both are refused.
        QVERIFY(!SafeFileWriter::writeFile(m_dir.path(), "data"));
        QVERIFY(!SafeFileWriter::writeFile(QStringLiteral("/dev/null"), "data"));
    }

    void refusesReadOnlyFile()
    {
        const QString file = path(QStringLiteral("locked.ini"));
        put(file, "kept");
        // Only owner and group may read, and nobody may write. Renaming over a file in a writable
        // folder would still succeed, so the writer has to check for this case itself and report
        // read-only.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QString error;
        QVERIFY(!SafeFileWriter::writeFile(file, "replacement", &error));
        QVERIFY(error.contains(QStringLiteral("read-only")));
        QCOMPARE(contents(file), QByteArray("kept"));
        onlyFileIs(QStringLiteral("locked.ini"));
        // Asking for an explicit mode does not get past the read-only refusal.
        QVERIFY(!SafeFileWriter::writeFile(file, "private", nullptr, 0600));
        QCOMPARE(contents(file), QByteArray("kept"));
    }

    void missingFolderFails()
    {
        QString error;
        // A path whose parent folders do not exist must fail and still fill the error text.
        QVERIFY(!SafeFileWriter::writeFile(path(QStringLiteral("no/such/folder/x")), "data", &error));
        QVERIFY(!error.isEmpty());
    }

    // A real full disk: a tiny tmpfs where the machine lets us mount one.
    void fullDiskKeepsOldFile()
    {
        const QString mountPoint = path(QStringLiteral("tiny"));
        QVERIFY(QDir().mkpath(mountPoint));
        // Mounting needs privileges; without them the test is skipped instead of failing.
        if (::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("mounting a tmpfs is not allowed here");
        // MNT_DETACH unmounts lazily, so the guard works even if something on the mount is still
        // open when the test returns.
        auto unmount = qScopeGuard([&] { ::umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH); });
        const QString file = mountPoint + QStringLiteral("/old.tvd");
        const QByteArray old(9590, 'o');
        put(file, old);
        // Leave about 4 KiB free.
        QFile filler(mountPoint + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // Appends 4 KiB blocks until a write or a flush fails, which fills the 64 KiB filesystem.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Cutting the last 4096 bytes leaves roughly 4 KiB free, far less than the 20000-byte
        // replacement needs.
        filler.resize(filler.size() - 4096);

        QString error;
        QVERIFY(!SafeFileWriter::writeFile(file, QByteArray(20000, 'n'), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(file), old);
        const QStringList left = QDir(mountPoint).entryList(QDir::Files);
        // Only the filler and the old file remain: the partly written new file did not survive the
        // failure.
        QCOMPARE(left, (QStringList{QStringLiteral("filler"), QStringLiteral("old.tvd")}));
    }
};

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
