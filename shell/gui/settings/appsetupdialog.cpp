/*
 * Tabbed application settings dialog with five pages that share the text table, two of which also
 * share the program's profile list. setValues only keeps copies; the pages are filled when the
 * dialog is shown by the program, in prepare, which also reads the accounts file. accept writes
 * the accounts, settles a focused label edit, gathers the basic, online and startup pages into
 * m_values and closes, after which values() returns the result. The connections page's
 * profilesChanged keeps the accounts page's profile choices current, including during prepare.
 */
#include "shell/gui/settings/appsetupdialog.h"

#include "model/extratexts.h"
#include "model/gui/messages.h"
#include "settings/accountsfile.h"
#include "settings/languagecodes.h"
#include "shell/gui/session/backgroundtask.h"
#include "shell/gui/settings/appsetupaccountspage.h"
#include "shell/gui/settings/appsetupbasicpage.h"
#include "shell/gui/settings/appsetupconnectionspage.h"
#include "shell/gui/settings/appsetuponlinepage.h"
#include "shell/gui/settings/appsetupstartuppage.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

AppSetupDialog::AppSetupDialog(const QStringList &texts, QList<ConnectionProfile> &profiles, const AppPaths &paths,
                               QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_paths(paths)
    , m_pages(new QTabWidget(this))
    , m_basic(new AppSetupBasicPage(texts, m_pages))
    , m_online(new AppSetupOnlinePage(texts, m_pages))
    , m_startup(new AppSetupStartupPage(texts, m_pages))
    , m_connections(new AppSetupConnectionsPage(texts, profiles, m_pages))
    , m_accounts(new AppSetupAccountsPage(texts, profiles, m_pages))
    , m_okButton(new QPushButton(QStringLiteral("OK"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("AppSetupForm"));
    setModal(true);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Tab order matters: applyTexts titles tabs 0 to 4 by position, using pageEntries in this same
    // order.
    for (QWidget *page : {static_cast<QWidget *>(m_basic), static_cast<QWidget *>(m_online),
                          static_cast<QWidget *>(m_startup), static_cast<QWidget *>(m_connections),
                          static_cast<QWidget *>(m_accounts)})
        m_pages->addTab(page, QString());
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    // OK is the default button, so Enter accepts the dialog; Cancel never takes over that role.
    m_okButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(680, 500);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // In prepare, the connections load emits this signal before the accounts page is loaded.
    connect(m_connections, &AppSetupConnectionsPage::profilesChanged, m_accounts, &AppSetupAccountsPage::refreshProfiles);
}

// Only stores the values; nothing reaches the pages until the next show, so this call belongs
// before showing.
void AppSetupDialog::setValues(const AppSetupValues &values, const QStringList &columns)
{
    m_values = values;
    m_columns = columns;
}

void AppSetupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from being minimized. Skipping them keeps those from reloading the pages and discarding
    // edits.
    if (!event->spontaneous())
        prepare();
}

void AppSetupDialog::applyTexts()
{
    setWindowTitle(m_texts.value(170));
    // Tab titles in page order: basic, online, startup, connections, accounts.
    const QList<int> pageEntries = {103, 105, 104, 106, 185};
    for (int i = 0; i < pageEntries.size(); ++i)
        m_pages->setTabText(i, m_texts.value(pageEntries.at(i)));
    m_basic->applyTexts();
    m_online->applyTexts();
    m_startup->applyTexts();
    // Uses the language in the values handed in, not a choice the user may have just made in the
    // language combo.
    m_connections->applyTexts(m_values.language);
    m_accounts->applyTexts();
}

void AppSetupDialog::prepare()
{
    applyTexts();
    m_basic->load(m_values, LanguageCodes::available(m_paths.dataDir()), m_columns);
    m_online->load(m_values, QFontDatabase::families());
    m_startup->load(m_values);
    m_connections->load();
    const AccountsFile::ReadResult read = AccountsFile::read(m_paths.accountsFile());
    // The list as read is kept so writeAccounts can skip writing when nothing changed.
    m_accountsRead = read.accounts;
    m_accountsDamaged = read.damaged;
    if (!read.damaged) {
        m_accounts->load(read.accounts);
        return;
    }
    // Writing back what could be read would lose the rest: the accounts are only shown.
    const QString why = ExtraTexts::text(ExtraTexts::Id::AccountsReadOnly, m_values.language).arg(read.reason);
    m_accounts->load(read.accounts, why);
    Messages::error(this, why);
}

bool AppSetupDialog::writeAccounts()
{
    // A damaged file is never written. Returning true means "nothing to write", so accept goes on
    // normally.
    if (m_accountsDamaged)
        return true;
    AccountList &list = m_accounts->accounts();
    // Passwords that an older program stored as typed get the hashed form whenever the file is written.
    BackgroundTask::run(this, [&list] { list.hashPlainPasswords(); });
    // An unchanged list leaves the file as it is.
    if (list.accounts() == m_accountsRead)
        return true;
    QString error;
    if (!AccountsFile::write(m_paths.accountsFile(), list.accounts(), &error)) {
        Messages::error(this, m_texts.value(80) + QStringLiteral(" - ") + QDir::toNativeSeparators(m_paths.accountsFile()));
        return false;
    }
    // Later comparisons start from what is now in the file.
    m_accountsRead = list.accounts();
    return true;
}

void AppSetupDialog::accept()
{
    // The other settings still apply when the accounts cannot be written; the message said so.
    writeAccounts();
    // Must come before store, so the label that still has focus gets its default text before it is
    // read.
    m_basic->finishLabelEdit();
    m_basic->store(m_values);
    m_online->store(m_values);
    m_startup->store(m_values);
    QDialog::accept();
}
