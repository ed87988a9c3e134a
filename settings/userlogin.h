#pragma once

#include "settings/accountrecord.h"
#include "settings/connectionprofile.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the application user login at start: which account a name and a
// password open, which connection profile it brings, and when the start is refused.
namespace UserLogin {

// The first account whose name equals the typed name (as the file keeps names:
// code page 1250, 100 characters) and whose password matches. Case counts.
std::optional<qsizetype> findAccount(const QList<AccountRecord> &accounts, const QString &name,
                                     const QString &password);

// The last saved profile (place 1 or later) with that name; place 0, the current
// link, when none has it.
qsizetype chooseProfile(const QList<ConnectionProfile> &profiles, const QString &profileName);

bool hasStartActions(const ConnectionProfile &profile);

// A user without administrator rights whose profile starts receiver work may go
// on only when that work opened a receiver session.
bool refusesStart(const ConnectionProfile &profile, bool administrator, bool receiverLoggedIn);

} // namespace UserLogin
