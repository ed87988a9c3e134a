/*
 * Builds the main window's menus and tool bar. Each command is one QAction owned by the window,
 * and its tool button reuses the same action, so enabling or renaming the action changes the menu
 * item and the button together. Captions come later from a language table by entry number through
 * applyTexts. Whether a command may ever be enabled is kept as a dynamic property on each action:
 * setAvailable(false) disables it, and every Enable call checks the property, so an unavailable
 * command stays off.
 */
#include "shell/gui/mainactions.h"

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
    // Registered before the tool buttons below load their fallback images from ":/icons/".
    initIconResources();
    // These English captions are defaults that stay until applyTexts sets the language table's
    // texts.
    MFile = addMenu(window, "MFile", QStringLiteral("&File"));
    MenuNew = addAction(MFile, "MenuNew", QStringLiteral("New"));
    MenuOpen = addAction(MFile, "MenuOpen", QStringLiteral("Open ..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuSave = addAction(MFile, "MenuSave", QStringLiteral("Save all"), QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuSaveAs = addAction(MFile, "MenuSaveAs", QStringLiteral("Save as ..."));
    MFile->addSeparator();
    MenuImport = addAction(MFile, "MenuImport", QStringLiteral("Import comments ..."));
    MenuOpenBackup = addAction(MFile, "MenuOpenBackup", QStringLiteral("Open backup ..."));
    MFile->addSeparator();
    MenuOpenMonitoring = addAction(MFile, "MenuOpenMonitoring", QStringLiteral("Open monitoring ..."));
    MenuSaveMonitoringAs = addAction(MFile, "MenuSaveMonitoringAs", QStringLiteral("Save monitoring as ..."));
    MFile->addSeparator();
    MenuExport = addAction(MFile, "MenuExport", QStringLiteral("Export ..."));
    MenuPrint = addAction(MFile, "MenuPrint", QStringLiteral("Print ..."));
    MFile->addSeparator();
    MenuClose = addAction(MFile, "MenuClose", QStringLiteral("Close"));
    MFile->addSeparator();
    MenuExit = addAction(MFile, "MenuExit", QStringLiteral("Exit"));

    MEdit = addMenu(window, "MEdit", QStringLiteral("&Edit"));
    MenuCut = addAction(MEdit, "MenuCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    MenuCopy = addAction(MEdit, "MenuCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuPaste = addAction(MEdit, "MenuPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    MEdit->addSeparator();
    // F5, F6 and F7 drive the record commands, which EnableRecordCommands and
    // DisableRecordCommands switch together.
    MenuAdd = addAction(MEdit, "MenuAdd", QStringLiteral("Add"), QKeySequence(Qt::Key_F5));
    MenuEdit = addAction(MEdit, "MenuEdit", QStringLiteral("Edit"), QKeySequence(Qt::Key_F6));
    MenuDelete = addAction(MEdit, "MenuDelete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F7));
    MEdit->addSeparator();
    MenuFind = addAction(MEdit, "MenuFind", QStringLiteral("Find ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuFindNext = addAction(MEdit, "MenuFindNext", QStringLiteral("Find next"), QKeySequence(Qt::CTRL | Qt::Key_N));

    MCommunication = addMenu(window, "MCommunication", QStringLiteral("&Communication"));
    // The receiver commands have function-key shortcuts; removeLinkShortcuts clears these again in
    // restricted mode.
    MenuLogin = addAction(MCommunication, "MenuLogin", QStringLiteral("Login"), QKeySequence(Qt::Key_F9));
    MenuPassChange = addAction(MCommunication, "MenuPassChange", QStringLiteral("Password change"));
    MCommunication->addSeparator();
    MenuUpload = addAction(MCommunication, "MenuUpload", QStringLiteral("Upload"), QKeySequence(Qt::Key_F10));
    MenuDownload = addAction(MCommunication, "MenuDownload", QStringLiteral("Download"), QKeySequence(Qt::Key_F11));
    MCommunication->addSeparator();
    MenuOnline = addAction(MCommunication, "MenuOnline", QStringLiteral("Online"), QKeySequence(Qt::Key_F12));
    MenuMonitor = addAction(MCommunication, "MenuMonitor", QStringLiteral("Monitor"),
                            QKeySequence(Qt::CTRL | Qt::Key_F12));
    MCommunication->addSeparator();
    MenuVLXLogger = addAction(MCommunication, "MenuVLXLogger", QStringLiteral("VLXLog ..."));

    MSettings = addMenu(window, "MSettings", QStringLiteral("&Settings"));
    MenuCommSetup = addAction(MSettings, "MenuCommSetup", QStringLiteral("Communication ..."));
    MenuAppSetup = addAction(MSettings, "MenuAppSetup", QStringLiteral("Application ..."));

    MHelp = addMenu(window, "MHelp", QStringLiteral("&Help"));
    // A platform standard key, so its actual key depends on the system.
    MenuIndex = addAction(MHelp, "MenuIndex", QStringLiteral("Help topics"), QKeySequence::HelpContents);
    MenuAbout = addAction(MHelp, "MenuAbout", QStringLiteral("About"));

    // The tool bar is fixed in place and shows 24 by 24 pixel icons.
    ToolBar = window->addToolBar(QStringLiteral("Tools"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(24, 24));
    // Each button shares its menu item's action, so both follow the same enabled state and text.
    addToolButton(MenuNew, "ToolButtonNew", QStringLiteral("document-new"), QStringLiteral("new"));
    addToolButton(MenuOpen, "ToolButtonOpen", QStringLiteral("document-open"), QStringLiteral("open"));
    addToolButton(MenuSave, "ToolButtonSave", QStringLiteral("document-save"), QStringLiteral("save"));
    ToolBar->addSeparator();
    addToolButton(MenuAdd, "ToolButtonAdd", QStringLiteral("list-add"), QStringLiteral("add"));
    addToolButton(MenuEdit, "ToolButtonEdit", QStringLiteral("document-properties"), QStringLiteral("edit"));
    addToolButton(MenuDelete, "ToolButtonDelete", QStringLiteral("edit-delete"), QStringLiteral("delete"));
    ToolBar->addSeparator();
    addToolButton(MenuLogin, "ToolButtonLogin", QStringLiteral("dialog-password"), QStringLiteral("login"));
    addToolButton(MenuUpload, "ToolButtonUpload", QStringLiteral("go-up"), QStringLiteral("upload"));
    addToolButton(MenuDownload, "ToolButtonDownload", QStringLiteral("go-down"), QStringLiteral("download"));
    addToolButton(MenuOnline, "ToolButtonOnline", QStringLiteral("network-wireless"), QStringLiteral("online"));
    addToolButton(MenuMonitor, "ToolButtonMonitor", QStringLiteral("preferences-desktop-notification"),
                  QStringLiteral("monitor"));
    ToolBar->addSeparator();
    addToolButton(MenuVLXLogger, "ToolButtonLogger", QStringLiteral("network-wired"), QStringLiteral("logger"));
    // The icons of the menu items double those of the tool bar and are left out.
    for (QAction *action : ToolBar->actions())
        action->setIconVisibleInMenu(false);
}

// The action is parented to the window, not to the menu. Qt::WindowShortcut makes its shortcut
// work while any widget of the window has focus, even with the menu closed. Every new action
// starts as available.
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
    // A desktop theme icon is used when the theme has one, else the bundled image, e.g. fallback
    // "new" loads ":/icons/new.png".
    action->setIcon(QIcon::fromTheme(themeIcon, QIcon(QStringLiteral(":/icons/%1.png").arg(fallback))));
    ToolBar->addAction(action);
    // widgetForAction can return null, so the name is set only when a button exists.
    if (QWidget *button = ToolBar->widgetForAction(action))
        button->setObjectName(QLatin1String(name));
}

// texts.value returns an empty string for a missing entry, so a short table blanks those captions
// instead of failing. Login takes entry 34 when logged in, else 33; Online takes 25 when online,
// else 24. MenuVLXLogger and MenuIndex are not in the list and keep their English captions.
void MainActions::applyTexts(const QStringList &texts, bool loggedIn, bool online)
{
    const auto t = [&texts](int entry) { return texts.value(entry); };
    MFile->setTitle(t(0));
    MEdit->setTitle(t(1));
    MCommunication->setTitle(t(2));
    MSettings->setTitle(t(3));
    MHelp->setTitle(t(4));
    const QList<std::pair<QAction *, int>> captions = {
        {MenuNew, 5}, {MenuOpen, 6}, {MenuSave, 7}, {MenuSaveAs, 8}, {MenuImport, 9}, {MenuExport, 72},
        {MenuPrint, 10}, {MenuClose, 11}, {MenuExit, 30}, {MenuAdd, 12}, {MenuEdit, 13}, {MenuDelete, 14},
        {MenuOpenBackup, 15}, {MenuCut, 16}, {MenuCopy, 17}, {MenuPaste, 18}, {MenuCommSetup, 19},
        {MenuAppSetup, 20}, {MenuPassChange, 21}, {MenuUpload, 22}, {MenuDownload, 23},
        {MenuLogin, loggedIn ? 34 : 33}, {MenuOnline, online ? 25 : 24}, {MenuAbout, 26}, {MenuFind, 140},
        {MenuFindNext, 141}, {MenuMonitor, 230}, {MenuOpenMonitoring, 70}, {MenuSaveMonitoringAs, 71},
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

// Marking a command unavailable disables it at once. Marking it available does not enable it; the
// next Enable call does.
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

// An action is enabled only when both the request and its availability allow it.
void MainActions::setEnabledIfAvailable(const QList<QAction *> &actions, bool enabled)
{
    for (QAction *action : actions)
        action->setEnabled(enabled && isAvailable(action));
}

// These seven commands need the link and are switched together.
QList<QAction *> MainActions::linkCommands() const
{
    return {MenuCommSetup, MenuLogin, MenuPassChange, MenuUpload, MenuDownload, MenuOnline, MenuMonitor};
}

QList<QAction *> MainActions::recordCommands() const
{
    return {MenuAdd, MenuEdit, MenuDelete};
}

// Also clears any pressed look left on the Download and Upload buttons.
void MainActions::EnableLinkCommands()
{
    setEnabledIfAvailable(linkCommands(), true);
    for (QAction *action : {MenuDownload, MenuUpload}) {
        if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(action)))
            button->setDown(false);
    }
}

void MainActions::DisableLinkCommands()
{
    setEnabledIfAvailable(linkCommands(), false);
}

void MainActions::EnableRecordCommands()
{
    setEnabledIfAvailable(recordCommands(), true);
}

void MainActions::DisableRecordCommands()
{
    setEnabledIfAvailable(recordCommands(), false);
}

// An empty key sequence removes the shortcut; the actions themselves keep their enabled state and
// stay usable from the menu.
void MainActions::removeLinkShortcuts()
{
    for (QAction *action : {MenuDownload, MenuUpload, MenuLogin, MenuOnline, MenuMonitor})
        action->setShortcut({});
}
