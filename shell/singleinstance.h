#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The single-instance rule of Tavrel: a lock named after the last component
// of the program folder, so copies in folders of the same name exclude each
// other and copies in differently named folders do not.
class SingleInstance final
{
public:
    // lockDir: where the lock file lives (the temporary or runtime folder).
    SingleInstance(const QString &programDir, const QString &lockDir);
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // The characters after the last separator of the folder, or the whole text.
    static QString lockName(const QString &programDir);

    // Takes the lock without waiting; false when another process holds it.
    bool tryAcquire();
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
