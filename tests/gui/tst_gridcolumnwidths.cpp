// Grid columns in the main window: a column without a stored width shows its
// header and its rows whole (within a maximum), a width the user set wins and
// goes back to the settings as it was, and a first start sizes the window to
// the file it shows.
#include "guihelpers.h"

#include "monitor/gui/eventgroup.h"
#include "monitor/gui/messagespanel.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "online/gui/batterypage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/historypage.h"
#include "online/gui/onlineui.h"
#include "settings/iniprofile.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/columnwidths.h"
#include "views/gui/recordgrid.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include <memory>

namespace {

using GridOf = std::function<QTableView *(MainWindow &)>;

// Each accessor reaches one grid through the window's record views, online pages, monitoring page
// or monitoring mode, so a data row can carry the way to a grid and fetch the grid only once the
// test has built its own window.
QTableView *memoryGrid(MainWindow &w) { return w.views().memoryGrid; }
QTableView *fileGrid(MainWindow &w) { return w.views().fileGrid; }
QTableView *historyGrid(MainWindow &w) { return w.online().historyPage()->grid(); }
QTableView *batteryGrid(MainWindow &w) { return w.online().batteryPage()->grid(); }
QTableView *messagesGrid(MainWindow &w) { return w.monitoring().page()->messagesGrid(); }
// The activating and deactivating grids come from the same group lookup on the monitoring page and
// differ only in the EventList value passed to it.
QTableView *activatingGrid(MainWindow &w) { return w.monitoring().page()->group(EventList::Activating)->grid(); }
QTableView *deactivatingGrid(MainWindow &w) { return w.monitoring().page()->group(EventList::Deactivating)->grid(); }
// The active messages grid sits in the monitoring mode's panel rather than on the page, and it
// appears only in the stored-width rows, not in the fit rows.
QTableView *activeMessagesGrid(MainWindow &w) { return w.monitoring().mode().panel()->grid(); }

// Lists whose times, names and comments are far wider than 64 pixels.
const QByteArray kHistory = "C000002#1#01.01.2024 10:00:00#0#0#Workshop at the back of the yard####\r\n"
                            "C000003#2#02.01.2024 11:30:00#1#17#Entrance of the north wing####\r\n";
// start writes this as LowBatt.dat, so the battery grid has one row whose long text a fitted
// column must show.
const QByteArray kBattery = "C22C4D5#1#01.01.2024 10:00:00#0#Greenhouse by the orchard####\r\n";

} // namespace

// Registering GridOf as a metatype lets QTest::addColumn and QFETCH carry the std::function
// through the data tables.
Q_DECLARE_METATYPE(GridOf)

