/*
 * Decides whether this process may read and write a serial device file and, when it may not, what
 * the user should do. inspect() stats the device and compares its mode bits with the process's
 * effective user and groups. It also records whether the group database already lists the user in
 * the device's group although this session lacks it. advice() turns that report into one of three
 * paragraphs. The name lookups use the reentrant getpwuid_r, getgrgid_r and getgrouplist calls.
 */
#include "link/deviceaccess.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString groupName(gid_t gid)
{
    // A 16384-byte buffer holds the entry's strings; if the lookup fails or finds no entry, the
    // numeric id is returned instead.
    std::vector<char> buffer(16384);
    group entry{};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

DeviceAccess::Identity currentIdentity()
{
    DeviceAccess::Identity who;
    who.uid = ::geteuid();
    // The effective group is added first because the supplementary list need not contain it.
    who.groups.append(::getegid());
    // A size of 0 asks only for the number of supplementary groups.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            who.groups.append(groups[size_t(i)]);
    }
    return who;
}

// The groups that the group database gives the user: what the next login gets.
bool listedInGroup(uid_t uid, gid_t gid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *user = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || !user)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // When 64 slots are too few, getgrouplist fails and sets count to the number needed, so one
    // resize and one retry follow.
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    for (int i = 0; i < count; ++i) {
        if (groups[size_t(i)] == gid)
            return true;
    }
    return false;
}

} // namespace

bool DeviceAccess::mayReadWrite(mode_t mode, uid_t owner, gid_t group, const Identity &who)
{
    if (who.uid == 0)
        return true;
    // Only one class of bits applies, so an owner whose own bits lack read or write is refused
    // even if the group has them. Example: mode 0660 and a user in the owning group give (0660 &
    // 070) >> 3 = 06, so access is allowed.
    mode_t bits = mode & S_IRWXO;
    if (who.uid == owner)
        bits = (mode & S_IRWXU) >> 6;
    else if (who.groups.contains(group))
        bits = (mode & S_IRWXG) >> 3;
    return (bits & 06) == 06;
}

DeviceAccess::Report DeviceAccess::inspect(const QString &device)
{
    Report report;
    report.device = device;
    struct stat st{};
    if (device.isEmpty() || ::stat(device.toLocal8Bit().constData(), &st) != 0)
        return report;
    report.exists = true;
    const Identity who = currentIdentity();
    report.allowed = mayReadWrite(st.st_mode, st.st_uid, st.st_gid, who);
    report.ownerName = userName(st.st_uid);
    report.groupName = groupName(st.st_gid);
    report.groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // True only when the session lacks the group but the database lists the user in it, the case
    // that a new login cures.
    report.joinedAfterLogin = !who.groups.contains(st.st_gid) && listedInGroup(who.uid, st.st_gid);
    return report;
}

QString DeviceAccess::advice(const Report &report)
{
    if (!report.exists || report.allowed)
        return {};
    const QString group = QLatin1Char('"') + report.groupName + QLatin1Char('"');
    if (report.groupMayUse && report.joinedAfterLogin) {
        return QStringLiteral("You may not use %1 yet: you were added to the group %2 after you logged in. "
                              "Log out and log in again.")
            .arg(report.device, group);
    }
    if (report.groupMayUse) {
        return QStringLiteral("You may not use %1: it belongs to the group %2. Join the group with the command\n"
                              "    sudo usermod -aG %3 $USER\n"
                              "then log out and log in again.")
            .arg(report.device, group, report.groupName);
    }
    return QStringLiteral("You may not use %1: only its owner \"%2\" may open it, not the members of the group %3. "
                          "Ask the administrator of this computer for access to it.")
        .arg(report.device, report.ownerName, group);
}

bool DeviceAccess::isPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}
