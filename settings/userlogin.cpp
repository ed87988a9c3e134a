#include "settings/userlogin.h"

#include "settings/passwordhash.h"

namespace UserLogin {

std::optional<qsizetype> findAccount(const QList<AccountRecord> &accounts, const QString &name,
                                     const QString &password)
{
    const QString storedName = AccountRecord::storedText(name);
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const AccountRecord &account = accounts.at(i);
        // Only accounts of that name cost a hash.
        if (account.name == storedName && PasswordHash::matches(password, account.password))
            return i;
    }
    return std::nullopt;
}

qsizetype chooseProfile(const QList<ConnectionProfile> &profiles, const QString &profileName)
{
    qsizetype chosen = 0;
    for (qsizetype i = 1; i < profiles.size(); ++i) {
        if (!profileName.isEmpty() && AccountRecord::storedText(profiles.at(i).name) == profileName)
            chosen = i;
    }
    return chosen;
}

bool hasStartActions(const ConnectionProfile &profile)
{
    return profile.goDownload || profile.goOnline || profile.goMonitor;
}

bool refusesStart(const ConnectionProfile &profile, bool administrator, bool receiverLoggedIn)
{
    return hasStartActions(profile) && !administrator && !receiverLoggedIn;
}

} // namespace UserLogin
