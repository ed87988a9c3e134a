// The Communication Setup command: the port list and its device line, the
// checks of OK, what Cancel keeps, and the caption and status bar afterwards.
#include "guihelpers.h"

#include "link/receiverlink.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/settings/connectionsetupdialog.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

template<typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Every port number of the dialog maps to a path in the test folder, so that
// no real serial device is ever opened; pty, when given, serves as COM 5.
QByteArray portMap(const ProgramFolder &folder, const QString &pty)
{
    // The map starts with the section header; each line ends in \r\n, the same line ending the
    // test settings use.
    QByteArray map = "[SerialPorts]\r\n";
    // Ports COM 1 to COM 32 each get a line. With a pty, n=5 gives "COM5=" plus the pty path. n=12
    // gives "COM12=" plus folder.path("nodev12"), a file that is never created.
    for (int n = 1; n <= 32; ++n) {
        const QString path = n == 5 && !pty.isEmpty() ? pty : folder.path(QStringLiteral("nodev%1").arg(n));
        map += QStringLiteral("COM%1=%2\r\n").arg(n).arg(path).toLocal8Bit();
    }
    return map;
}

// Clicks the type button with click(), which emits the same signals as a user click. It then
// writes all four texts whatever the type, so each case states the whole form.
void fill(QWidget *dialog, bool tcp, const QString &port, const QString &speed, const QString &address,
          const QString &ipPort)
{
    child<QRadioButton>(dialog, tcp ? "ConnTypeTcp" : "ConnTypeSerial")->click();
    child<QComboBox>(dialog, "ComboPortNum")->setEditText(port);
    child<QComboBox>(dialog, "ComboPortSpeed")->setEditText(speed);
    child<QLineEdit>(dialog, "IPAddressEdit")->setText(address);
    child<QLineEdit>(dialog, "IPPortEdit")->setText(ipPort);
}

} // namespace

class TestConnectionSetupDialog : public QObject
{
    Q_OBJECT

private:
    // Tavrel.ini is written before the window is built, because the tests then check values the
    // window took from it. The empty argument list opens no data file.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QByteArray &settings)
    {
        folder.writeFile(QStringLiteral("Tavrel.ini"), settings);
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), QStringList{});
        window->show();
        return window;
    }

