#pragma once

#include "settings/accountlist.h"
#include "settings/connectionprofile.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RadioGroup;

// The Accounts page of the application settings: the application user accounts
// with their rights and connection profiles. Its edits stay in the page until
// the dialog ends with OK, which writes them to the accounts file. Accounts of a
// file that could not be read whole are only shown, with the reason.
class AppSetupAccountsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSetupAccountsPage)

public:
    AppSetupAccountsPage(const QStringList &texts, const QList<ConnectionProfile> &profiles, QWidget *parent = nullptr);

    void applyTexts();
    // readOnlyReason: why the accounts cannot be changed; none when they can.
    void load(const QList<AccountRecord> &accounts, const std::optional<QString> &readOnlyReason = std::nullopt);
    AccountList &accounts() { return m_list; }
    // The saved profile names offered to an account and named in the grid; what is
    // typed in the fields stays.
    void refreshProfiles();

    void addAccount();
    void saveAccount();
    void deleteAccount();

private:
    AccountList::Fields fields() const;
    void fillGrid(int select);
    void fillGridTexts(int select);
    void rowSelected();
    int selectedRow() const;
    void report(const AccountList::Problem &problem);

    const QStringList &m_texts;
    const QList<ConnectionProfile> &m_profiles;
    AccountList m_list;
    bool m_readOnly = false;
    QLabel *m_readOnlyLabel;
    QTableWidget *m_grid;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QLabel *m_passwordLabel;
    QLineEdit *m_passwordEdit;
    RadioGroup *m_rightsGroup;
    QLabel *m_profileLabel;
    QComboBox *m_profileCombo;
    QPushButton *m_addButton;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
};
