// Where a printed table puts its columns and rows, and how the history and the
// battery list go into a spreadsheet.
#include "shell/gridexport.h"
#include "shell/printlayout.h"
#include "sylk/sylkwriter.h"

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
        if (role == Qt::UserRole)
            return m_stored.at(index.row()).at(index.column());
        return role == Qt::DisplayRole ? QVariant(m_texts.at(index.row()).at(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(titles.value(section)) : QVariant();
    }
};

} // namespace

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
        const QList<int> narrow(6, 100);
        QTest::newRow("memory") << int(View::Memory) << narrow << QList<int>() << QList<int>({100, 100, 100, 200, 100, 200});
        QTest::newRow("memory, wide titles keep their width")
            << int(View::Memory) << QList<int>({100, 100, 100, 500, 100, 300}) << QList<int>()
            << QList<int>({100, 100, 100, 500, 100, 300});
        // Page 4800 wide: (4800 - 300 - others - 320) / flexible, at most 600.
        QTest::newRow("file, relay mask") << int(View::File) << QList<int>({100, 100, 400, 100, 100, 100, 100})
                                          << QList<int>({0, 4, 7, 8, 9, 6, 5})
                                          << QList<int>({100, 200, 250, 600, 600, 200, 100});
        QTest::newRow("file, per relay, no user fields")
            << int(View::File) << QList<int>({100, 100, 100, 100}) << QList<int>({0, 21, 41, 60})
            << QList<int>({100, 200, 200, 200});
        QTest::newRow("file, flexible share") << int(View::File) << QList<int>({1000, 1000, 1000, 100, 100})
                                              << QList<int>({1, 2, 3, 10, 11}) << QList<int>({1000, 1000, 1000, 590, 590});
        QTest::newRow("file, page too narrow") << int(View::File) << QList<int>({3000, 3000, 100})
                                               << QList<int>({1, 2, 8}) << QList<int>({3000, 3000, 0});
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
        const QList<PrintLayout::Column> columns =
            PrintLayout::columns(View(view), titles, QList<int>(titles.size(), 80), kinds, 4800);
        QList<int> actual;
        int left = 150;
        for (const PrintLayout::Column &column : columns) {
            actual << column.width;
            QCOMPARE(column.left, left);
            QCOMPARE(column.textHeight, 80);
            left += column.width + 40;
        }
        QCOMPARE(actual, widths);
    }

    void rowsAndPages()
    {
        // Three rows below the titles on one page, 10 units apart plus the text height.
        QList<QList<PrintLayout::Line>> pages = PrintLayout::pages(4, 80, 7000);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.at(0).size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pages.at(0).at(i).row, i);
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
        QCOMPARE(printed, 30);
        QCOMPARE(pages.at(0).size(), 9);
        // The last row filling a page opens no page holding only the titles.
        pages = PrintLayout::pages(9, 80, 1000);
        QCOMPARE(pages.size(), 1);
        QVERIFY(PrintLayout::pages(0, 80, 1000).isEmpty());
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
        model.m_texts[0][4] = QStringLiteral("17");
        // Row 1: the cell's own text is a date-time; row 2: neither, written as text.
        model.m_texts[1][2] = QStringLiteral("02.01.2024 06:00:00");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.xls"));
        {
            SylkWriter writer(path);
            GridExport::writeModel(writer, model, 2, 4);
            writer.finish();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("F;P27;FG0R;SM5;Y2;X3 \r\nC;Y2;X3;K4.52925000000000E+004\r\n"));
        QVERIFY(bytes.contains("F;P27;FG0R;SM5;Y3;X3 \r\nC;Y3;X3;K4.52932500000000E+004\r\n"));
        QVERIFY(bytes.contains("C;Y4;X3;K\"t22\"\r\n"));
        QVERIFY(bytes.contains("C;Y2;X5;K1.70000000000000E+001\r\n"));
        QVERIFY(bytes.contains("C;Y3;X5;K\"t14\"\r\n"));
        QVERIFY(bytes.contains("C;Y1;X3;K\"Time\"\r\n"));
    }
};

QTEST_APPLESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
