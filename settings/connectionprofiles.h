#pragma once

#include "settings/connectionprofile.h"
#include "settings/linksettings.h"

#include <QList>
#include <QString>

class IniProfile;

// The link keys and the numbered connection profile sections of the settings file.
namespace ConnectionProfiles {

// The name that a missing section reads as: a profile of that name would end the list.
QString endOfListName();

LinkSettings readLink(const IniProfile &ini, const QString &section);
void writeLink(IniProfile &ini, const QString &section, const LinkSettings &link);

// Place 0 is "Default": the given link with its connection text as title. Then one
// place per section Connection1, Connection2, ... up to the first whose Name is "Free"
// or that is missing.
QList<ConnectionProfile> read(const IniProfile &ini, const LinkSettings &current);
// Writes places 1.. as sections Connection1.. and erases the numbered sections that
// follow, up to the first missing one, so that deleted profiles do not come back.
void write(IniProfile &ini, const QList<ConnectionProfile> &profiles);

} // namespace ConnectionProfiles
