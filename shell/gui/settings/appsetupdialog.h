#pragma once

#include "model/apppaths.h"
#include "settings/accountrecord.h"
#include "settings/connectionprofile.h"
#include "shell/appsetupvalues.h"

#include <QDialog>
#include <QStringList>

class AppSetupAccountsPage;
class AppSetupBasicPage;
class AppSetupConnectionsPage;
class AppSetupOnlinePage;
class AppSetupStartupPage;
class QPushButton;
class QTabWidget;

// The application settings dialog. It works on a copy of the values, handed in
// before it is shown and taken back after OK; the connection profiles it edits
// are the program's own list, and the accounts go to their file at OK, unless
// that file could not be read whole: then they are only shown.
class AppSetupDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSetupDialog)

public:
    AppSetupDialog(const QStringList &texts, QList<ConnectionProfile> &profiles, const AppPaths &paths,
                   QWidget *parent = nullptr);

    // columns: the titles of the file view, left to right, for the sort column choice.
    void setValues(const AppSetupValues &values, const QStringList &columns);
    const AppSetupValues &values() const { return m_values; }

    QTabWidget *pages() const { return m_pages; }
    AppSetupConnectionsPage *connectionsPage() const { return m_connections; }
    AppSetupAccountsPage *accountsPage() const { return m_accounts; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare();
    void applyTexts();
    // True when there was nothing to write or it was written.
    bool writeAccounts();

    const QStringList &m_texts;
    AppPaths m_paths;
    AppSetupValues m_values;
    QStringList m_columns;
    QList<AccountRecord> m_accountsRead;
    bool m_accountsDamaged = false;
    QTabWidget *m_pages;
    AppSetupBasicPage *m_basic;
    AppSetupOnlinePage *m_online;
    AppSetupStartupPage *m_startup;
    AppSetupConnectionsPage *m_connections;
    AppSetupAccountsPage *m_accounts;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
