/*
 * Reports on the device behind a serial port number without opening it. probe takes the path from
 * the port map and checks with stat and access that the device exists and may be read and written.
 * It also names the owning group and takes the adapter's description and USB ids from the ports Qt
 * lists. listed and text then decide from these facts whether the port is shown and what its line
 * says.
 */
#include "shell/serialportline.h"

#include "link/serialportmap.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

QString groupName(gid_t gid)
{
    // sysconf gives -1 when the size has no fixed limit, and 4096 bytes are used then. A group
    // that cannot be found is shown by its number.
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 4096);
    group entry{};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

QString hex4(quint16 value)
{
    // Four lowercase hex digits with leading zeros: 0x403 gives "0403".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

} // namespace

namespace SerialPortLine {

Facts probe(int number)
{
    Facts facts;
    facts.path = SerialPortMap::devicePath(number);
    if (facts.path.isEmpty())
        return facts;
    const QByteArray native = facts.path.toLocal8Bit();
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return facts;
    facts.exists = true;
    facts.accessible = ::access(native.constData(), R_OK | W_OK) == 0;
    facts.ownerGroup = groupName(st.st_gid);
    // A link such as /dev/serial/by-id/... names the same port as its target.
    const QString target = QFileInfo(facts.path).canonicalFilePath();
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        // A port matches either by the link's target or by the path as the map gives it.
        if (info.systemLocation() != target && info.systemLocation() != facts.path)
            continue;
        facts.description = info.description();
        if (info.hasVendorIdentifier())
            facts.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            facts.productId = info.productIdentifier();
        break;
    }
    return facts;
}

bool listed(bool opens, const Facts &facts)
{
    // Example: a port that fails to open is still listed if its device exists without access, so
    // the line can name the group.
    return opens || (facts.exists && !facts.accessible);
}

QString text(int number, const Facts &facts)
{
    if (facts.path.isEmpty())
        return QStringLiteral("COM %1 has no device; map it in section [SerialPorts] of Tavrel.ini").arg(number);
    if (!facts.exists)
        return facts.path + QStringLiteral(" - not present");
    QString line = facts.path;
    if (!facts.description.isEmpty())
        line += QStringLiteral(" - ") + facts.description;
    if (facts.vendorId && facts.productId)
        line += QStringLiteral(" (") + hex4(*facts.vendorId) + QLatin1Char(':') + hex4(*facts.productId) + QLatin1Char(')');
    if (!facts.accessible)
        line += QStringLiteral(" - you may not open it; it belongs to the group ") + facts.ownerGroup;
    return line;
}

} // namespace SerialPortLine
