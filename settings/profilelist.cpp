/*
 * Edits the program's list of connection profiles in place through a reference, mapping grid row r
 * to list place r + 1. Place 0 holds the current link, filled by setCurrentLink(). add() and
 * save() run check() before toProfile() turns the fields into a profile, and both return the row
 * to select together with any problem found.
 */
#include "settings/profilelist.h"

#include "settings/connectionprofiles.h"

namespace {

const QString kDefaultName = QStringLiteral("Default");

bool isInteger(const QString &text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

} // namespace

// lastIndexOf gives -1 when a separator is absent, so the larger index is the last separator of
// either kind: C:\data\a.dat gives a.dat, and a bare name comes back whole.
QString fileNamePart(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

ProfileList::ProfileList(QList<ConnectionProfile> &profiles)
    : m_profiles(profiles)
{
}

void ProfileList::setCurrentLink(const LinkSettings &link)
{
    // An empty list first gets a place 0 named Default, so writing place 0 below stays in range.
    if (m_profiles.isEmpty()) {
        ConnectionProfile current;
        current.name = kDefaultName;
        m_profiles.append(current);
    }
    m_profiles[0].link = link;
    m_profiles[0].title = connectionText(link);
}

QString ProfileList::portText(int portNumber)
{
    return QStringLiteral("COM ") + QString::number(portNumber);
}

QStringList ProfileList::rowTexts(int row) const
{
    if (!rowHasProfile(row))
        return QStringList(6);
    const ConnectionProfile &profile = m_profiles.at(row + 1);
    QString actions;
    if (profile.goDownload)
        actions += QStringLiteral("Download, ");
    if (profile.goOnline)
        actions += QStringLiteral("Online, ");
    if (profile.goMonitor)
        actions += QStringLiteral("Monitor, ");
    // Removes the trailing ", "; with no action chosen the text is empty and chop leaves it empty.
    actions.chop(2);
    return {QString::number(row + 1), profile.name,       profile.title,
            actions,                  fileNamePart(profile.dataFile), fileNamePart(profile.monitorFile)};
}

QStringList ProfileList::savedNames() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_profiles.size(); ++i)
        names.append(m_profiles.at(i).name);
    return names;
}

ProfileList::Fields ProfileList::fieldsOf(int row, const Fields &current) const
{
    Fields fields = current;
    const bool saved = rowHasProfile(row);
    // A row without a profile falls back to place 0, or to a default profile when the list is
    // empty.
    const ConnectionProfile profile = saved ? m_profiles.at(row + 1)
                                            : (m_profiles.isEmpty() ? ConnectionProfile() : m_profiles.at(0));
    fields.name = profile.name;
    fields.connectionType = profile.link.connectionType;
    fields.portText = portText(profile.link.portNumber);
    fields.speedText = QString::number(profile.link.baudRate);
    fields.ipAddress = profile.link.ipAddress;
    fields.ipPort = profile.link.ipPort;
    if (!saved)
        return fields;
    fields.goDownload = profile.goDownload;
    fields.goOnline = profile.goOnline;
    fields.goMonitor = profile.goMonitor;
    fields.openData = !profile.dataFile.isEmpty();
    fields.dataFile = profile.dataFile;
    fields.openMonitor = !profile.monitorFile.isEmpty();
    fields.monitorFile = profile.monitorFile;
    return fields;
}

std::optional<ProfileList::Problem> ProfileList::check(const Fields &fields)
{
    if (fields.name.isEmpty())
        return Problem{128, Field::Name};
    if (fields.name == ConnectionProfiles::endOfListName())
        return Problem{0, Field::Name, ExtraTexts::Id::ReservedProfileName};
    if (fields.connectionType == LinkSettings::Tcp) {
        if (fields.ipAddress.count(QLatin1Char('.')) != 3)
            return Problem{101, Field::IpAddress};
        if (fields.ipPort.size() < 2)
            return Problem{102, Field::IpPort};
        return std::nullopt;
    }
    // portText has the form "COM 12": mid(4) skips "COM " and leaves "12". An empty or non-numeric
    // rest fails toInt and is reported.
    if (!isInteger(fields.portText.mid(4)))
        return Problem{135, Field::Port};
    if (!isInteger(fields.speedText))
        return Problem{136, Field::Speed};
    return std::nullopt;
}

ConnectionProfile ProfileList::toProfile(const Fields &fields)
{
    ConnectionProfile profile;
    profile.name = fields.name;
    // Any type other than Tcp is stored as Serial, and only the fields of that type are copied;
    // the others keep their LinkSettings defaults.
    profile.link.connectionType = fields.connectionType == LinkSettings::Tcp ? LinkSettings::Tcp : LinkSettings::Serial;
    if (profile.link.connectionType == LinkSettings::Tcp) {
        profile.link.ipAddress = fields.ipAddress;
        profile.link.ipPort = fields.ipPort;
    } else {
        profile.link.portNumber = fields.portText.mid(4).toInt();
        profile.link.baudRate = fields.speedText.toInt();
    }
    profile.link.dumpRead = false;
    profile.title = connectionText(profile.link);
    profile.goDownload = fields.goDownload;
    profile.goOnline = fields.goOnline;
    profile.goMonitor = fields.goMonitor;
    profile.dataFile = fields.openData ? fields.dataFile : QString();
    profile.monitorFile = fields.openMonitor ? fields.monitorFile : QString();
    return profile;
}

ProfileList::Result ProfileList::add(const Fields &fields, int selectedRow)
{
    // A name that is already saved turns Add into Save, which writes at the selected row's place
    // instead of appending a profile.
    for (qsizetype i = 1; i < m_profiles.size(); ++i) {
        if (m_profiles.at(i).name == fields.name)
            return save(fields, selectedRow);
    }
    if (const auto problem = check(fields))
        return {selectedRow, problem};
    m_profiles.append(toProfile(fields));
    // The appended profile sits at place size - 1, so its row is size - 2: with places 0..3 after
    // the append, the new row is 2.
    return {int(m_profiles.size()) - 2, std::nullopt};
}

ProfileList::Result ProfileList::save(const Fields &fields, int selectedRow)
{
    if (const auto problem = check(fields))
        return {selectedRow, problem};
    // A negative row saves to place 1, which is row 0. When place lies past the end, resize pads
    // with default profiles: place 3 on a list of size 2 adds places 2 and 3.
    const qsizetype place = std::max(selectedRow, 0) + 1;
    if (m_profiles.isEmpty())
        setCurrentLink({});
    if (place >= m_profiles.size())
        m_profiles.resize(place + 1);
    m_profiles[place] = toProfile(fields);
    return {int(place) - 1, std::nullopt};
}

void ProfileList::remove(int row)
{
    if (rowHasProfile(row))
        m_profiles.removeAt(row + 1);
}
