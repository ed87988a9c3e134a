#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class BackgroundSync;

// Writes a file so that it is either complete or not there: the bytes go to a
// temporary file beside the target, every write, the sync and the close are
// checked, and only then is the temporary file renamed over the target. On any
// failure the temporary file is removed and the old target stays as it was.
//
// A target that exists and is not a regular file (a device, a FIFO, a folder) is
// refused before anything is written: renaming over it would replace it and
// writing into it would not be a save. So is a read-only file.
class SafeFileWriter final
{
public:
    // Where a test makes every writer of the process fail; EarlySync: the syncs
    // made while a long file is still being written.
    enum class Fault { None, Open, Write, Sync, Rename, EarlySync };

    // permissions: the mode of the new file; by default that of the file it
    // replaces, or 0666 less the umask for a new file. A writer given a mode
    // without write bits may replace a read-only file; others refuse it.
    explicit SafeFileWriter(const QString &path, std::optional<unsigned> permissions = std::nullopt);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    bool open();
    // Every byte or false; after a failure further writes and commit fail too.
    bool write(QByteArrayView bytes);
    // Syncs, closes and renames; false leaves the old target untouched.
    bool commit();
    // Drops the temporary file; the target is not touched.
    void cancel();

    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    // The whole file in one call; the reason goes to errorText on failure.
    static bool writeFile(const QString &path, QByteArrayView bytes, QString *errorText = nullptr,
                          std::optional<unsigned> permissions = std::nullopt);

    // Why a save to path would be refused before anything is written (an existing
    // target that is not a regular file or is read-only); nullopt when it may be tried.
    static std::optional<QString> refusal(const QString &path);

    // Test hook: makes the given step of every writer fail until reset to Fault::None.
    static void setInjectedFault(Fault fault);

private:
    // After a write that began at before bytes.
    void syncAlong(qint64 before);
    bool fail(const QString &reason);
    bool failErrno(int error);

    QString m_path;
    QString m_tempPath;
    std::optional<unsigned> m_permissions;
    int m_fd = -1;
    qint64 m_written = 0;      // bytes written to the temporary file
    std::unique_ptr<BackgroundSync> m_backgroundSync; // for a long file, once it is long
    bool m_failed = false;
    bool m_committed = false;
    QString m_error;
};
