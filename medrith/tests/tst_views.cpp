// The window of appmedrith, loaded from module medrith as the program loads it, driven under a
// real X display.

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarModelMapper>
#include <QBarSeries>
#include <QBarSet>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QValueAxis>

#include "fixturedir.h"
#include "rectangularshadow.h"

#include <algorithm>
#include <memory>

namespace {

// The lighter and darker forms that Qt.lighter and Qt.darker give with their default factors.
QColor lighter(const QColor &color) { return color.lighter(150); }
// QColor counts these factors in percent, so 150 is the factor 1.5 and 200 the factor 2.0: a grey
// of 100 becomes 50 here.
QColor darker(const QColor &color) { return color.darker(200); }

// seriesColours() derives four further groups of eight from this list and expects the result in
// the same order, so moving an entry moves the expected colours of the bar sets.
const QStringList baseColors = { "#99A500", "#361EAB", "#1F9B5D", "#BC7A19",
                                 "#B00F36", "#5A1FAA", "#077947", "#4B523C" };

// Colours come back from QML wrapped in a QVariant; a value that cannot be turned into a colour
// gives an invalid QColor, which equals none of the colours named in the tests.
QColor toColor(const QVariant &value) { return value.value<QColor>(); }

// One instance of the window Main, with helpers that evaluate expressions in the scope of one
// of its documents, where that document's ids are visible.
class MainWindow
{
public:
    // Loads the document through an engine of its own, so each instance starts from fresh QML
    // state. A failed load leaves rootObjects() empty and window null; isReady() then returns
    // false, which is why tests check it before they use anything else. The engine owns the
    // window, so no pointer taken from it may outlive this object.
    MainWindow()
    {
        engine.loadFromModule("medrith", "Main");
        if (!engine.rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    }

    // Null is tested first, since qWaitForWindowExposed() needs a window. The wait matters because
    // the layout and pixel checks depend on the window being on the screen.
    bool isReady() const { return window && QTest::qWaitForWindowExposed(window); }

    // Evaluates expression in the document whose root object is scope (the window's document
    // when scope is null). A script error is a warning, which fails the test.
    QVariant eval(const QString &expression, QObject *scope = nullptr) const
    {
        // Two things steer the lookup: the context decides which ids are visible, and the object
        // lends its own properties. So tv.rows resolves with the table view as scope, while
        // customTableView.title resolves in the window's document without one.
        QObject *object = scope ? scope : window;
        QQmlContext *context = scope ? documentContext(scope) : qmlContext(window);
        QQmlExpression script(context, object, expression);
        // Assignments run as well: evaluating an expression that sets a property changes the live
        // object, and several tests drive the window that way.
        QVariant value = script.evaluate();
        if (script.hasError())
            qWarning("%s: %s", qPrintable(expression), qPrintable(script.error().toString()));
        return value;
    }

    // A value that is no object, or an object of another type, comes back as null rather than as
    // an error. Tests that expect an item to appear later wait on that null with QTRY_VERIFY.
    template<typename T>
    T *object(const QString &expression, QObject *scope = nullptr) const
    {
        return qobject_cast<T *>(eval(expression, scope).value<QObject *>());
    }

    // The context of the document whose root object is root, the one that sees its ids: that
    // of the objects the document declares inside its root.
    static QQmlContext *documentContext(QObject *root)
    {
        // This is the context of the document that uses the component, where the component's inner
        // ids, such as tv, are unknown. An object declared inside the component belongs to the
        // inner context, so the first child with a context other than root's own supplies it. With
        // no such child the outer context is returned, and inner ids then fail as script errors.
        QQmlContext *outer = qmlContext(root);
        for (QObject *child : root->children()) {
            QQmlContext *context = qmlContext(child);
            if (context && context != outer)
                return context;
        }
        return outer;
    }

    // These accessors look their object up anew on each call, so they follow a replaced series or
    // model. An unknown id raises a script warning; an object of the wrong type gives null.
    QObject *tableView() const { return object<QObject>("customTableView"); }
    QObject *legend() const { return object<QObject>("legendItem"); }
    QObject *graph() const { return object<QObject>("graphsItem"); }
    QAbstractItemModel *model() const { return object<QAbstractItemModel>("dataModel"); }
    QItemSelectionModel *selection() const
    {
        return object<QItemSelectionModel>("customTableView.dataSelectionModel");
    }
    QBarSeries *series() const { return object<QBarSeries>("graphsItem.series"); }
    QBarCategoryAxis *categoryAxis() const
    {
        return object<QBarCategoryAxis>("graphsItem.categoryAxis");
    }

    // Corners are inclusive and go row first, column second, while the QRect blocks in the test
    // data hold columns as x and rows as y. ClearAndSelect swaps the old block for the new one in
    // a single step, without an empty selection between them.
    void select(int topRow, int leftColumn, int bottomRow, int rightColumn) const
    {
        const QAbstractItemModel *m = model();
        selection()->select(QItemSelection(m->index(topRow, leftColumn),
                                           m->index(bottomRow, rightColumn)),
                            QItemSelectionModel::ClearAndSelect);
    }

    // Scene rectangle of the item that expression names in the document of scope.
    QRectF sceneRect(const QString &expression, QObject *scope = nullptr) const
    {
        return sceneRect(object<QQuickItem>(expression, scope));
    }
    // Maps the item's full rectangle to the scene, so that positions under different parents can
    // be compared. Null gives an empty rectangle whose centre is (0, 0).
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

    // The part with the object name name of the item that expression names.
    QQuickItem *part(const QString &expression, const char *name, QObject *scope = nullptr) const
    {
        // findChild() searches all levels below the item by object name. This reaches into
        // delegates, whose ids are not visible in the caller's scope.
        auto *item = object<QQuickItem>(expression, scope);
        return item ? item->findChild<QQuickItem *>(QLatin1StringView(name)) : nullptr;
    }
    QVariant partProperty(const QString &expression, const char *name, const char *property,
                          QObject *scope = nullptr) const
    {
        // A missing part is reported as a warning, which init() has turned into a failure. The
        // invalid QVariant alone could let a comparison pass by accident, for example where 0 is
        // expected.
        const QQuickItem *item = part(expression, name, scope);
        if (!item)
            qWarning("%s has no part %s", qPrintable(expression), name);
        return item ? item->property(property) : QVariant();
    }

    // Centre of a grid cell in window coordinates.
    QPoint cellCentre(int row, int column) const
    {
        // Qt.point takes the column as x, hence the order of the arguments. A cell that is not
        // loaded would give the point (0, 0), so callers wait for the cells they need first.
        const QRectF rect = sceneRect(
                QStringLiteral("tv.itemAtCell(Qt.point(%1, %2))").arg(column).arg(row),
                tableView());
        return rect.center().toPoint();
    }

    QStringList chipLabels() const
    {
        // Reads the legend as it stands rather than the series behind it: one entry per repeater
        // item, its text taken from the part text1. Tests compare the list with labelsOf() to see
        // that the legend has caught up with the graph.
        QStringList labels;
        const int count = eval("labelRepeater.count", legend()).toInt();
        for (int i = 0; i < count; ++i)
            labels << partProperty(QStringLiteral("labelRepeater.itemAt(%1)").arg(i), "text1", "text",
                                   legend()).toString();
        return labels;
    }

    QList<QColor> chipColors() const
    {
        // Same order as chipLabels(), so entry i of both lists describes one chip and can be set
        // against entry i of the series' legendData().
        QList<QColor> colors;
        const int count = eval("labelRepeater.count", legend()).toInt();
        for (int i = 0; i < count; ++i)
            colors << toColor(eval(QStringLiteral("labelRepeater.itemAt(%1).color").arg(i), legend()));
        return colors;
    }

    // The window below is a borrowed pointer to this engine's first root object; it stays null
    // when the load failed or the root is no window.
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

QStringList labelsOf(const QBarSeries *series)
{
    // The order of the bar sets is kept, and it matters: tests compare the result with the
    // selected rows from top to bottom.
    QStringList labels;
    for (const QBarSet *set : series->barSets())
        labels << set->label();
    return labels;
}

// Every text item under item whose text is text.
QList<QQuickItem *> textItems(QQuickItem *item, const QString &text)
{
    // Walks the visual tree through childItems() and not the QObject tree, because a delegate need
    // not be a QObject child of the item that shows it. The class is matched by name, as
    // QQuickText is not a public type, and the text must match in full, so a search for 5 does not
    // find 35.
    QList<QQuickItem *> found;
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        found << item;
    for (QQuickItem *child : item->childItems())
        found << textItems(child, text);
    return found;
}

// Scene rectangle of the text that a text item draws, placed by its alignment.
QRectF paintedRect(const QQuickItem *text)
{
    // contentWidth and contentHeight are the size of the laid-out text, which can differ from the
    // item's own. The free space is shared out by alignment: in an item 100 wide, a text of 60
    // starts at 40 when right aligned, at 20 when centred and at 0 otherwise. Overlap checks use
    // this rectangle, since two items' boxes may overlap while their texts do not.
    const QSizeF size(text->property("contentWidth").toReal(), text->property("contentHeight").toReal());
    const int horizontal = text->property("horizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    const qreal x = horizontal & Qt::AlignRight ? text->width() - size.width()
            : horizontal & Qt::AlignHCenter    ? (text->width() - size.width()) / 2
                                               : 0;
    const qreal y = vertical & Qt::AlignBottom ? text->height() - size.height()
            : vertical & Qt::AlignVCenter     ? (text->height() - size.height()) / 2
                                              : 0;
    return text->mapRectToScene(QRectF(QPointF(x, y), size));
}

// The bar delegates under item, in tree order.
QList<QQuickItem *> barItems(QQuickItem *item)
{
    // A bar delegate is recognised by its property barColor, whatever its type is called. The list
    // is rebuilt on each call, so its size tells how many bars exist at that moment, and tests can
    // wait on it.
    QList<QQuickItem *> found;
    if (item->metaObject()->indexOfProperty("barColor") >= 0)
        found << item;
    for (QQuickItem *child : item->childItems())
        found << barItems(child);
    return found;
}

bool saveScreenshot(const QImage &image, const QString &name)
{
    // mkpath() also succeeds when the directory exists. Its result is not needed here: without a
    // directory save() returns false, which callers verify. The ending .png added below also picks
    // the image format.
    QDir().mkpath(SCREENSHOT_DIR);
    return image.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name));
}

// Waits until the window has shown count more frames.
bool waitForFrames(QQuickWindow *window, int count)
{
    // Has to be declared before receiver: locals are destroyed in reverse order, so receiver and
    // the queued calls that write to frames go first.
    int frames = 0;
    // Frames end on the render thread; the count is kept on this one, by a receiver that takes
    // the notices still under way with it.
    QObject receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [&] { ++frames; });
    return QTest::qWaitFor([&] {
        // Asking for an update on each check keeps frames coming; a scene with nothing to redraw
        // might otherwise swap none, and the wait would run out. Callers use this before they grab
        // an image or read the render count, so that changes just made have been drawn.
        window->update();
        return frames >= count;
    });
}

// The darkness a rectangular shadow has at a point qx and qy beyond its vertical and
// horizontal edges (negative inside): a smooth step over [-blur, blur] of the signed distance.
double shadowDarkness(double qx, double qy, double blur)
{
    // Signed distance to the rectangle. Beyond a corner both parts count: 3 and 4 give 5. Beside
    // an edge the positive part counts alone, and inside, where both are negative, the one nearer
    // to 0 is taken, which is the distance to the nearest edge.
    const double distance = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
    if (blur <= 0)
        return distance < 0 ? 1 : 0;
    // t runs from 0, at blur inside the edge, to 1, at blur outside it. On the edge itself t is
    // 0.5 and the darkness 1 - 0.25 × 2 = 0.5. A blur of 0 has been dealt with above, as it would
    // divide by zero here.
    const double t = std::clamp((distance + blur) / (2 * blur), 0.0, 1.0);
    return 1 - t * t * (3 - 2 * t);
}

// Tells the platform theme of a GNOME session that the desktop's GTK theme changed, as the
// desktop's settings portal does; the theme takes the colour scheme from the theme's name.
bool announceDesktopTheme(Qt::ColorScheme scheme)
{
    // The name without a suffix serves for the remaining scheme, Unknown, and is how the tests
    // return to a desktop without a preference.
    const QString name = scheme == Qt::ColorScheme::Dark ? QStringLiteral("Adwaita-dark")
            : scheme == Qt::ColorScheme::Light ? QStringLiteral("Adwaita-light")
                                               : QStringLiteral("Adwaita");
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Settings",
                                                     "SettingChanged");
    // The signal carries two strings and a D-Bus variant. A bare string as the third argument
    // would change its signature, hence the wrapping in QDBusVariant.
    signal << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("gtk-theme")
           << QVariant::fromValue(QDBusVariant(name));
    // True says that the message was handed to the bus, not that a receiver has acted on it;
    // setDesktopColorScheme() therefore waits for the effect.
    return QDBusConnection::sessionBus().send(signal);
}

} // namespace

