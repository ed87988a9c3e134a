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

    void enableLinkCommands();
    void disableLinkCommands();
    // While monitoring mode runs, of the link commands only Monitor (which
    // leaves it) follows enableLinkCommands; the others stay off until it
    // ends and then take the state last asked for.
    void setMonitoring(bool monitoring);
    // The receiver commands that the two calls above switch together.
    QList<QAction *> linkCommands() const;
    void enableRecordCommands();
    void disableRecordCommands();

    void setAvailable(QAction *action, bool available);
    bool isAvailable(const QAction *action) const;
    // The login command's caption and image for the two session states.
    void showLoginState(const QStringList &texts, bool loggedIn);
    // Restricted mode: no shortcut reaches the receiver commands.
    void removeLinkShortcuts();

    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *communicationMenu = nullptr;
    QMenu *settingsMenu = nullptr;
    QMenu *helpMenu = nullptr;
    QToolBar *toolBar = nullptr;

    QAction *newAction = nullptr;
    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *importAction = nullptr;
    QAction *openBackupAction = nullptr;
    QAction *openMonitoringAction = nullptr;
    QAction *saveMonitoringAsAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *printAction = nullptr;
    QAction *closeAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *cutAction = nullptr;
    QAction *copyAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *addRecordAction = nullptr;
    QAction *editRecordAction = nullptr;
    QAction *deleteRecordAction = nullptr;
    QAction *findAction = nullptr;
    QAction *findNextAction = nullptr;
    QAction *loginAction = nullptr;
    QAction *changePasswordAction = nullptr;
    QAction *downloadAction = nullptr;
    QAction *uploadAction = nullptr;
    QAction *onlineAction = nullptr;
    QAction *monitorAction = nullptr;
    QAction *loggerToolAction = nullptr;
    QAction *connectionSetupAction = nullptr;
    QAction *settingsAction = nullptr;
    QAction *helpIndexAction = nullptr;
    QAction *saveTraceAction = nullptr;
    QAction *aboutAction = nullptr;

private:
    QAction *addAction(QMenu *menu, const char *name, const QString &formText, const QKeySequence &shortcut = {});
    void addToolButton(QAction *action, const char *name, const QString &themeIcon, const QString &fallback);
    void setEnabledIfAvailable(const QList<QAction *> &actions, bool enabled);
    void applyLinkCommands();
    QList<QAction *> recordCommands() const;

    QMainWindow *m_window;
    bool m_linkEnabled = false;
    bool m_monitoring = false;
};
