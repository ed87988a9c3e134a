#pragma once

#include <QString>
#include <QStringList>

// Where every file of the programs lives, decided once at start. A portable
// copy keeps everything beside the executables. An installed copy reads its
// shipped data (definition, language, sound, help and sample files) from
// <exe>/../share/tavrel and writes its own files (settings, backups, history,
// battery list, accounts, monitoring files) into the user's XDG folders; a
// shipped file that the user puts into the writable folder takes precedence.
// Read shipped files through dataFile(), write through writableFile() or
// settingsFile(): the two are different folders in an installation.
class AppPaths final
{
public:
    enum class Mode { Portable, Installed };

    AppPaths() = default;
    // Everything in one folder: a portable copy, a test folder.
    explicit AppPaths(const QString &exeDir);
    // Shipped files from dataDir, every written file (settings too) in writableDir;
    // the programs are taken to live in dataDir.
    AppPaths(const QString &dataDir, const QString &writableDir);

    // The layout of a program started from exeDir: portable when that folder holds
    // Rx.def and may be written; otherwise installed, with the shipped files beside
    // the program when they are there (a read-only portable copy) or in
    // <exeDir>/../share/tavrel, and the user's files in configHome/tavrel (settings)
    // and dataHome/tavrel (the rest). Empty homes mean the XDG folders of the user.
    static AppPaths forProgram(const QString &exeDir, const QString &configHome = {},
                               const QString &dataHome = {});

    // The same shipped files with every written file in dir (the demo's own folder).
    AppPaths withWritableDir(const QString &dir) const;

    Mode mode() const { return m_mode; }
    QString exeDir() const { return m_exeDir; }
    QString dataDir() const { return m_dataDir; }
    QString writableDir() const { return m_writableDir; }
    QString settingsDir() const { return m_settingsDir; }

    // A shipped, read-only file (name may hold a subfolder, "Sounds/Alarm.wav").
    // The user's own copy in the writable folder is taken when it exists.
    QString dataFile(const QString &name) const;
    // A file the programs write: history, battery list, accounts, backups.
    QString writableFile(const QString &name) const;
    // Another program of the suite ("VLXLog").
    QString programFile(const QString &name) const;

    QString rxDef() const { return dataFile(QStringLiteral("Rx.def")); }
    QString txDef() const { return dataFile(QStringLiteral("Tx.def")); }
    QString languageFile(const QString &code) const { return dataFile(code + QStringLiteral(".lng")); }
    QString soundFile(const QString &name) const { return dataFile(QStringLiteral("Sounds/") + name); }
    QString soundsDir() const { return m_dataDir + QStringLiteral("/Sounds"); }
    QString helpDir() const { return m_dataDir + QStringLiteral("/Help"); }
    QString sampleFile() const { return dataFile(QStringLiteral("Sample.tvd")); }
    QString settingsFile() const { return m_settingsDir + QStringLiteral("/Tavrel.ini"); }
    QString backupDir() const { return writableFile(QStringLiteral("Backup")); }
    QString historyFile() const { return writableFile(QStringLiteral("History.dat")); }
    QString lowBattFile() const { return writableFile(QStringLiteral("LowBatt.dat")); }
    QString accountsFile() const { return writableFile(QStringLiteral("Ucty.dat")); }
    // Where a save dialog starts for a file that has no name yet (a new monitoring).
    QString documentsDir() const { return m_writableDir; }
    // Where the single-instance lock lives: per user in an installation.
    QString lockDir() const;

    // Creates the settings, writable and backup folders that are missing and
    // returns the ones that could not be made (a folder under one that failed
    // is not tried). The user folder of an installation is made private.
    QStringList createUserFolders() const;
    // A message naming the data folder when it holds neither Rx.def nor US.lng
    // (an installation without its shared files); empty otherwise.
    QString missingDataMessage() const;

private:
    Mode m_mode = Mode::Portable;
    QString m_exeDir;
    QString m_dataDir;
    QString m_writableDir;
    QString m_settingsDir;
};
