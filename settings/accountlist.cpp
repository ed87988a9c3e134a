/*
 * Holds the accounts being edited and turns the dialog's fields into stored records. add and save
 * run check first, then build a record with fill, which hashes passwords through m_hasher, and
 * write it into m_accounts. A profile name is shown only when a saved profile of that name exists.
 */
#include "settings/accountlist.h"

#include "settings/passwordhash.h"

namespace {

bool profileSaved(const QList<ConnectionProfile> &profiles, const QString &name)
{
    // Starts at 1 because place 0 mirrors the current link and is never saved, so an account
    // naming it shows no profile.
    for (qsizetype i = 1; i < profiles.size(); ++i) {
        if (AccountRecord::storedText(profiles.at(i).name) == name)
            return true;
    }
    return false;
}

} // namespace

AccountList::AccountList(QList<AccountRecord> accounts, Hasher hasher)
    : m_accounts(std::move(accounts))
    , m_hasher(hasher ? std::move(hasher) : Hasher([](const QString &password) { return PasswordHash::hash(password); }))
{
}

QStringList AccountList::rowTexts(int row, const QStringList &texts, const QList<ConnectionProfile> &profiles) const
{
    if (row < 0 || row >= m_accounts.size())
        return {QString(), QString(), QString()};
    const AccountRecord &account = m_accounts.at(row);
    QString rights = texts.value(account.administrator ? 187 : 188);
    if (!account.profileName.isEmpty() && profileSaved(profiles, account.profileName))
        rights += QStringLiteral(" - ") + account.profileName;
    return {QString::number(row + 1), account.name, rights};
}

AccountList::Fields AccountList::fieldsOf(int row, const QList<ConnectionProfile> &profiles) const
{
    Fields fields;
    if (row < 0 || row >= m_accounts.size())
        return fields;
    const AccountRecord &account = m_accounts.at(row);
    fields.name = account.name;
    fields.administrator = account.administrator;
    if (profileSaved(profiles, account.profileName))
        fields.profileName = account.profileName;
    return fields;
}

std::optional<AccountList::Problem> AccountList::check(const Fields &fields)
{
    if (fields.name.isEmpty())
        return Problem{128, Field::Name};
    // Only a missing choice is refused; a chosen false, a user without administrator rights,
    // passes.
    if (!fields.administrator)
        return Problem{129, Field::Rights};
    return std::nullopt;
}

AccountRecord AccountList::fill(const Fields &fields, const AccountRecord *existing) const
{
    AccountRecord account;
    account.name = AccountRecord::storedText(fields.name);
    // A new account always hashes what was typed, even an empty password; an existing one keeps
    // its stored field when the password box is empty.
    if (!fields.password.isEmpty() || !existing)
        account.password = m_hasher(fields.password);
    else if (PasswordHash::isHashed(existing->password))
        account.password = existing->password;
    else // a password from an older file gets the hashed form now that the account is saved
        account.password = m_hasher(existing->password);
    account.administrator = fields.administrator.value_or(false);
    account.profileName = AccountRecord::storedText(fields.profileName);
    return account;
}

AccountList::Result AccountList::add(const Fields &fields, int selectedRow)
{
    const QString name = AccountRecord::storedText(fields.name);
    for (const AccountRecord &account : std::as_const(m_accounts)) {
        // A name already in the list, compared in stored form, turns Add into Save of the selected
        // row rather than a new row.
        if (account.name == name)
            return save(fields, selectedRow);
    }
    if (const auto problem = check(fields))
        return {selectedRow, problem};
    m_accounts.append(fill(fields, nullptr));
    return {int(m_accounts.size()) - 1, std::nullopt};
}

AccountList::Result AccountList::save(const Fields &fields, int selectedRow)
{
    if (const auto problem = check(fields))
        return {selectedRow, problem};
    // A negative selection means row 0, and a row at or past the end grows the list with empty
    // records. For example, an empty list saved at row 0 gets one account.
    const int row = std::max(selectedRow, 0);
    const bool existed = row < m_accounts.size();
    const AccountRecord previous = existed ? m_accounts.at(row) : AccountRecord();
    if (!existed)
        m_accounts.resize(row + 1);
    m_accounts[row] = fill(fields, existed ? &previous : nullptr);
    return {row, std::nullopt};
}

void AccountList::remove(int row)
{
    if (row >= 0 && row < m_accounts.size())
        m_accounts.removeAt(row);
}

bool AccountList::hashPlainPasswords()
{
    bool changed = false;
    for (AccountRecord &account : m_accounts) {
        if (!PasswordHash::isHashed(account.password)) {
            account.password = m_hasher(account.password);
            changed = true;
        }
    }
    return changed;
}
