/*
 * Runs the Accounts settings page over an AccountList. A three-column grid shows the accounts,
 * with editors below for name, password, rights and profile. Selecting a row copies that row's
 * fields into the editors and always clears the password. Add and save read the editors first,
 * then run the list operation through BackgroundTask with the window disabled. After that they
 * refill the grid at the returned row or report the problem. m_texts and m_profiles are
 * references, so the caller's lists must outlive the page, and later changes to them show after
 * the next refill.
 */
#include "shell/gui/settings/appsetupaccountspage.h"

#include "model/gui/messages.h"
#include "shell/gui/session/backgroundtask.h"
#include "shell/gui/settings/listgrid.h"
#include "shell/gui/settings/radiogroup.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using ListGrid::named;

// The grid starts with one row of three columns. applyTexts fills the captions, and load fills the
// content.
AppSetupAccountsPage::AppSetupAccountsPage(const QStringList &texts, const QList<ConnectionProfile> &profiles,
                                           QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_profiles(profiles)
    , m_readOnlyLabel(named(new QLabel(this), "AccReadOnlyLabel"))
    , m_grid(named(new QTableWidget(1, 3, this), "AccGrid"))
    , m_nameLabel(named(new QLabel(this), "AccNameLabel"))
    , m_nameEdit(named(new QLineEdit(this), "AccNameEdit"))
    , m_passwordLabel(named(new QLabel(this), "AccPassLabel"))
    , m_passwordEdit(named(new QLineEdit(this), "AccPassEdit"))
    , m_rightsGroup(new RadioGroup(QStringLiteral("AccRightsGroup"), 2, this))
    , m_profileLabel(named(new QLabel(this), "AccConnLabel"))
    , m_profileCombo(named(new QComboBox(this), "AccConnCombo"))
    , m_addButton(named(new QPushButton(this), "AccAddButton"))
    , m_saveButton(named(new QPushButton(this), "AccSaveButton"))
    , m_deleteButton(named(new QPushButton(this), "AccDelButton"))
{
    setObjectName(QStringLiteral("AccPage"));
    ListGrid::setUp(m_grid);
    m_grid->setColumnWidth(1, 200);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_nameLabel->setBuddy(m_nameEdit);
    m_passwordLabel->setBuddy(m_passwordEdit);
    m_profileLabel->setBuddy(m_profileCombo);
    // With auto-default off, focusing these buttons never makes them the default button that Enter
    // presses.
    for (QPushButton *button : {m_addButton, m_saveButton, m_deleteButton})
        button->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(m_nameLabel, 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(m_passwordLabel, 1, 0);
    fields->addWidget(m_passwordEdit, 1, 1);
    fields->addWidget(m_profileLabel, 2, 0);
    fields->addWidget(m_profileCombo, 2, 1);
    fields->setColumnStretch(1, 1);
    auto *lower = new QHBoxLayout;
    lower->addLayout(fields, 1);
    lower->addWidget(m_rightsGroup, 0, Qt::AlignTop);
    ListGrid::layOutPage(this, m_grid, lower, {m_addButton, m_saveButton, m_deleteButton});
    m_readOnlyLabel->setWordWrap(true);
    m_readOnlyLabel->hide();
    // This relies on ListGrid::layOutPage having installed a box layout on the page. Index 0 puts
    // the reason above everything else.
    static_cast<QBoxLayout *>(layout())->insertWidget(0, m_readOnlyLabel);

    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] { rowSelected(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { addAccount(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveAccount(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteAccount(); });
}

void AppSetupAccountsPage::applyTexts()
{
    // value() gives an empty string for an entry outside the list, so a short text list leaves
    // captions blank rather than failing.
    const auto t = [this](int entry) { return m_texts.value(entry); };
    m_grid->setHorizontalHeaderLabels({QString(), t(107), t(186) + QStringLiteral(" - ") + t(109)});
    m_nameLabel->setText(t(107));
    m_passwordLabel->setText(t(62));
    m_rightsGroup->setTitle(t(186));
    m_rightsGroup->setTexts({t(187), t(188)});
    m_profileLabel->setText(t(109));
    m_addButton->setText(t(242));
    m_saveButton->setText(t(39));
    m_deleteButton->setText(t(244));
}

void AppSetupAccountsPage::load(const QList<AccountRecord> &accounts, const std::optional<QString> &readOnlyReason)
{
    m_list = AccountList(accounts);
    // Any reason makes the page read-only, even an empty string.
    m_readOnly = readOnlyReason.has_value();
    m_readOnlyLabel->setText(readOnlyReason.value_or(QString()));
    m_readOnlyLabel->setVisible(m_readOnly);
    // The grid still shows what was read; nothing can be changed.
    for (QWidget *edit : std::initializer_list<QWidget *>{m_nameEdit, m_passwordEdit, m_rightsGroup, m_profileCombo,
                                                          m_addButton, m_saveButton, m_deleteButton})
        edit->setEnabled(!m_readOnly);
    refreshProfiles();
    // Selects row 0 and copies its fields into the editors.
    fillGrid(0);
}

void AppSetupAccountsPage::refreshProfiles()
{
    const QString current = m_profileCombo->currentText();
    m_profileCombo->clear();
    m_profileCombo->addItem(QString());
    // Profile 0 is never offered. The empty item at index 0 stands for no profile.
    for (qsizetype i = 1; i < m_profiles.size(); ++i)
        m_profileCombo->addItem(m_profiles.at(i).name);
    // A previous choice that no longer exists gives findText -1, which becomes 0, the empty item.
    m_profileCombo->setCurrentIndex(std::max(0, m_profileCombo->findText(current)));
    // The rights column names the profiles that exist; the fields keep what is typed in them.
    fillGridTexts(selectedRow());
}

void AppSetupAccountsPage::fillGrid(int select)
{
    fillGridTexts(select);
    // This overwrites anything typed in the editors with the selected row's stored fields.
    rowSelected();
}

void AppSetupAccountsPage::fillGridTexts(int select)
{
    ListGrid::fill(m_grid, m_list.rowCount(), [this](int row) { return m_list.rowTexts(row, m_texts, m_profiles); },
                   select);
}

int AppSetupAccountsPage::selectedRow() const
{
    return ListGrid::selectedRow(m_grid);
}

void AppSetupAccountsPage::rowSelected()
{
    const AccountList::Fields f = m_list.fieldsOf(selectedRow(), m_profiles);
    m_nameEdit->setText(f.name);
    m_passwordEdit->clear();
    // The optional value maps true to 0 and false to 1. An unset value gives -1, so no button is
    // checked.
    m_rightsGroup->setItemIndex(f.administrator ? (*f.administrator ? 0 : 1) : -1);
    m_profileCombo->setCurrentIndex(std::max(0, m_profileCombo->findText(f.profileName)));
}

AccountList::Fields AppSetupAccountsPage::fields() const
{
    AccountList::Fields f;
    f.name = m_nameEdit->text();
    f.password = m_passwordEdit->text();
    // With no rights button checked, administrator stays unset for the list to judge.
    if (m_rightsGroup->itemIndex() >= 0)
        f.administrator = m_rightsGroup->itemIndex() == 0;
    f.profileName = m_profileCombo->currentText();
    return f;
}

void AppSetupAccountsPage::report(const AccountList::Problem &problem)
{
    Messages::error(this, m_texts.value(problem.entry));
    // Any problem field other than Name sends focus to the first rights button.
    if (problem.field == AccountList::Field::Name)
        m_nameEdit->setFocus();
    else
        m_rightsGroup->button(0)->setFocus();
}

void AppSetupAccountsPage::addAccount()
{
    if (m_readOnly)
        return;
    AccountList::Result result;
    const AccountList::Fields typed = fields();
    const int row = selectedRow();
    // The editors and the selection are read beforehand on this thread because the work runs
    // elsewhere. The reference capture is valid because run returns only after the work has ended.
    BackgroundTask::run(window(), [&] { result = m_list.add(typed, row); });
    if (result.problem)
        return report(*result.problem);
    // Selects the row that the list reports for the new account.
    fillGrid(result.row);
}

void AppSetupAccountsPage::saveAccount()
{
    if (m_readOnly)
        return;
    AccountList::Result result;
    const AccountList::Fields typed = fields();
    const int row = selectedRow();
    BackgroundTask::run(window(), [&] { result = m_list.save(typed, row); });
    if (result.problem)
        return report(*result.problem);
    fillGrid(result.row);
}

void AppSetupAccountsPage::deleteAccount()
{
    if (m_readOnly)
        return;
    const int row = selectedRow();
    // Removal runs directly on this thread. The grid is then asked to select the same index again.
    m_list.remove(row);
    fillGrid(row);
}