// Tests build the windows and engines they need themselves. Two things outlive a test: the
// desktop's colour scheme, which cleanup() puts back, and the shadow's render count, which tests
// read as a difference. Slots ending in _data supply the rows for the slot of the same name
// without that ending. Within a test, a QTRY_ check waits for a change to arrive, while a QCOMPARE
// after it reads values that must be settled by then.
class TestViews : public QObject
{
    Q_OBJECT

private:
    // Sets the desktop's colour scheme and waits until the application sees it.
    bool setDesktopColorScheme(Qt::ColorScheme scheme);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scaleBeforeAWindowIsSet();
    void scaleFollowsTheWindowShape_data();
    void scaleFollowsTheWindowShape();
    void tallWindowScalesTheLayout();

    void startState();
    void layoutAtTheStartSize();
    void gridHidesTheNameRowAndColumn();
    void columnHeaderLabelsSitInTheLowerRightCorner();
    void fontsAreInterAtNormalWeight_data();
    void fontsAreInterAtNormalWeight();

    void categoriesOverTheMedalModel_data();
    void categoriesOverTheMedalModel();
    void headerListOverTheMedalModel();
    void tableOverAHeaderOnlyModel();
    void rowHeaderNames();

    void seriesColours();

    void selectionToGraph_data();
    void selectionToGraph();
    void newSelectionReplacesTheGraph_data();
    void newSelectionReplacesTheGraph();
    void clearingTheSelectionEmptiesGraphAndLegend();
    void newSelectionAfterClearingFillsTheGraphAgain();
    void selectedCellsUseTheSelectionColour();
    void mouseDragSelectsABlock_data();
    void mouseDragSelectsABlock();

    void barShadow_data();
    void barShadow();
    void shadowLooksAsItsFormula_data();
    void shadowLooksAsItsFormula();
    void shadowIsRenderedOncePerWindow();
    void shadowIsRenderedAgainForANewSceneGraph();
    void minimumSizeKeepsTheLayout_data();
    void minimumSizeKeepsTheLayout();
    void minimumSizeKeepsTheGraphReadable_data();
    void minimumSizeKeepsTheGraphReadable();

    void legendChipsFollowTheSeries();
    void legendScrollsOnlyVertically();
    void labelColourChain();

    void themeFromTheColourScheme_data();
    void themeFromTheColourScheme();
    void themeIsChosenOnceAtStart();

    void screenshots_data();
    void screenshots();
};

bool TestViews::setDesktopColorScheme(Qt::ColorScheme scheme)
{
    // The short circuit skips the wait when the signal could not be sent. The wait ends at once if
    // the scheme is already the wanted one; otherwise it runs the event loop until the change
    // comes in, or gives false at its time limit.
    return announceDesktopTheme(scheme) && QTest::qWaitFor([scheme] { return QGuiApplication::styleHints()->colorScheme() == scheme; });
}

void TestViews::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus of its own");
    // Waiting for a scheme that already holds would prove nothing, so the check goes to Dark and
    // then back to Unknown. If either step fails here, Qt Test runs none of the test functions.
    QVERIFY2(setDesktopColorScheme(Qt::ColorScheme::Dark), "the platform theme does not follow the portal");
    QVERIFY(setDesktopColorScheme(Qt::ColorScheme::Unknown));
}

// Set up before each test, because the pattern lasts for one test function. It is also what makes
// the qWarning() calls in the helpers count as failures.
void TestViews::init()
{
    // The window and the test's own scripts run without a single warning.
    QTest::failOnWarning(QRegularExpression(".*"));
}

void TestViews::cleanup()
{
    // Runs after a failed test too. A theme test that stops half way would otherwise leave its
    // scheme to the next test, whose window picks its theme from it when it loads.
    QVERIFY(setDesktopColorScheme(Qt::ColorScheme::Unknown));
}

void TestViews::scaleBeforeAWindowIsSet()
{
    // This engine has not loaded Main, so no window of the program has given a shape yet. The
    // scale must still be a usable 1, as lengths are multiplied by it.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport medrith\nQtObject { property real px: Units.px }",
                      QUrl("qrc:/scale.qml"));
    // create() hands the object over to the caller and gives null on a QML error, for which
    // errorString() holds the reason.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("px").toReal(), 1.0);
}

void TestViews::scaleFollowsTheWindowShape_data()
{
    // The scale is height / width, but not less than 1: 720 / 1200 = 0.6 and 400 / 1600 = 0.25
    // both give 1, while 3240 / 1800 gives 1.8 and 4000 / 2000 gives 2.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("px");
    QTest::newRow("start size") << QSize(1200, 720) << 1.0;
    QTest::newRow("square") << QSize(800, 800) << 1.0;
    QTest::newRow("wide") << QSize(1600, 400) << 1.0;
    // Tall shapes the window allows: a width of at least the root of 1000 × height.
    QTest::newRow("tall") << QSize(1800, 3240) << 1.8;
    QTest::newRow("twice as tall") << QSize(2000, 4000) << 2.0;
}

void TestViews::scaleFollowsTheWindowShape()
{
    QFETCH(QSize, size);
    QFETCH(qreal, px);
    MainWindow main;
    QVERIFY(main.isReady());
    main.window->resize(size);
    // The size takes effect once the display server has applied it.
    QTRY_COMPARE(main.eval("Units.px").toReal(), px);
    // The scale depends on the ratio alone, so it could fit by chance if the window had been held
    // to another size.
    QCOMPARE(main.window->size(), size);
}

// Lengths here are those of layoutAtTheStartSize() times 1.8, apart from the few that are marked
// as unscaled. The table, for example, ends 294 × 1.8 = 529.2 above the window's lower edge, at
// 2710.8.
void TestViews::tallWindowScalesTheLayout()
{
    MainWindow main;
    QVERIFY(main.isReady());
    main.window->resize(1800, 3240);
    const qreal px = 1.8;
    QTRY_COMPARE(main.eval("Units.px").toReal(), px);

    QCOMPARE(main.sceneRect("dataView").width(), 400 * px);
    const QRectF table = main.sceneRect("customTableView");
    QCOMPARE(table.top(), 40.0); // the one unscaled margin
    QCOMPARE(table.left(), 24 * px);
    QCOMPARE(table.bottom(), 3240 - 294 * px);
    const QRectF legend = main.sceneRect("legendItem");
    QCOMPARE(legend.top(), table.bottom() + 70 * px);
    QCOMPARE(legend.left(), 24 * px);

    QObject *chart = main.object<QObject>("graphsItem.chartView");
    QCOMPARE(chart->property("marginLeft").toReal(), 71 * px);
    QCOMPARE(chart->property("marginRight").toReal(), 43 * px);
    QCOMPARE(chart->property("marginTop").toReal(), 47 * px);
    QCOMPARE(chart->property("marginBottom").toReal(), 80 * px);
    QCOMPARE(main.eval("graphsItem.series.radius").toReal(), 20 * px);

    QObject *table_ = main.tableView();
    // The grid may take its new row height some time after px has changed, so this first read
    // waits; the values after it belong to the same layout.
    QTRY_COMPARE(main.eval("tv.rowHeight(1)", table_).toReal(), 31 * px);
    QCOMPARE(main.eval("tv.columnWidth(1)", table_).toReal(), 63 * px);
    QCOMPARE(main.eval("tv.width", table_).toReal(), 255 * px);
    // Pixel sizes are whole numbers, cut and not rounded: 16 × 1.8 = 28.8 gives 28.
    QCOMPARE(main.eval("tableviewItem.titleFont.pixelSize", table_).toInt(), int(16 * px));
    QCOMPARE(main.eval("legendItem.labelFont.pixelSize", main.legend()).toInt(), int(10 * px));
    // The grid's number keeps its unscaled offset and default font.
    QCOMPARE(main.partProperty("tv.itemAtCell(Qt.point(1, 1))", "cellText", "leftPadding", table_).toReal(), 38.0);
    QCOMPARE(main.partProperty("tv.itemAtCell(Qt.point(1, 1))", "cellText", "topPadding", table_).toReal(), 6.0);

    // Back to landscape, back to 1.
    main.window->resize(1200, 720);
    // The way back shows that the layout stays tied to the window's shape and is not fixed by the
    // first resize.
    QTRY_COMPARE(main.eval("Units.px").toReal(), 1.0);
    QCOMPARE(main.sceneRect("dataView").width(), 400.0);
}

