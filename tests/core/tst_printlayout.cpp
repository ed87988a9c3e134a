// Where a printed table puts its columns and rows, and how the history and the
// battery list go into a spreadsheet.
#include "shell/printlayout.h"
#include "sylk/sylkwriter.h"
#include "views/gridexport.h"

#include <QFile>
#include <QAbstractTableModel>
#include <QTemporaryDir>
#include <QTest>

using PrintLayout::View;

namespace {

// A table of texts with an optional stored value per cell, as the history model gives it.
class TextTable final : public QAbstractTableModel
{
public:
    // Each row starts with `columns` empty texts and invalid stored values, but columnCount reads
    // the titles, so titles must be set to as many entries as the rows hold or data() would index
    // past a row.
    TextTable(int rows, int columns)
        : m_texts(rows, QStringList(columns))
        , m_stored(rows, QList<QVariant>(columns))
    {
    }
    QStringList titles;
    QList<QStringList> m_texts;
    QList<QList<QVariant>> m_stored;

    int rowCount(const QModelIndex & = {}) const override { return int(m_texts.size()); }
    int columnCount(const QModelIndex & = {}) const override { return int(titles.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Qt::UserRole hands out the stored value, which stays an invalid QVariant unless a test
        // sets it; the export uses it before the display text.
        if (role == Qt::UserRole)
            return m_stored.at(index.row()).at(index.column());
        return role == Qt::DisplayRole ? QVariant(m_texts.at(index.row()).at(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        // Orientation is ignored, and a section past the titles gets an empty text from value()
        // rather than an assertion.
        return role == Qt::DisplayRole ? QVariant(titles.value(section)) : QVariant();
    }
};

} // namespace

// Checks PrintLayout's column widths, row placement, page scaling and text cutting, and
// GridExport's spreadsheet output, all with fixed numbers that are traced by hand.
class TestPrintLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnWidths_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<int>>("titles");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<int>>("widths");
        // Six titles, each 100 wide; in the memory view the fourth and sixth columns still come
        // out 200, while wider titles keep their own width.
        const QList<int> narrow(6, 100);
        QTest::newRow("memory") << int(View::Memory) << narrow << QList<int>() << QList<int>({100, 100, 100, 200, 100, 200});
        QTest::newRow("memory, wide titles keep their width")
            << int(View::Memory) << QList<int>({100, 100, 100, 500, 100, 300}) << QList<int>()
            << QList<int>({100, 100, 100, 500, 100, 300});
        // Page 4800 wide: (4800 - 300 - others - 320) / flexible, at most 600.
        QTest::newRow("file, relay mask") << int(View::File) << QList<int>({100, 100, 400, 100, 100, 100, 100})
                                          << QList<int>({0, 4, 7, 8, 9, 6, 5})
                                          << QList<int>({100, 200, 250, 600, 600, 200, 100});
        // Kinds 21, 41 and 60 get 200 each instead of a flexible share of the page.
        QTest::newRow("file, per relay, no user fields")
            << int(View::File) << QList<int>({100, 100, 100, 100}) << QList<int>({0, 21, 41, 60})
            << QList<int>({100, 200, 200, 200});
        // Others are 3000, so 4800 - 300 - 3000 - 320 = 1180 is split between kinds 10 and 11,
        // giving 590 each, below the 600 cap.
        QTest::newRow("file, flexible share") << int(View::File) << QList<int>({1000, 1000, 1000, 100, 100})
                                              << QList<int>({1, 2, 3, 10, 11}) << QList<int>({1000, 1000, 1000, 590, 590});
        // A page too narrow for the others: the flexible columns keep room for their titles.
        QTest::newRow("file, page too narrow") << int(View::File) << QList<int>({3000, 3000, 100})
                                               << QList<int>({1, 2, 8}) << QList<int>({3000, 3000, 100});
        // Both flexible kinds take the widest flexible title, 450, not each their own.
        QTest::newRow("file, page too narrow, wide flexible title")
            << int(View::File) << QList<int>({3000, 3000, 450, 100}) << QList<int>({1, 2, 8, 9})
            << QList<int>({3000, 3000, 450, 450});
        // Only the last two columns fall back to their title width here; the third and fourth keep
        // 350 and 300.
        QTest::newRow("history, page too narrow")
            << int(View::History) << QList<int>({2000, 2000, 100, 100, 100, 100}) << QList<int>()
            << QList<int>({2000, 2000, 350, 300, 100, 100});
        QTest::newRow("history") << int(View::History) << QList<int>({100, 100, 100, 100, 400, 100, 100})
                                 << QList<int>() << QList<int>({100, 100, 350, 300, 250, 600, 600});
        QTest::newRow("battery") << int(View::Battery) << QList<int>({100, 100, 100, 400, 100}) << QList<int>()
                                 << QList<int>({100, 300, 350, 250, 600});
    }
    void columnWidths()
    {
        QFETCH(int, view);
        QFETCH(QList<int>, titles);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, widths);
        // Every text is 80 high, and the kinds list may be empty, as in the memory, history and
        // battery rows.
        const QList<PrintLayout::Column> columns =
            PrintLayout::columns(View(view), titles, QList<int>(titles.size(), 80), kinds, 4800);
        QList<int> actual;
        // The first column starts at a left margin of 150, and each next one starts 40 past the
        // end of the previous one.
        int left = 150;
        for (const PrintLayout::Column &column : columns) {
            actual << column.width;
            QCOMPARE(column.left, left);
            QCOMPARE(column.textHeight, 80);
            left += column.width + 40;
        }
        QCOMPARE(actual, widths);
    }

