/*
 * Builds status-bar messages from a record count and a destination; the device part depends on the
 * link's connection type.
 */
#include "shell/worknotes.h"

#include <QDir>

namespace WorkNotes {

namespace {

QString recordCount(int records)
{
    // Only exactly 1 takes the singular; 0 gives "0 records".
    return records == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(records);
}

} // namespace

QString deviceName(const LinkSettings &link)
{
    // ipPort is joined as text after the colon; every other type is shown by its port number.
    if (link.connectionType == LinkSettings::Tcp)
        return link.ipAddress + QLatin1Char(':') + link.ipPort;
    return QStringLiteral("COM ") + QString::number(link.portNumber);
}

QString downloaded(int records, const LinkSettings &link)
{
    return QStringLiteral("Downloaded %1 from %2").arg(recordCount(records), deviceName(link));
}

QString uploaded(int records, const LinkSettings &link)
{
    return QStringLiteral("Uploaded %1 to %2").arg(recordCount(records), deviceName(link));
}

QString exported(int records, const QString &path)
{
    return QStringLiteral("Exported %1 to %2").arg(recordCount(records), QDir::toNativeSeparators(path));
}

} // namespace WorkNotes