void TestViews::startState()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QCOMPARE(main.window->size(), QSize(1200, 720));
    QCOMPARE(main.window->title(), QStringLiteral("Medrith Demo"));
    // One row of column names and 93 teams. The names are part of the model, so the medal counts
    // start at row 1, column 1 in model coordinates.
    QCOMPARE(main.model()->rowCount(), 94);
    QCOMPARE(main.eval("hHeaderModel.count").toInt(), 5);
    QCOMPARE(main.eval("hHeaderModel.get(0).display").toString(), QStringLiteral("Team"));
    QCOMPARE(main.eval("customTableView.title").toString(), QStringLiteral("Medals"));
    QVERIFY(main.categoryAxis()->categories().isEmpty());
    QCOMPARE(main.series()->count(), 0);
    QCOMPARE(main.eval("labelRepeater.count", main.legend()).toInt(), 0);
    QCOMPARE(main.eval("title.text", main.legend()).toString(), QStringLiteral("Selected"));

    // Both bar set sections stand at -1, so no row is mapped and the series is empty although the
    // model is full. selectionToGraph() checks that the same values take on the coordinates of the
    // selected block.
    auto *mapper = main.object<QBarModelMapper>("graphsItem.modelMapper");
    QCOMPARE(mapper->model(), main.model());
    QCOMPARE(mapper->series(), main.series());
    QCOMPARE(mapper->firstBarSetSection(), -1);
    QCOMPARE(mapper->lastBarSetSection(), -1);
    QCOMPARE(mapper->first(), 0); // the mapper keeps first at 0 or more
    QCOMPARE(mapper->count(), -1);
    QCOMPARE(mapper->orientation(), Qt::Horizontal);

    auto *axisY = main.object<QValueAxis>("graphsItem.chartView.axisY");
    QCOMPARE(axisY->min(), 0.0);
    QCOMPARE(axisY->max(), 35.0);
    QCOMPARE(axisY->tickInterval(), 5.0);
    // Four minor lines between major ones 5 apart leave a step of 5 / (4 + 1) = 1, one line for
    // each medal.
    QCOMPARE(axisY->subTickCount(), 4);
    QCOMPARE(main.categoryAxis()->isSubGridVisible(), false);
}

void TestViews::layoutAtTheStartSize()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *table = main.tableView();
    QTRY_VERIFY(main.eval("tv.rows", table).toInt() > 0);

    // With px = 1 the left pane takes 400 and leaves 1200 - 400 = 800 to the graph. The table ends
    // at 40 + 386 = 426, which is 720 - 294, and the legend starts 70 below that, at 496.
    QCOMPARE(main.sceneRect("dataView"), QRectF(0, 0, 400, 720));
    QCOMPARE(main.sceneRect("graphView"), QRectF(400, 0, 800, 720));
    QCOMPARE(main.sceneRect("graphsItem.chartView"), QRectF(400, 0, 800, 720));
    QCOMPARE(main.sceneRect("customTableView"), QRectF(24, 40, 376, 386));
    QCOMPARE(main.sceneRect("legendItem").topLeft(), QPointF(24, 496));

    // Inside the table block.
    const QPointF origin(24, 40);
    QCOMPARE(main.sceneRect("titleLabel", table), QRectF(origin + QPointF(8, 0), QSizeF(132, 16)));
    // Headers and grid have to meet without a gap. The column header ends at 41 + 31 = 72, where
    // the grid and the row header begin, and the row header's width of 91 is the grid's left edge.
    // The grid's 255 hold four columns of 63, which take 252.
    QCOMPARE(main.sceneRect("hHeaderView", table), QRectF(origin + QPointF(91, 41), QSizeF(250, 31)));
    QCOMPARE(main.sceneRect("vHeaderView", table), QRectF(origin + QPointF(0, 72), QSizeF(91, 310)));
    QCOMPARE(main.sceneRect("tv", table), QRectF(origin + QPointF(91, 72), QSizeF(255, 310)));
    const QRectF scrollBar = main.sceneRect("tv.ScrollBar.vertical", table);
    QCOMPARE(scrollBar.left(), origin.x() + 362);
    QCOMPARE(scrollBar.top(), origin.y() + 72);
    QCOMPARE(scrollBar.bottom(), origin.y() + 382);
    // With tableviewItem as its parent the bar can stand beside the grid, at 362, while the grid
    // ends at 91 + 255 = 346.
    QCOMPARE(main.eval("tv.ScrollBar.vertical.parent === tableviewItem", table).toBool(), true);
    QCOMPARE(main.eval("tv.ScrollBar.vertical.contentItem.opacity", table).toReal(), 1.0);
    QCOMPARE(toColor(main.eval("tv.ScrollBar.vertical.contentItem.color", table)), QColor("#BEBEBE"));
    QCOMPARE(toColor(main.eval("tv.ScrollBar.vertical.background.color", table)), QColor("#E3E3E3"));

    // Ten rows of 31 are in view; the scroll bar moves grid and row header together.
    QCOMPARE(main.eval("tv.bottomRow - tv.topRow + 1", table).toInt(), 10);
    main.eval("tv.ScrollBar.vertical.position = 0.5", table);
    QTRY_VERIFY(main.eval("tv.contentY", table).toReal() > 0);
    // Read without another wait: the row header must have moved along with the grid, or names and
    // counts would stand on different lines.
    QCOMPARE(main.eval("vHeaderView.contentY", table), main.eval("tv.contentY", table));
}

void TestViews::gridHidesTheNameRowAndColumn()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *table = main.tableView();
    QTRY_VERIFY(main.eval("tv.rows", table).toInt() > 0);

    // Hidden means of no size here, not removed: the counts stay 94 and 5, so view coordinates
    // equal model coordinates and no offset is needed between them.
    QCOMPARE(main.eval("tv.rows", table).toInt(), 94);
    QCOMPARE(main.eval("tv.columns", table).toInt(), 5);
    // Row 0 and column 0 take no space: the first count sits at the grid's top left corner.
    QCOMPARE(main.sceneRect("tv.itemAtCell(Qt.point(1, 1))", table).topLeft(),
             main.sceneRect("tv", table).topLeft());
    // Qt.point is (column, row): the first visible cell of the row header is (0, 1) and that of
    // the column header (1, 0), each next to the hidden cell with the name.
    QCOMPARE(main.sceneRect("vHeaderView.itemAtCell(Qt.point(0, 1))", table).topLeft(),
             main.sceneRect("vHeaderView", table).topLeft());
    QCOMPARE(main.sceneRect("hHeaderView.itemAtCell(Qt.point(1, 0))", table).topLeft(),
             main.sceneRect("hHeaderView", table).topLeft());
    for (int column = 1; column <= 4; ++column)
        QCOMPARE(main.eval(QStringLiteral("tv.columnWidth(%1)").arg(column), table).toReal(), 63.0);
    QCOMPARE(main.eval("tv.rowHeight(1)", table).toReal(), 31.0);
    QCOMPARE(main.eval("vHeaderView.rowHeight(1)", table).toReal(), 31.0);
    QCOMPARE(main.eval("vHeaderView.columnWidth(0)", table).toReal(), 91.0);
    for (int column = 1; column <= 4; ++column)
        QCOMPARE(main.eval(QStringLiteral("hHeaderView.columnWidth(%1)").arg(column), table).toReal(), 63.0);

    QCOMPARE(main.eval("tv.itemAtCell(Qt.point(1, 1)).display", table).toString(), QStringLiteral("0"));
    QCOMPARE(main.eval("vHeaderView.itemAtCell(Qt.point(0, 1)).display", table).toString(),
             QStringLiteral("Argentina"));
    QCOMPARE(main.eval("hHeaderView.itemAtCell(Qt.point(1, 0)).display", table).toString(),
             QStringLiteral("Gold"));
}

void TestViews::columnHeaderLabelsSitInTheLowerRightCorner()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *table = main.tableView();
    const QStringList names = { "Gold", "Silver", "Bronze", "Total" };
    for (int column = 1; column <= 4; ++column) {
        // Kept as an expression and not as a pointer, so each check looks the cell up afresh.
        // Column 0 is left out of the loop because it has no width, hence names.at(column - 1).
        const QString cell = QStringLiteral("hHeaderView.itemAtCell(Qt.point(%1, 0))").arg(column);
        QTRY_VERIFY(main.object<QQuickItem>(cell, table));
        const QRectF cellRect = main.sceneRect(cell, table);
        const QRectF label = MainWindow::sceneRect(main.part(cell, "txv", table));
        QCOMPARE(main.partProperty(cell, "txv", "text", table).toString(), names.at(column - 1));
        // The right and lower edges are compared, which holds for names of any length; the left
        // edge would move with the text.
        QCOMPARE(label.right(), cellRect.right() - 2);
        QCOMPARE(label.bottom(), cellRect.bottom() - 10);
        QCOMPARE(toColor(main.partProperty(cell, "txv", "color", table)), QColor("#595959"));
    }
    // Row-header cells: border in the border colour, name 8 from the left, 5 from the top.
    const QString row = QStringLiteral("vHeaderView.itemAtCell(Qt.point(0, 1))");
    QCOMPARE(toColor(main.eval(row + ".border.color", table)), QColor("#CDCDCD"));
    QCOMPARE(main.eval(row + ".border.width", table).toReal(), 1.0);
    QCOMPARE(main.partProperty(row, "txv", "leftPadding", table).toReal(), 8.0);
    QCOMPARE(main.partProperty(row, "txv", "topPadding", table).toReal(), 5.0);
    // Without eliding, a name that is too long has to be cut by the row header itself;
    // rowHeaderNames() checks that.
    QCOMPARE(main.partProperty(row, "txv", "elide", table).toInt(), int(Qt::ElideNone));
}

void TestViews::fontsAreInterAtNormalWeight_data()
{
    // In the tall row the scale is 1.8, where 600 × 1.8 = 1080 and 700 × 1.8 = 1260 exceed 1000,
    // the largest weight QFont takes. Both rows expect normal weight.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("px");
    QTest::newRow("start size") << QSize(1200, 720) << 1.0;
    // Weights of 600 and 700 times px pass the largest font weight there.
    QTest::newRow("tall") << QSize(1800, 3240) << 1.8;
}

void TestViews::fontsAreInterAtNormalWeight()
{
    QFETCH(QSize, size);
    QFETCH(qreal, px);
    MainWindow main;
    QVERIFY(main.isReady());
    main.window->resize(size);
    QTRY_COMPARE(main.eval("Units.px").toReal(), px);
    // Each case names the document in whose scope its expression is evaluated, since some of the
    // fonts are reached through inner ids. Sizes are cut to int: 12 × 1.8 = 21.6 gives 21, and 14
    // × 1.8 = 25.2 gives 25.
    struct Case { QString expression; QObject *scope; int pixelSize; };
    const QList<Case> cases = {
        { "tableviewItem.titleFont", main.tableView(), int(16 * px) },
        { "hHeaderView.itemAtCell(Qt.point(1, 0)).horizontalTitleFont", main.tableView(), int(12 * px) },
        { "graphsItem.graphCategoryFont", main.graph(), int(14 * px) },
        { "legendItem.titleFont", main.legend(), int(12 * px) },
        { "legendItem.labelFont", main.legend(), int(10 * px) },
    };
    // One of the cases reads its font through a header cell. Before that cell exists the
    // expression would fail on null and raise a warning.
    QTRY_VERIFY(main.object<QQuickItem>("hHeaderView.itemAtCell(Qt.point(1, 0))", main.tableView()));
    for (const Case &c : cases) {
        const QFont font = main.eval(c.expression, c.scope).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Inter"));
        QCOMPARE(font.pixelSize(), c.pixelSize);
        QCOMPARE(font.weight(), QFont::Normal);
        QCOMPARE(font.bold(), false);
        QCOMPARE(font.letterSpacing(), 0.0);
    }
}

