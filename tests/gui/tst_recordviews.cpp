// The memory and file views: rows, sorting by header clicks, red rows, column
// layouts and widths, the record commands and find, driven as a user would.
#include "guihelpers.h"

#include "model/datafilecommands.h"
#include "online/batterylist.h"
#include "online/gui/batterypage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/historypage.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/findcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/columnkind.h"
#include "views/fileviewsort.h"
#include "views/findsearch.h"
#include "views/gui/gridheader.h"
#include "views/gui/recordgrid.h"
#include "views/recordediting.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QClipboard>
#include "shell/gui/records/recordcommands.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>

#include <memory>

// Each test runs against a fresh main window on a fresh program folder with Sample.tvd open. Both
// are created in init and destroyed in cleanup, so edits never carry over from one test to the
// next.
class TestRecordViews : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MainWindow> m_window;

    // Accessors into the live window. records() returns a reference, so a test that changes
    // records must call refreshViews before the grids show the change.
    RecordGrid *userGrid() const { return m_window->views().fileGrid; }
    RecordTableModel *fileModel() const { return m_window->views().fileModel(); }
    RecordList &records() const { return m_window->context().records; }

    // Counts the filled records. Position 0 is skipped because positions start at 1.
    int nonEmptyCount() const
    {
        int count = 0;
        for (qsizetype p = 1; p < records().size(); ++p)
            count += records().at(p).empty ? 0 : 1;
        return count;
    }

    // Positions of the records in display order, read row by row from the file model.
    // recordRowCount limits the walk to rows that map to records.
    QList<int> shownPositions() const
    {
        QList<int> positions;
        for (int row = 0; row < fileModel()->recordRowCount(); ++row)
            positions << fileModel()->positionAt(row);
        return positions;
    }

    // Scrolls first so the section lies inside the viewport, then clicks its centre. A section
    // position outside the viewport would miss the header.
    void clickHeader(RecordGrid *grid, int column)
    {
        QHeaderView *header = grid->horizontalHeader();
        grid->scrollTo(grid->model()->index(0, column));
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    // Rows of the grid holding a red pixel, read from what the grid paints.
    QList<int> redRows(RecordGrid *grid) const
    {
        // Grabs what the viewport painted. A row counts as red when any pixel with red above 200
        // and green and blue below 80 lies in the span from its first to its last column. Rows
        // outside the visible image are skipped.
        const QImage image = grid->viewport()->grab().toImage();
        QList<int> rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QRect rect = grid->visualRect(grid->model()->index(row, 0)).united(
                grid->visualRect(grid->model()->index(row, grid->model()->columnCount() - 1)));
            if (!rect.intersects(image.rect()))
                continue;
            bool red = false;
            for (int y = rect.top(); y <= rect.bottom() && !red; ++y) {
                for (int x = std::max(rect.left(), 0); x < std::min(rect.right(), image.width()) && !red; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
                }
            }
            if (red)
                rows << row;
        }
        return rows;
    }

    // Opens the find dialog through the find action. It types the text, picks the column radio
    // ColButton plus the number, and confirms with Return inside the modal dialog.
    void triggerFind(const QString &text, int columnChoice)
    {
        ModalScript script;
        script.then([text, columnChoice](QWidget *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("FindCombo"))->setEditText(text);
            dialog->findChild<QRadioButton *>(QStringLiteral("ColButton%1").arg(columnChoice))->setChecked(true);
            QTest::keyClick(dialog->findChild<QComboBox *>(QStringLiteral("FindCombo")), Qt::Key_Return);
        });
        m_window->actions().findAction->trigger();
        VERIFY_SCRIPT(script);
    }

