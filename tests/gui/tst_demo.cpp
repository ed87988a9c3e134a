// The demo: a password-less simulated receiver holding the sample records,
// the settings that point the window at it, and the first steps a newcomer takes.
#include "sessionrig.h"

#include "link/receiverlink.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "online/batterylist.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "protocol/gui/logindialog.h"
#include "settings/iniprofile.h"
#include "settings/settingsfile.h"
#include "shell/demosettings.h"
#include "shell/gui/session/sessioncommandsui.h"
#include "sim/simdemoreceiver.h"

#include <QSignalSpy>

class TestDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newcomerSession()
    {
        ProgramFolder folder;
        SimDemoReceiver demo(folder.dir(), folder.path(QStringLiteral("Sample.tvd")), 50);
        QVERIFY2(demo.error().isEmpty(), qPrintable(demo.error()));
        QVERIFY(QHostAddress(demo.address()).isLoopback());
        // The settings that point at the demo must exist before the window is built.
        QVERIFY(DemoSettings::write(folder.settingsPath(), demo.address(), demo.port()));
        const QString sample = folder.path(QStringLiteral("Data.tvd"));
        // The demo leaves Sample.tvd in the folder; the window gets a copy, not the sample itself.
        QVERIFY(QFile::copy(folder.path(QStringLiteral("Sample.tvd")), sample));
        // QFile::copy keeps the source's permissions, so owner write is added to let the window
        // save the copy.
        QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);

        MainWindow window(AppPaths(folder.dir()), {sample});
        window.show();
        // The caption says that the receiver is simulated.
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavrel - Simulated receiver"));
        QTRY_COMPARE_WITH_TIMEOUT(window.panelText(1), QStringLiteral("IP 127.0.0.1:%1").arg(demo.port()), 5000);

        // It announces transmitter events on its own.
        const QByteArray before = demo.receiver()->eventBlock();
        QTRY_VERIFY_WITH_TIMEOUT(demo.receiver()->eventBlock() != before, 5000);

        // Login needs no password; the download brings the sample's records with their comments.
        QSignalSpy loginDialogs(window.sessionUi().loginForm(), &QDialog::finished);
        // State is checked right after trigger(), so the whole login and download run inside it.
        window.actions().downloadAction->trigger();
        const DocumentState &document = window.context().state.document;
        QVERIFY(document.loggedIn);
        QVERIFY(document.downloaded);
        QCOMPARE(loginDialogs.count(), 0);
        QCOMPARE(window.context().records.at(1).user1, QStringLiteral("Jiří Novák"));

        // Upload and password change work at once.
        ModalScript upload;
        upload.answer(QMessageBox::Yes);
        window.actions().uploadAction->trigger();
        VERIFY_SCRIPT(upload);
        ModalScript password;
        password.then([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("EditNewPass"))->setText(QStringLiteral("1234"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        window.actions().changePasswordAction->trigger();
        VERIFY_SCRIPT(password);
        // The new password reaches the simulated receiver, and the link is closed afterwards.
        QCOMPARE(demo.receiver()->password(), QStringLiteral("1234"));
        QVERIFY(!window.context().link.isConnected());
    }

    void onlineAndMonitoringComeAlive()
    {
        // The sample's transmitters, announced quickly, with the sample monitoring.
        ProgramFolder folder;
        SimDemoReceiver demo(folder.dir(), folder.path(QStringLiteral("Sample.tvd")), 300);
        QVERIFY2(demo.error().isEmpty(), qPrintable(demo.error()));
        QVERIFY(DemoSettings::write(folder.settingsPath(), demo.address(), demo.port()));
        QVERIFY(QFile::copy(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon")),
                            folder.path(QStringLiteral("Sample.mon"))));
        // LastMonitorFile goes into the ini before the window exists, so the window loads the
        // copied Sample.mon at start.
        IniProfile ini = IniProfile::load(folder.settingsPath());
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("LastMonitorFile"), folder.path(QStringLiteral("Sample.mon")));
        QVERIFY(ini.save(folder.settingsPath()));
        const QString sample = folder.path(QStringLiteral("Data.tvd"));
        QVERIFY(QFile::copy(folder.path(QStringLiteral("Sample.tvd")), sample));
        QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);
        MainWindow window(AppPaths(folder.dir()), {sample});
        window.show();
        QCOMPARE(window.monitoring().monitor().count(), 4);

        // Online mode: events reach the history and a low battery the battery list.
        window.actions().onlineAction->trigger();
        // The timeouts grow step by step: history entries follow online mode, and battery entries
        // may come later.
        QTRY_VERIFY_WITH_TIMEOUT(window.context().state.onlineActive, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window.online().history().entries().size() >= 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.online().battery().entries().isEmpty(), 30000);

        // Monitoring: the sample's messages are raised by the announced buttons.
        window.actions().monitorAction->trigger();
        MonitoringMode &mode = window.monitoring().mode();
        QVERIFY(mode.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(mode.reception().activeCount() > 0, 30000);
        // exitClicked ends monitoring at once; the active receptions drop to 0.
        mode.exitClicked();
        QVERIFY(!mode.isRunning());
        QCOMPARE(mode.reception().activeCount(), 0);
        // Online mode was on before monitoring and stays on after it.
        QVERIFY(window.context().state.onlineActive);
        window.close();
    }

    void settingsStayInTheirFolder()
    {
        ProgramFolder folder;
        QVERIFY(DemoSettings::write(folder.settingsPath(), QStringLiteral("127.0.0.1"), 40001));
        // Only the settings file is read; no window is built.
        const TavrelSettings settings = SettingsFile(folder.settingsPath()).load();
        QCOMPARE(settings.link.connectionType, int(LinkSettings::Tcp));
        QCOMPARE(settings.link.ipAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(settings.link.ipPort, QStringLiteral("40001"));
        QVERIFY(!settings.welcome);
        QCOMPARE(settings.connections.size(), 2);
        // The demo profile sits at index 1, after the entry at index 0.
        QCOMPARE(settings.connections.at(1).name, DemoSettings::profileName());
        QCOMPARE(settings.connections.at(1).title, QStringLiteral("IP 127.0.0.1:40001"));
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