void TestViews::categoriesOverTheMedalModel_data()
{
    // first is a model column and count the number of columns from there on, so 1 and 4 cover
    // columns 1 to 4. The pairs -1 with -1 and 2 with 0 cover nothing and must give an empty list,
    // not an error.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("categories");
    QTest::newRow("Gold and Silver") << 1 << 2 << QStringList{ "Gold medals", "Silver medals" };
    QTest::newRow("Gold to Total")
            << 1 << 4 << QStringList{ "Gold medals", "Silver medals", "Bronze medals", "Total medals" };
    QTest::newRow("one column") << 3 << 1 << QStringList{ "Bronze medals" };
    QTest::newRow("unset mapper") << -1 << -1 << QStringList{};
    QTest::newRow("no columns") << 2 << 0 << QStringList{};
}

void TestViews::categoriesOverTheMedalModel()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QStringList, categories);
    MainWindow main;
    QVERIFY(main.isReady());
    QVariant result;
    // The function is found by name at run time, so the string has to be spelled exactly as in the
    // QML document. Untyped QML functions take and return QVariant, hence the argument types;
    // without a match invokeMethod() returns false.
    QVERIFY(QMetaObject::invokeMethod(main.tableView(), "extractBarSetGategories",
                                      Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, first),
                                      Q_ARG(QVariant, count)));
    QCOMPARE(result.toStringList(), categories);
}

void TestViews::headerListOverTheMedalModel()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *table = main.tableView();

    // The list already holds five entries at this point. A call with 0 must empty it and the call
    // with 5 must then give exactly five, so filling replaces the old entries instead of adding to
    // them.
    QVERIFY(QMetaObject::invokeMethod(table, "fillHorizontalHeaderModel", Q_ARG(QVariant, 0)));
    QCOMPARE(main.eval("hHeaderModel.count").toInt(), 0);
    QTRY_COMPARE(main.eval("hHeaderView.columns", table).toInt(), 0);

    QVERIFY(QMetaObject::invokeMethod(table, "fillHorizontalHeaderModel", Q_ARG(QVariant, 5)));
    QCOMPARE(main.eval("hHeaderModel.count").toInt(), 5);
    const QStringList names = { "Team", "Gold", "Silver", "Bronze", "Total" };
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(main.eval(QStringLiteral("hHeaderModel.get(%1).display").arg(i)).toString(), names.at(i));
    // Column 0 ("Team") is there but of no width: four labels show.
    QTRY_COMPARE(main.eval("hHeaderView.columns", table).toInt(), 5);
    // The view includes the column without width in its count of 5, so the visible ones are
    // counted by their width.
    int shown = 0;
    for (int column = 0; column < 5; ++column) {
        if (main.eval(QStringLiteral("hHeaderView.columnWidth(%1)").arg(column), table).toReal() > 0)
            ++shown;
    }
    QCOMPARE(shown, 4);
}

namespace {

// A window with one table over a CsvDataModel read from a file holding csv.
class TableWindow
{
public:
    explicit TableWindow(const QByteArray &csv)
    {
        // Either step that can fail, writing the file or creating the window, leaves window null.
        // isReady() then gives false and has to be checked before table() and eval(), which need
        // the window.
        const QString file = dir.write(QStringLiteral("table.csv"), csv);
        if (file.isEmpty())
            return;
        QQmlComponent component(&engine);
        // The three colours can be told apart in a grabbed image: the pixel checks take blue for a
        // border, and whatever is not white for something drawn. In load(), the order matters:
        // columnCount() is known once the file has been read.
        component.setData("import QtQuick\nimport medrith\n"
                          "Window {\n"
                          "    width: 500; height: 450; visible: true; color: 'white'\n"
                          "    property alias table: table\n"
                          "    CsvDataModel { id: model }\n"
                          "    ListModel { id: header }\n"
                          "    CustomTableView {\n"
                          "        id: table\n"
                          "        anchors.fill: parent\n"
                          "        tableViewModel: model\n"
                          "        horizontalHeaderViewModel: header\n"
                          "        backgroundColor: 'white'; borderColor: 'blue'; primaryTextColor: 'black'\n"
                          "    }\n"
                          "    function load(url) {\n"
                          "        model.readCsv(url)\n"
                          "        table.fillHorizontalHeaderModel(model.columnCount())\n"
                          "    }\n"
                          "}\n",
                          QUrl("qrc:/tablewindow.qml"));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning("%s", qPrintable(component.errorString()));
            return;
        }
        // The table is created over the empty model, and the data comes in afterwards, so the view
        // also has to follow a model that changes under it.
        QMetaObject::invokeMethod(window.get(), "load",
                                  Q_ARG(QVariant, QUrl::fromLocalFile(file)));
    }

    bool isReady() const { return window && QTest::qWaitForWindowExposed(window.get()); }
    QObject *table() const { return window->property("table").value<QObject *>(); }

    QVariant eval(const QString &expression) const
    {
        // As MainWindow::eval(), but with the table view as a fixed scope, so tests name inner ids
        // such as tv and hHeaderView directly.
        QQmlExpression script(MainWindow::documentContext(table()), table(), expression);
        QVariant value = script.evaluate();
        if (script.hasError())
            qWarning("%s: %s", qPrintable(expression), qPrintable(script.error().toString()));
        return value;
    }

    // Members are destroyed in reverse order: the window goes before the engine it depends on, and
    // dir, which wrote the CSV file, goes last.
    FixtureDir dir;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

void TestViews::tableOverAHeaderOnlyModel()
{
    TableWindow table("Team,Gold,Silver,Bronze,Total\n");
    QVERIFY(table.isReady());
    QTRY_COMPARE(table.eval("hHeaderView.columns").toInt(), 5);
    // The single row is the line of column names itself; no team follows it.
    QCOMPARE(table.eval("tv.rows").toInt(), 1);
    // The header row is hidden: no grid cells and no row labels.
    for (int column = 0; column < 5; ++column)
        QVERIFY(!table.eval(QStringLiteral("tv.itemAtCell(Qt.point(%1, 0))").arg(column)).value<QObject *>());
    // The row header may keep a cell for the hidden row, but it draws no label.
    auto *header = table.eval("vHeaderView").value<QQuickItem *>();
    // Further frames let the last layout reach the screen before the image is taken. Scene
    // coordinates then serve as pixel positions, which holds at a device pixel ratio of 1.
    QVERIFY(waitForFrames(table.window.get(), 2));
    const QImage image = table.window->grabWindow();
    const QRect area = header->mapRectToScene(QRectF(0, 0, header->width(), header->height())).toRect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            QCOMPARE(image.pixelColor(x, y), QColor("white"));
    }
    // The column header still names the four count columns.
    const QStringList names = { "Gold", "Silver", "Bronze", "Total" };
    for (int column = 1; column <= 4; ++column) {
        const QString cell = QStringLiteral("hHeaderView.itemAtCell(Qt.point(%1, 0))").arg(column);
        QTRY_VERIFY(table.eval(cell).value<QObject *>());
        QCOMPARE(table.eval(cell + ".display").toString(), names.at(column - 1));
        QVERIFY(table.eval(QStringLiteral("hHeaderView.columnWidth(%1)").arg(column)).toReal() > 0);
    }
}

// Row-header cells keep their border whatever the name's length; a long name is not elided but
// cut where the row header ends, so nothing of it shows over the grid.
void TestViews::rowHeaderNames()
{
    // Three names for three cases: none at all, a short one, and one that is wider than the row
    // header.
    TableWindow table("Team,Gold,Silver,Bronze,Total\n"
                      ",1,2,3,6\n"
                      "Chad,0,0,1,1\n"
                      "United States of America,39,41,33,113\n");
    QVERIFY(table.isReady());
    QTRY_VERIFY(table.eval("vHeaderView.itemAtCell(Qt.point(0, 3))").value<QObject *>());
    QCOMPARE(table.eval("vHeaderView.itemAtCell(Qt.point(0, 1)).display").toString(), QString());
    QCOMPARE(table.eval("vHeaderView.itemAtCell(Qt.point(0, 3)).display").toString(),
             QStringLiteral("United States of America"));
    QVERIFY(waitForFrames(table.window.get(), 2));
    const QImage image = table.window->grabWindow();
    auto *header = table.eval("vHeaderView").value<QQuickItem *>();
    for (int row = 1; row <= 3; ++row) {
        auto *cell = table.eval(QStringLiteral("vHeaderView.itemAtCell(Qt.point(0, %1))").arg(row))
                             .value<QQuickItem *>();
        QVERIFY(cell);
        // right() and bottom() of a QRect are the last pixels inside it, so the points below lie
        // on the border and not just beyond it.
        const QRect rect = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).toRect();
        const QPoint middle = rect.center();
        // Border on all four sides.
        for (const QPoint &point : { QPoint(rect.left(), middle.y()), QPoint(middle.x(), rect.top()),
                                     QPoint(middle.x(), rect.bottom()) })
            QCOMPARE(image.pixelColor(point), QColor("blue"));
        // Row 3 is left out because its long name runs across the right edge, where a letter may
        // cover the border.
        if (row < 3)
            QCOMPARE(image.pixelColor(rect.right(), middle.y()), QColor("blue"));
    }
    // The long name reaches the row header's right edge and stops there: the grid cell beside
    // it is plain up to its number, 38 pixels in.
    auto *name = table.eval("vHeaderView.itemAtCell(Qt.point(0, 3))").value<QQuickItem *>()->findChild<QQuickItem *>("txv");
    QVERIFY(name);
    QCOMPARE(name->property("elide").toInt(), int(Qt::ElideNone));
    // Makes sure that the case is a real one: if the name were narrower than the header, the grid
    // beside it would be white without any cutting.
    QVERIFY(name->width() > header->width());
    auto *gridCell = table.eval("tv.itemAtCell(Qt.point(1, 3))").value<QQuickItem *>();
    QVERIFY(gridCell);
    const QRect grid = gridCell->mapRectToScene(QRectF(0, 0, gridCell->width(), gridCell->height())).toRect();
    // Starts 2 pixels inside the cell to miss its border and stops at 30, short of the number.
    for (int x = grid.left() + 2; x < grid.left() + 30; ++x) {
        for (int y = grid.top() + 2; y < grid.bottom() - 1; ++y)
            QCOMPARE(image.pixelColor(x, y), QColor("white"));
    }
}

