#pragma once

#include "settings/gridconfig.h"
#include "settings/tavrelsettings.h"
#include "settings/userlabels.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class IniProfile;

// The settings file "Tavrel.ini". Every operation reads the file when it starts
// and, if it changes anything, writes it back before it returns; no handle is kept
// open. A missing or unreadable file gives the defaults; a key of the wrong form
// gives its default. Saves keep every other section and key of the file.
class SettingsFile final
{
public:
    // The record views whose column widths are stored apart from the main save.
    enum class RecordGrid { FileMulti, FileSingle, MemoryMulti, MemorySingle };

    explicit SettingsFile(const QString &path);

    QString path() const { return m_path; }

    // Told the reason of every save that could not write the file (the old file
    // then stays as it was), so that the program can say so.
    void setWriteFailureHandler(std::function<void(const QString &reason)> handler)
    {
        m_writeFailed = std::move(handler);
    }

    QString readLanguage() const;
    // The file of the link trace, key Trace of section Setup (the logger tool
    // reads its own section); empty when the trace stays in memory. A relative
    // name is taken beside the settings file.
    QString readTrace(const QString &section = QStringLiteral("Setup")) const;
    UserLabels readUserLabels(const UserLabels &defaults) const;

    TavrelSettings load() const;
    // Labels equal to their language default are deleted from the file, so that they
    // follow a later language change. lastFile is written only when currentFile is not
    // empty. Returns false when the file could not be written.
    bool save(const TavrelSettings &settings, const UserLabels &labels, const UserLabels &labelDefaults,
              const QString &currentFile) const;

    // Widths of the first columnCount columns; none where the file holds none.
    ColumnWidths readRecordGridWidths(RecordGrid grid, int columnCount) const;
    // Writes the stored widths only; the keys of the other columns stay as they are.
    bool saveRecordGridWidths(RecordGrid grid, const ColumnWidths &widths) const;
    // True when section Window gives the main window a width and a height.
    bool windowSizeStored() const;

    GridConfig loadGridConfig() const;
    // Writes the column list of the given layout and all ten visibility keys.
    bool saveGridConfig(const GridConfig &config, bool multi) const;

    static QString recordGridSection(RecordGrid grid);

    // Serial port numbers mapped to device paths in section SerialPorts ("COM5=/dev/ttyUSB3").
    QMap<int, QString> readSerialPortMap() const;
    static constexpr int kHighestMappedPort = 255;

private:
    bool written(const IniProfile &ini) const;

    QString m_path;
    std::function<void(const QString &reason)> m_writeFailed;
};
