// The history and battery pages on their own: the sort by header clicks with
// its mark, the current entry kept through a sort, the page opened newest
// first, the exclusive clear boxes and the removal of exactly the selected rows.
#include "guihelpers.h"

#include "online/batterylist.h"
#include "online/eventlistfile.h"
#include "online/gui/batterypage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/eventlistmodel.h"
#include "online/gui/historypage.h"
#include "online/liststore.h"
#include "online/history.h"
#include "views/gui/gridheader.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Builds the 310 texts E0 to E309 that each page takes as its text table. A text looked up by
// number reads E plus that number, so a check such as the first clear box reading E201 shows that
// entry 201 was used.
QStringList texts()
{
    QStringList t;
    for (int i = 0; i < 310; ++i)
        t << QStringLiteral("E%1").arg(i);
    return t;
}

// Turns Latin-1 literals into a QStringList, so an expected column order can be written in one
// line and compared with column().
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromLatin1(s);
    return out;
}

// Clicks 5 pixels right of the section's left edge, halfway down the header.
// sectionViewportPosition is given in viewport coordinates, which is why the click goes to
// header->viewport() rather than to the header. The point lands inside the section only while the
// section is wider than 5 pixels.
void clickHeader(EventListGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Six entries C000001 to C000006; the odd ones were reported good again.
QByteArray sixEntries()
{
    // The second field is i % 2, so C000001, C000003 and C000005 carry 1 and the even ones carry
    // 0. The clear by that state relies on this split. Serials are built from one digit, so the
    // loop cannot go past 9.
    QByteArray file;
    for (int i = 1; i <= 6; ++i)
        file += QStringLiteral("C00000%1#%2#01.01.2024#0#####\r\n").arg(i).arg(i % 2).toLatin1();
    return file;
}

// Reads column c top to bottom through the display role, so it gives the order as shown after any
// sort, not the order in the file.
QStringList column(const EventListModel *model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

} // namespace

// Each test writes a list file into m_folder, loads it into a History or BatteryList, and drives
// one page built on that list with clicks and buttons.
class TestOnlinePages : public QObject
{
    Q_OBJECT

private:
    // Shared by every test and data row. Each test rewrites the file it loads before building its
    // list, so nothing is read from an earlier run.
    ProgramFolder m_folder;
    const QStringList m_texts = texts();
    // The five labels for the user columns. The bool mask given to setUserColumns chooses which of
    // them show.
    const UserLabels m_labels{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Use"), QStringLiteral("Place"),
                              QStringLiteral("Note")};

private Q_SLOTS:
    void historySorting()
    {
        // Lines in neither time nor name order. 11:00 (C000003) is the newest and 09:00 (C000001)
        // the oldest. The names b, a, c make a sort by name differ from the sort by time.
        m_folder.writeFile(QStringLiteral("History.dat"), "C000002#1#01.01.2024 10:00:00#0#0#b####\r\n"
                                                          "C000003#1#01.01.2024 11:00:00#1#0#a####\r\n"
                                                          "C000001#1#01.01.2024 09:00:00#0#0#c####\r\n");
        History history(m_folder.path(QStringLiteral("History.dat")));
        HistoryPage page(history, m_texts);
        // Only the second user column, "Name", is shown. It follows four fixed columns, so it
        // becomes column 4 of 5, as the next two checks expect.
        page.setUserColumns({false, true, false, false, false}, m_labels);
        page.resize(600, 300);
        page.show();
        // Called by hand, because the checks below expect the order the page sets up when shown:
        // newest first.
        page.pageShown();
        EventListModel *model = page.model();
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Name"));
        // Opened newest first, the mark on the time column pointing down.
        QCOMPARE(column(model, 0), names({"C000003", "C000002", "C000001"}));
        GridHeader *header = page.grid()->gridHeader();
        QCOMPARE(header->sortMarkSection(), 2);
        QVERIFY(!header->sortMarkAscending());
        // Column 3 gives different texts for rows 0 and 1. Their fourth fields differ, 1 for
        // C000003 and 0 for C000002.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("E204"));
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("E217"));

        // In newest-first order, row 1 is C000002.
        page.grid()->makeCurrent(1); // C000002
        clickHeader(page.grid(), 4);
        QCOMPARE(column(model, 4), names({"a", "b", "c"}));
        QCOMPARE(header->sortMarkSection(), 4);
        QVERIFY(header->sortMarkAscending());
        // Sorted ascending by name (a C000003, b C000002, c C000001), C000002 is still row 1. The
        // list's current() agrees with the grid.
        QCOMPARE(page.grid()->currentIndex().row(), 1);
        QCOMPARE(history.current(), 1);
        // A second click reverses; the current entry follows.
        clickHeader(page.grid(), 4);
        QCOMPARE(column(model, 4), names({"c", "b", "a"}));
        QVERIFY(!header->sortMarkAscending());
        // After reversing, the current row is found through its serial rather than by a fixed
        // number, so the check holds wherever the entry lands.
        QCOMPARE(column(model, 0).at(page.grid()->currentIndex().row()), QStringLiteral("C000002"));

        // While the page is shown, a new event takes its place in the page's order.
        history.setClock([] { return QDateTime(QDate(2024, 1, 1), QTime(12, 0)); });
        // The page is sorted by name, descending (c, b, a). The new entry has an empty name, so it
        // goes last instead of first by time.
        history.add(QStringLiteral("C000009"), QStringLiteral("1"), false, {});
        QCOMPARE(column(model, 0), names({"C000001", "C000002", "C000003", "C000009"}));
        QCOMPARE(column(model, 0).at(page.grid()->currentIndex().row()), QStringLiteral("C000002"));
    }

    void batteryClearing()
    {
        m_folder.writeFile(QStringLiteral("LowBatt.dat"), sixEntries());
        BatteryList battery(m_folder.path(QStringLiteral("LowBatt.dat")));
        BatteryPage page(battery, m_texts);
        page.setUserColumns({true, true, true, true, true}, m_labels);
        page.show();
        // Loaded after show(), so the six rows reach the page through the model's updates while it
        // is visible.
        battery.load();
        QCOMPARE(page.model()->rowCount(), 6);
        QCOMPARE(page.clearBox(0)->text(), QStringLiteral("E201"));

        // The three boxes exclude each other.
        page.clearBox(0)->click();
        page.clearBox(2)->click();
        QVERIFY(!page.clearBox(0)->isChecked());
        page.clearBox(0)->click();
        QVERIFY(!page.clearBox(2)->isChecked());

        // Rows 2 to 4 selected: exactly those go.
        QItemSelectionModel *selection = page.grid()->selectionModel();
        // Row 1 is made current, then rows 3 and 2 are added with Select | Rows. Three whole rows,
        // C000002 to C000004, end up selected.
        page.grid()->makeCurrent(1);
        selection->select(page.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(page.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        page.clearButton()->click();
        // Only the three selected rows are gone. The box is unchecked afterwards, so a later clear
        // needs a new choice.
        QCOMPARE(column(page.model(), 0), names({"C000001", "C000005", "C000006"}));
        QVERIFY(!page.clearBox(0)->isChecked());
        // The file is stored beside the window, not inside the click, so this waits until it has
        // three lines.
        QTRY_COMPARE_WITH_TIMEOUT(m_folder.readFile(QStringLiteral("LowBatt.dat")).count('\n'), 3, 5000);

        // Clear changed: the odd ones were reported good.
        page.clearBox(1)->click();
        // Box 1 removes the entries carrying 1 in their second field. Of C000001, C000005 and
        // C000006, the odd ones go, leaving C000006.
        page.clearButton()->click();
        QCOMPARE(column(page.model(), 0), names({"C000006"}));

        // A header click sorts, remembers the column and reverses on the second click.
        QSignalSpy sorted(&page, &BatteryPage::sortChanged);
        clickHeader(page.grid(), 2);
        clickHeader(page.grid(), 2);
        // One sortChanged per click. The last one carries column 2 and false, the reversed
        // direction of the second click.
        QCOMPARE(sorted.count(), 2);
        QCOMPARE(sorted.last().at(0).toInt(), 2);
        QVERIFY(!sorted.last().at(1).toBool());
        QCOMPARE(battery.sortColumn(), 2);

        // A double-click asks for the transmitter's record by its key.
        QSignalSpy find(&page, &BatteryPage::findRequested);
        const QRect cell = page.grid()->visualRect(page.model()->index(0, 0));
        // A plain click first makes the cell current. The double-click after it must emit
        // findRequested exactly once.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(page.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(find.count(), 1);
        // The key sent for the one remaining row, C000006.
        QCOMPARE(find.at(0).at(0).toString(), QStringLiteral("00006"));

        // Box 2 clears every entry. The store then writes a file of zero bytes, which the wait
        // below expects.
        page.clearBox(2)->click();
        page.clearButton()->click();
        QCOMPARE(page.model()->rowCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_folder.readFile(QStringLiteral("LowBatt.dat")), QByteArray(), 5000);
    }

    // Rows picked with the mouse, Ctrl held from the second on; "Clear Selected"
    // removes those rows and no other, in the grid and in the file.
    void clearSelectedRows_data()
    {
        // picked holds 0-based rows in click order. left holds the serials expected to remain,
        // read top to bottom.
        QTest::addColumn<QList<int>>("picked");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one row") << QList<int>{3} << names({"C000001", "C000002", "C000003", "C000005", "C000006"});
        QTest::newRow("a block") << QList<int>{1, 2, 3} << names({"C000001", "C000005", "C000006"});
        QTest::newRow("gaps between") << QList<int>{0, 2, 3, 5} << names({"C000002", "C000005"});
        // Rows 4 and 1 picked from the bottom up remove C000005 and C000002. The removal does not
        // depend on the order of picking.
        QTest::newRow("picked bottom up") << QList<int>{4, 1} << names({"C000001", "C000003", "C000004", "C000006"});
    }
    void clearSelectedRows()
    {
        QFETCH(QList<int>, picked);
        QFETCH(QStringList, left);
        const QString path = m_folder.path(QStringLiteral("LowBatt.dat"));
        m_folder.writeFile(QStringLiteral("LowBatt.dat"), sixEntries());
        BatteryList battery(path);
        BatteryPage page(battery, m_texts);
        // No user columns, so the page is narrow and column 0 still holds the serial the clicks
        // and checks use.
        page.setUserColumns({false, false, false, false, false}, m_labels);
        page.resize(600, 400);
        page.show();
        battery.load();
        for (qsizetype i = 0; i < picked.size(); ++i) {
            const QRect cell = page.grid()->visualRect(page.model()->index(picked.at(i), 0));
            // The first click is plain and replaces any selection. Each later one holds Ctrl and
            // adds its row, so gaps stay unselected.
            QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              cell.center());
        }
        // selectedRows counts whole rows, so each click must have selected exactly one new row.
        QCOMPARE(page.grid()->selectedRows().size(), picked.size());
        page.clearBox(0)->click();
        page.clearButton()->click();
        QCOMPARE(column(page.model(), 0), left);
        // Waits up to five seconds for the store's pending writes, so the read below sees the
        // final file and does not race the store.
        QVERIFY(battery.store().finish(QDeadlineTimer(5000)));
        // A fresh BatteryList reads the file, so the check covers what reached the disk, not the
        // page's list in memory.
        BatteryList stored(path);
        stored.load();
        QStringList storedSerials;
        for (const BatteryEntry &e : stored.entries())
            storedSerials << e.serial;
        QCOMPARE(storedSerials, left);
    }
};

QTEST_MAIN(TestOnlinePages)
#include "tst_onlinepages.moc"
