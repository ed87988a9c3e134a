#pragma once

#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/records/recordhost.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <memory>

class ConnectionSetupDialog;
class DataFileCommands;
class FileCommandsUi;
class FindCommands;
class MainActions;
class MainMonitorHost;
class MonitorUi;
class QLabel;
class QTabWidget;
class QTimer;
class RecordCommands;
class ShellCommands;
class RecordGrid;
class RecordViews;
class RecordEditDialog;
class SessionCommandsUi;
class SettingsWriteReport;
class SessionOperations;
class FindDialog;
class InfoWindow;
class NewFileDialog;
class MainOnlineHost;
class OnlineUi;
class QBoxLayout;
class StatusNote;
class StatusRefreshThread;
class TraceCommands;
class UndoCommands;

// The main window of Tavrel: its start-up and shut-down steps, the states
// that the rest of the program reads, the status bar and the tabs with the
// memory view and the file view.
class MainWindow final : public QMainWindow, public RecordHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // arguments: the command line after the program name.
    MainWindow(const AppPaths &paths, const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The language could not be loaded: the window must not be shown.
    bool createFailed() const { return m_createFailed; }

    MainContext &context() { return m_context; }
    MainActions &actions() { return *m_actions; }
    RecordViews &views() { return *m_views; }
    DataFileCommands &files() { return *m_files; }
    RecordCommands &recordCommands() { return *m_recordCommands; }
    FindCommands &findCommands() { return *m_findCommands; }
    UndoCommands &undoCommands() { return *m_undoCommands; }
    ShellCommands &shellCommands() { return *m_shellCommands; }
    MonitorUi &monitoring();
    MainMonitorHost *monitorHost() const { return m_monitorHost; }
    SessionOperations &session() { return *m_session; }
    SessionCommandsUi &sessionUi() { return *m_sessionUi; }
    OnlineUi &online() { return *m_online; }
    ConnectionSetupDialog *commSetupForm() const { return m_commSetupForm; }
    InfoWindow *infoForm() const { return m_infoForm; }
    // What a quick command has just done, for a few seconds.
    StatusNote *statusNote() const { return m_statusNote; }
    RecordEditDialog *editForm() const { return m_editForm; }
    NewFileDialog *newForm() const { return m_newForm; }
    FindDialog *findForm() const { return m_findForm; }
    QTabWidget *pageControl() const { return m_pageControl; }
    StatusRefreshThread *statusThread() const { return m_status.get(); }
    QTimer *pauseTimer = nullptr;

    int activeTab() const override;
    void showTab(int tab) override;
    bool sessionBusy() const override;
    QWidget *dialogParent() override { return this; }

    // Loads the language file of code and puts its texts on the window.
    bool loadLanguage(const QString &code);

    void refreshViews() override;
    // Battery list, history and monitoring comments follow the record list.
    void refreshRecordLists() override;
    // Resumes the status refresher for one refresh.
    void requestStatusRefresh() override;
    // The main save of the settings file.
    void saveSettings();
    void saveMonitoring();
    // Waits for the 300 ms pause while interface events go on.
    void pause();

    void enableLinkCommands();
    void disableLinkCommands();
    void enableRecordCommands();
    void disableRecordCommands();
    // One refresh of the status bar, tab marks and record commands.
    void refreshStatus();

    void startLoggerTool();
    // The Communication Setup command: the dialog, then the caption and the status bar.
    void connectionSetup();
    // "Tavrel", or "Tavrel - " + the name of the last connection profile whose
    // title is the current connection text.
    void captionFromProfiles();
    // After a login without full rights only the history and battery views and
    // the help menu remain, and no shortcut reaches the receiver commands.
    void enterRestrictedMode();
    // Text of one status bar panel (0 to 4).
    QString panelText(int panel) const;

Q_SIGNALS:
    // The record list changed: lists that copy record fields refresh their copies.
    void recordListsChanged();
    void monitoringSaveRequested();
    // The logger tool or a receiver command needs the link: online mode must stop first.
    void onlineStopRequested();
    // A receiver command that stopped online mode has ended: online mode starts again.
    void onlineStartRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createObjects(const QStringList &arguments);
    void prepareShow();
    void activateFirstTime();
    bool confirmClose();
    void shutDown();

    void buildWindow();
    void connectCommands();
    void applyTexts();
    bool definitionFilesPresent();
    void applyWindowSettings();
    void storeWindowSettings();
    void buildSession();
    void connectSessionCommands();
    void buildOnline(QBoxLayout *panelLayout);
    void connectOnline();
    void setUpMonitoring();
    void joinMonitoringToOnline();
    void startOnlineAndWait();
    // Add (0), Edit (1) and Delete (2) act on the messages while the monitoring page is shown.
    bool monitorPageCommand(int command);
    // Marks the monitoring tab; true while the messages panel covers the pages.
    bool refreshMonitoringStatus();

    MainContext m_context;
    bool m_createFailed = false;
    bool m_formShown = false;
    MainActions *m_actions = nullptr;
    QTabWidget *m_pageControl = nullptr;
    std::array<QWidget *, 6> m_pages{};
    std::array<QLabel *, 5> m_panels{};
    InfoWindow *m_infoForm = nullptr;
    StatusNote *m_statusNote = nullptr;
    SettingsWriteReport *m_settingsReport = nullptr;
    RecordEditDialog *m_editForm = nullptr;
    NewFileDialog *m_newForm = nullptr;
    FindDialog *m_findForm = nullptr;
    RecordViews *m_views = nullptr;
    std::unique_ptr<FileCommandsUi> m_fileUi;
    std::unique_ptr<DataFileCommands> m_files;
    std::unique_ptr<RecordCommands> m_recordCommands;
    std::unique_ptr<FindCommands> m_findCommands;
    ShellCommands *m_shellCommands = nullptr;
    ConnectionSetupDialog *m_commSetupForm = nullptr;
    SessionCommandsUi *m_sessionUi = nullptr;
    std::unique_ptr<MainOnlineHost> m_onlineHost;
    OnlineUi *m_online = nullptr;
    std::unique_ptr<SessionOperations> m_session;
    std::unique_ptr<StatusRefreshThread> m_status;
    TraceCommands *m_traceCommands = nullptr;
    UndoCommands *m_undoCommands = nullptr;
    MainMonitorHost *m_monitorHost = nullptr;
    std::unique_ptr<MonitorUi> m_monitorUi;
};