void TestViews::seriesColours()
{
    MainWindow main;
    QVERIFY(main.isReady());
    const QVariantList all = main.eval("mainWindow.allSeriesColors").toList();
    // Five groups of eight make 40: base, lighter, darker, twice lighter, twice darker. Index 8 is
    // therefore the lighter form of base colour 0, and index 39 the twice darkened base colour 7.
    QCOMPARE(all.size(), 40);
    QList<QColor> expected;
    for (const QString &base : baseColors) expected << QColor(base);
    for (const QString &base : baseColors) expected << lighter(QColor(base));
    for (const QString &base : baseColors) expected << darker(QColor(base));
    for (const QString &base : baseColors) expected << lighter(lighter(QColor(base)));
    for (const QString &base : baseColors) expected << darker(darker(QColor(base)));
    for (int i = 0; i < 40; ++i)
        QCOMPARE(toColor(all.at(i)), expected.at(i));
    QCOMPARE(toColor(all.at(8)), lighter(QColor("#99A500")));
    QCOMPARE(toColor(all.at(39)), darker(darker(QColor("#4B523C"))));

    // Both themes must carry the same list, so that a bar set keeps its colour whichever theme is
    // in use.
    for (const char *theme : { "themes.lightTheme.graphsTheme", "themes.darkTheme.graphsTheme" }) {
        const QList<QColor> colors = main.object<QObject>(theme)->property("seriesColors").value<QList<QColor>>();
        QCOMPARE(colors, expected);
    }

    // Bar sets take the colours in order.
    main.select(1, 1, 10, 1);
    QTRY_COMPARE(main.series()->legendData().size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(main.series()->legendData().at(i).color, expected.at(i));
}

void TestViews::selectionToGraph_data()
{
    QTest::addColumn<QRect>("block"); // x = column, y = row, in model coordinates
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QStringList>("categories");
    // A QRect built from two points includes both: (1, 1) to (3, 4) is 3 columns wide and 4 rows
    // high, so it gives 4 sets of 3 values. The form with four numbers is x, y, width, height: (2,
    // 38, 1, 1) is the cell in column 2 of row 38.
    QTest::newRow("Argentina to Austria, Gold to Bronze")
            << QRect(QPoint(1, 1), QPoint(3, 4))
            << QStringList{ "Argentina", "Armenia", "Australia", "Austria" }
            << QStringList{ "Gold medals", "Silver medals", "Bronze medals" };
    QTest::newRow("one cell") << QRect(2, 38, 1, 1) << QStringList{ "Hong Kong, China" }
                              << QStringList{ "Silver medals" };
    QTest::newRow("totals above the axis range")
            << QRect(QPoint(4, 91), QPoint(4, 93))
            << QStringList{ "United States of America", "Uzbekistan", "Venezuela" }
            << QStringList{ "Total medals" };
    // The empty list switches off the comparison with fixed names; each label is still compared
    // with the model's row header.
    QTest::newRow("all rows, all columns")
            << QRect(QPoint(1, 1), QPoint(4, 93)) << QStringList{}
            << QStringList{ "Gold medals", "Silver medals", "Bronze medals", "Total medals" };
}

void TestViews::selectionToGraph()
{
    QFETCH(QRect, block);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, categories);
    MainWindow main;
    QVERIFY(main.isReady());
    const QAbstractItemModel *model = main.model();

    main.select(block.top(), block.left(), block.bottom(), block.right());
    QBarSeries *series = main.series();
    // A selected row becomes a bar set and a selected column one value in each set, so the number
    // of sets is the height of the block.
    QTRY_COMPARE(series->count(), block.height());
    if (!sets.isEmpty())
        QCOMPARE(labelsOf(series), sets);
    for (int i = 0; i < block.height(); ++i) {
        const QBarSet *set = series->barSets().at(i);
        QCOMPARE(set->label(), model->headerData(block.top() + i, Qt::Vertical).toString());
        // Expected values are taken straight from the model, which also covers the block whose
        // names are not listed in the data.
        QVariantList values;
        for (int column = block.left(); column <= block.right(); ++column)
            values << double(model->index(block.top() + i, column).data().toInt());
        QCOMPARE(set->values(), values);
    }
    QCOMPARE(main.categoryAxis()->categories(), categories);
    auto *mapper = main.object<QBarModelMapper>("graphsItem.modelMapper");
    // first and count describe columns, the two sections rows. The last section is inclusive: for
    // rows 1 to 4 it is 4.
    QCOMPARE(mapper->first(), block.left());
    QCOMPARE(mapper->count(), block.width());
    QCOMPARE(mapper->firstBarSetSection(), block.top());
    QCOMPARE(mapper->lastBarSetSection(), block.bottom());
    // The axis must keep its range for the block of totals above 35 too; taller bars run out of
    // it.
    QCOMPARE(main.object<QValueAxis>("graphsItem.chartView.axisY")->max(), 35.0);
    QTRY_COMPARE(main.chipLabels(), labelsOf(series));
}

void TestViews::newSelectionReplacesTheGraph_data()
{
    // The rows shrink, grow and move the block, because remains of the old one would show in
    // different places: as extra bar sets, extra values within a set, or extra categories.
    QTest::addColumn<QRect>("before"); // x = column, y = row, in model coordinates
    QTest::addColumn<QRect>("after");
    QTest::newRow("fewer rows") << QRect(QPoint(1, 1), QPoint(3, 4)) << QRect(QPoint(1, 10), QPoint(3, 11));
    QTest::newRow("fewer columns") << QRect(QPoint(1, 1), QPoint(4, 3)) << QRect(QPoint(2, 1), QPoint(2, 3));
    QTest::newRow("more rows and columns") << QRect(2, 5, 1, 1) << QRect(QPoint(1, 20), QPoint(4, 26));
    QTest::newRow("rows above the old ones") << QRect(QPoint(1, 40), QPoint(2, 45)) << QRect(QPoint(3, 2), QPoint(4, 3));
}

// One block replaced by another without an empty selection between them: the graph, its
// categories and the legend show the new block alone.
void TestViews::newSelectionReplacesTheGraph()
{
    QFETCH(QRect, before);
    QFETCH(QRect, after);
    MainWindow main;
    QVERIFY(main.isReady());
    const QAbstractItemModel *model = main.model();
    main.select(before.top(), before.left(), before.bottom(), before.right());
    QTRY_COMPARE(main.chipLabels().size(), before.height());

    main.select(after.top(), after.left(), after.bottom(), after.right());
    // The expected texts are built from the model's headers in the order of the block, with the
    // suffix that the axis gives each column name.
    QStringList labels, categories;
    for (int row = after.top(); row <= after.bottom(); ++row)
        labels << model->headerData(row, Qt::Vertical).toString();
    for (int column = after.left(); column <= after.right(); ++column)
        categories << model->headerData(column, Qt::Horizontal).toString() + " medals";
    QTRY_COMPARE(labelsOf(main.series()), labels);
    // A set with values left from the old block would show here: going from columns 1 to 4 to
    // column 2 alone must leave one value, not four.
    for (const QBarSet *set : main.series()->barSets())
        QCOMPARE(set->count(), after.width());
    QCOMPARE(main.categoryAxis()->categories(), categories);
    QTRY_COMPARE(main.chipLabels(), labels);
    QList<QColor> colors;
    for (const QLegendData &entry : main.series()->legendData())
        colors << entry.color;
    // Once the labels have settled, the colours must fit without a further wait; both lists are in
    // the order of the series.
    QCOMPARE(main.chipColors(), colors);
}

void TestViews::clearingTheSelectionEmptiesGraphAndLegend()
{
    MainWindow main;
    QVERIFY(main.isReady());
    main.select(1, 1, 4, 3);
    // Series and legend are both awaited before the clearing. Without that, the checks for empty
    // ones below could pass although nothing had been filled in the first place.
    QTRY_COMPARE(main.series()->count(), 4);
    QTRY_COMPARE(main.chipLabels().size(), 4);

    main.selection()->clearSelection();
    QTRY_COMPARE(main.series()->count(), 0);
    QVERIFY(main.categoryAxis()->categories().isEmpty());
    QTRY_COMPARE(main.chipLabels(), QStringList{});
    // The mapper keeps its last block.
    auto *mapper = main.object<QBarModelMapper>("graphsItem.modelMapper");
    // These are the columns of the block just cleared, 1 to 3. So first and count do not tell
    // whether the graph shows anything.
    QCOMPARE(mapper->first(), 1);
    QCOMPARE(mapper->count(), 3);
}

void TestViews::newSelectionAfterClearingFillsTheGraphAgain()
{
    MainWindow main;
    QVERIFY(main.isReady());
    // The second block differs from this one in rows, columns and size, so neither old sets nor
    // the state that clearing leaves behind can pass for its content.
    main.select(1, 1, 2, 2);
    QTRY_COMPARE(main.series()->count(), 2);
    main.selection()->clearSelection();
    QTRY_COMPARE(main.series()->count(), 0);

    main.select(5, 2, 7, 4);
    QTRY_COMPARE(main.series()->count(), 3);
    QCOMPARE(labelsOf(main.series()), (QStringList{ "Azerbaijan", "Bahamas", "Bahrain" }));
    QCOMPARE(main.series()->barSets().at(0)->count(), 3);
    QCOMPARE(main.categoryAxis()->categories(),
             (QStringList{ "Silver medals", "Bronze medals", "Total medals" }));
    QTRY_COMPARE(main.chipLabels(), (QStringList{ "Azerbaijan", "Bahamas", "Bahrain" }));
}

void TestViews::selectedCellsUseTheSelectionColour()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *table = main.tableView();
    // Named as column 2, row 3, while select() below takes the row first: 3, 2.
    const QString cell = "tv.itemAtCell(Qt.point(2, 3))";
    QTRY_VERIFY(main.object<QQuickItem>(cell, table));
    QCOMPARE(toColor(main.eval(cell + ".color", table)), QColor("#FCFCFC"));
    main.select(3, 2, 3, 2);
    QTRY_COMPARE(toColor(main.eval(cell + ".color", table)), QColor("#E3E3E3"));
    main.selection()->clearSelection();
    QTRY_COMPARE(toColor(main.eval(cell + ".color", table)), QColor("#FCFCFC"));
}

void TestViews::mouseDragSelectsABlock_data()
{
    // The three drags join opposite corners of one and the same block, columns 1 to 3 and rows 1
    // to 4, so the test expects a single result whatever the direction.
    QTest::addColumn<QPoint>("from"); // x = column, y = row
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down and right") << QPoint(1, 1) << QPoint(3, 4);
    QTest::newRow("up and left") << QPoint(3, 4) << QPoint(1, 1);
    QTest::newRow("up and right") << QPoint(1, 4) << QPoint(3, 1);
}

void TestViews::mouseDragSelectsABlock()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    MainWindow main;
    QVERIFY(main.isReady());
    // The corner farthest from the grid's origin; once it is loaded, both end points can be
    // computed.
    QTRY_VERIFY(main.object<QQuickItem>("tv.itemAtCell(Qt.point(3, 4))", main.tableView()));

    const QPoint start = main.cellCentre(from.y(), from.x());
    const QPoint end = main.cellCentre(to.y(), to.x());
    QTest::mousePress(main.window, Qt::LeftButton, Qt::NoModifier, start);
    const int steps = 10;
    // Multiplying before dividing makes the last step land exactly on end: a distance of 126 gives
    // 126 × 10 / 10 = 126, while 126 / 10, rounded to 13, would lead to 130. Small steps with a
    // pause look like a drag to the view and not like one jump.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(main.window, start + (end - start) * i / steps, 20);
    QTest::mouseRelease(main.window, Qt::LeftButton, Qt::NoModifier, end, 20);

    QTRY_COMPARE(main.series()->count(), 4);
    QCOMPARE(labelsOf(main.series()), (QStringList{ "Argentina", "Armenia", "Australia", "Austria" }));
    for (const QBarSet *set : main.series()->barSets())
        QCOMPARE(set->count(), 3);
    // Austria is row 4 and so the set at index 3. Its values must follow the columns from Gold to
    // Bronze even when the drag ran from right to left.
    QCOMPARE(main.series()->barSets().at(3)->values(), (QVariantList{ 10.0, 0.0, 1.0 }));
    QCOMPARE(main.categoryAxis()->categories(),
             (QStringList{ "Gold medals", "Silver medals", "Bronze medals" }));
    QTRY_COMPARE(main.chipLabels(), (QStringList{ "Argentina", "Armenia", "Australia", "Austria" }));
    // 3 columns × 4 rows = 12, so the drag has picked up no cell of the hidden row or column.
    QCOMPARE(main.selection()->selectedIndexes().size(), 12);
}

