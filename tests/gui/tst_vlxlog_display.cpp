// What the VLXLog window shows around a connection to the simulated device:
// the status bar while connected, after the connection ends and while the
// device restarts after a write; the device list while connected; the titles
// over the event list.
#include "guihelpers.h"

#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/gui/loggerwindow.h"
#include "loggertool/loggertranslation.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A device and the window that talks to it.
struct Rig {
    // The state is refreshed only when a test asks, so that nothing waits for
    // a reply when the test ends the connection.
    explicit Rig(const char *address, int researchDelayMs = 50)
        : station(LoggerTest::stationAt(address))
        , window(AppPaths(folder.dir()), options(station, researchDelayMs))
    {
        window.show();
    }
    static LoggerSession::Options options(const SimLoggerStation &station, int researchDelayMs)
    {
        LoggerSession::Options o = LoggerTest::sessionFor(station);
        o.researchDelayMs = researchDelayMs;
        o.refreshIntervalMs = 600000;
        return o;
    }
    // Connected, with the configuration and one state refresh shown.
    bool connect()
    {
        window.settingsBox()->ipEdit->setText(station.address().toString());
        window.searchBox()->connectButton->click();
        if (!QTest::qWaitFor([this] { return !window.settingsBox()->maskEdit->text().isEmpty(); }, 5000))
            return false;
        window.session().refreshState();
        return QTest::qWaitFor([this] { return !window.panelText(2).isEmpty(); }, 5000);
    }
    QLabel *countCaption() const { return window.findChild<QLabel *>(QStringLiteral("RecordCountCaption")); }

    ProgramFolder folder;
    SimLoggerStation station;
    LoggerWindow window;
};

} // namespace

