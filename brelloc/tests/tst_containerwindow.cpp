/*
 * Tests how ContainerWindow frames a child window: it adds 20 pixels on each side of the child's
 * minimum size, paints that frame teal and keeps the child centred when the container is resized.
 * init() builds a new container with a 230 by 200 child for each test function and data row, and
 * cleanup() destroys both through the container. Tests that read positions, pixels or X properties
 * first show the container and wait until it is exposed.
 */
#include "containerwindow.h"

#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts the resize events a window receives, before the window handles them.
class ResizeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Resize;
        // Passing the event on lets the container still lay out its child; returning true would
        // swallow the resize.
        return false;
    }
};

} // namespace

class TestContainerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addingChildSizesBoth();
    void showCentresChildOnTeal();
    void resizeCentresChild_data();
    void resizeCentresChild();
    void minimumSizeGivenToWindowSystem();
    void withoutChild();

private:
    std::unique_ptr<ContainerWindow> container;
    QWindow *child = nullptr; // owned by the container
};

void TestContainerWindow::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
    container = std::make_unique<ContainerWindow>();
    child = new QWindow;
    child->setMinimumSize(QSize(230, 200));
    // The minimum size is set before the parent, so the container finds it when the child is
    // added.
    child->setParent(container.get());
}

void TestContainerWindow::cleanup()
{
    container.reset();
    child = nullptr;
}

void TestContainerWindow::addingChildSizesBoth()
{
    QCOMPARE(child->size(), QSize(230, 200));
    // 230 + 2 * 20 = 270 and 200 + 2 * 20 = 240.
    QCOMPARE(container->minimumSize(), QSize(270, 240));
    QCOMPARE(container->size(), QSize(270, 240));
}

void TestContainerWindow::showCentresChildOnTeal()
{
    container->setPosition(100, 100);
    container->show();
    QVERIFY(QTest::qWaitForWindowExposed(container.get()));

    QVERIFY(child->isVisible());
    QTRY_COMPARE(child->position(), QPoint(20, 20));
    QCOMPARE(container->size(), QSize(270, 240));

    // The frame around the child is dark teal on every side, once the exposed window has been
    // painted (the picture is read from the screen).
    const QList<QPoint> frame{QPoint(5, 5), QPoint(264, 5), QPoint(5, 234), QPoint(264, 234),
                              QPoint(135, 10)};
    // The last pixel of a 270 by 240 window is (269, 239), so four of the points lie 5 pixels in
    // from the corners; the fifth is in the middle of the top strip.
    QImage shot;
    const auto framed = [&] {
        shot = container->screen()->grabWindow(container->winId()).toImage();
        return std::all_of(frame.begin(), frame.end(), [&](QPoint p) {
            // The points are in logical pixels and the picture in device pixels: at a ratio of 2,
            // (264, 5) is read at (528, 10).
            return shot.pixelColor(p * container->devicePixelRatio()).name() == u"#00414a"_s;
        });
    };
    QTRY_VERIFY(framed());
    QCOMPARE(shot.size(), QSize(270, 240) * container->devicePixelRatio());
}

void TestContainerWindow::resizeCentresChild_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("childPosition");

    // Half of the space left over goes before the child: (400 - 230) / 2 = 85 and (300 - 200) / 2
    // = 50.
    QTest::newRow("enlarged") << QSize(400, 300) << QPoint(85, 50);
    // (271 - 230) / 2 = 20.5 is rounded down to 20, so the odd pixel falls to the right and
    // bottom.
    QTest::newRow("one pixel wider and taller") << QSize(271, 241) << QPoint(20, 20);
    QTest::newRow("odd enlargement") << QSize(401, 301) << QPoint(85, 50);
    QTest::newRow("only wider") << QSize(500, 240) << QPoint(135, 20);
}

void TestContainerWindow::resizeCentresChild()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, childPosition);

    container->show();
    QVERIFY(QTest::qWaitForWindowExposed(container.get()));
    // The first layout has to be over before the counter is installed, or a late resize event from
    // showing the window could be taken for the one awaited below.
    QTRY_COMPARE(child->position(), QPoint(20, 20));

    ResizeCounter resizes;
    container->installEventFilter(&resizes);
    container->resize(size);
    QTRY_VERIFY(resizes.count > 0);
    QCOMPARE(container->size(), size);
    QCOMPARE(child->position(), childPosition);
    QCOMPARE(child->size(), QSize(230, 200));
    QCOMPARE(container->minimumSize(), QSize(270, 240));
}

// Keeping a window at its minimum size is the window manager's job; the window system must be
// told the minimum.
void TestContainerWindow::minimumSizeGivenToWindowSystem()
{
    container->show();
    QVERIFY(QTest::qWaitForWindowExposed(container.get()));

    QProcess xprop;
    // A separate program reads the property as the X server holds it, not as Qt remembers it.
    xprop.start(u"xprop"_s,
                {u"-id"_s, QString::number(container->winId()), u"WM_NORMAL_HINTS"_s});
    QVERIFY(xprop.waitForFinished(10000));
    const QByteArray hints = xprop.readAllStandardOutput();
    QVERIFY2(hints.contains("minimum size: 270 by 240"), hints.constData());
}

void TestContainerWindow::withoutChild()
{
    ContainerWindow empty;
    empty.resize(120, 80);
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    empty.resize(150, 90);
    // With no child there is no frame to make room for, so a size below 270 by 240 is kept as
    // asked.
    QTRY_COMPARE(empty.size(), QSize(150, 90));
    QVERIFY(empty.findChildren<QWindow *>().isEmpty());
}

QTEST_MAIN(TestContainerWindow)
#include "tst_containerwindow.moc"
