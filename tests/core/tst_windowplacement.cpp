// The main window's stored place brought onto the screen.
#include "shell/windowplacement.h"

#include <QTest>

#include <climits>

class TestWindowPlacement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameWithin_data()
    {
        // The numbers as the settings file gives them; the screen's available area
        // in every row is 1280 x 870 below a 30-pixel panel.
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("placed");
        const QSize none(0, 0);
        QTest::newRow("fits") << 190 << 150 << 710 << 550 << none << QRect(190, 150, 710, 550);
        QTest::newRow("too large") << 0 << 0 << 100000 << 100000 << none << QRect(0, 30, 1280, 870);
        QTest::newRow("right of the screen") << 5000 << 150 << 710 << 550 << none << QRect(570, 150, 710, 550);
        QTest::newRow("above the screen") << 190 << -400 << 710 << 550 << none << QRect(190, 30, 710, 550);
        QTest::newRow("wider, off to the left") << -300 << 100 << 2000 << 500 << none << QRect(0, 100, 1280, 500);
        QTest::newRow("the frame counts") << 600 << 400 << 710 << 550 << QSize(10, 40) << QRect(560, 310, 720, 590);
        QTest::newRow("too large with its frame") << 0 << 0 << 1280 << 870 << QSize(10, 40) << QRect(0, 30, 1280, 870);
        // Numbers at the ends of int, which no sum may overflow.
        QTest::newRow("left at the largest int") << INT_MAX << 150 << 710 << 550 << QSize(10, 40)
                                                 << QRect(560, 150, 720, 590);
        QTest::newRow("top at the smallest int") << 190 << INT_MIN << 710 << 550 << none << QRect(190, 30, 710, 550);
        QTest::newRow("largest size") << 190 << 150 << INT_MAX << INT_MAX << QSize(10, 40) << QRect(0, 30, 1280, 870);
        QTest::newRow("everything largest") << INT_MAX << INT_MAX << INT_MAX << INT_MAX << QSize(10, 40)
                                            << QRect(0, 30, 1280, 870);
    }
    void frameWithin()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, frame);
        QFETCH(QRect, placed);
        WindowSettings window;
        window.left = left;
        window.top = top;
        window.width = width;
        window.height = height;
        QCOMPARE(WindowPlacement::frameWithin(window, frame, QRect(0, 30, 1280, 870)), placed);
    }

    void centredWithin_data()
    {
        // The client size the file view needs, at least 710 x 550, on the screen of
        // 1280 x 870 below a 30-pixel panel; the frame adds 10 x 40.
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("fits") << QSize(900, 600) << QRect(185, 145, 910, 640);
        QTest::newRow("smaller than the least size") << QSize(300, 200) << QRect(280, 170, 720, 590);
        QTest::newRow("wider than the screen") << QSize(3000, 600) << QRect(0, 145, 1280, 640);
        QTest::newRow("taller than the screen") << QSize(900, 5000) << QRect(185, 30, 910, 870);
        QTest::newRow("largest int") << QSize(INT_MAX, INT_MAX) << QRect(0, 30, 1280, 870);
    }
    void centredWithin()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, placed);
        QCOMPARE(WindowPlacement::centredWithin(wanted, QSize(710, 550), QSize(10, 40), QRect(0, 30, 1280, 870)), placed);
    }

    // Without a screen the stored place stays, within what a window can be.
    void withoutScreen()
    {
        WindowSettings window;
        QCOMPARE(WindowPlacement::frameWithin(window, QSize(), QRect()), QRect(190, 150, 710, 550));
        window.left = INT_MAX;
        window.width = INT_MAX;
        const QRect placed = WindowPlacement::frameWithin(window, QSize(10, 40), QRect());
        QCOMPARE(placed.top(), 150);
        QCOMPARE(placed.height(), 590);
        QVERIFY(placed.width() < (1 << 24));
        QVERIFY(placed.left() < (1 << 24));
    }
};

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
