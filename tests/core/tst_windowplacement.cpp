// The main window's stored place brought onto the screen.
#include "shell/windowplacement.h"

#include <QTest>

class TestWindowPlacement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void within_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("placed");
        // The screen's available area in every row: 1280 x 870 below a 30-pixel panel.
        QTest::newRow("fits") << QRect(190, 150, 710, 550) << QRect(190, 150, 710, 550);
        QTest::newRow("too large") << QRect(0, 0, 100000, 100000) << QRect(0, 30, 1280, 870);
        QTest::newRow("right of the screen") << QRect(5000, 150, 710, 550) << QRect(570, 150, 710, 550);
        QTest::newRow("above the screen") << QRect(190, -400, 710, 550) << QRect(190, 30, 710, 550);
        QTest::newRow("wider, off to the left") << QRect(-300, 100, 2000, 500) << QRect(0, 100, 1280, 500);
    }
    void within()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, placed);
        QCOMPARE(WindowPlacement::within(wanted, QRect(0, 30, 1280, 870)), placed);
    }
};

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
