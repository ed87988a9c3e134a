#pragma once

#include <QString>

// Where every file of the programs lives. The program folder (ExeDir) is given
// by the program entry; the core never looks for it. Shipped data (definition,
// language, sound and help files) is read from dataDir, the files that the
// programs write (settings, backups, history, battery list, accounts) go to
// writableDir. Both are the program folder unless an installation says otherwise.
class AppPaths final
{
public:
    AppPaths() = default;
    explicit AppPaths(const QString &exeDir);
    AppPaths(const QString &dataDir, const QString &writableDir);

    QString exeDir() const { return m_dataDir; }
    QString dataDir() const { return m_dataDir; }
    QString writableDir() const { return m_writableDir; }

    QString dataFile(const QString &name) const;
    QString writableFile(const QString &name) const;

    QString rxDef() const { return dataFile(QStringLiteral("Rx.def")); }
    QString txDef() const { return dataFile(QStringLiteral("Tx.def")); }
    QString languageFile(const QString &code) const { return dataFile(code + QStringLiteral(".lng")); }
    QString soundsDir() const { return dataFile(QStringLiteral("Sounds")); }
    QString helpDir() const { return dataFile(QStringLiteral("Help")); }
    QString settingsFile() const { return writableFile(QStringLiteral("Tavrel.ini")); }
    QString backupDir() const { return writableFile(QStringLiteral("Backup")); }
    QString historyFile() const { return writableFile(QStringLiteral("History.dat")); }
    QString lowBattFile() const { return writableFile(QStringLiteral("LowBatt.dat")); }
    QString accountsFile() const { return writableFile(QStringLiteral("Ucty.dat")); }

private:
    QString m_dataDir;
    QString m_writableDir;
};
