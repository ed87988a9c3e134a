#pragma once

#include "loggertool/loggersession.h"
#include "model/apppaths.h"
#include "model/userrecord.h"

#include <QMainWindow>

#include <functional>

class LoggerMemoryBox;
class LoggerSearchBox;
class LoggerSettingsBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The logger tool's window "VLX Logger": a thin view over LoggerSession. It
// finds devices, connects to one, shows and writes its configuration, lists
// and exports its events and uploads firmware.
class LoggerWindow final : public QMainWindow
{
    Q_OBJECT

public:
    LoggerWindow(const AppPaths &paths, const LoggerSession::Options &options, QWidget *parent = nullptr);
    ~LoggerWindow() override;
    Q_DISABLE_COPY_MOVE(LoggerWindow)

    LoggerSession &session() { return m_session; }
    LoggerSettingsBox *settingsBox() const { return m_settings; }
    LoggerSearchBox *searchBox() const { return m_search; }
    LoggerMemoryBox *memoryBox() const { return m_memory; }
    QString panelText(int panel) const;
    QString dataFile() const { return m_dataFile; }
    void setDataFile(const QString &path);
    // Connects to the first device that the next search finds (the demo).
    void setAutoConnect(bool on) { m_autoConnect = on; }
    // What opens an exported file; by default the desktop's program for it. It
    // returns false when nothing could open the file.
    void setFileOpener(std::function<bool(const QString &)> opener) { m_openFile = std::move(opener); }

    void search();
    void toggleConnection();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void wireSession();
    void showConnectionState();
    void showMessage(const QString &text, LoggerSession::MessageKind kind);
    // True when nothing runs that leaving would cut short, or the user agrees to cut it.
    bool confirmLeavingTransfer();
    // The commands of the memory group, the settings writes and the firmware upload
    // (loggerwindowcommands.cpp).
    void chooseDataFile();
    void downloadEvents();
    void eraseEvents();
    void exportEvents();
    void finishExport(bool complete);
    void uploadFirmware();
    void writeConfig();
    void writeMac();
    void refuseField(QLineEdit *edit, const QString &text);
    void showEvents();

    AppPaths m_paths;
    LoggerSession m_session;
    LoggerSettingsBox *m_settings = nullptr;
    LoggerSearchBox *m_search = nullptr;
    LoggerMemoryBox *m_memory = nullptr;
    QList<QPushButton *> m_hiddenButtons;
    QLabel *m_panels[4] = {};
    QLabel *m_countCaption = nullptr; // shown while panel 1 holds a count
    QString m_dataFile;
    RecordList m_records;
    bool m_exportPending = false;
    bool m_autoConnect = false;
    bool m_asking = false;  // the question before leaving a transfer is open
    bool m_leaving = false; // the window closes: the session's last words are not shown
    std::function<bool(const QString &)> m_openFile;
};
