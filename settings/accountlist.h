#pragma once

#include "settings/accountrecord.h"
#include "settings/connectionprofile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The accounts as the settings dialog edits them before they are written: the
// rows of the account grid, the checks of the fields and Add, Save and Delete.
// Rows are data rows of the grid, counted from 0 (account i is row i).
class AccountList final
{
public:
    // What the fields of the accounts page hold.
    struct Fields {
        QString name;
        QString password;                 // empty keeps the stored password of an existing account
        std::optional<bool> administrator; // none when no rights item is chosen
        QString profileName;
    };
    enum class Field { Name, Rights };
    struct Problem {
        int entry; // language entry of the error box
        Field field;
    };
    using Hasher = std::function<QString(const QString &password)>;

    explicit AccountList(QList<AccountRecord> accounts = {}, Hasher hasher = {});

    const QList<AccountRecord> &accounts() const { return m_accounts; }
    // The grid shows at least one row, an empty one when there is no account.
    int rowCount() const { return std::max<int>(1, int(m_accounts.size())); }
    // Number, name, rights text + " - " + profile name when such a profile is saved.
    QStringList rowTexts(int row, const QStringList &texts, const QList<ConnectionProfile> &profiles) const;
    // The fields that selecting a row shows; the password always empty.
    Fields fieldsOf(int row, const QList<ConnectionProfile> &profiles) const;

    static std::optional<Problem> check(const Fields &fields);

    // Each returns the row to select afterwards, or the problem (the list unchanged).
    struct Result {
        int row = 0;
        std::optional<Problem> problem;
    };
    Result add(const Fields &fields, int selectedRow);
    Result save(const Fields &fields, int selectedRow);
    // Nothing happens when the row shows no account.
    void remove(int row);

    // Every password still stored as typed gets the hashed form; true when any did.
    bool hashPlainPasswords();

private:
    AccountRecord fill(const Fields &fields, const AccountRecord *existing) const;

    QList<AccountRecord> m_accounts;
    Hasher m_hasher;
};