void TestViews::barShadow_data()
{
    // One bar stays below 600 and the other, a total far above the axis range, goes past it. That
    // is the height from which on the shadow no longer grows.
    QTest::addColumn<QPoint>("cell"); // x = column, y = row
    QTest::addColumn<bool>("tallerThan600");
    QTest::newRow("Austria, Gold") << QPoint(1, 4) << false;
    QTest::newRow("United States of America, Total") << QPoint(4, 91) << true;
}

void TestViews::barShadow()
{
    QFETCH(QPoint, cell);
    QFETCH(bool, tallerThan600);
    MainWindow main;
    QVERIFY(main.isReady());
    main.select(cell.y(), cell.x(), cell.y(), cell.x());
    auto *chart = main.object<QQuickItem>("graphsItem.chartView");
    QTRY_COMPARE(barItems(chart).size(), 1);
    QQuickItem *bar = barItems(chart).constFirst();
    // The delegate can exist before it has its size, and the comparisons below are all relative to
    // that size.
    QTRY_VERIFY(bar->height() > 0);
    QCOMPARE(bar->height() > 600, tallerThan600);

    const QList<QQuickItem *> parts = bar->childItems();
    QCOMPARE(parts.size(), 2);
    auto *shadow = bar->findChild<QQuickItem *>("shadowEffect");
    auto *rectangle = bar->findChild<QQuickItem *>("barRectangle");
    QVERIFY(shadow && rectangle);
    // The shadow lies below the bar.
    QCOMPARE(parts, (QList<QQuickItem *>{ shadow, rectangle }));
    QCOMPARE(rectangle->size(), bar->size());
    QCOMPARE(rectangle->property("color").value<QColor>(), main.series()->legendData().constFirst().color);
    QCOMPARE(rectangle->opacity(), 0.9);
    QCOMPARE(rectangle->property("topLeftRadius").toReal(), 20.0);
    QCOMPARE(rectangle->property("topRightRadius").toReal(), 20.0);
    QCOMPARE(rectangle->property("bottomLeftRadius").toReal(), 0.0);
    QCOMPARE(shadow->width(), 0.6 * bar->width());
    // The shadow follows the bar's height up to 600 and then stays at 0.9 × 600 = 540. Its foot
    // stays on the bar's foot, which the check of y + height below pins down.
    QCOMPARE(shadow->height(), 0.9 * std::min(bar->height(), 600.0));
    // Centred as the anchors place it, on whole pixels.
    QVERIFY(qAbs(shadow->x() + shadow->width() / 2 - bar->width() / 2) <= 0.5);
    QCOMPARE(shadow->y() + shadow->height(), bar->height());
    QCOMPARE(shadow->property("blur").toReal(), 15.0);
    QCOMPARE(shadow->opacity(), 0.4);
    QCOMPARE(shadow->property("cached").toBool(), true);

    // The bar lets the shadow show through: darker in the middle than near its sides, where
    // the narrower shadow does not reach.
    QVERIFY(waitForFrames(main.window, 2));
    const QImage image = main.window->grabWindow();
    // 20 above the foot is clear of the rounded top. The shadow spans the middle 0.6 of the width,
    // so a fifth of the bar is free on either side, and the second sample, 6 pixels in, lies near
    // the outer end of that strip.
    const qreal y = bar->height() - 20;
    const QColor middle = image.pixelColor(bar->mapToScene(QPointF(bar->width() / 2, y)).toPoint());
    const QColor side = image.pixelColor(bar->mapToScene(QPointF(6, y)).toPoint());
    QVERIFY2(middle.lightness() < side.lightness() - 5,
             qPrintable(QStringLiteral("%1 in the middle, %2 at the side").arg(middle.name(), side.name())));
}

void TestViews::shadowLooksAsItsFormula_data()
{
    // The sizes cover the special cases of the formula. In a shadow 6 wide with blur 15, the
    // middle is 3 inside the edge: t = (15 - 3) / 30 = 0.4 and the darkness 1 - 0.16 × 2.2 =
    // 0.648, so it does not reach full black. An empty size leaves a blurred spot around a point,
    // and a blur of 0 gives a hard edge.
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("blur");
    QTest::addColumn<bool>("cached");
    QTest::newRow("wide, cached") << QSizeF(120, 60) << 15.0 << true;
    QTest::newRow("wide, not cached") << QSizeF(120, 60) << 15.0 << false;
    QTest::newRow("narrower than the blur") << QSizeF(6, 200) << 15.0 << true;
    QTest::newRow("empty") << QSizeF(0, 0) << 10.0 << true;
    QTest::newRow("other blur") << QSizeF(40, 40) << 4.0 << true;
    QTest::newRow("no blur") << QSizeF(40, 30) << 0.0 << true;
}

// Every pixel of a black shadow on white is as dark as the smooth step of its distance to the
// rectangle says, whatever the size.
void TestViews::shadowLooksAsItsFormula()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, blur);
    QFETCH(bool, cached);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport MedrithEffects\n"
                      "Window { width: 400; height: 400; visible: true; color: 'white'\n"
                      "    property alias shadow: shadow\n"
                      "    RectangularShadow { id: shadow; x: 100; y: 100 }\n"
                      "}\n",
                      QUrl("qrc:/shadowwindow.qml"));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(window, qPrintable(component.errorString()));
    // The alias gives access to the item, so one document serves every row, with the size, blur
    // and caching set from here.
    auto *shadow = window->property("shadow").value<QQuickItem *>();
    shadow->setSize(size);
    shadow->setProperty("blur", blur);
    shadow->setProperty("cached", cached);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(waitForFrames(window.get(), 2));

    const QImage image = window->grabWindow();
    int worst = 0;
    QPoint worstAt;
    // The area reaches 3 pixels past the blur on each side, so the test also sees whether
    // something is drawn where the shadow should have ended. With a height of 60 and a blur of 15,
    // y runs from 82 to 177.
    for (int y = 100 - int(blur) - 3; y < 100 + size.height() + blur + 3; ++y) {
        for (int x = 100 - int(blur) - 3; x < 100 + size.width() + blur + 3; ++x) {
            // A pixel stands for its centre, hence the 0.5. Taking half the size off the distance
            // to the middle gives qx and qy: negative inside, 0 on the edge, positive outside.
            // With a width of 120 the first column inside has |0.5 - 60| - 60 = -0.5.
            const double px = x + 0.5 - 100, py = y + 0.5 - 100;
            const double qx = std::abs(px - size.width() / 2) - size.width() / 2;
            const double qy = std::abs(py - size.height() / 2) - size.height() / 2;
            // Black on white turns darkness into a grey level: 1 gives 0, 0 gives 255, and 0.5, on
            // the edge, gives 128.
            const int expected = qRound(255 * (1 - shadowDarkness(qx, qy, blur)));
            const int difference = std::abs(qGray(image.pixel(x, y)) - expected);
            // Goes through all the pixels and keeps the worst, so a failure names the largest
            // error and its place instead of the first one met.
            if (difference > worst) {
                worst = difference;
                worstAt = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("off by %1 at %2, %3").arg(worst).arg(worstAt.x()).arg(worstAt.y())));
}

// The blurred shape is rendered once for a window's bars, not again for each bar or frame.
void TestViews::shadowIsRenderedOncePerWindow()
{
    MainWindow main;
    QVERIFY(main.isReady());
    auto *chart = main.object<QQuickItem>("graphsItem.chartView");
    // The count is kept for the class and not for a window, so it includes renders of earlier
    // tests; the checks below work with the difference from this value.
    const int before = RectangularShadow::renderCount();
    main.select(1, 1, 93, 4);
    // 93 rows × 4 columns = 372 bars must share a single render, hence before + 1 below.
    QTRY_COMPARE(barItems(chart).size(), 93 * 4);
    QVERIFY(waitForFrames(main.window, 2));
    QCOMPARE(RectangularShadow::renderCount(), before + 1);

    // Nothing changed: nothing rendered.
    QVERIFY(waitForFrames(main.window, 3));
    QCOMPARE(RectangularShadow::renderCount(), before + 1);
    // Other bars of other sizes share it.
    main.select(10, 2, 20, 3);
    QTRY_COMPARE(barItems(chart).size(), 11 * 2);
    QVERIFY(waitForFrames(main.window, 2));
    QCOMPARE(RectangularShadow::renderCount(), before + 1);

    // An uncached shadow renders its own on each update.
    auto *shadow = barItems(chart).constFirst()->findChild<QQuickItem *>("shadowEffect");
    QVERIFY(shadow);
    shadow->setProperty("cached", false);
    QVERIFY(waitForFrames(main.window, 2));
    const int uncached = RectangularShadow::renderCount();
    // Taking one shadow out of the sharing costs exactly one render, its own; the other bars go on
    // with the shared shape.
    QCOMPARE(uncached, before + 2);
    // A new width makes the uncached shadow update, and that update renders one shape more.
    shadow->setWidth(shadow->width() + 1);
    QVERIFY(waitForFrames(main.window, 2));
    QCOMPARE(RectangularShadow::renderCount(), uncached + 1);
}

namespace {

// The largest difference of a colour channel between two images of the same size; 256 when
// their sizes differ.
int largestDifference(const QImage &a, const QImage &b)
{
    // Two channels of 8 bits differ by 255 at most, so 256 fails whatever limit a caller sets.
    if (a.size() != b.size())
        return 256;
    // One 32-bit format for both lets the lines be read as QRgb, whatever format the grabbed
    // images have. Alpha is left out of the comparison.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest = std::max({ largest, std::abs(qRed(p[x]) - qRed(q[x])),
                                 std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x])) });
        }
    }
    return largest;
}

} // namespace

// The shared shape goes with the scene graph that holds it; a new scene graph renders it
// anew, every time, and draws the same bars.
void TestViews::shadowIsRenderedAgainForANewSceneGraph()
{
    MainWindow main;
    QVERIFY(main.isReady());
    auto *chart = main.object<QQuickItem>("graphsItem.chartView");
    main.select(1, 1, 6, 3);
    QTRY_COMPARE(barItems(chart).size(), 6 * 3);
    QVERIFY(waitForFrames(main.window, 2));
    const QImage before = main.window->grabWindow();
    // Without these two calls a hidden window may keep its scene graph and graphics resources, and
    // the shared shape would survive along with them.
    main.window->setPersistentSceneGraph(false);
    main.window->setPersistentGraphics(false);
    // The second round shows that a rebuilt scene graph can be given up and rebuilt once more; the
    // render count is taken afresh in each.
    for (int round = 1; round <= 2; ++round) {
        // The spy has to exist before hide(), or the signal could pass unseen. Waiting for it
        // makes sure that the old scene graph is gone before the window is shown again.
        QSignalSpy invalidated(main.window, &QQuickWindow::sceneGraphInvalidated);
        const int renders = RectangularShadow::renderCount();
        main.window->hide();
        QTRY_COMPARE(invalidated.size(), 1);
        main.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.window));
        QVERIFY(waitForFrames(main.window, 2));
        QCOMPARE(RectangularShadow::renderCount(), renders + 1);
        // Text is rasterised anew too, which may move its edges by a level or two.
        QCOMPARE_LE(largestDifference(main.window->grabWindow(), before), 2);
    }
}

