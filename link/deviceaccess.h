#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// Whether this user may open a serial device and, when not, what to do about
// it: most systems give serial ports to a group ("dialout") that a new user is
// not in, and a group joined after logging in counts only from the next login.
class DeviceAccess final
{
public:
    struct Identity {
        uid_t uid = 0;
        QList<gid_t> groups; // the groups this process runs with
    };

    struct Report {
        QString device;
        bool exists = false;
        bool allowed = false;        // this process may read and write it
        QString ownerName;           // the user owning the device
        QString groupName;           // the group owning the device (the number when it has no name)
        bool groupMayUse = false;    // members of that group may read and write it
        bool joinedAfterLogin = false; // the group database lists the user, this session not yet
    };

    // Looks at the device as this process and its user.
    static Report inspect(const QString &device);
    // The rule of the file permissions: the owner's bits for the owner, else the
    // group's for a member, else the others'; the superuser may always.
    static bool mayReadWrite(mode_t mode, uid_t owner, gid_t group, const Identity &who);
    // What the user can do, one short paragraph; empty when nothing blocks access.
    static QString advice(const Report &report);
    // True for the errors that mean lack of permission.
    static bool isPermissionError(int error);
};
