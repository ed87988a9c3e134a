// Column widths: a stored width wins, any other column fits its content within the maximum.
#include "views/columnwidths.h"

#include <QTest>

Q_DECLARE_METATYPE(ColumnWidths)

class TestColumnWidths final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widthFor_data()
    {
        QTest::addColumn<ColumnWidths>("widths");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("width");
        const int max = ColumnWidths::kFitMaximum;
        QTest::newRow("content fits") << ColumnWidths(3) << 1 << 120 << 120;
        QTest::newRow("content beyond the maximum") << ColumnWidths(3) << 1 << max + 500 << max;
        QTest::newRow("no content") << ColumnWidths(3) << 1 << 0 << 1;
        QTest::newRow("column beyond the list") << ColumnWidths(3) << 7 << 90 << 90;
        QTest::newRow("stored width wins") << ColumnWidths({64, 30, 64}) << 1 << 120 << 30;
        QTest::newRow("stored beyond the maximum") << ColumnWidths({64, 900}) << 1 << 120 << 900;
    }
    void widthFor()
    {
        QFETCH(ColumnWidths, widths);
        QFETCH(int, column);
        QFETCH(int, content);
        QFETCH(int, width);
        QCOMPARE(widths.widthFor(column, content), width);
    }

    // A header drag carries the state of its column, stored or not.
    void moveCarriesTheState()
    {
        ColumnWidths widths(4);
        widths.store(0, 50);
        widths.move(0, 2);
        QCOMPARE(widths.stored(0), std::nullopt);
        QCOMPARE(widths.stored(2), std::optional<int>(50));
        QCOMPARE(widths.size(), 4);
    }

    // Columns the grid does not show now (user fields switched off) keep their stored widths.
    void hiddenColumnsKeepTheirWidths()
    {
        ColumnWidths settings = {10, 20, 30, 40};
        ColumnWidths shown(2);
        shown.store(0, 15);
        settings.takeFrom(shown);
        ColumnWidths expected(4);
        expected.store(0, 15);
        expected.store(2, 30);
        expected.store(3, 40);
        QCOMPARE(settings, expected);
    }
};

QTEST_APPLESS_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
