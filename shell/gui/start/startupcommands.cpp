#include "shell/gui/start/startupcommands.h"

#include "model/datafilecommands.h"
#include "model/extratexts.h"
#include "model/gui/messages.h"
#include "settings/accountsfile.h"
#include "settings/userlogin.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/session/backgroundtask.h"
#include "shell/gui/session/sessioncommandsui.h"
#include "shell/gui/start/welcomecommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

StartupCommands::StartupCommands(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_loginDialog(new UserLoginDialog(window.context().texts, &window))
    , m_welcome(new WelcomeCommands(window, *this))
{
    setObjectName(QStringLiteral("StartupCommands"));
    m_loginDialog->setChecker([this](const QString &name, const QString &password) { return checkLogin(name, password); });
}

bool StartupCommands::run()
{
    MainContext &context = m_window.context();
    MainWindowState &state = context.state;
    if (context.settings.login) {
        if (!userLogin()) {
            QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
            return false;
        }
        if (!state.fullRights)
            m_window.enterRestrictedMode();
        return true;
    }
    state.fullRights = true;
    if (!context.settings.welcome || state.commandLineFile)
        m_window.captionFromProfiles();
    else // once the main window is on the screen, so that the welcome window stands above it
        QMetaObject::invokeMethod(m_welcome, &WelcomeCommands::show, Qt::QueuedConnection);
    if (context.settings.openDataFile && !state.commandLineFile)
        openStartFile(context.settings.openDataPath);
    // The monitoring file of the settings is the monitoring's own start-up step.
    if (state.commandLineFile && m_window.files().openBackupPath(state.document.currentFile))
        state.document.fileSaved = true;
    return true;
}

bool StartupCommands::userLogin()
{
    MainContext &context = m_window.context();
    const AccountsFile::ReadResult read = AccountsFile::read(context.paths.accountsFile());
    if (read.damaged && read.accounts.isEmpty()) {
        // A file that cannot be read is never taken for one without accounts: that would open everything.
        context.state.fullRights = false;
        Messages::error(&m_window,
                        ExtraTexts::text(ExtraTexts::Id::AccountsUnusable, context.languageCode).arg(read.reason));
        return false;
    }
    if (read.damaged) // the accounts read whole before the damage may still log in
        Messages::error(&m_window, context.text(82) + QStringLiteral(" - ")
                                       + QDir::toNativeSeparators(context.paths.accountsFile()) + QLatin1Char('\n')
                                       + read.reason);
    // Without any account there is nobody to ask: everything is allowed.
    if (read.accounts.isEmpty()) {
        context.state.fullRights = true;
        return true;
    }
    QStringList names;
    for (const AccountRecord &account : read.accounts)
        names.append(account.name);
    m_loginDialog->setNames(names);
    return m_loginDialog->exec() == QDialog::Accepted;
}

UserLoginDialog::Outcome StartupCommands::checkLogin(const QString &name, const QString &password)
{
    MainContext &context = m_window.context();
    // The file is read again: it is the one the check goes by.
    const QList<AccountRecord> accounts = AccountsFile::read(context.paths.accountsFile()).accounts;
    std::optional<qsizetype> found;
    BackgroundTask::run(m_loginDialog, [&] { found = UserLogin::findAccount(accounts, name, password); });
    if (!found) {
        Messages::error(m_loginDialog, context.text(294));
        return UserLoginDialog::Outcome::StayOpen;
    }
    const AccountRecord &account = accounts.at(*found);
    context.state.fullRights = account.administrator;
    const QList<ConnectionProfile> &profiles = context.settings.connections;
    const qsizetype place = UserLogin::chooseProfile(profiles, account.profileName);
    ConnectionProfile profile = place < profiles.size() ? profiles.at(place) : ConnectionProfile();
    if (place == 0) {
        // Place 0 is the link in use; it has no files or actions of its own.
        profile = ConnectionProfile();
        profile.link = context.settings.link;
    }
    applyLink(profile, false);
    openProfileFiles(profile);
    runProfileActions(profile);
    if (UserLogin::refusesStart(profile, account.administrator, context.state.document.loggedIn))
        return UserLoginDialog::Outcome::Reject;
    return UserLoginDialog::Outcome::Accept;
}

void StartupCommands::applyLink(const ConnectionProfile &profile, bool keepDumpRead)
{
    MainContext &context = m_window.context();
    LinkSettings &link = context.settings.link;
    const bool dumpRead = keepDumpRead && link.dumpRead;
    link = profile.link;
    link.dumpRead = dumpRead;
    // The link takes the settings now (its connection text follows); an open one keeps its own until it closes.
    if (!context.link.isConnected())
        m_window.sessionUi().configureLink(context.link);
    m_window.requestStatusRefresh();
}

void StartupCommands::openProfileFiles(const ConnectionProfile &profile)
{
    if (!profile.dataFile.isEmpty())
        openStartFile(profile.dataFile);
    if (!profile.monitorFile.isEmpty())
        Q_EMIT monitoringFileChosen(profile.monitorFile);
}

void StartupCommands::runProfileActions(const ConnectionProfile &profile)
{
    MainActions &actions = m_window.actions();
    // Each runs after the previous one has returned; one this build does not offer stays disabled.
    for (const auto &[wanted, action] : {std::pair{profile.goDownload, actions.downloadAction},
                                         std::pair{profile.goOnline, actions.onlineAction},
                                         std::pair{profile.goMonitor, actions.monitorAction}}) {
        if (wanted && action->isEnabled())
            action->trigger();
    }
}

void StartupCommands::openStartFile(const QString &path)
{
    DocumentState &document = m_window.context().state.document;
    document.currentFile = path;
    if (QFileInfo::exists(path) && m_window.files().openBackupPath(path))
        document.fileSaved = true;
}
