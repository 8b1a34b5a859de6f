/*
 * Compares the results of computeWindowPlacement() with fixed values for ordinary, shifted, narrow
 * and extreme screens. The widget host is centred in the available area, the raster host stands to
 * its left and the declarative window to its right, all with one top edge. placement() checks
 * these relations for each row besides the absolute values. Only arithmetic is involved, so no
 * application object is created.
 */
#include "windowplacement.h"

#include <QTest>

#include <climits>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void placement_data();
    void placement();
};

void TestWindowPlacement::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
}

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("widgetHostSize");
    QTest::addColumn<int>("rasterHostWidth");
    QTest::addColumn<QRect>("widgetHost");
    QTest::addColumn<QPoint>("rasterHost");
    QTest::addColumn<QPoint>("declarativeWindow");

    // The centre is (0 + 1919) / 2 = 959 across and (0 + 1039) / 2 = 519 down, which puts the
    // widget host at 959 - 150 = 809 and 519 - 125 = 394. The raster host starts at 809 - 20 - 270
    // = 519, the declarative window at 1108 + 20 = 1128.
    QTest::newRow("worked example")
            << QRect(0, 0, 1920, 1040) << QSize(300, 250) << 270 << QRect(809, 394, 300, 250)
            << QPoint(519, 394) << QPoint(1128, 394);
    // 301 / 2 is cut to 150, so the left edge stays at 809 and the extra pixel moves only the
    // declarative window.
    QTest::newRow("odd widget width")
            << QRect(0, 0, 1920, 1040) << QSize(301, 250) << 270 << QRect(809, 394, 301, 250)
            << QPoint(519, 394) << QPoint(1129, 394);
    QTest::newRow("odd widget height")
            << QRect(0, 0, 1920, 1040) << QSize(300, 251) << 270 << QRect(809, 394, 300, 251)
            << QPoint(519, 394) << QPoint(1128, 394);
    // cx = (-1920 + -1) / 2 = -960, truncated toward zero.
    QTest::newRow("screen left of the origin")
            << QRect(-1920, 0, 1920, 1080) << QSize(300, 250) << 270
            << QRect(-1110, 414, 300, 250) << QPoint(-1400, 414) << QPoint(-791, 414);
    // The vertical centre is (-1080 + -1) / 2 = -540, and -540 - 125 = -665; rounding down instead
    // would give -666.
    QTest::newRow("screen above the origin")
            << QRect(0, -1080, 1920, 1080) << QSize(300, 250) << 270
            << QRect(809, -665, 300, 250) << QPoint(519, -665) << QPoint(1128, -665);
    QTest::newRow("panel at the top")
            << QRect(0, 32, 1920, 1048) << QSize(300, 250) << 270 << QRect(809, 430, 300, 250)
            << QPoint(519, 430) << QPoint(1128, 430);
    // Only the widget host is kept centred; the others may leave the screen.
    QTest::newRow("narrow screen")
            << QRect(0, 0, 400, 300) << QSize(300, 250) << 270 << QRect(49, 24, 300, 250)
            << QPoint(-241, 24) << QPoint(368, 24);
    // A wider raster host moves only itself: 809 - 20 - 500 = 289.
    QTest::newRow("raster host wider than the widget")
            << QRect(0, 0, 1920, 1040) << QSize(300, 250) << 500 << QRect(809, 394, 300, 250)
            << QPoint(289, 394) << QPoint(1128, 394);
    // left + right exceeds 32 bits here.
    QTest::newRow("centre beyond 32-bit sums")
            << QRect(INT_MAX - 647, 0, 600, 100) << QSize(300, 50) << 270
            << QRect(INT_MAX - 498, 24, 300, 50) << QPoint(INT_MAX - 788, 24)
            << QPoint(INT_MAX - 179, 24);
}

void TestWindowPlacement::placement()
{
    QFETCH(QRect, available);
    QFETCH(QSize, widgetHostSize);
    QFETCH(int, rasterHostWidth);

    const WindowPlacement placement =
            computeWindowPlacement(available, widgetHostSize, rasterHostWidth);

    QTEST(placement.widgetHost, "widgetHost");
    QTEST(placement.rasterHost, "rasterHost");
    QTEST(placement.declarativeWindow, "declarativeWindow");

    // Gaps of 20 px on the left and 19 px on the right of the widget host, one top edge.
    const QRect widget = placement.widgetHost;
    // QRect::right() is the last column inside the rectangle, so a gap is one less than the
    // difference. In the worked example 809 - 788 = 21 leaves columns 789 to 808 free, and 1128 -
    // 1108 = 20 leaves 1109 to 1127.
    QCOMPARE(widget.left() - (placement.rasterHost.x() + rasterHostWidth - 1), 21);
    QCOMPARE(placement.declarativeWindow.x() - widget.right(), 20);
    QCOMPARE(placement.rasterHost.y(), widget.top());
    QCOMPARE(placement.declarativeWindow.y(), widget.top());
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