class TestVlxLogDisplay final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count and the clock belong to the device: once it is gone they go too.
    void connectionEnds_data()
    {
        QTest::addColumn<bool>("byDevice");
        QTest::newRow("Odpojit") << false;
        QTest::newRow("device drops the connection") << true;
    }
    void connectionEnds()
    {
        QFETCH(bool, byDevice);
        Rig rig("127.0.0.91");
        rig.station.memory().fillEvents(7, QDateTime(QDate(2026, 4, 1), QTime(6, 0)));
        QVERIFY(rig.connect());
        QCOMPARE(rig.window.panelText(1), QStringLiteral("7"));
        QLabel *caption = rig.countCaption();
        QVERIFY(caption);
        QVERIFY(caption->isVisible());
        QCOMPARE(caption->text(), QStringLiteral("Záznamy:"));

        if (byDevice)
            rig.station.dropClient(); // a normal end: no box
        else
            rig.window.searchBox()->connectButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window.searchBox()->connectButton->text(), QStringLiteral("Připojit"), 5000);
        QCOMPARE(rig.window.panelText(0), QString());
        QCOMPARE(rig.window.panelText(1), QString());
        QCOMPARE(rig.window.panelText(2), QString());
        QVERIFY(!caption->isVisible());
    }

    // A write restarts the device and the tool searches again: until then the
    // status bar says so, and the device's count and clock are gone.
    void restartAfterWrite_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("configuration written") << QStringLiteral("SetConfigButton");
        QTest::newRow("MAC written") << QStringLiteral("SetMACButton");
    }
    void restartAfterWrite()
    {
        QFETCH(QString, button);
        Rig rig("127.0.0.92", 1500);
        QVERIFY(rig.connect());
        rig.window.settingsBox()->macEdit->setText(QStringLiteral("00:50:C2:A1:B2:C3"));
        rig.window.settingsBox()->findChild<QPushButton *>(button)->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window.panelText(0),
                                  QStringLiteral("Zařízení 127.0.0.92 se restartuje, nové hledání za 2 s …"), 5000);
        QCOMPARE(rig.window.searchBox()->connectButton->text(), QStringLiteral("Připojit"));
        QCOMPARE(rig.window.panelText(1), QString());
        QCOMPARE(rig.window.panelText(2), QString());
        // The search finds the device again and the notice has done its work.
        QTableWidget *grid = rig.window.searchBox()->loggerGrid;
        QTRY_VERIFY_WITH_TIMEOUT(grid->item(0, 2) != nullptr, 5000);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("127.0.0.92"));
        QCOMPARE(rig.window.panelText(0), QString());
    }

    // A search started by hand during the wait ends the notice at once.
    void searchDuringRestart()
    {
        Rig rig("127.0.0.93", 60000);
        QVERIFY(rig.connect());
        rig.window.settingsBox()->setConfigButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.window.panelText(0).contains(QStringLiteral("restartuje")), 5000);
        rig.window.searchBox()->findButton->click();
        QCOMPARE(rig.window.panelText(0), QString());
        QTRY_VERIFY_WITH_TIMEOUT(rig.window.searchBox()->loggerGrid->item(0, 2) != nullptr, 5000);
    }

    // Connected, the list takes no clicks and looks it: the chosen device's row
    // is a light grey band, not the dark bar of a disabled selection.
    void deviceListGreyedWhileConnected()
    {
        Rig rig("127.0.0.94");
        QTableWidget *grid = rig.window.searchBox()->loggerGrid;
        rig.window.searchBox()->findButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(grid->item(0, 2) != nullptr, 5000);
        grid->setCurrentCell(0, 2);
        rig.window.searchBox()->connectButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window.settingsBox()->maskEdit->text().isEmpty(), 5000);
        QVERIFY(!grid->isEnabled());

        const QImage image = grid->viewport()->grab().toImage();
        // Right of the gateway's text, inside the selected row; and the empty list below it.
        const QRect cell = grid->visualItemRect(grid->item(0, 4));
        const QColor row = image.pixelColor(cell.right() - 4, cell.center().y());
        const QColor empty = image.pixelColor(cell.center().x(), cell.bottom() + 20);
        QVERIFY2(row.lightness() >= 200, qPrintable(row.name()));
        QVERIFY2(row != empty, qPrintable(row.name()));
        // The device's values are greyed like the text of any disabled control.
        QCOMPARE(grid->palette().color(QPalette::Disabled, QPalette::HighlightedText),
                 grid->palette().color(QPalette::Disabled, QPalette::Text));
    }

    // The titles are the export's, each over the column where its field starts.
    void eventListTitles_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("titles");
        QTest::newRow("czech") << false
                               << QStringLiteral("   Č. Čas příjmu            RF kód    Plovoucí část Slabá baterie");
        QTest::newRow("english") << true
                                 << QStringLiteral("  No. Time received         RF code   Floating part Low battery");
    }
    void eventListTitles()
    {
        QFETCH(bool, english);
        QFETCH(QString, titles);
        QVERIFY(LoggerTranslation::install(TestPaths::dataDir(), english));
        const auto czechAgain = qScopeGuard([] { LoggerTranslation::install(TestPaths::dataDir(), false); });
        Rig rig("127.0.0.95");
        rig.station.memory().fillEvents(20, QDateTime(QDate(2026, 4, 1), QTime(6, 0)));
        QVERIFY(rig.connect());
        rig.window.memoryBox()->downloadButton->click();
        QListWidget *list = rig.window.memoryBox()->listBox;
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 20, 5000);

        const QLabel *header = rig.window.findChild<QLabel *>(QStringLiteral("ListHeader"));
        QVERIFY(header);
        QVERIFY(header->isVisible());
        const QString text = header->text();
        QCOMPARE(text, titles);
        QCOMPARE(header->font(), list->font());
        QVERIFY(header->geometry().bottom() < list->geometry().top());
        // Each title begins where a field of the line begins; the number's ends where the number does.
        const QString line = list->item(list->count() - 1)->text();
        QCOMPARE(line.left(6), QStringLiteral("   20 "));
        QCOMPARE(text.at(5), QLatin1Char(' '));
        QVERIFY(text.at(4) != QLatin1Char(' '));
        for (const int column : {7, 29, 39, 53}) {
            QCOMPARE(line.at(column - 2), QLatin1Char(' '));
            QVERIFY(line.at(column - 1) != QLatin1Char(' '));
            QCOMPARE(text.at(column - 2), QLatin1Char(' '));
            QVERIFY(text.at(column - 1) != QLatin1Char(' '));
        }
    }
};

QTEST_MAIN(TestVlxLogDisplay)
#include "tst_vlxlog_display.moc"