class TestGridColumnWidths : public QObject
{
    Q_OBJECT

private:
    // Copies the sample monitor file into the folder and writes the history and battery lists
    // before the window exists. The settings turn the welcome off and point LastMonitorFile at the
    // copy. extraIni is appended straight after the Setup lines, so a caller passes whole
    // sections, such as a stored grid width. The window then opens Sample.tvd from the folder and
    // is shown.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QByteArray &extraIni = {})
    {
        const QString mon = folder.path(QStringLiteral("Sample.mon"));
        QFile::copy(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon")), mon);
        folder.writeFile(QStringLiteral("History.dat"), kHistory);
        folder.writeFile(QStringLiteral("LowBatt.dat"), kBattery);
        folder.writeFile(QStringLiteral("Tavrel.ini"),
                         "[Setup]\r\nWelcome=0\r\nLastMonitorFile=" + mon.toUtf8() + "\r\n" + extraIni);
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()),
                                                   QStringList{folder.path(QStringLiteral("Sample.tvd"))});
        window->show();
        return window;
    }

    // The width the texts of a column need: its header and the rows on screen.
    static int textWidth(QTableView *grid, int column)
    {
        // Header text is measured with the header's font and cells with the grid's font. A row is
        // skipped when its rectangle misses the viewport, so scrolled-out rows set no width. With
        // a 40-pixel header, visible cells of 120 and 90 and a hidden row of 300, the result is
        // 120.
        const QAbstractItemModel *model = grid->model();
        int widest = grid->horizontalHeader()->fontMetrics().horizontalAdvance(
            model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            if (!grid->viewport()->rect().intersects(grid->visualRect(index)))
                continue;
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(index.data().toString()));
        }
        return widest;
    }

    // Every column at least as wide as its texts, within the maximum.
    static bool showsAllTexts(QTableView *grid)
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            // The requirement is capped at kFitMaximum, so a text wider than the maximum only asks
            // for the maximum, while a shorter text asks for its full width.
            if (grid->columnWidth(c) < std::min(textWidth(grid, c), ColumnWidths::kFitMaximum))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    // Seven rows each pair a grid with the tab that shows it; the three monitoring grids share
    // MonitorPage, and the active messages grid has no row here.
    void unstoredColumnsShowTheirData_data()
    {
        QTest::addColumn<GridOf>("gridOf");
        QTest::addColumn<int>("tab");
        QTest::newRow("memory view") << GridOf(memoryGrid) << int(StatusRefresh::MemoryPage);
        QTest::newRow("file view") << GridOf(fileGrid) << int(StatusRefresh::UserPage);
        QTest::newRow("history") << GridOf(historyGrid) << int(StatusRefresh::HistoryPage);
        QTest::newRow("battery") << GridOf(batteryGrid) << int(StatusRefresh::BatteryPage);
        QTest::newRow("monitoring messages") << GridOf(messagesGrid) << int(StatusRefresh::MonitorPage);
        QTest::newRow("activating events") << GridOf(activatingGrid) << int(StatusRefresh::MonitorPage);
        QTest::newRow("deactivating events") << GridOf(deactivatingGrid) << int(StatusRefresh::MonitorPage);
    }
    void unstoredColumnsShowTheirData()
    {
        QFETCH(GridOf, gridOf);
        QFETCH(int, tab);
        ProgramFolder folder;
        auto window = start(folder);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A visible file grid shows that start-up has got far enough to switch tabs.
        QTRY_VERIFY_WITH_TIMEOUT(window->views().fileGrid->isVisible(), 5000);
        // The memory view only fills once loggedIn is set and the views are refreshed, so this
        // happens before its tab is shown.
        if (tab == StatusRefresh::MemoryPage) {
            window->context().state.document.loggedIn = true;
            window->refreshViews();
        }
        window->showTab(tab);
        QTableView *grid = gridOf(*window);
        QVERIFY(grid->isVisible());
        QVERIFY(grid->model()->rowCount() > 0);
        // Columns are fitted after the rows arrive, so the check is retried until it holds or five
        // seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(showsAllTexts(grid), 5000);
        // A long text stops at the maximum instead of pushing the other columns away.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            QVERIFY(grid->columnWidth(c) <= ColumnWidths::kFitMaximum);
        // Resets the login and marks the document saved, so the window, destroyed when the test
        // returns, has no unsaved state left.
        window->context().state.document.loggedIn = false;
        window->context().state.document.fileSaved = true;
    }

    // section names the settings group. The column numbers are zero-based, while key() turns them
    // into one-based keys, so file view column 5 is stored as Col6. storedColumn gets 23 from the
    // settings, draggedColumn gets 131 during the test, and untouchedColumn must never be written.
    void storedWidthWinsAndIsSavedAsItWas_data()
    {
        QTest::addColumn<GridOf>("gridOf");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("storedColumn");
        QTest::addColumn<int>("draggedColumn");
        QTest::addColumn<int>("untouchedColumn");
        QTest::newRow("file view") << GridOf(fileGrid) << QStringLiteral("UserGrid_Single") << 5 << 2 << 3;
        QTest::newRow("history") << GridOf(historyGrid) << QStringLiteral("HistoryGrid") << 2 << 0 << 1;
        QTest::newRow("battery") << GridOf(batteryGrid) << QStringLiteral("BatteryGrid") << 2 << 0 << 1;
        QTest::newRow("monitoring messages") << GridOf(messagesGrid) << QStringLiteral("MonitorGrid") << 3 << 1 << 0;
        QTest::newRow("activating events") << GridOf(activatingGrid) << QStringLiteral("ActiveGrid") << 1 << 0 << 2;
        QTest::newRow("deactivating events") << GridOf(deactivatingGrid) << QStringLiteral("DeactiveGrid") << 1 << 0
                                             << 2;
        QTest::newRow("active messages") << GridOf(activeMessagesGrid) << QStringLiteral("MessageGrid") << 2 << 1 << 3;
    }
    void storedWidthWinsAndIsSavedAsItWas()
    {
        QFETCH(GridOf, gridOf);
        QFETCH(QString, section);
        QFETCH(int, storedColumn);
        QFETCH(int, draggedColumn);
        QFETCH(int, untouchedColumn);
        // Column 2 becomes "Col3".
        const auto key = [](int column) { return QStringLiteral("Col%1").arg(column + 1); };
        ProgramFolder folder;
        // Narrower than any content, so that a fit would change it.
        const QByteArray stored = "[" + section.toLatin1() + "]\r\n" + key(storedColumn).toLatin1() + "=23\r\n";
        auto window = start(folder, stored);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(window->views().fileGrid->isVisible(), 5000);
        QTableView *grid = gridOf(*window);
        // Retried until the grid has loaded the stored value.
        QTRY_COMPARE_WITH_TIMEOUT(grid->columnWidth(storedColumn), 23, 5000);
        // Still after the rows have been fitted.
        QCoreApplication::processEvents();
        QCOMPARE(grid->columnWidth(storedColumn), 23);
        // setColumnWidth stands in for a header drag; the settings must then hold exactly this
        // width.
        grid->setColumnWidth(draggedColumn, 131); // as a header drag does
        window->context().state.document.fileSaved = true;
        // The grid widths are read back from the settings file only after close, so close is where
        // they get written.
        window->close();
        const IniProfile ini = IniProfile::load(folder.settingsPath());
        QCOMPARE(ini.readInteger(section, key(storedColumn), -1), 23);
        QCOMPARE(ini.readInteger(section, key(draggedColumn), -1), 131);
        // A column nobody sized keeps fitting its content at the next start.
        QVERIFY(!ini.hasKey(section, key(untouchedColumn)));
    }

    // start() is not used, so the test writes no settings file and no stored window size. Only
    // Sample.tvd is passed, and the window must size itself to the file view.
    void firstWindowFitsTheFileView()
    {
        ProgramFolder folder;
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()),
                                                   QStringList{folder.path(QStringLiteral("Sample.tvd"))});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        RecordGrid *grid = window->views().fileGrid;
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible(), 5000);
        window->showTab(StatusRefresh::UserPage);
        const QRect available = window->screen()->availableGeometry();
        // Every column whole, unless the window already fills the screen's width.
        const auto fits = [&] {
            // length() is the sum of all section widths, so allColumns holds when every column
            // fits inside the viewport. screenWide accepts a narrower viewport once the window
            // frame is already as wide as the available screen.
            const bool allColumns = grid->horizontalHeader()->length() <= grid->viewport()->width();
            const bool screenWide = window->frameGeometry().width() >= available.width();
            return (allColumns || screenWide) && showsAllTexts(grid);
        };
        QTRY_VERIFY_WITH_TIMEOUT(fits(), 5000);
        // Fitting must not push the frame beyond the screen's available area.
        QVERIFY(available.contains(window->frameGeometry()));
        window->context().state.document.fileSaved = true;
    }
};

QTEST_MAIN(TestGridColumnWidths)
#include "tst_gridcolumnwidths.moc"
