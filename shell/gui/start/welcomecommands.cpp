/*
 * Runs the welcome window's buttons and profile choice against the main window and the start-up
 * commands. The dialog only reports clicks and combo choices; the handlers here run the main
 * window's own actions, whose `trigger()` returns once the command is done, and then read the
 * document state to decide whether to close the window. Link and profile work goes through
 * StartupCommands, so it behaves as it does after a login. `show()` refills the dialog from the
 * current settings each time. An event filter on the main window keeps the welcome window in
 * front. When the dialog finishes, the title and the don't-show-again choice are taken from it.
 */
#include "shell/gui/start/welcomecommands.h"

#include "model/datafilecommands.h"
#include "settings/linksettings.h"
#include "settings/profilelist.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/start/startupcommands.h"

#include <QAction>
#include <QEvent>

// The dialog gets the main window as parent and is not shown here; it is first shown by `show()`.
WelcomeCommands::WelcomeCommands(MainWindow &window, StartupCommands &startup)
    : QObject(&window)
    , m_window(window)
    , m_startup(startup)
    , m_dialog(new WelcomeDialog(window.context().texts, &window))
{
    setObjectName(QStringLiteral("WelcomeCommands"));
    connect(m_dialog, &WelcomeDialog::clicked, this, &WelcomeCommands::clicked);
    connect(m_dialog, &WelcomeDialog::profileChosen, this, &WelcomeCommands::profileChosen);
    // `finished` reaches `closed()` whenever the dialog ends, including through the `close()`
    // calls made by the handlers below.
    connect(m_dialog, &QDialog::finished, this, [this] { closed(); });
    // While the welcome window is open, activating the main window hands the focus to it.
    window.installEventFilter(this);
}

// Each call refills the dialog, so it reflects settings changed since the last time it was open.
void WelcomeCommands::show()
{
    const MainContext &context = m_window.context();
    const QString current = connectionText(context.settings.link);
    QStringList names;
    int selected = -1;
    // The profile selected is the last one whose title equals the current link's connection text.
    // For example, with titles A, B, A and current text A, `selected` is 2. With no match it stays
    // -1, and the combo then has no selection.
    for (int i = 0; i < context.settings.connections.size(); ++i) {
        const ConnectionProfile &profile = context.settings.connections.at(i);
        names.append(profile.name);
        if (profile.title == current)
            selected = i;
    }
    m_dialog->prepare(fileNamePart(context.state.recentFile), current, names, selected);
    const MainActions &actions = m_window.actions();
    // A command that this build does not offer leaves its button disabled.
    m_dialog->setButtonEnabled(WelcomeDialog::Button::Login, actions.loginAction->isEnabled());
    // Monitoring starts with a login, so its button needs both the login and the monitor command.
    m_dialog->setButtonEnabled(WelcomeDialog::Button::Monitor,
                               actions.loginAction->isEnabled() && actions.monitorAction->isEnabled());
    m_dialog->setButtonEnabled(WelcomeDialog::Button::Setup, actions.connectionSetupAction->isEnabled());
    // `raise` and `activateWindow` put the modeless window above the main window, which is shown
    // at the same time.
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool WelcomeCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowActivate && m_dialog->isVisible())
        m_dialog->activateWindow();
    // The event is only observed here; the base result lets the main window handle it as usual.
    return QObject::eventFilter(watched, event);
}

void WelcomeCommands::clicked(WelcomeDialog::Button button)
{
    MainContext &context = m_window.context();
    MainActions &actions = m_window.actions();
    switch (button) {
    case WelcomeDialog::Button::New:
    case WelcomeDialog::Button::Open:
        (button == WelcomeDialog::Button::New ? actions.newAction : actions.openAction)->trigger();
        if (context.state.document.fileOpen)
            m_dialog->close();
        break;
    case WelcomeDialog::Button::OpenRecent:
        // Closed before the file is read, so any messages from the reading are not hidden behind
        // it.
        m_dialog->close();
        // The recent file becomes the current one once it has been read.
        m_window.files().open(context.state.recentFile);
        break;
    case WelcomeDialog::Button::Login:
        loginOrComeBack();
        break;
    case WelcomeDialog::Button::Monitor:
        if (loginOrComeBack())
            actions.monitorAction->trigger();
        break;
    case WelcomeDialog::Button::Setup:
        actions.connectionSetupAction->trigger();
        // The setup command may have changed the link, so the label and the status bar are read
        // again.
        m_dialog->setConnectionText(connectionText(context.settings.link));
        m_window.requestStatusRefresh();
        break;
    case WelcomeDialog::Button::OpenProfile:
        openProfile();
        break;
    }
}

// Whether the login succeeded is read from the document's logged-in flag after the action returns.
// For example, with a refused login the window reappears and Monitor does not start its action.
bool WelcomeCommands::loginOrComeBack()
{
    m_dialog->close();
    m_window.actions().loginAction->trigger();
    if (m_window.context().state.document.loggedIn)
        return true;
    m_dialog->show();
    return false;
}

// Indexes outside the profile list are ignored. `applyLink` is passed true, so the dump read
// setting stays on only if it already was.
void WelcomeCommands::profileChosen(int index)
{
    const QList<ConnectionProfile> &profiles = m_window.context().settings.connections;
    if (index < 0 || index >= profiles.size())
        return;
    m_startup.applyLink(profiles.at(index), true);
    m_dialog->setConnectionText(connectionText(m_window.context().settings.link));
}

void WelcomeCommands::openProfile()
{
    const QList<ConnectionProfile> &profiles = m_window.context().settings.connections;
    const int index = m_dialog->selectedProfile();
    if (index < 0 || index >= profiles.size())
        return;
    // A copy of the profile, so the later steps do not depend on the list entry.
    const ConnectionProfile profile = profiles.at(index);
    // In order: the profile's files open, the window closes, the profile's actions run, and then
    // the settings are saved with the result.
    m_startup.openProfileFiles(profile);
    m_dialog->close();
    m_startup.runProfileActions(profile);
    m_window.saveSettings();
}

// The welcome setting is only switched off here, never on. The title takes the combo's current
// text, whatever profile was last chosen.
void WelcomeCommands::closed()
{
    if (m_dialog->dontShowAgain())
        m_window.context().settings.welcome = false;
    m_window.setWindowTitle(QStringLiteral("Tavrel - ") + m_dialog->selectedProfileName());
}
