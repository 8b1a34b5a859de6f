/*
 * Loads the QML type Main with a plain QWindow in its calendarWindow property and checks that the
 * host window and its single content item follow that QWindow's minimum size, with a margin of 20
 * and centred placement. init() builds the engine, the embedded window and the host anew for each
 * test function and data row. Sizes are checked while the host is still hidden; positions need it
 * shown and exposed.
 */
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The declarative host window, given a plain window with a minimum size.
class TestMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void framesWindowAtItsMinimumSize();
    void followsMinimumSizeOfWindow();
    void centresContainer_data();
    void centresContainer();

private:
    QQuickItem *container() const;

    std::unique_ptr<QQmlApplicationEngine> engine;
    QWindow *embedded = nullptr;
    // The engine's root object, owned by the engine and valid only until that is reset.
    QQuickWindow *window = nullptr;
};

void TestMain::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
    embedded = new QWindow;
    embedded->setMinimumSize(QSize(230, 200));
    engine = std::make_unique<QQmlApplicationEngine>();
    // The property has to be given before loading, because loading creates the root object.
    engine->setInitialProperties({{u"calendarWindow"_s, QVariant::fromValue(embedded)}});
    engine->loadFromModule("brelloc", "Main");
    QCOMPARE(engine->rootObjects().size(), 1);
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    QVERIFY(window);
}

void TestMain::cleanup()
{
    engine.reset();
    if (embedded && !embedded->parent())
        delete embedded;
    embedded = nullptr;
    window = nullptr;
}

QQuickItem *TestMain::container() const
{
    // The item is found by its place in the tree, as the only child of the content item; with none
    // or several the result is null.
    const QList<QQuickItem *> items = window->contentItem()->childItems();
    return items.size() == 1 ? items.first() : nullptr;
}

void TestMain::framesWindowAtItsMinimumSize()
{
    QCOMPARE(window->title(), u"Qt Quick"_s);
    QCOMPARE(window->color().name(), u"#2cde85"_s);
    QCOMPARE(window->property("calendarWindow").value<QWindow *>(), embedded);
    QCOMPARE(window->property("contentsMargins").toInt(), 20);
    QCOMPARE(window->minimumSize(), QSize(270, 240));
    // Loading must not show the window: centresContainer() sets the size first and shows it
    // afterwards.
    QVERIFY(!window->isVisible());

    QQuickItem *item = container();
    QVERIFY(item);
    QCOMPARE(item->property("window").value<QWindow *>(), embedded);
    QCOMPARE(item->size(), QSizeF(230, 200));
}

void TestMain::followsMinimumSizeOfWindow()
{
    // One side grows and the other shrinks, so a size that could only grow would fail: 301 + 40 =
    // 341 and 155 + 40 = 195. No events are processed before the comparisons, so the change has to
    // take effect at once.
    embedded->setMinimumSize(QSize(301, 155));
    QCOMPARE(window->minimumSize(), QSize(341, 195));
    QCOMPARE(container()->size(), QSizeF(301, 155));
}

void TestMain::centresContainer_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("minimum size") << QSize(270, 240) << QPoint(20, 20);
    // (400 - 230) / 2 = 85 and (300 - 200) / 2 = 50.
    QTest::newRow("enlarged") << QSize(400, 300) << QPoint(85, 50);
}

void TestMain::centresContainer()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, position);

    window->resize(size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(window->size(), size);

    QQuickItem *item = container();
    QTRY_COMPARE(item->position(), QPointF(position));
    QCOMPARE(item->size(), QSizeF(230, 200));
    // The embedded window is a child window standing where the container item is.
    QCOMPARE(embedded->parent(), window);
    QTRY_COMPARE(embedded->position(), position);
    QCOMPARE(embedded->size(), QSize(230, 200));
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
