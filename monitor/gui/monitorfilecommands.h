#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Monitor;
class QWidget;

// The main window's commands on the monitoring file: open, save as, the
// monitoring part of "Save all" and the question when the window closes.
class MonitorFileCommands final
{
public:
    // saveAll: the main "Save all" command (data file and monitoring).
    MonitorFileCommands(Monitor &monitor, const QStringList &texts, QWidget *window, std::function<void()> saveAll);

    // Loads the monitoring's file and shows what went wrong; false on failure.
    bool load();
    bool open();
    bool saveAs();
    // The monitoring part of "Save all".
    void saveAll();
    // Asks about unsaved monitoring; false keeps the window open.
    bool confirmClose();

private:
    bool save();
    QString chooseFile(bool forSaving);

    Monitor &m_monitor;
    const QStringList &m_texts;
    QWidget *m_window;
    std::function<void()> m_saveAll;
};
