#pragma once

#include <QString>

// A tmpfs of a few KiB, mounted where the machine allows it: a real disk that
// runs full, for the tests of the saves. Unmounted when destroyed.
class TinyDisk final
{
public:
    // Mounts a tmpfs of sizeKiB at mountPoint (created when missing).
    explicit TinyDisk(const QString &mountPoint, int sizeKiB = 64);
    ~TinyDisk();
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path(const QString &name) const;
    // Fills the disk with the file "filler" so that about freeBytes stay free.
    bool fillLeaving(qint64 freeBytes);

    static constexpr const char *kSkipReason = "mounting a tmpfs is not allowed here";

private:
    QString m_mountPoint;
    bool m_mounted = false;
};
