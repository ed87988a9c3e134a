// The status-bar texts of quick commands: the count and the receiver or file they name.
#include "shell/worknotes.h"

#include <QTest>

// Each WorkNotes text is built in the data function and compared whole, count, wording and target
// included.
class TestWorkNotes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        LinkSettings tcp;
        tcp.connectionType = LinkSettings::Tcp;
        tcp.ipAddress = QStringLiteral("127.0.0.1");
        tcp.ipPort = QStringLiteral("10001");
        LinkSettings serial;
        serial.connectionType = LinkSettings::Serial;
        serial.portNumber = 3;
        serial.ipAddress = QStringLiteral("127.0.0.9"); // kept, but a serial link names its port
        // A TCP link is named by its address and port joined with a colon.
        QTest::newRow("download over TCP") << WorkNotes::downloaded(120, tcp)
                                           << QStringLiteral("Downloaded 120 records from 127.0.0.1:10001");
        // A count of 1 takes the singular "record". A serial link is named "COM" and its port
        // number, with the IP address left out.
        QTest::newRow("upload of one record, serial port")
            << WorkNotes::uploaded(1, serial) << QStringLiteral("Uploaded 1 record to COM 3");
        // Zero still takes the plural, and a path containing a space is shown as given.
        QTest::newRow("nothing to export") << WorkNotes::exported(0, QStringLiteral("/tmp/a b/x.xls"))
                                           << QStringLiteral("Exported 0 records to /tmp/a b/x.xls");
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

QTEST_APPLESS_MAIN(TestWorkNotes)
#include "tst_worknotes.moc"