void TestViews::minimumSizeKeepsTheLayout_data()
{
    QTest::addColumn<int>("height");
    // The minimum width is 1000 until the root of 1000 × height exceeds that, which happens above
    // a height of 1000. For 1600 the root is about 1264.9, rounded up to 1265.
    QTest::newRow("smallest") << 646;
    QTest::newRow("start height") << 720;
    QTest::newRow("tall") << 1000;
    QTest::newRow("very tall") << 1600;
}

// At the smallest width the window allows for a height, the legend stays below the grid and
// the left pane inside the window.
void TestViews::minimumSizeKeepsTheLayout()
{
    QFETCH(int, height);
    MainWindow main;
    QVERIFY(main.isReady());
    QCOMPARE(main.window->minimumHeight(), 646);
    // The height goes first because the minimum width depends on it. The window is narrowed once
    // that new minimum is in force.
    main.window->resize(main.window->width(), height);
    QTRY_COMPARE(main.window->height(), height);
    // The left pane needs 400 × px and the graph 600 × px, together 1000 × px, where px is height
    // / width. That fits as long as width × width is at least 1000 × height, hence the root. At
    // 1265 by 1600, px is about 1.2648, and the panes need 1264.8.
    const int width = std::max(1000, int(std::ceil(std::sqrt(1000.0 * height))));
    QTRY_COMPARE(main.window->minimumWidth(), width);
    main.window->resize(width, height);
    QTRY_COMPARE(main.window->size(), QSize(width, height));
    QTRY_COMPARE(main.eval("Units.px").toReal(), qMax(1.0, qreal(height) / width));

    QObject *table = main.tableView();
    const QRectF grid = main.sceneRect("tv", table);
    // At the smallest height the two just touch: the table ends at 646 - 294 = 352 and the legend
    // starts 70 below, at 422, while the grid ends at 40 + 72 + 310 = 422. A larger offset in any
    // of these would need a larger minimum height.
    QVERIFY2(main.sceneRect("legendItem").top() >= grid.bottom(),
             qPrintable(QStringLiteral("legend at %1, grid to %2").arg(main.sceneRect("legendItem").top()).arg(grid.bottom())));
    QVERIFY(main.sceneRect("dataView").right() <= width);
    QVERIFY(main.sceneRect("graphView").width() >= 0);
}

void TestViews::minimumSizeKeepsTheGraphReadable_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("smallest") << 646;
    QTest::newRow("very tall") << 1600;
}

// At the smallest window a block of ten rows and all four columns stays readable: every bar is
// drawn in its colour, and no two labels of the axes overlap.
void TestViews::minimumSizeKeepsTheGraphReadable()
{
    QFETCH(int, height);
    MainWindow main;
    QVERIFY(main.isReady());
    main.window->resize(main.window->width(), height);
    QTRY_COMPARE(main.window->height(), height);
    // The formula is worked out in minimumSizeKeepsTheLayout(). Both tests and the window's own
    // minimum have to agree on it, so they change together.
    const QSize smallest(std::max(1000, int(std::ceil(std::sqrt(1000.0 * height)))), height);
    QTRY_COMPARE(main.window->minimumWidth(), smallest.width());
    main.window->resize(smallest);
    QTRY_COMPARE(main.window->size(), smallest);

    main.select(1, 1, 10, 4);
    QTRY_COMPARE(main.series()->count(), 10);
    auto *chart = main.object<QQuickItem>("graphsItem.chartView");
    // Ten rows × four columns. The delegates may appear after the ten sets are in the series, so
    // they are awaited separately.
    QTRY_COMPARE(barItems(chart).size(), 40);
    QVERIFY(waitForFrames(main.window, 2));
    const QImage image = main.window->grabWindow();
    QVERIFY(saveScreenshot(image, QStringLiteral("medrith-minimum-size-%1").arg(QTest::currentDataTag())));

    const qreal px = main.eval("Units.px").toReal();
    const QRectF pane = main.sceneRect("graphView");
    QCOMPARE(pane.right(), qreal(smallest.width()));
    // 600 × px beside the 400 × px of the table pane.
    QCOMPARE_GE(pane.width(), 600 * px - 0.5);
    // The plot inside the margins holds four categories of ten bars.
    const qreal plotWidth = pane.width() - (71 + 43) * px;
    QVERIFY2(plotWidth >= 4 * 10 * 4 * px, qPrintable(QStringLiteral("plot %1 wide").arg(plotWidth)));

    // Each bar at least 3 px wide and in its colour at 0.9: darkened at most by its neighbours'
    // shadows, which lie over it, never grey.
    const QColor background("#FCFCFC");
    for (QQuickItem *bar : barItems(chart)) {
        if (bar->height() < 24 * px)
            continue; // too short to show its colour clear of the rounded top
        const QColor color = bar->property("barColor").value<QColor>();
        // 22 × px down is just below the corner radius of 20 × px, so the sample meets the full
        // width of the bar.
        const QColor seen = image.pixelColor(bar->mapToScene(QPointF(bar->width() / 2, 22 * px)).toPoint());
        // The upper bound is the bar at 0.9 over the plain background, the lower one half of the
        // bar's own share, for shadows lying on top. A channel of 200 over 252 may thus lie
        // between 90 - 3 = 87 and 205 + 3 = 208.
        const auto near = [](int seen, int bar, int under) {
            return seen >= qRound(0.45 * bar) - 3 && seen <= qRound(0.9 * bar + 0.1 * under) + 3;
        };
        QVERIFY2(bar->width() >= 3 * px && near(seen.red(), color.red(), background.red())
                         && near(seen.green(), color.green(), background.green())
                         && near(seen.blue(), color.blue(), background.blue()),
                 qPrintable(QStringLiteral("bar %1 wide in %2 drawn as %3").arg(bar->width()).arg(color.name(), seen.name())));
    }

    // The category labels and the value axis's labels, apart from one another and inside the pane.
    QList<QRectF> labels;
    for (const QString &category : main.categoryAxis()->categories()) {
        const QList<QQuickItem *> texts = textItems(chart, category);
        // No item would mean a category left without its label, and a second one a label drawn
        // twice.
        QCOMPARE(texts.size(), 1);
        labels << paintedRect(texts.constFirst());
    }
    for (int value = 0; value <= 35; value += 5) {
        // Value labels are found by their text, 0 to 35 in steps of 5, which makes 8. The count
        // checked below allows for more matches, but not for a missing label.
        for (QQuickItem *text : textItems(chart, QString::number(value)))
            labels << paintedRect(text);
    }
    QCOMPARE_GE(labels.size(), 4 + 8);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        QVERIFY2(pane.contains(labels.at(i)), qPrintable(QStringLiteral("label %1 outside the pane").arg(i)));
        // Apart by at least 8 × px, so that they do not read as one.
        const QRectF spaced = labels.at(i).adjusted(-8 * px, 0, 8 * px, 0);
        // Starting at i + 1 checks each pair once and no label against itself.
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!spaced.intersects(labels.at(j)), qPrintable(QStringLiteral("labels %1 and %2 overlap").arg(i).arg(j)));
    }
}

void TestViews::legendChipsFollowTheSeries()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *legend = main.legend();
    // Compares identity: the legend has to hold the very series that the graph fills, or its chips
    // would not follow a selection.
    QCOMPARE(main.eval("legendItem.series === graphsItem.series").toBool(), true);

    main.select(38, 1, 38, 1);
    // A name with a comma in it must still arrive as a single chip.
    QTRY_COMPARE(main.chipLabels(), QStringList{ "Hong Kong, China" });
    QCOMPARE(main.chipColors(), QList<QColor>{ main.series()->legendData().constFirst().color });
    // A chip is its label plus 12 of padding wide and 20 high, in the chip text colour.
    const QString chip = "labelRepeater.itemAt(0)";
    QCOMPARE(main.eval(chip + ".height", legend).toReal(), 20.0);
    // Measured against the text's own contentWidth and not a number, since that width depends on
    // how the font is rendered.
    QCOMPARE(main.eval(chip + ".width", legend).toReal(),
             main.partProperty(chip, "text1", "contentWidth", legend).toReal() + 12);
    QCOMPARE(toColor(main.partProperty(chip, "text1", "color", legend)), QColor("#FCFCFC"));

    main.select(10, 1, 12, 2);
    QTRY_COMPARE(main.chipLabels(), (QStringList{ "Bermuda", "Botswana", "Brazil" }));
    QList<QColor> colors;
    for (const QLegendData &entry : main.series()->legendData())
        colors << entry.color;
    QCOMPARE(colors.size(), 3);
    QCOMPARE(main.chipColors(), colors);

    // Without a series the title stands alone.
    main.eval("legendItem.series = null", legend);
    QTRY_COMPARE(main.eval("labelRepeater.count", legend).toInt(), 0);
    QVERIFY(main.object<QQuickItem>("title", legend)->isVisible());
}

void TestViews::legendScrollsOnlyVertically()
{
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *legend = main.legend();
    // 93 chips need more than the 200 pixels of the view, so there is something to scroll.
    main.select(1, 1, 93, 1);
    QTRY_COMPARE(main.eval("labelRepeater.count", legend).toInt(), 93);
    QTRY_VERIFY(main.eval("selectionFlickable.contentHeight", legend).toReal() > 200);
    QCOMPARE(main.eval("selectionFlickable.height", legend).toReal(), 200.0);
    QCOMPARE(main.eval("selectionFlickable.clip", legend).toBool(), true);
    QVERIFY(main.eval("selectionLabels.width", legend).toReal() <= 240);
    // A view as wide as its content leaves no room to move sideways; the drag below tries it out.
    QCOMPARE(main.eval("selectionFlickable.width", legend),
             main.eval("selectionFlickable.contentWidth", legend));

    // Drag the chips up and to the left: they move up only.
    const QRectF area = main.sceneRect("selectionFlickable", legend);
    const QPoint start = area.center().toPoint();
    // The path leans 60 to the left as well as 120 up, so a legend that could scroll sideways
    // would show it in contentX.
    const QPoint end = start + QPoint(-60, -120);
    QTest::mousePress(main.window, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(main.window, start + (end - start) * i / 10, 20);
    QTest::mouseRelease(main.window, Qt::LeftButton, Qt::NoModifier, end, 20);
    QTRY_VERIFY(main.eval("selectionFlickable.contentY", legend).toReal() > 0);
    QCOMPARE(main.eval("selectionFlickable.contentX", legend).toReal(), 0.0);
    // Dragging over the legend selects nothing in the table.
    QCOMPARE(main.series()->count(), 93);
}

void TestViews::labelColourChain()
{
    MainWindow main;
    QVERIFY(main.isReady());
    main.select(1, 1, 2, 2);
    QTRY_COMPARE(main.series()->count(), 2);
    auto *chart = main.object<QQuickItem>("graphsItem.chartView");
    QTRY_COMPARE(textItems(chart, "Gold medals").size(), 1);
    // The item is kept across the change below: this very label has to take the new colour.
    QQuickItem *gold = textItems(chart, "Gold medals").constFirst();
    QCOMPARE(gold->property("color").value<QColor>(), QColor("#595959"));
    const QFont font = gold->property("font").value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("Inter"));
    QCOMPARE(font.pixelSize(), 14);
    QCOMPARE(font.weight(), QFont::Normal);

    // Setting the graph's one property recolours every category label.
    main.eval("graphsItem.labelDelegateTextColor = 'red'");
    QTRY_COMPARE(gold->property("color").value<QColor>(), QColor("red"));
    QCOMPARE(textItems(chart, "Silver medals").constFirst()->property("color").value<QColor>(), QColor("red"));
    // The category axis inside the graph must carry the colour too, and not just the labels that
    // are drawn for it.
    QCOMPARE(main.eval("barCategoryAxis.labelDelegateTextColor", main.graph()).value<QColor>(), QColor("red"));

    // A graph on its own keeps the view's default.
    QQmlComponent component(&main.engine);
    component.setData("import medrith\nGraph {}", QUrl("qrc:/graph.qml"));
    std::unique_ptr<QObject> graph(component.create());
    QVERIFY2(graph, qPrintable(component.errorString()));
    QCOMPARE(graph->property("labelDelegateTextColor").value<QColor>(), QColor("green"));
}

