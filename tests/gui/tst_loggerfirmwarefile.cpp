// The firmware file chosen with "Upload fw" in the VLXLog window, against the
// simulated device: what the user is told about the file before anything is
// sent, and what reaches the device.
#include "guihelpers.h"

#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/gui/loggerwindow.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"

#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>

namespace {

using LoggerTest::hexRecord;

// 0x400 bytes of firmware from address 0.
QByteArray firmwareBytes()
{
    // Each 16-byte row is filled with its own row number, at >> 4, so the row at 30h holds sixteen
    // bytes of 03h and any row written to the wrong place shows up in the final comparison.
    QByteArray out;
    for (int at = 0; at < 0x400; at += 16)
        out += QByteArray(16, char(at >> 4));
    return out;
}

// The firmware's data records, without the end record.
QByteArray firmwareRecords()
{
    QByteArray out;
    for (int at = 0; at < 0x400; at += 16)
        out += hexRecord(0, at, firmwareBytes().mid(at, 16));
    return out;
}

QByteArray endRecord() { return hexRecord(1, 0, {}); }

// A build's file: the firmware, then the device's own area above 1C000h.
QByteArray buildFile()
{
    // The type 4 record sets the upper address bits to 0001h, so the 32-byte record at C000h lands
    // at 1C000h, the area the warning names, while the firmware records before it keep their low
    // addresses.
    return firmwareRecords() + hexRecord(4, 0, QByteArray::fromHex("0001")) + hexRecord(0, 0xC000, QByteArray(32, 0x11))
        + endRecord();
}

// The expected warning names the 32 bytes and the address 1C000h that buildFile puts above the
// firmware, then asks whether the rest should be uploaded.
const QString kLeftOut =
    QStringLiteral("Vynecháno 32 bajtů od adresy 1C000h: patří do vlastní oblasti zařízení (zavaděč, konfigurace).\n"
                   "Nahrát zbytek souboru?");

} // namespace

class TestLoggerFirmwareFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upload_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: a FIFO in its place
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("blocks"); // written to the device

        const QString done = QStringLiteral("Firmware upload completed.");
        QTest::newRow("device area left out, rest uploaded")
            << buildFile() << QList<int>{QMessageBox::Yes, QMessageBox::Ok} << QStringList{kLeftOut, done} << 5;
        QTest::newRow("device area left out, user declines")
            << buildFile() << QList<int>{QMessageBox::No} << QStringList{kLeftOut} << 0;
        QTest::newRow("record after the end")
            << firmwareRecords() + endRecord() + hexRecord(0, 0x400, "\x01") << QList<int>{QMessageBox::Ok}
            << QStringList{QStringLiteral("Řádek 66 následuje za záznamem konce dat.")} << 0;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + firmwareRecords() + endRecord() << QList<int>{QMessageBox::Ok}
                                         << QStringList{QStringLiteral("Řádek 1 není záznam HEX souboru.")} << 0;
        QTest::newRow("FIFO") << QByteArray() << QList<int>{QMessageBox::Ok}
                              << QStringList{QStringLiteral("Soubor nelze otevřít! - %1 is not a regular file")} << 0;
    }

    void upload()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, texts);
        QFETCH(int, blocks);
        ProgramFolder folder;
        SimLoggerStation station(LoggerTest::stationAt("127.0.0.119"));
        LoggerWindow window(AppPaths(folder.dir()), LoggerTest::sessionFor(station));
        window.setFileOpener([](const QString &) { return true; });
        window.show();
        window.settingsBox()->ipEdit->setText(station.address().toString());
        window.searchBox()->connectButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.settingsBox()->maskEdit->text().isEmpty(), 5000);

        const QString path = folder.path(QStringLiteral("fw.hex"));
        // An empty file column makes a FIFO at the path instead of a file; mkfifo must return 0 or
        // the row fails here.
        if (file.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            folder.writeFile(QStringLiteral("fw.hex"), file);
        // The script is filled before the button is clicked, because the file dialog and the
        // message boxes open inside that click: first the path to choose, then one answer per box,
        // in the order the boxes appear.
        ModalScript script(15000);
        script.chooseFile(path);
        for (const int answer : std::as_const(answers))
            script.answer(QMessageBox::StandardButton(answer));
        window.settingsBox()->firmwareButton->click();
        (void)QTest::qWaitFor([&] { return script.finished(); }, 15000);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().size(), texts.size());
        // Texts holding %1 get the FIFO path put in, since that message names the file.
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(script.texts().at(i), texts.at(i).contains(QLatin1String("%1")) ? texts.at(i).arg(path) : texts.at(i));
        // The device may finish after the window's last box, so this waits until its end state
        // matches whether any block was expected.
        QTRY_COMPARE(station.memory().firmwareEnded(), blocks > 0);
        QCOMPARE(station.memory().firmwareWrites(), blocks);
        // Past the vector table, the device holds the file's firmware as it was.
        if (blocks > 0)
            QCOMPARE(station.memory().firmware(blocks).mid(0x20, 0x400 - 0x20), firmwareBytes().mid(0x20));
    }
};

QTEST_MAIN(TestLoggerFirmwareFile)
#include "tst_loggerfirmwarefile.moc"
