#pragma once

#include "settings/linksettings.h"

#include <QString>

// The short status-bar texts that tell what a quick command did: how many
// records went where.
namespace WorkNotes {

// The receiver as the user set it up: "10.1.2.3:10001" or "COM 3".
QString deviceName(const LinkSettings &link);

QString downloaded(int records, const LinkSettings &link);
QString uploaded(int records, const LinkSettings &link);
// path as the user's system writes it.
QString exported(int records, const QString &path);

} // namespace WorkNotes
