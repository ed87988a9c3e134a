/*
 * Tests DeviceAccess in four ways. mayReadWrite is checked as a pure rule over a mode, owner,
 * group and caller identity. advice is checked on the text it builds from a hand-filled Report,
 * which reaches each case without a real device. inspect is run on a real file and on a missing
 * device, and the last test checks which errno values count as permission errors.
 */
#include "link/deviceaccess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

class TestDeviceAccess final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void permissionRule_data();
    void permissionRule();
    void advice_data();
    void advice();
    void inspectsRealFile();
    void missingDeviceIsNoPermissionProblem();
    void permissionErrors();
};

void TestDeviceAccess::permissionRule_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("uid");
    QTest::addColumn<QList<gid_t>>("groups");
    QTest::addColumn<bool>("allowed");

    // Device owned by user 0 and group 20, as serial ports are (root:dialout).
    QTest::newRow("member of the group, crw-rw----") << 0660 << 1000u << QList<gid_t>{1000, 20} << true;
    QTest::newRow("not a member, crw-rw----") << 0660 << 1000u << QList<gid_t>{1000} << false;
    // Both read and write are needed, so the group's write bit alone is refused.
    QTest::newRow("member, group may only write, crw--w----") << 0620 << 1000u << QList<gid_t>{20} << false;
    QTest::newRow("anybody, crw-rw-rw-") << 0666 << 1000u << QList<gid_t>{1000} << true;
    // uid 0 is also the device's owner here, so the owner's rw bits grant access.
    QTest::newRow("superuser, crw-------") << 0600 << 0u << QList<gid_t>{0} << true;
}

void TestDeviceAccess::permissionRule()
{
    QFETCH(int, mode);
    QFETCH(uint, uid);
    QFETCH(QList<gid_t>, groups);
    QFETCH(bool, allowed);
    // Owner uid 0 and group 20 are fixed; the last argument is the caller's uid and group list.
    QCOMPARE(DeviceAccess::mayReadWrite(mode_t(mode), 0, 20, {uid_t(uid), groups}), allowed);
    // The owner's bits alone count for the owner, even when the group's would allow.
    QVERIFY(!DeviceAccess::mayReadWrite(0060, 1000, 20, {1000, {20}}));
}

void TestDeviceAccess::advice_data()
{
    QTest::addColumn<bool>("groupMayUse");
    QTest::addColumn<bool>("joinedAfterLogin");
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QString>("unwanted");

    // Each row lists text the advice must contain and one word it must not.
    QTest::newRow("not in the group")
        << true << false
        << QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("\"dialout\""),
                       QStringLiteral("sudo usermod -aG dialout $USER"), QStringLiteral("log in again")}
        << QString();
    // Having joined the group since logging in needs only a new login, so the usermod command is
    // left out.
    QTest::newRow("joined after this login")
        << true << true
        << QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("\"dialout\""), QStringLiteral("log in again")}
        << QStringLiteral("usermod");
    // When the group may not use the device, the advice names the owner and points to an
    // administrator instead of the group.
    QTest::newRow("group may not use it")
        << false << false
        << QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("\"root\""), QStringLiteral("administrator")}
        << QStringLiteral("usermod");
}

void TestDeviceAccess::advice()
{
    QFETCH(bool, groupMayUse);
    QFETCH(bool, joinedAfterLogin);
    QFETCH(QStringList, wanted);
    QFETCH(QString, unwanted);

    DeviceAccess::Report report;
    report.device = QStringLiteral("/dev/ttyUSB0");
    report.exists = true;
    report.ownerName = QStringLiteral("root");
    report.groupName = QStringLiteral("dialout");
    report.groupMayUse = groupMayUse;
    report.joinedAfterLogin = joinedAfterLogin;
    const QString text = DeviceAccess::advice(report);
    for (const QString &part : std::as_const(wanted))
        QVERIFY2(text.contains(part), qPrintable(text));
    if (!unwanted.isEmpty())
        QVERIFY2(!text.contains(unwanted), qPrintable(text));

    // Once access is allowed there is nothing to advise, whatever the other fields say.
    report.allowed = true;
    QCOMPARE(DeviceAccess::advice(report), QString());
}

void TestDeviceAccess::inspectsRealFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyTest"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Owner and group may read and write, so the file is both allowed and usable by its group.
    QVERIFY(::chmod(path.toLocal8Bit().constData(), 0660) == 0);

    const DeviceAccess::Report report = DeviceAccess::inspect(path);
    QVERIFY(report.exists);
    QVERIFY(report.allowed);
    QVERIFY(report.groupMayUse);
    QVERIFY(!report.joinedAfterLogin);
    // The reported group must be the name of the process's effective group.
    const group *own = ::getgrgid(::getegid());
    QVERIFY(own);
    QCOMPARE(report.groupName, QString::fromLocal8Bit(own->gr_name));
    QCOMPARE(DeviceAccess::advice(report), QString());
}

void TestDeviceAccess::missingDeviceIsNoPermissionProblem()
{
    const DeviceAccess::Report report = DeviceAccess::inspect(QStringLiteral("/dev/ttyNoSuchDevice"));
    QVERIFY(!report.exists);
    QCOMPARE(DeviceAccess::advice(report), QString());
}

void TestDeviceAccess::permissionErrors()
{
    // Only EACCES and EPERM count; a missing or busy device is another kind of problem.
    QVERIFY(DeviceAccess::isPermissionError(EACCES));
    QVERIFY(DeviceAccess::isPermissionError(EPERM));
    QVERIFY(!DeviceAccess::isPermissionError(ENOENT));
    QVERIFY(!DeviceAccess::isPermissionError(EBUSY));
}

QTEST_APPLESS_MAIN(TestDeviceAccess)
#include "tst_deviceaccess.moc"