private Q_SLOTS:
    // Each test gets a new folder and a new window, with Sample.tvd passed as the file to open.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_window = std::make_unique<MainWindow>(AppPaths(m_folder->dir()),
                                               QStringList{m_folder->path(QStringLiteral("Sample.tvd"))});
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The record commands follow the status refresh, which runs a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->actions().addRecordAction->isEnabled(), 5000);
    }
    // Marks the document saved before the window is destroyed, so teardown always starts from a
    // saved document whatever the test changed. The folder goes last, after the window that was
    // built on its paths.
    void cleanup()
    {
        m_window->context().state.document.fileSaved = true;
        m_window.reset();
        m_folder.reset();
    }

    // At start the file view is the visible one. It has one row per filled record and twelve
    // columns, header 0 from the user labels and header 5 from text 27, 20-pixel rows, row
    // selection and an ascending sort mark on column 0.
    void fileViewShowsEveryRecord()
    {
        QVERIFY(userGrid()->isVisible());
        QVERIFY(m_window->views().memoryGrid->isHidden());
        QCOMPARE(fileModel()->rowCount(), nonEmptyCount());
        QCOMPARE(fileModel()->columnCount(), 12);
        const QStringList headers = {QStringLiteral("User ID"), QStringLiteral("Position"), QStringLiteral("Serial number")};
        QCOMPARE(fileModel()->headerData(0, Qt::Horizontal).toString(), m_window->context().labels[0]);
        QCOMPARE(fileModel()->headerData(5, Qt::Horizontal).toString(), m_window->context().text(27));
        QCOMPARE(userGrid()->rowHeight(0), 20);
        QCOMPARE(userGrid()->gridHeader()->sortMarkSection(), 0);
        QVERIFY(userGrid()->gridHeader()->sortMarkAscending());
        QCOMPARE(userGrid()->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    // Four column kinds. ColumnKind::isNumericKind decides whether a kind is compared as a number
    // or as cell text.
    void headerClicksSortAndReverse_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("serial number") << int(ColumnKind::Serial);
        QTest::newRow("transmitter type") << int(ColumnKind::TxType);
        QTest::newRow("first comment") << int(ColumnKind::User1);
        QTest::newRow("time") << int(ColumnKind::Time);
    }
    // The first click sorts ascending, the second reverses, and the third returns to ascending,
    // with the sort column remembered in settings. keysInOrder walks adjacent shown records:
    // numeric kinds compare FileViewSort::numericKey, and others compare the file cell text. Equal
    // keys must appear in rising position in both directions, so reversing flips the key order but
    // not the tie order.
    void headerClicksSortAndReverse()
    {
        QFETCH(int, kind);
        const int column = m_window->views().fileColumnOfKind(kind);
        QVERIFY(column >= 0);
        const RecordCells cells(m_window->context().functions, m_window->context().memory.receiverType.typeId,
                                m_window->context().memory.receiverType.relayCount);
        const auto keysInOrder = [&](bool ascending) {
            const QList<int> positions = shownPositions();
            for (int i = 1; i < positions.size(); ++i) {
                const UserRecord &a = records().at(positions.at(i - 1));
                const UserRecord &b = records().at(positions.at(i));
                int order = 0;
                if (ColumnKind::isNumericKind(kind)) {
                    const qint64 ka = FileViewSort::numericKey(a, kind), kb = FileViewSort::numericKey(b, kind);
                    order = ka < kb ? -1 : ka > kb ? 1 : 0;
                } else {
                    order = cells.fileCell(a, kind).compare(cells.fileCell(b, kind));
                    order = order < 0 ? -1 : order > 0 ? 1 : 0;
                }
                if (order == 0 && a.position > b.position)
                    return false; // equal keys keep memory order
                if ((ascending && order > 0) || (!ascending && order < 0))
                    return false;
            }
            return true;
        };
        clickHeader(userGrid(), column);
        QCOMPARE(fileModel()->sortColumn(), column);
        QVERIFY(fileModel()->sortAscending());
        QVERIFY(keysInOrder(true));
        QCOMPARE(userGrid()->gridHeader()->sortMarkSection(), column);
        clickHeader(userGrid(), column);
        QVERIFY(!fileModel()->sortAscending());
        QVERIFY(keysInOrder(false));
        QVERIFY(!userGrid()->gridHeader()->sortMarkAscending());
        clickHeader(userGrid(), column);
        QVERIFY(fileModel()->sortAscending());
        QCOMPARE(m_window->context().settings.sortColumnSingle, column);
    }

    // The serial sort ignores the prefix and reads the code as a hexadecimal number. 000A1 (161)
    // comes before 001F0 (496), although prefix Z9 would follow A0. The non-hexadecimal QQQQQ
    // sorts before every other record.
    void serialSortReadsTheCodeAsHexadecimal()
    {
        records()[1].code = QStringLiteral("001F0");
        records()[1].codePrefix = QStringLiteral("A0");
        records()[2].code = QStringLiteral("000A1");
        records()[2].codePrefix = QStringLiteral("Z9");
        records()[3].code = QStringLiteral("QQQQQ");
        m_window->refreshViews();
        clickHeader(userGrid(), m_window->views().fileColumnOfKind(ColumnKind::Serial));
        const QList<int> positions = shownPositions();
        QCOMPARE(positions.first(), 3);
        QVERIFY(positions.indexOf(2) < positions.indexOf(1));
    }

    // A button of 0 or a relay mask of 00 marks a record incomplete. Selecting row2 proves the red
    // is still painted under the selection highlight.
    void incompleteRowsAreRed()
    {
        records()[2].button = QStringLiteral("0");
        records()[3].channels = QStringLiteral("00");
        m_window->refreshViews();
        const int row2 = fileModel()->rowOf(2);
        const int row3 = fileModel()->rowOf(3);
        const int row1 = fileModel()->rowOf(1);
        QVERIFY(fileModel()->rowIncomplete(row2));
        QVERIFY(fileModel()->rowIncomplete(row3));
        QVERIFY(!fileModel()->rowIncomplete(row1));
        userGrid()->selectRow(row2);
        const QList<int> red = redRows(userGrid());
        // Red inside the selection as well.
        QVERIFY(red.contains(row2));
        QVERIFY(red.contains(row3));
        QVERIFY(!red.contains(row1));
    }

    // Each row gives the sort column, the drag origin, the drag target and the expected sort
    // column. Moving the sorted column 5 to 2 takes the sort along. Moving column 2 to 5 shifts
    // columns 3..5 left by one, so a sort on 4 becomes a sort on 3.
    void columnMoveIsStoredAndKeepsSortColumn_data()
    {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("newSortColumn");
        QTest::newRow("sort column moves with its column") << 5 << 5 << 2 << 2;
        QTest::newRow("sort column shifts towards the origin") << 4 << 2 << 5 << 3;
    }
    // After the move, width and kind travel with the column, and the header's visual order matches
    // the logical one again. The layout is saved under Grid_Config/User_Single as the column count
    // followed by the kinds in order, so the moved kind sits at entry to+1.
    void columnMoveIsStoredAndKeepsSortColumn()
    {
        QFETCH(int, sortColumn);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, newSortColumn);
        clickHeader(userGrid(), sortColumn);
        const int movedKind = fileModel()->kindAt(from);
        userGrid()->setColumnWidth(from, 133);
        // The user drags the header section; the grid hands the move on.
        userGrid()->horizontalHeader()->moveSection(from, to);
        QCOMPARE(fileModel()->kindAt(to), movedKind);
        QCOMPARE(fileModel()->sortColumn(), newSortColumn);
        QCOMPARE(userGrid()->columnWidth(to), 133);
        QCOMPARE(userGrid()->horizontalHeader()->visualIndex(to), to);
        QSettings ini(m_folder->settingsPath(), QSettings::IniFormat);
        const QString stored = ini.value(QStringLiteral("Grid_Config/User_Single")).toStringList().join(QLatin1Char(','));
        QVERIFY2(stored.startsWith(QStringLiteral("12,")), qPrintable(stored));
        QCOMPARE(stored.split(QLatin1Char(',')).value(to + 1).toInt(), movedKind);
    }

    // Hiding the user id column removes it from the model. Its kind moves to the end of the stored
    // kind list with its visible flag cleared. The remaining columns shift left, which puts Time
    // last at 10. Showing it again appends it as column 11, not at its old place 0.
    void userColumnsHideAndShow()
    {
        RecordViews &views = m_window->views();
        views.hideUserColumn(ColumnKind::UserId);
        m_window->refreshViews();
        QCOMPARE(fileModel()->columnCount(), 11);
        QCOMPARE(views.fileColumnOfKind(ColumnKind::UserId), -1);
        QCOMPARE(fileModel()->kindAt(10), int(ColumnKind::Time));
        QCOMPARE(m_window->context().gridConfig.singleRelayColumns.kinds[11], int(ColumnKind::UserId));
        QVERIFY(!m_window->context().gridConfig.singleVisible[0]);
        views.showUserColumn(ColumnKind::UserId);
        m_window->refreshViews();
        QCOMPARE(fileModel()->columnCount(), 12);
        QCOMPARE(views.fileColumnOfKind(ColumnKind::UserId), 11);
    }

    // Closing the file stores the column widths under UserGrid_Single with 1-based keys, so column
    // 2 is saved as Col3. Reopening the file restores them.
    void widthsAreStoredAndRestored()
    {
        userGrid()->setColumnWidth(2, 151);
        m_window->actions().closeAction->trigger();
        QVERIFY(userGrid()->isHidden());
        QSettings ini(m_folder->settingsPath(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("UserGrid_Single/Col3")).toInt(), 151);
        QVERIFY(m_window->files().open(m_folder->path(QStringLiteral("Sample.tvd"))));
        QCOMPARE(userGrid()->columnWidth(2), 151);
        // A refresh keeps the widths the user set.
        userGrid()->setColumnWidth(3, 97);
        m_window->refreshViews();
        QCOMPARE(userGrid()->columnWidth(3), 97);
    }

    // A new file shows a single blank row that is no record: its cells are empty, fileEmpty
    // reports true, and deleting it leaves the document saved. The document is marked saved first,
    // so the new command starts from a saved state.
    void newFileShowsOneBlankRow()
    {
        ModalScript script;
        script.click(QStringLiteral("OKButton"));
        m_window->context().state.document.fileSaved = true;
        m_window->actions().newAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(fileModel()->rowCount(), 1);
        QVERIFY(m_window->views().fileEmpty());
        QCOMPARE(fileModel()->cellText(0, 0), QString());
        userGrid()->selectRow(0);
        m_window->actions().deleteRecordAction->trigger();
        QVERIFY(m_window->context().state.document.fileSaved);
    }

    // The single click selects the row. The double click then opens the edit dialog for that row's
    // record, which shows its position. Escape closes it without changing the document.
    void doubleClickEditsTheRow()
    {
        const int row = 3;
        const int position = fileModel()->positionAt(row);
        QString shown;
        ModalScript script;
        script.then([&shown](QWidget *dialog) {
            shown = dialog->findChild<QLineEdit *>(QStringLiteral("MistoEdit"))->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        const QRect rect = userGrid()->visualRect(fileModel()->index(row, 1));
        QTest::mouseClick(userGrid()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(userGrid()->viewport(), Qt::LeftButton, {}, rect.center());
        VERIFY_SCRIPT(script);
        QCOMPARE(shown, QString::number(position));
        QVERIFY(m_window->context().state.document.fileSaved);
    }

    // With five rows selected, the edit command opens one dialog per record in turn. Two dialogs
    // are confirmed and the third is cancelled. The first two records keep their edit, and the
    // cancel ends the run, so the last three records stay untouched.
    void editStopsAtCancel()
    {
        const QList<int> rows = {0, 1, 2, 3, 4};
        QItemSelection selection(fileModel()->index(0, 0), fileModel()->index(4, fileModel()->columnCount() - 1));
        userGrid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        QList<int> positions;
        for (const int row : rows)
            positions << fileModel()->positionAt(row);
        ModalScript script;
        for (int i = 0; i < 2; ++i) {
            script.then([](QWidget *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QStringLiteral("edited"));
                dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
            });
        }
        script.then([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QStringLiteral("edited"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_window->actions().editRecordAction->trigger();
        VERIFY_SCRIPT(script);
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(records().at(positions.at(i)).user4 == QStringLiteral("edited"), i < 2);
        QVERIFY(!m_window->context().state.document.fileSaved);
        QVERIFY(m_window->context().state.document.memoryChanged);
    }

    // F7 on the main window deletes the selected records at once, with no question asked. Each
    // position becomes empty and leaves the view, and the file tab title gains an asterisk once
    // the status refresh runs. The window must be active for the key to reach it.
    void deleteClearsSelectedRowsWithoutQuestion()
    {
        const int before = fileModel()->rowCount();
        QItemSelection selection(fileModel()->index(1, 0), fileModel()->index(3, 0));
        userGrid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QList<int> gone = {fileModel()->positionAt(1), fileModel()->positionAt(2), fileModel()->positionAt(3)};
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_F7);
        QCOMPARE(fileModel()->rowCount(), before - 3);
        for (const int p : gone) {
            QVERIFY(records().at(p).empty);
            QCOMPARE(fileModel()->rowOf(p), -1);
        }
        QVERIFY(!m_window->context().state.document.fileSaved);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->pageControl()->tabText(1), QStringLiteral("File view*"), 5000);
    }

    // The expected position is the lowest empty one, found before the command runs. The typed
    // lower-case code is stored in upper case.
    void addPutsRecordIntoFirstFreePosition()
    {
        const int free = [this] {
            for (int p = 1; p < records().size(); ++p)
                if (records().at(p).empty)
                    return p;
            return -1;
        }();
        ModalScript script;
        script.then([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("KodEdit"))->setText(QStringLiteral("abcde"));
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("New one"));
            dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
        });
        m_window->actions().addRecordAction->trigger();
        VERIFY_SCRIPT(script);
        const UserRecord &added = records().at(free);
        QVERIFY(!added.empty);
        QCOMPARE(added.position, free);
        QCOMPARE(added.code, QStringLiteral("ABCDE"));
        QCOMPARE(added.user1, QStringLiteral("New one"));
        QVERIFY(fileModel()->rowOf(free) >= 0);
        QVERIFY(!m_window->context().state.document.fileSaved);
    }

    // A record count of 0 leaves no free position. The command then shows message 94, and the
    // record list stays as it was.
    void addWithoutFreePositionIsRefused()
    {
        m_window->context().memory.receiverType.recordCount = 0;
        const RecordList before = records();
        ModalScript script;
        script.answer(QMessageBox::Ok);
        m_window->actions().addRecordAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), m_window->context().text(94));
        QCOMPARE(records(), before);
    }

    // Logging in shows the memory grid with six columns titled from texts 27, 28, 29, 150, 151 and
    // 152. It has one row per filled record in rising position order, with the same incomplete
    // marking as the file view. Logging out hides it and empties its model.
    void memoryViewShowsReceiverOrder()
    {
        records()[2].button = QStringLiteral("0");
        records()[3].channels = QStringLiteral("00");
        m_window->context().state.document.loggedIn = true;
        m_window->refreshViews();
        RecordGrid *grid = m_window->views().memoryGrid;
        RecordTableModel *model = grid->recordModel();
        QVERIFY(grid->isVisible() || !grid->isHidden());
        QCOMPARE(model->columnCount(), 6);
        const QStringList &texts = m_window->context().texts;
        for (const auto &[column, entry] : QList<std::pair<int, int>>{{0, 27}, {1, 28}, {2, 29}, {3, 150}, {4, 151}, {5, 152}})
            QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), texts.value(entry));
        QCOMPARE(model->rowCount(), nonEmptyCount());
        int previous = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            QVERIFY(model->positionAt(row) > previous);
            previous = model->positionAt(row);
        }
        QVERIFY(model->rowIncomplete(model->rowOf(2)));
        QVERIFY(model->rowIncomplete(model->rowOf(3)));
        QVERIFY(!model->rowIncomplete(model->rowOf(1)));
        // Record commands follow the memory view while logged in.
        m_window->showTab(StatusRefresh::MemoryPage);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->actions().deleteRecordAction->isEnabled(), 5000);
        // Deleting from the memory view clears the record itself, so the row leaves this model
        // too.
        grid->selectRow(model->rowOf(1));
        m_window->actions().deleteRecordAction->trigger();
        QVERIFY(records().at(1).empty);
        QCOMPARE(model->rowOf(1), -1);
        m_window->context().state.document.loggedIn = false;
        m_window->refreshViews();
        QVERIFY(grid->isHidden());
        QVERIFY(m_window->views().memoryEmpty());
    }

    // addReceived takes a full serial with its prefix, plus a button, and opens the edit dialog
    // filled with them. After OK it stores a record whose code is the part after the two-character
    // prefix.
    void receivedTransmitterIsAdded()
    {
        QString shownSerial;
        QString shownButton;
        ModalScript script;
        script.then([&](QWidget *dialog) {
            shownSerial = dialog->findChild<QLineEdit *>(QStringLiteral("KodEdit"))->text();
            shownButton = dialog->findChild<QComboBox *>(QStringLiteral("BtnCombo"))->currentText();
            dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
        });
        QVERIFY(m_window->recordCommands().addReceived(QStringLiteral("C4ABCDE"), QStringLiteral("4")));
        VERIFY_SCRIPT(script);
        QCOMPARE(shownSerial, QStringLiteral("C4ABCDE"));
        QCOMPARE(shownButton, QStringLiteral("4"));
        bool found = false;
        for (int row = 0; row < fileModel()->recordRowCount(); ++row)
            found = found || records().at(fileModel()->positionAt(row)).code == QStringLiteral("ABCDE");
        QVERIFY(found);
    }

    // One row per tab that has a grid which can be copied.
    void copyPutsSelectedRowsOnClipboard_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("file view") << int(StatusRefresh::UserPage);
        QTest::newRow("memory view") << int(StatusRefresh::MemoryPage);
        QTest::newRow("history view") << int(StatusRefresh::HistoryPage);
        QTest::newRow("battery view") << int(StatusRefresh::BatteryPage);
    }
    // Ctrl+C copies the selected rows as tab-separated text: a header line, then one line per row,
    // each ending in a newline. Columns follow the view's visual order, with hidden ones left out.
    // A cell holding a quote or a tab is wrapped in quotes with its quotes doubled. Record 1 and
    // one other record are added to the history and battery lists, so all four views have two
    // rows.
    void copyPutsSelectedRowsOnClipboard()
    {
        QFETCH(int, tab);
        // A comment with a quote and a tab comes back whole when a spreadsheet pastes it.
        records()[1].user2 = QStringLiteral("Say \"hi\"\tthere");
        m_window->context().state.document.loggedIn = true;
        m_window->refreshViews();
        // A second record with a serial number of its own: the battery view lists each serial once.
        int other = 2;
        // Skips empty records and any that share record 1's serial, so the battery view gets a
        // second, distinct row.
        while (records().at(other).empty || records().at(other).serialNumber() == records().at(1).serialNumber())
            ++other;
        for (const int p : {1, other}) {
            m_window->online().history().add(records().at(p).serialNumber(), QStringLiteral("1"), true, records());
            m_window->online().battery().add(records().at(p).serialNumber(), true, records());
        }
        m_window->showTab(tab);
        QTableView *grid = nullptr;
        // The history and battery views use rows 0 and 1. The record views look up the rows of
        // both positions and sort them into view order.
        QList<int> rows = {0, 1};
        switch (tab) {
        case StatusRefresh::UserPage:
        case StatusRefresh::MemoryPage: {
            RecordGrid *recordGrid = tab == StatusRefresh::UserPage ? userGrid() : m_window->views().memoryGrid;
            rows = {recordGrid->recordModel()->rowOf(1), recordGrid->recordModel()->rowOf(other)};
            std::sort(rows.begin(), rows.end());
            grid = recordGrid;
            break;
        }
        case StatusRefresh::HistoryPage: grid = m_window->online().historyPage()->grid(); break;
        default: grid = m_window->online().batteryPage()->grid(); break;
        }
        const QAbstractItemModel *model = grid->model();
        QVERIFY(model->rowCount() > rows.last());
        m_window->activateWindow();
        grid->setFocus();
        QItemSelection selection;
        for (const int row : rows)
            selection.select(model->index(row, 0), model->index(row, 0));
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Cleared so that leftover clipboard text cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        // The notice of the refresh had the activation; the keys go to the grid once it has it back.
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);

        // Columns as the view shows them, the quoted comment as a spreadsheet reads it.
        QList<int> columns;
        for (int visual = 0; visual < grid->horizontalHeader()->count(); ++visual) {
            const int logical = grid->horizontalHeader()->logicalIndex(visual);
            if (!grid->isColumnHidden(logical))
                columns << logical;
        }
        QStringList headers;
        for (const int c : columns)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QStringList expected = {headers.join(QLatin1Char('\t'))};
        for (const int row : rows) {
            QStringList cells;
            for (const int c : columns) {
                const QString cell = model->index(row, c).data().toString();
                cells << (cell == records().at(1).user2 ? QStringLiteral("\"Say \"\"hi\"\"\tthere\"") : cell);
            }
            expected << cells.join(QLatin1Char('\t'));
        }
        QCOMPARE(QApplication::clipboard()->text(), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QVERIFY(QApplication::clipboard()->text().contains(records().at(other).serialNumber()));
        m_window->context().state.document.loggedIn = false;
    }

    // Each row gives the used positions, the used count, the expected position (-1 for none) and
    // the used count afterwards. Taking a position past the used range raises the count to it;
    // filling a hole below it leaves the count alone.
    void freePositions_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("usedCount");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("usedAfter");
        QTest::newRow("after the used records") << QList<int>{1, 2, 3, 4, 5} << 5 << 6 << 6;
        QTest::newRow("into a hole") << QList<int>{1, 2, 4, 5} << 5 << 3 << 5;
        QTest::newRow("every position in use") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 8 << -1 << 8;
    }
    // takeFreePosition returns the lowest empty position in 1..8. Taking 6 after five used records
    // raises the used count to 6 and writes the erased pattern FFFF into position 7's raw data.
    // Taking the hole 3 leaves position 4's raw data empty. With every position used it returns
    // nothing and the count stays 8.
    void freePositions()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, usedCount);
        QFETCH(int, expected);
        QFETCH(int, usedAfter);
        ReceiverType device;
        device.recordCount = 8;
        device.usedCount = usedCount;
        device.emptyPattern = QStringLiteral("0000");
        device.erasedPattern = QStringLiteral("FFFF");
        // Slot 0 is unused, so nine slots hold positions 1..8.
        RecordList list(9);
        for (int p = 1; p <= 8; ++p) {
            list[p].position = p;
            list[p].empty = !used.contains(p);
        }
        const std::optional<int> p = RecordEditing::takeFreePosition(device, list);
        QCOMPARE(p.value_or(-1), expected);
        QCOMPARE(device.usedCount, usedAfter);
        if (expected == 6)
            QCOMPARE(list.at(7).raw, QStringLiteral("FFFF"));
        if (expected == 3)
            QCOMPARE(list.at(4).raw, QString());
    }

    // expected is built the way find searches: each row, top to bottom, with any cell containing
    // 12. Find lands on the first of them and find next walks the rest. One more find next reports
    // text 146, and the next one starts over at the first hit.
    void findWalksDownAndRestarts()
    {
        // "12" inside a comment word and inside a serial number.
        records()[4].user2 = QStringLiteral("Flat12b");
        records()[9].code = QStringLiteral("12ABC");
        m_window->refreshViews();
        QList<int> expected;
        for (int row = 0; row < fileModel()->rowCount(); ++row) {
            for (int c = 0; c < fileModel()->columnCount(); ++c) {
                if (fileModel()->cellText(row, c).contains(QStringLiteral("12"))) {
                    expected << row;
                    break;
                }
            }
        }
        QVERIFY(expected.size() >= 2);
        triggerFind(QStringLiteral("12"), 0);
        QCOMPARE(userGrid()->currentIndex().row(), expected.first());
        for (qsizetype i = 1; i < expected.size(); ++i) {
            m_window->actions().findNextAction->trigger();
            QCOMPARE(userGrid()->currentIndex().row(), expected.at(i));
        }
        ModalScript notFound;
        notFound.answer(QMessageBox::Ok);
        m_window->actions().findNextAction->trigger();
        VERIFY_SCRIPT(notFound);
        QCOMPARE(notFound.texts().value(0), m_window->context().text(146));
        m_window->actions().findNextAction->trigger();
        QCOMPARE(userGrid()->currentIndex().row(), expected.first());
    }

    // Each row must miss. The search is case-sensitive, a text longer than every cell cannot
    // match, and a comment word is not found when only the serial column, choice 2, is searched.
    void findMisses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::newRow("lower case differs") << QStringLiteral("gate") << 0;
        QTest::newRow("longer than every cell") << QStringLiteral("Gate Gate Gate Gate Gate Gate Gate Gate Gate") << 0;
        QTest::newRow("comment searched in the serial column") << QStringLiteral("Gate") << 2;
    }
    void findMisses()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        ModalScript script;
        script.then([text, column](QWidget *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("FindCombo"))->setEditText(text);
            dialog->findChild<QRadioButton *>(QStringLiteral("ColButton%1").arg(column))->setChecked(true);
            dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
        });
        script.answer(QMessageBox::Ok);
        m_window->actions().findAction->trigger();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), m_window->context().text(146));
    }

    // On the monitoring tab the find dialog offers no column choices, and the search finds
    // nothing.
    void findOnMonitoringTabSearchesNothing()
    {
        m_window->showTab(StatusRefresh::MonitorPage);
        int choices = -1;
        ModalScript script(300);
        script.then([&choices](QWidget *dialog) {
            choices = int(dialog->findChildren<QRadioButton *>().size());
            dialog->findChild<QComboBox *>(QStringLiteral("FindCombo"))->setEditText(QStringLiteral("Gate"));
            dialog->findChild<QAbstractButton *>(QStringLiteral("OKButton"))->click();
        });
        m_window->actions().findAction->trigger();
        QCOMPARE(choices, 0);
        QVERIFY(!m_window->findCommands().search());
    }

    // From the battery tab, findRecord switches to the file view and makes the record with the
    // given code current. The code used belongs to the last shown row.
    void batteryJumpFindsSerial()
    {
        const UserRecord &record = records().at(fileModel()->positionAt(fileModel()->rowCount() - 1));
        m_window->showTab(StatusRefresh::BatteryPage);
        QVERIFY(m_window->findCommands().findRecord(record.code));
        QCOMPARE(m_window->activeTab(), int(StatusRefresh::UserPage));
        QVERIFY(userGrid()->currentPosition() > 0);
        QCOMPARE(records().at(userGrid()->currentPosition()).code, record.code);
    }

    // cellHolds is a case-sensitive substring test. A match anywhere counts, an empty cell never
    // holds a non-empty text, and a text longer than the cell cannot match.
    void cellHolds_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holds");
        QTest::newRow("inside a word") << QStringLiteral("Flat 12b") << QStringLiteral("12") << true;
        QTest::newRow("at the start") << QStringLiteral("12") << QStringLiteral("12") << true;
        QTest::newRow("case differs") << QStringLiteral("Gate") << QStringLiteral("gate") << false;
        QTest::newRow("empty cell") << QString() << QStringLiteral("1") << false;
        QTest::newRow("longer text") << QStringLiteral("12") << QStringLiteral("123") << false;
    }
    void cellHolds()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(bool, holds);
        QCOMPARE(FindSearch::cellHolds(cell, text), holds);
    }
};

QTEST_MAIN(TestRecordViews)
#include "tst_recordviews.moc"
