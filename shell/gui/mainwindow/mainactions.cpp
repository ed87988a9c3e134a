/*
 * Builds the main window's menus and tool bar. Each command is one QAction owned by the window,
 * and its tool button shares that action. Captions come from a language table by entry number. The
 * link commands are enabled from three inputs together: availability, kept as a dynamic property
 * per action; the link flag set by enableLinkCommands and disableLinkCommands; and the monitoring
 * flag set by setMonitoring. applyLinkCommands recomputes them all after any change, so the order
 * of these calls does not matter. The login command additionally shows its session state through
 * showLoginState.
 */
#include "shell/gui/mainwindow/mainactions.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// Resources of a static library are registered by name from outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// Dynamic property name; addAction sets it true on every action it creates.
const char kAvailable[] = "tavrelAvailable";

// The object name lets the menu be found by name, since its visible title is replaced by
// applyTexts.
QMenu *addMenu(QMainWindow *window, const char *name, const QString &formText)
{
    QMenu *menu = window->menuBar()->addMenu(formText);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

MainActions::MainActions(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    // Registered before the tool buttons below load their images from ":/icons/".
    initIconResources();
    // These English captions are defaults that stay until applyTexts sets the language table's
    // texts.
    fileMenu = addMenu(window, "MFile", QStringLiteral("&File"));
    newAction = addAction(fileMenu, "MenuNew", QStringLiteral("New"));
    openAction = addAction(fileMenu, "MenuOpen", QStringLiteral("Open ..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = addAction(fileMenu, "MenuSave", QStringLiteral("Save all"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = addAction(fileMenu, "MenuSaveAs", QStringLiteral("Save as ..."));
    fileMenu->addSeparator();
    importAction = addAction(fileMenu, "MenuImport", QStringLiteral("Import comments ..."));
    openBackupAction = addAction(fileMenu, "MenuOpenBackup", QStringLiteral("Open backup ..."));
    fileMenu->addSeparator();
    openMonitoringAction = addAction(fileMenu, "MenuOpenMonitoring", QStringLiteral("Open monitoring ..."));
    saveMonitoringAsAction = addAction(fileMenu, "MenuSaveMonitoringAs", QStringLiteral("Save monitoring as ..."));
    fileMenu->addSeparator();
    exportAction = addAction(fileMenu, "MenuExport", QStringLiteral("Export ..."));
    printAction = addAction(fileMenu, "MenuPrint", QStringLiteral("Print ..."));
    fileMenu->addSeparator();
    closeAction = addAction(fileMenu, "MenuClose", QStringLiteral("Close"));
    fileMenu->addSeparator();
    exitAction = addAction(fileMenu, "MenuExit", QStringLiteral("Exit"));

    editMenu = addMenu(window, "MEdit", QStringLiteral("&Edit"));
    // Their texts are the program's own additions to the language files.
    undoAction = addAction(editMenu, "MenuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = addAction(editMenu, "MenuRedo", QStringLiteral("Redo"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    editMenu->addSeparator();
    cutAction = addAction(editMenu, "MenuCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    copyAction = addAction(editMenu, "MenuCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAction = addAction(editMenu, "MenuPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    editMenu->addSeparator();
    // F5, F6 and F7 drive the record commands, which enableRecordCommands and
    // disableRecordCommands switch together.
    addRecordAction = addAction(editMenu, "MenuAdd", QStringLiteral("Add"), QKeySequence(Qt::Key_F5));
    editRecordAction = addAction(editMenu, "MenuEdit", QStringLiteral("Edit"), QKeySequence(Qt::Key_F6));
    deleteRecordAction = addAction(editMenu, "MenuDelete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F7));
    editMenu->addSeparator();
    findAction = addAction(editMenu, "MenuFind", QStringLiteral("Find ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    findNextAction = addAction(editMenu, "MenuFindNext", QStringLiteral("Find next"), QKeySequence(Qt::CTRL | Qt::Key_N));

    communicationMenu = addMenu(window, "MCommunication", QStringLiteral("&Communication"));
    // The receiver commands have function-key shortcuts that removeLinkShortcuts can clear.
    loginAction = addAction(communicationMenu, "MenuLogin", QStringLiteral("Login"), QKeySequence(Qt::Key_F9));
    changePasswordAction = addAction(communicationMenu, "MenuPassChange", QStringLiteral("Password change"));
    communicationMenu->addSeparator();
    uploadAction = addAction(communicationMenu, "MenuUpload", QStringLiteral("Upload"), QKeySequence(Qt::Key_F10));
    downloadAction = addAction(communicationMenu, "MenuDownload", QStringLiteral("Download"), QKeySequence(Qt::Key_F11));
    communicationMenu->addSeparator();
    onlineAction = addAction(communicationMenu, "MenuOnline", QStringLiteral("Online"), QKeySequence(Qt::Key_F12));
    monitorAction = addAction(communicationMenu, "MenuMonitor", QStringLiteral("Monitor"),
                            QKeySequence(Qt::CTRL | Qt::Key_F12));
    communicationMenu->addSeparator();
    loggerToolAction = addAction(communicationMenu, "MenuVLXLogger", QStringLiteral("VLXLog ..."));

    settingsMenu = addMenu(window, "MSettings", QStringLiteral("&Settings"));
    connectionSetupAction = addAction(settingsMenu, "MenuCommSetup", QStringLiteral("Communication ..."));
    settingsAction = addAction(settingsMenu, "MenuAppSetup", QStringLiteral("Application ..."));

    helpMenu = addMenu(window, "MHelp", QStringLiteral("&Help"));
    // A platform standard key, so its actual key depends on the system.
    helpIndexAction = addAction(helpMenu, "MenuIndex", QStringLiteral("Help topics"), QKeySequence::HelpContents);
    // applyTexts has no entry for this action, so it is not touched there; the same holds for
    // undo, redo, help topics and VLXLog.
    saveTraceAction = addAction(helpMenu, "MenuSaveTrace", QStringLiteral("Save link trace ..."));
    aboutAction = addAction(helpMenu, "MenuAbout", QStringLiteral("About"));

    // The tool bar is fixed in place and shows 24 by 24 pixel icons.
    toolBar = window->addToolBar(QStringLiteral("Tools"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    addToolButton(newAction, "ToolButtonNew", QStringLiteral("document-new"), QStringLiteral("new"));
    addToolButton(openAction, "ToolButtonOpen", QStringLiteral("document-open"), QStringLiteral("open"));
    addToolButton(saveAction, "ToolButtonSave", QStringLiteral("document-save"), QStringLiteral("save"));
    toolBar->addSeparator();
    addToolButton(addRecordAction, "ToolButtonAdd", QStringLiteral("list-add"), QStringLiteral("add"));
    addToolButton(editRecordAction, "ToolButtonEdit", QStringLiteral("document-properties"), QStringLiteral("edit"));
    addToolButton(deleteRecordAction, "ToolButtonDelete", QStringLiteral("edit-delete"), QStringLiteral("delete"));
    toolBar->addSeparator();
    // The login button shows the session state with the program's own two images.
    addToolButton(loginAction, "ToolButtonLogin", QString(), QStringLiteral("login"));
    addToolButton(uploadAction, "ToolButtonUpload", QStringLiteral("go-up"), QStringLiteral("upload"));
    addToolButton(downloadAction, "ToolButtonDownload", QStringLiteral("go-down"), QStringLiteral("download"));
    addToolButton(onlineAction, "ToolButtonOnline", QStringLiteral("network-wireless"), QStringLiteral("online"));
    addToolButton(monitorAction, "ToolButtonMonitor", QStringLiteral("preferences-desktop-notification"),
                  QStringLiteral("monitor"));
    toolBar->addSeparator();
    addToolButton(loggerToolAction, "ToolButtonLogger", QStringLiteral("network-wired"), QStringLiteral("logger"));
    // The icons of the menu items double those of the tool bar and are left out.
    for (QAction *action : toolBar->actions())
        action->setIconVisibleInMenu(false);
}

// The action is parented to the window, not to the menu. Qt::WindowShortcut makes its shortcut
// work while any widget of the window has focus. Every new action starts as available.
QAction *MainActions::addAction(QMenu *menu, const char *name, const QString &formText, const QKeySequence &shortcut)
{
    auto *action = new QAction(formText, m_window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setProperty(kAvailable, true);
    menu->addAction(action);
    return action;
}

void MainActions::addToolButton(QAction *action, const char *name, const QString &themeIcon, const QString &fallback)
{
    const QIcon own(QStringLiteral(":/icons/%1.png").arg(fallback));
    // With a theme name, the theme icon is used when present and the bundled image otherwise.
    // Without one, only the bundled image is used.
    action->setIcon(themeIcon.isEmpty() ? own : QIcon::fromTheme(themeIcon, own));
    toolBar->addAction(action);
    // widgetForAction can return null, so the name is set only when a button exists.
    if (QWidget *button = toolBar->widgetForAction(action))
        button->setObjectName(QLatin1String(name));
}

// texts.value returns an empty string for a missing entry, so a short table blanks those captions.
// Login takes entry 34 when logged in, else 33, and Online takes 25 or 24. Only the caption
// changes here; showLoginState also swaps the login icon.
void MainActions::applyTexts(const QStringList &texts, bool loggedIn, bool online)
{
    const auto t = [&texts](int entry) { return texts.value(entry); };
    fileMenu->setTitle(t(0));
    editMenu->setTitle(t(1));
    communicationMenu->setTitle(t(2));
    settingsMenu->setTitle(t(3));
    helpMenu->setTitle(t(4));
    const QList<std::pair<QAction *, int>> captions = {
        {newAction, 5}, {openAction, 6}, {saveAction, 7}, {saveAsAction, 8}, {importAction, 9}, {exportAction, 72},
        {printAction, 10}, {closeAction, 11}, {exitAction, 30}, {addRecordAction, 12}, {editRecordAction, 13}, {deleteRecordAction, 14},
        {openBackupAction, 15}, {cutAction, 16}, {copyAction, 17}, {pasteAction, 18}, {connectionSetupAction, 19},
        {settingsAction, 20}, {changePasswordAction, 21}, {uploadAction, 22}, {downloadAction, 23},
        {loginAction, loggedIn ? 34 : 33}, {onlineAction, online ? 25 : 24}, {aboutAction, 26}, {findAction, 140},
        {findNextAction, 141}, {monitorAction, 230}, {openMonitoringAction, 70}, {saveMonitoringAsAction, 71},
    };
    for (const auto &[action, entry] : captions) {
        action->setText(t(entry));
        // The tool button hint is the command's name without the dots of a menu item.
        QString hint = t(entry);
        // For example "Open ..." becomes "Open" and "Cu&t" becomes "Cut"; remove returns the
        // string, so the two calls chain.
        hint.remove(QStringLiteral(" ...")).remove(QLatin1Char('&'));
        action->setToolTip(hint);
    }
}

// Caption and hint come from entry 34 when logged in, else 33, and the icon switches between the
// bundled logout and login images. The state is also stored as the action's "loggedIn" property.
void MainActions::showLoginState(const QStringList &texts, bool loggedIn)
{
    loginAction->setText(texts.value(loggedIn ? 34 : 33));
    loginAction->setToolTip(loginAction->text());
    loginAction->setIcon(QIcon(loggedIn ? QStringLiteral(":/icons/logout.png") : QStringLiteral(":/icons/login.png")));
    loginAction->setProperty("loggedIn", loggedIn);
}

// Marking a command unavailable disables it at once. Marking it available does not enable it; the
// next enable call does.
void MainActions::setAvailable(QAction *action, bool available)
{
    action->setProperty(kAvailable, available);
    if (!available)
        action->setEnabled(false);
}

bool MainActions::isAvailable(const QAction *action) const
{
    return action->property(kAvailable).toBool();
}

void MainActions::setEnabledIfAvailable(const QList<QAction *> &actions, bool enabled)
{
    for (QAction *action : actions)
        action->setEnabled(enabled && isAvailable(action));
}

// These seven commands need the link; applyLinkCommands switches them together.
QList<QAction *> MainActions::linkCommands() const
{
    return {connectionSetupAction, loginAction, changePasswordAction, uploadAction, downloadAction, onlineAction, monitorAction};
}

QList<QAction *> MainActions::recordCommands() const
{
    return {addRecordAction, editRecordAction, deleteRecordAction};
}

// Also clears any pressed look left on the Download and Upload buttons.
void MainActions::enableLinkCommands()
{
    m_linkEnabled = true;
    applyLinkCommands();
    for (QAction *action : {downloadAction, uploadAction}) {
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action)))
            button->setDown(false);
    }
}

void MainActions::disableLinkCommands()
{
    m_linkEnabled = false;
    applyLinkCommands();
}

// Only stores the flag and reapplies; the link flag is kept as it is.
void MainActions::setMonitoring(bool monitoring)
{
    m_monitoring = monitoring;
    applyLinkCommands();
}

// While monitoring, the only link command that can be enabled is Monitor. For example, with the
// link enabled, monitoring on and every command available, only monitorAction is enabled. With the
// link disabled, all seven are off whatever the monitoring flag is.
void MainActions::applyLinkCommands()
{
    for (QAction *action : linkCommands())
        action->setEnabled(m_linkEnabled && isAvailable(action) && (!m_monitoring || action == monitorAction));
}

// Record commands depend only on their availability, not on the link or monitoring flags.
void MainActions::enableRecordCommands()
{
    setEnabledIfAvailable(recordCommands(), true);
}

void MainActions::disableRecordCommands()
{
    setEnabledIfAvailable(recordCommands(), false);
}

// An empty key sequence removes the shortcut; the actions keep their enabled state and stay usable
// from the menu.
void MainActions::removeLinkShortcuts()
{
    for (QAction *action : {downloadAction, uploadAction, loginAction, onlineAction, monitorAction})
        action->setShortcut({});
}