void TestViews::themeFromTheColourScheme_data()
{
    // The row without a scheme expects the same values as the light one, which makes light the
    // fallback. The theme is given as an expression, since its object does not exist until the
    // test has loaded a window.
    QTest::addColumn<Qt::ColorScheme>("scheme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("primaryText");
    QTest::addColumn<QColor>("secondaryText");
    QTest::addColumn<QColor>("selection");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QString>("graphsTheme");
    QTest::newRow("light") << Qt::ColorScheme::Light << QColor("#FCFCFC") << QColor("#2D2D2D")
                           << QColor("#595959") << QColor("#E3E3E3") << QColor("#CDCDCD")
                           << "themes.lightTheme.graphsTheme";
    QTest::newRow("dark") << Qt::ColorScheme::Dark << QColor("#1F1F1F") << QColor("#F2F2F2")
                          << QColor("#AEAEAE") << QColor("#353535") << QColor("#3F3F3F")
                          << "themes.darkTheme.graphsTheme";
    QTest::newRow("no scheme") << Qt::ColorScheme::Unknown << QColor("#FCFCFC") << QColor("#2D2D2D")
                               << QColor("#595959") << QColor("#E3E3E3") << QColor("#CDCDCD")
                               << "themes.lightTheme.graphsTheme";
}

void TestViews::themeFromTheColourScheme()
{
    QFETCH(Qt::ColorScheme, scheme);
    QFETCH(QColor, background);
    QFETCH(QColor, primaryText);
    QFETCH(QColor, secondaryText);
    QFETCH(QColor, selection);
    QFETCH(QColor, border);
    QFETCH(QString, graphsTheme);

    // Has to come before the window is created, because the window picks its theme as it loads;
    // themeIsChosenOnceAtStart() checks that a later change has no effect.
    QVERIFY(setDesktopColorScheme(scheme));
    MainWindow main;
    QVERIFY(main.isReady());
    QObject *table = main.tableView();

    QCOMPARE(toColor(main.eval("background.color")), background);
    QCOMPARE(toColor(main.eval("customTableView.backgroundColor")), background);
    QCOMPARE(toColor(main.eval("customTableView.primaryTextColor")), primaryText);
    QCOMPARE(toColor(main.eval("customTableView.secondaryTextColor")), secondaryText);
    QCOMPARE(toColor(main.eval("customTableView.selectionColor")), selection);
    QCOMPARE(toColor(main.eval("customTableView.borderColor")), border);
    // This colour and that of the chip text are the same in all the rows, so they stand here and
    // not in the data.
    QCOMPARE(toColor(main.eval("customTableView.scrollbarBackgroundColor")), QColor("#BEBEBE"));
    QCOMPARE(toColor(main.eval("legendItem.titleTextColor")), secondaryText);
    QCOMPARE(toColor(main.eval("legendItem.labelTextColor")), QColor("#FCFCFC"));
    QCOMPARE(toColor(main.eval("graphsItem.labelDelegateTextColor")), secondaryText);
    // Compares identity again: the graph must use the theme object of the chosen scheme, not one
    // with similar colours.
    QCOMPARE(main.object<QObject>("graphsItem.theme"), main.object<QObject>(graphsTheme));
    QCOMPARE(toColor(main.eval("graphsItem.theme.labelTextColor")), primaryText);
    QCOMPARE(toColor(main.eval("graphsItem.theme.backgroundColor")), QColor(Qt::transparent));

    // What the cells and headers draw.
    QTRY_VERIFY(main.object<QQuickItem>("tv.itemAtCell(Qt.point(1, 1))", table));
    QCOMPARE(toColor(main.eval("tv.itemAtCell(Qt.point(1, 1)).color", table)), background);
    QCOMPARE(toColor(main.partProperty("tv.itemAtCell(Qt.point(1, 1))", "cellText", "color", table)), primaryText);
    QCOMPARE(toColor(main.eval("titleLabel.color", table)), primaryText);
    QCOMPARE(toColor(main.partProperty("vHeaderView.itemAtCell(Qt.point(0, 1))", "txv", "color", table)), primaryText);
    const QImage image = main.window->grabWindow();
    // The point lies in the graph pane, which starts at 400, near the lower edge. As the graph
    // theme's background is transparent, the window's own must show through.
    QCOMPARE(image.pixelColor(600, 700), background);
}

void TestViews::themeIsChosenOnceAtStart()
{
    QVERIFY(setDesktopColorScheme(Qt::ColorScheme::Dark));
    MainWindow main;
    QVERIFY(main.isReady());
    QCOMPARE(toColor(main.eval("background.color")), QColor("#1F1F1F"));
    // The application does take in the new scheme, as the helper waits for it. The frames after it
    // give the window time to react, and it must keep its dark colours all the same.
    QVERIFY(setDesktopColorScheme(Qt::ColorScheme::Light));
    QVERIFY(waitForFrames(main.window, 2));
    QCOMPARE(toColor(main.eval("background.color")), QColor("#1F1F1F"));
    QCOMPARE(toColor(main.eval("customTableView.primaryTextColor")), QColor("#F2F2F2"));
}

void TestViews::screenshots_data()
{
    // The row names become part of the image file names, so they have to be unique and fit for a
    // file name.
    QTest::addColumn<Qt::ColorScheme>("scheme");
    QTest::addColumn<bool>("withSelection");
    QTest::newRow("light") << Qt::ColorScheme::Light << false;
    QTest::newRow("light-selection") << Qt::ColorScheme::Light << true;
    QTest::newRow("dark") << Qt::ColorScheme::Dark << false;
    QTest::newRow("dark-selection") << Qt::ColorScheme::Dark << true;
}

// The look of the whole window in both themes, saved for a person to look at; the colours that
// the themes give the background, the cells, the bars and the chips are checked in the image.
void TestViews::screenshots()
{
    QFETCH(Qt::ColorScheme, scheme);
    QFETCH(bool, withSelection);
    QVERIFY(setDesktopColorScheme(scheme));
    MainWindow main;
    QVERIFY(main.isReady());
    if (withSelection) {
        main.select(1, 1, 4, 3);
        QTRY_COMPARE(main.series()->count(), 4);
        QTRY_COMPARE(main.chipLabels().size(), 4);
    }
    auto *chart = main.object<QQuickItem>("graphsItem.chartView");
    // 4 rows × 3 columns = 12 bars. Without a selection the graph is empty from the start, and the
    // wait ends at once.
    QTRY_COMPARE(barItems(chart).size(), withSelection ? 12 : 0);
    QVERIFY(waitForFrames(main.window, 2));
    const QImage image = main.window->grabWindow();
    QVERIFY(saveScreenshot(image, QStringLiteral("medrith-%1").arg(QTest::currentDataTag())));

    const bool dark = scheme == Qt::ColorScheme::Dark;
    const QColor background(dark ? "#1F1F1F" : "#FCFCFC");
    const QColor selection(dark ? "#353535" : "#E3E3E3");
    // x = 10 lies in the margin left of the table, which starts at 24; one point is beside the
    // table, the other beside the legend's pane area near the lower edge.
    QCOMPARE(image.pixelColor(10, 50), background);
    QCOMPARE(image.pixelColor(10, 700), background);
    // A cell's fill left of its number, in the selection colour while selected.
    const QRectF cell = main.sceneRect("tv.itemAtCell(Qt.point(1, 1))", main.tableView());
    QCOMPARE(image.pixelColor((cell.topLeft() + QPointF(6, cell.height() / 2)).toPoint()),
             withSelection ? selection : background);
    // The remaining checks read bars and chips, which are there with a selection alone.
    if (!withSelection)
        return;

    // Each bar in its set's colour at 0.9 over the background (darkened by the shadow up to 0.4).
    const QList<QQuickItem *> bars = barItems(chart);
    for (QQuickItem *bar : bars) {
        if (bar->height() < 8)
            continue; // a count of 0
        const QColor color = bar->property("barColor").value<QColor>();
        // In the middle of the width the rounded corners play no part, so 4 below the top already
        // shows the bar's fill.
        const QColor seen = image.pixelColor(bar->mapToScene(QPointF(bar->width() / 2, 4)).toPoint());
        // For the first series colour in the light theme, red is 153 over 252: 137.7 + 25.2 =
        // 162.9 without a shadow, and 137.7 + 15.1 = 152.8 with the background dimmed to 0.6 of
        // its value. With 2 levels of tolerance, 151 to 165 passes.
        const auto near = [](int seen, int bar, int under) {
            return seen >= qRound(0.9 * bar + 0.1 * under * 0.6) - 2 && seen <= qRound(0.9 * bar + 0.1 * under) + 2;
        };
        QVERIFY2(near(seen.red(), color.red(), background.red()) && near(seen.green(), color.green(), background.green())
                         && near(seen.blue(), color.blue(), background.blue()),
                 qPrintable(QStringLiteral("bar in %1 drawn as %2").arg(color.name(), seen.name())));
    }
    // Each chip in its bar set's colour, beside its label.
    const QList<QLegendData> legend = main.series()->legendData();
    for (int i = 0; i < legend.size(); ++i) {
        const QRectF chip = main.sceneRect(QStringLiteral("labelRepeater.itemAt(%1)").arg(i), main.legend());
        // 2 pixels in from the left the point is still in the chip's padding, so no letter covers
        // it.
        QCOMPARE(image.pixelColor((chip.topLeft() + QPointF(2, chip.height() / 2)).toPoint()), legend.at(i).color);
    }
}

// QTEST_MAIN supplies the application object that windows need. The include after it is needed
// because the class with Q_OBJECT is defined in this source file; without it the meta-object would
// be missing when the test is linked.
QTEST_MAIN(TestViews)
#include "tst_views.moc"