private Q_SLOTS:
    // The pty, backed by a simulated receiver, is the only device that opens. ComNumber=5 makes it
    // the current port.
    void portListAndLine()
    {
        SimReceiver receiver{SimPreset{}};
        SimPty pty(receiver);
        QVERIFY(pty.isOpen());
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\nComNumber=5\r\n" + portMap(folder, pty.slavePath()));
        QStringList items;
        QString line;
        QString typedLine;
        ModalScript script;
        // The script acts on the dialog while it is modal. QCOMPARE inside a lambda returns only
        // from the lambda, so values are copied into locals and compared after trigger().
        script.then([&](QWidget *dialog) {
            auto *ports = child<QComboBox>(dialog, "ComboPortNum");
            for (int i = 0; i < ports->count(); ++i)
                items << ports->itemText(i);
            line = child<QLabel>(dialog, "PortInfoLabel")->text();
            // A typed port that is not in the list still updates the line. COM 12 maps to nodev12,
            // which does not exist, hence " - not present".
            ports->setEditText(QStringLiteral("COM 12"));
            typedLine = child<QLabel>(dialog, "PortInfoLabel")->text();
            QVERIFY(child<QLabel>(dialog, "PortInfoLabel")->isVisible());
            child<QPushButton>(dialog, "CancelButton")->click();
        });
        window->actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(script);
        // Only the port whose device can be opened is listed, as "COM n".
        QCOMPARE(items, QStringList{QStringLiteral("COM 5")});
        // Only the start of the line, the device path of COM 5, is checked; the text after it is
        // not.
        QVERIFY2(line.startsWith(pty.slavePath()), qPrintable(line));
        QCOMPARE(typedLine, folder.path(QStringLiteral("nodev12")) + QStringLiteral(" - not present"));
    }

    // Each row breaks exactly one field and leaves the rest valid, so a single message box is
    // expected. The TCP rows leave port and speed empty, and no serial message appears for them.
    void checks_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("ipPort");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString ip = QStringLiteral("127.0.0.1");
        QTest::newRow("no port") << false << QString() << QStringLiteral("9600") << ip << QStringLiteral("10001")
                                 << QStringLiteral("Serial port not chosen") << QStringLiteral("ComboPortNum");
        // "x" is rejected as a speed.
        QTest::newRow("no speed") << false << QStringLiteral("COM 2") << QStringLiteral("x") << ip << QStringLiteral("10001")
                                  << QStringLiteral("Serial speed not chosen") << QStringLiteral("ComboPortSpeed");
        QTest::newRow("two dots") << true << QString() << QString() << QStringLiteral("1.2.3") << QStringLiteral("10001")
                                  << QStringLiteral("IP address is not valid") << QStringLiteral("IPAddressEdit");
        // "5" is rejected as an IP port.
        QTest::newRow("short port") << true << QString() << QString() << ip << QStringLiteral("5")
                                    << QStringLiteral("IP port is not valid") << QStringLiteral("IPPortEdit");
    }
    void checks()
    {
        QFETCH(bool, tcp);
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(QString, address);
        QFETCH(QString, ipPort);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ProgramFolder folder;
        // No pty is given, so every COM port maps to a missing nodev path.
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\n" + portMap(folder, QString()));
        // A snapshot, so the test can prove that a refused OK writes nothing to the settings.
        const LinkSettings before = window->context().settings.link;
        QString focused;
        bool stillOpen = false;
        ModalScript script;
        // Fill and press OK, answer the error box with Ok, then find the dialog modal again.
        script.then([&](QWidget *dialog) {
                  fill(dialog, tcp, port, speed, address, ipPort);
                  child<QPushButton>(dialog, "OKButton")->click();
              })
            .answer(QMessageBox::Ok)
            .then([&](QWidget *dialog) {
                // Back in the dialog, on the field that was wrong.
                stillOpen = dialog->objectName() == QStringLiteral("CommSetupForm");
                // An editable combo box gets focus through its inner, unnamed line edit, so the
                // parent's name is used instead.
                if (QWidget *f = dialog->focusWidget())
                    focused = f->objectName().isEmpty() && f->parentWidget() ? f->parentWidget()->objectName() : f->objectName();
                child<QPushButton>(dialog, "CancelButton")->click();
            });
        window->actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(script);
        // Exactly one box, with the check's text and the program name as title.
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.titles(), QStringList{QStringLiteral("Tavrel")});
        QVERIFY(stillOpen);
        QCOMPARE(focused, focus);
        QCOMPARE(window->context().settings.link, before);
    }

    void confirmAndCancel()
    {
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\nDumpRead=1\r\n"
                                    "[Connection1]\r\nName=Garage\r\nTitle=IP 127.0.0.2:4000\r\n"
                                    + portMap(folder, QString()));
        // No port or speed is in the ini, so the window starts on COM 1 at 9600.
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(1), QStringLiteral("COM 1:9600"), 5000);
        // Cancel changes nothing, not even the dump-read mode of the settings.
        bool dumpBoxTicked = true;
        bool dumpBoxShown = true;
        ModalScript cancel;
        // The box is unticked and hidden even though the settings have DumpRead=1.
        cancel.then([&](QWidget *dialog) {
            dumpBoxTicked = child<QCheckBox>(dialog, "DumpReadBox")->isChecked();
            dumpBoxShown = child<QCheckBox>(dialog, "DumpReadBox")->isVisible();
            fill(dialog, true, QString(), QString(), QStringLiteral("127.0.0.2"), QStringLiteral("4000"));
            child<QPushButton>(dialog, "CancelButton")->click();
        });
        window->actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(cancel);
        QVERIFY(!dumpBoxTicked);
        QVERIFY(!dumpBoxShown);
        // The dialog was switched to TCP, but Cancel left the type serial and dumpRead still set.
        QVERIFY(window->context().settings.link.dumpRead);
        QCOMPARE(window->context().settings.link.connectionType, int(LinkSettings::Serial));

        // Enter in a field confirms; the caption names the profile of the new connection.
        ModalScript confirm;
        confirm.then([&](QWidget *dialog) {
            fill(dialog, true, QString(), QString(), QStringLiteral("127.0.0.2"), QStringLiteral("4000"));
            // Return in the port field accepts the dialog without clicking OK.
            QTest::keyClick(child<QLineEdit>(dialog, "IPPortEdit"), Qt::Key_Return);
        });
        window->actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(confirm);
        const LinkSettings &link = window->context().settings.link;
        QCOMPARE(link.connectionType, int(LinkSettings::Tcp));
        QCOMPARE(link.ipAddress, QStringLiteral("127.0.0.2"));
        QCOMPARE(link.ipPort, QStringLiteral("4000"));
        // Confirming takes the box's unticked state, so dumpRead is cleared.
        QVERIFY(!link.dumpRead);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel - Garage"));
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(1), QStringLiteral("IP 127.0.0.2:4000"), 5000);

        // "Default" follows the link in use.
        QCOMPARE(window->context().settings.connections.constFirst().link, link);
        QCOMPARE(window->context().settings.connections.constFirst().title, QStringLiteral("IP 127.0.0.2:4000"));

        // A connection no saved profile names is the "Default" one, as after a restart with it.
        ModalScript serial;
        serial.then([&](QWidget *dialog) {
            // Serial on COM 12 at 19200. The address fields keep the Garage values, yet the
            // caption falls back to Default.
            fill(dialog, false, QStringLiteral("COM 12"), QStringLiteral("19200"), QStringLiteral("127.0.0.2"),
                 QStringLiteral("4000"));
            child<QPushButton>(dialog, "OKButton")->click();
        });
        window->actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(serial);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel - Default"));
        const ConnectionProfile &current = window->context().settings.connections.constFirst();
        QCOMPARE(current.name, QStringLiteral("Default"));
        QCOMPARE(current.title, QStringLiteral("COM 12:19200"));
        QCOMPARE(current.link, window->context().settings.link);
        QTRY_COMPARE_WITH_TIMEOUT(window->panelText(1), QStringLiteral("COM 12:19200"), 5000);
        // The main save keeps the new values; "Default" is no section of its own.
        window->close();
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        QVERIFY(!ini.contains("Name=Default"));
        QVERIFY(!ini.contains("[Connection2]"));
        QVERIFY(ini.contains("ComNumber=12"));
        QVERIFY(ini.contains("ComSpeed=19200"));
        QVERIFY(ini.contains("ConnectionType=0"));
    }

    void closesAnOpenLink()
    {
        SimReceiver receiver{SimPreset{}};
        // Port 0 lets the system pick a free port, which is read back with server.port().
        SimTcpServer server(receiver, QHostAddress(QHostAddress::LocalHost), 0);
        ProgramFolder folder;
        auto window = start(folder, "[Setup]\r\nWelcome=0\r\n" + portMap(folder, QString()));
        ReceiverLink &link = window->context().link;
        // The link is set and opened directly, not through the dialog or the settings.
        link.connectionType = 1;
        link.ipAddress = QStringLiteral("127.0.0.1");
        link.ipPort = QString::number(server.port());
        QVERIFY(link.open());
        ModalScript script;
        // Cancel is the only step of the script.
        script.click(QStringLiteral("CancelButton"));
        window->actions().connectionSetupAction->trigger();
        VERIFY_SCRIPT(script);
        // Closed even though the dialog was cancelled.
        QVERIFY(!link.isConnected());
    }
};

QTEST_MAIN(TestConnectionSetupDialog)
#include "tst_connectionsetupdialog.moc"
