#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// The menus, shortcuts and tool bar of the main window with the rules that
// enable the link and record commands together. Commands whose work comes in
// a later part of the program are present but stay disabled until they are
// marked available.
class MainActions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainActions)

public:
    explicit MainActions(QMainWindow *window);

    // Captions and hints from the language table.
    void applyTexts(const QStringList &texts, bool loggedIn, bool online);

    void EnableLinkCommands();
    void DisableLinkCommands();
    void EnableRecordCommands();
    void DisableRecordCommands();

    void setAvailable(QAction *action, bool available);
    bool isAvailable(const QAction *action) const;
    // Restricted mode: no shortcut reaches the receiver commands.
    void removeLinkShortcuts();

    QMenu *MFile = nullptr;
    QMenu *MEdit = nullptr;
    QMenu *MCommunication = nullptr;
    QMenu *MSettings = nullptr;
    QMenu *MHelp = nullptr;
    QToolBar *ToolBar = nullptr;

    QAction *MenuNew = nullptr;
    QAction *MenuOpen = nullptr;
    QAction *MenuSave = nullptr;
    QAction *MenuSaveAs = nullptr;
    QAction *MenuImport = nullptr;
    QAction *MenuOpenBackup = nullptr;
    QAction *MenuOpenMonitoring = nullptr;
    QAction *MenuSaveMonitoringAs = nullptr;
    QAction *MenuExport = nullptr;
    QAction *MenuPrint = nullptr;
    QAction *MenuClose = nullptr;
    QAction *MenuExit = nullptr;
    QAction *MenuCut = nullptr;
    QAction *MenuCopy = nullptr;
    QAction *MenuPaste = nullptr;
    QAction *MenuAdd = nullptr;
    QAction *MenuEdit = nullptr;
    QAction *MenuDelete = nullptr;
    QAction *MenuFind = nullptr;
    QAction *MenuFindNext = nullptr;
    QAction *MenuLogin = nullptr;
    QAction *MenuPassChange = nullptr;
    QAction *MenuDownload = nullptr;
    QAction *MenuUpload = nullptr;
    QAction *MenuOnline = nullptr;
    QAction *MenuMonitor = nullptr;
    QAction *MenuVLXLogger = nullptr;
    QAction *MenuCommSetup = nullptr;
    QAction *MenuAppSetup = nullptr;
    QAction *MenuIndex = nullptr;
    QAction *MenuAbout = nullptr;

private:
    QAction *addAction(QMenu *menu, const char *name, const QString &formText, const QKeySequence &shortcut = {});
    void addToolButton(QAction *action, const char *name, const QString &themeIcon, const QString &fallback);
    void setEnabledIfAvailable(const QList<QAction *> &actions, bool enabled);
    QList<QAction *> linkCommands() const;
    QList<QAction *> recordCommands() const;

    QMainWindow *m_window;
};
