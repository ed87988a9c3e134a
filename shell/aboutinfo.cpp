#include "shell/aboutinfo.h"

#include "model/textfile.h"
#include "settings/iniprofile.h"

namespace AboutInfo {

std::optional<QList<Receiver>> readReceivers(const QString &rxDefPath)
{
    const TextFile::ReadResult file = TextFile::read(rxDefPath);
    if (!file.ok())
        return std::nullopt;
    QList<Receiver> receivers;
    const QStringList &lines = file.lines;
    qsizetype i = 0;
    while (i < lines.size()) {
        Receiver receiver;
        receiver.typeLine = lines.at(i++);
        receiver.name = i < lines.size() ? lines.at(i++) : QString();
        receivers.append(receiver);
        // The rest of the block, up to and including its end line (or the end of the file).
        while (i < lines.size() && !lines.at(i++).startsWith(QStringLiteral("#E"))) {
        }
    }
    return receivers;
}

Addresses readAddresses(const QString &settingsPath)
{
    const IniProfile ini = IniProfile::load(settingsPath);
    const QString section = QStringLiteral("About");
    return {ini.readString(section, QStringLiteral("Web"), QString()).trimmed(),
            ini.readString(section, QStringLiteral("Mail"), QString()).trimmed()};
}

} // namespace AboutInfo