    void columnsWidenToTheirCells_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<int>>("cells");
        QTest::addColumn<QList<int>>("widths");
        // Every title 100 wide, page 4800; a cell widens its column up to 600.
        QTest::newRow("memory") << int(View::Memory) << QList<int>() << QList<int>({50, 340, 900, 0, 250, 0})
                                << QList<int>({100, 340, 600, 200, 250, 200});
        // Time and relay list whole, UserID up to its 250, user texts keep their share.
        QTest::newRow("file") << int(View::File) << QList<int>({6, 5, 7, 8, 9})
                              << QList<int>({340, 880, 400, 3000, 3000}) << QList<int>({340, 600, 250, 600, 600});
        // (4800 - 300 - 3600 - 320) / 1 = 580 left for the user text, which keeps at least 600.
        QTest::newRow("file, crowded page") << int(View::File) << QList<int>({1, 2, 3, 5, 4, 6, 8})
                                            << QList<int>({600, 600, 600, 600, 600, 600, 3000})
                                            << QList<int>({600, 600, 600, 600, 600, 600, 600});
        // With cells, a user text column no longer holds 600 on a crowded page: the empty one and
        // the 450 one both end at 450, the widest of the two.
        QTest::newRow("file, crowded page, short user texts")
            << int(View::File) << QList<int>({1, 2, 3, 5, 4, 6, 8, 9}) << QList<int>({600, 600, 600, 600, 600, 600, 0, 450})
            << QList<int>({600, 600, 600, 600, 600, 600, 450, 450});
        // The 90 cell is narrower than its title and changes nothing, while the fixed 350 and 300
        // columns ignore smaller cells.
        QTest::newRow("history") << int(View::History) << QList<int>() << QList<int>({0, 500, 300, 0, 90, 2000})
                                 << QList<int>({100, 500, 350, 300, 100, 600});
    }
    void columnsWidenToTheirCells()
    {
        QFETCH(int, view);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, cells);
        QFETCH(QList<int>, widths);
        const QList<int> titles(cells.size(), 100);
        QList<int> actual;
        for (const PrintLayout::Column &column :
             PrintLayout::columns(View(view), titles, QList<int>(titles.size(), 80), kinds, 4800, cells))
            actual << column.width;
        QCOMPARE(actual, widths);
    }

    // A count passed to pages() includes the title line as row 0; each page is a list of lines,
    // each with the model row and its top y.
    void rowsAndPages()
    {
        // Three rows below the titles on one page, 10 units apart plus the text height.
        QList<QList<PrintLayout::Line>> pages = PrintLayout::pages(4, 80, 7000);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.at(0).size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pages.at(0).at(i).row, i);
            // Lines start at y 100 and step by the 80 text height plus 10, so 100, 190, 280, 370.
            QCOMPARE(pages.at(0).at(i).y, 100 + i * 90);
        }
        // A page 1000 high ends a page once y passes 900: the titles and 8 rows; each next page starts with the titles.
        pages = PrintLayout::pages(31, 80, 1000);
        QCOMPARE(pages.size(), 4);
        int printed = 0;
        for (const QList<PrintLayout::Line> &page : std::as_const(pages)) {
            QCOMPARE(page.at(0).row, 0);
            QCOMPARE(page.at(0).y, 100);
            QCOMPARE(page.last().y <= 910, true);
            printed += int(page.size()) - 1;
        }
        // The title line repeats on every page but is not a row of data, so it is left out of the
        // count.
        QCOMPARE(printed, 30);
        QCOMPARE(pages.at(0).size(), 9);
        // The last row filling a page opens no page holding only the titles.
        pages = PrintLayout::pages(9, 80, 1000);
        QCOMPARE(pages.size(), 1);
        // Zero lines give no page at all, not a page holding only the titles.
        QVERIFY(PrintLayout::pages(0, 80, 1000).isEmpty());
    }

    void scaleToFit_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<double>("scale");
        // Right edge 150 + 1000 + 40 + 1000 = 2190, and a right margin of 150.
        QTest::newRow("fits with its margin") << QList<int>({1000, 1000}) << 2340 << 1.0;
        QTest::newRow("fits with room to spare") << QList<int>({1000, 1000}) << 4800 << 1.0;
        // The right edge plus margin is 2340 against a 2300 page, so every coordinate shrinks by
        // 2300 / 2340.
        QTest::newRow("margin missing") << QList<int>({1000, 1000}) << 2300 << 2300.0 / 2340;
        QTest::newRow("twice the page") << QList<int>({1000, 1000}) << 1170 << 0.5;
        // Without columns there is no right edge, and the scale stays 1.0.
        QTest::newRow("no columns") << QList<int>() << 1000 << 1.0;
    }
    void scaleToFit()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, pageWidth);
        QFETCH(double, scale);
        const QList<PrintLayout::Column> columns =
            PrintLayout::columns(View::Memory, widths, QList<int>(widths.size(), 80), {}, pageWidth);
        QCOMPARE(PrintLayout::scaleToFit(columns, pageWidth), scale);
        // The scaled right edge plus its 150 margin must lie within the page; 1e-9 allows for
        // rounding in the division.
        if (!columns.isEmpty())
            QVERIFY((columns.last().left + columns.last().width + 150) * scale <= pageWidth + 1e-9);
    }

    void fitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        const QString e(QChar(0x2026));
        // Every character (and the "…") 10 units wide.
        QTest::newRow("fits exactly") << QStringLiteral("0:02,500") << 80 << QStringLiteral("0:02,500");
        // "0:02,50" plus the mark would be 80, too wide for 79, so one more character goes.
        QTest::newRow("time one short") << QStringLiteral("0:02,500") << 79 << QStringLiteral("0:02,5") + e;
        QTest::newRow("time, mark fits exactly") << QStringLiteral("0:02,500") << 70 << QStringLiteral("0:02,5") + e;
        QTest::newRow("time, a unit less") << QStringLiteral("0:02,500") << 69 << QStringLiteral("0:02,") + e;
        QTest::newRow("relay list") << QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8") << 110 << QStringLiteral("1, 2, 3, 4") + e;
        // At 120, "1, 2, 3, 4," and the mark fill exactly 12 characters.
        QTest::newRow("cut after a space") << QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8") << 120
                                           << QStringLiteral("1, 2, 3, 4,") + e;
        // Five characters and the mark would fit 60, but the cut text "ab   " loses its trailing
        // spaces before the mark is added.
        QTest::newRow("trailing space dropped") << QStringLiteral("ab   cd") << 60 << QStringLiteral("ab") + e;
        QTest::newRow("only the mark fits") << QStringLiteral("abc") << 15 << e;
        // The mark is returned even when no width is left, and only empty text comes back empty.
        QTest::newRow("not even the mark fits") << QStringLiteral("abc") << 0 << e;
        QTest::newRow("empty") << QString() << 0 << QString();
        // "é" as e and a combining accent: two units of text, one character.
        QTest::newRow("accent kept with its letter")
            << QStringLiteral("e\u0301e\u0301e\u0301") << 40 << QStringLiteral("e\u0301") + e;
        QTest::newRow("surrogate pair kept whole")
            << QStringLiteral("a\U0001F600b") << 30 << QStringLiteral("a") + e;
    }
    void fitText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, shown);
        // Counts UTF-16 code units, so the mark costs 10, and so do a combining accent and each
        // surrogate half.
        const auto tenEach = [](const QString &t) { return int(t.size()) * 10; };
        QCOMPARE(PrintLayout::fitText(text, width, tenEach), shown);
    }

    void historyGoesWithDatesAndNumbers()
    {
        TextTable model(3, 5);
        model.titles = QStringList({QStringLiteral("No"), QStringLiteral("Serial"), QStringLiteral("Time"),
                                    QStringLiteral("Button"), QStringLiteral("Memory")});
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                model.m_texts[r][c] = QStringLiteral("t%1%2").arg(r).arg(c);
        // Row 0: the stored time wins over whatever the cell shows.
        model.m_stored[0][2] = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
        // A text that reads as a number is written as a number, 1.7E+001.
        model.m_texts[0][4] = QStringLiteral("17");
        // Row 1: the cell's own text is a date-time; row 2: neither, written as text.
        model.m_texts[1][2] = QStringLiteral("02.01.2024 06:00:00");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.xls"));
        {
            SylkWriter writer(path);
            // Columns 2 and 4 are zero-based: in the output they are X3 and X5, with Y1 as the
            // title row and model rows from Y2 on.
            GridExport::writeModel(writer, model, 2, 4);
            writer.finish();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A date cell comes with a format record ahead of its value; the .5 in the serial is the
        // noon of the stored time and .25 in the next one is six in the morning.
        QVERIFY(bytes.contains("F;P27;FG0R;SM5;Y2;X3 \r\nC;Y2;X3;K4.52925000000000E+004\r\n"));
        QVERIFY(bytes.contains("F;P27;FG0R;SM5;Y3;X3 \r\nC;Y3;X3;K4.52932500000000E+004\r\n"));
        // The third row has neither a stored date nor a date text in its time cell, so it goes out
        // quoted.
        QVERIFY(bytes.contains("C;Y4;X3;K\"t22\"\r\n"));
        QVERIFY(bytes.contains("C;Y2;X5;K1.70000000000000E+001\r\n"));
        // A memory cell that is not a number is written as text too.
        QVERIFY(bytes.contains("C;Y3;X5;K\"t14\"\r\n"));
        QVERIFY(bytes.contains("C;Y1;X3;K\"Time\"\r\n"));
    }
};

// Runs the test slots without creating any application object, since these checks measure text
// through the given function and use no fonts or windows.
QTEST_APPLESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
