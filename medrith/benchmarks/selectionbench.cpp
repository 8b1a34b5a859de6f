/*
 * Loads the application's QML window in this process and times how long a table selection takes to
 * appear as bars in its graph. Bench looks up the model, selection, chart and series by QML
 * expressions, then each run empties the graph, selects cells and spins an event loop until a
 * swapped frame has the expected number of bars. benchmarkSelection alternates between the
 * window's delegate and the toolkit's bars, and stops with 1 as soon as a measured run times out.
 */
#include "selectionbench.h"

#include "samples.h"

#include <QAbstractItemModel>
#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace {

QTextStream out(stdout);

// Bar delegates in the tree under item: the items that carry the bar colour.
int delegateCount(const QQuickItem *item)
{
    // A property declared in QML is in the item's dynamic meta-object, so the lookup by name needs
    // no C++ type for the delegate.
    int count = item->metaObject()->indexOfProperty("barColor") >= 0 ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        count += delegateCount(child);
    return count;
}

// Without a delegate there are no bar items to count, so the values in the series stand for the
// bars: 4 sets of 93 values give 372.
int valueCount(const QBarSeries *series)
{
    int count = 0;
    for (const QBarSet *set : series->barSets())
        count += int(set->count());
    return count;
}

class Bench
{
public:
    explicit Bench(QQuickWindow *window) : m_window(window)
    {
        m_model = object<QAbstractItemModel>("dataModel");
        m_selection = object<QItemSelectionModel>("customTableView.dataSelectionModel");
        m_chart = object<QQuickItem>("graphsItem.chartView");
        m_series = object<QBarSeries>("graphsItem.series");
        // Kept before useDelegate() first replaces it, so that it can be set again later.
        if (m_series)
            m_delegate = m_series->barDelegate();
    }

    // m_series needs no test of its own: m_delegate is set only when the series was found.
    bool isReady() const { return m_model && m_selection && m_chart && m_delegate; }

    // Draws the bars through the window's delegate, or with the toolkit's own bars.
    void useDelegate(bool use)
    {
        m_selection->clearSelection();
        m_series->setBarDelegate(use ? m_delegate : nullptr);
        m_delegates = use;
    }

    // Milliseconds from select() to the end of the first frame showing bars bars; -1 when no
    // such frame comes within ten seconds.
    double run(const QItemSelection &selection, int bars)
    {
        // Starting from an empty graph keeps bars left by the previous run from matching the
        // expected count at once.
        m_selection->clearSelection();
        if (waitForFrameWith(0, nullptr) < 0)
            return -1;
        QElapsedTimer timer;
        timer.start();
        m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
        return waitForFrameWith(bars, &timer);
    }

    QAbstractItemModel *model() const { return m_model; }

private:
    template<typename T>
    T *object(const QString &expression) const
    {
        // Evaluated in the window's own QML context, which lets the expression use ids visible
        // there; a result of another type gives null.
        QQmlExpression script(qmlContext(m_window), m_window, expression);
        return qobject_cast<T *>(script.evaluate().value<QObject *>());
    }

    double waitForFrameWith(int bars, const QElapsedTimer *timer)
    {
        double elapsed = -1;
        QEventLoop loop;
        const auto connection = QObject::connect(m_window, &QQuickWindow::frameSwapped, &loop, [&] {
            // Read before counting, so that walking the item tree is not part of the measured
            // time.
            const double now = timer ? timer->nsecsElapsed() / 1e6 : 0;
            // The toolkit draws its own bars in the frame after the series has them; with the
            // single-threaded render loop nothing changes between a frame's start and its end.
            const int shown = m_delegates ? delegateCount(m_chart) : valueCount(m_series);
            // Frames with another count are passed over and the wait goes on.
            if (shown == bars) {
                elapsed = now;
                loop.quit();
            }
        });
        // The loop is the context object, so a timeout still pending when this function returns is
        // dropped with it.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // Asks for a frame even when nothing changed, as when the graph is already empty;
        // otherwise the wait could run into the timeout.
        m_window->update();
        loop.exec();
        QObject::disconnect(connection);
        return elapsed;
    }

    QQuickWindow *m_window;
    QAbstractItemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QQuickItem *m_chart = nullptr;
    QBarSeries *m_series = nullptr;
    QQmlComponent *m_delegate = nullptr;
    bool m_delegates = true;
};

} // namespace

int benchmarkSelection(int runs)
{
    QQmlApplicationEngine engine;
    engine.loadFromModule("medrith", "Main");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    Bench bench(window);
    if (!window || !bench.isReady())
        return 1;
    // A window that is not exposed need not render, so measuring starts only once it is.
    while (!window->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const QAbstractItemModel *model = bench.model();
    struct Case { const char *name; QItemSelection selection; int bars; };
    // Row 0 and column 0 are left out: rows 1 to 93 by columns 1 to 4 make 372 bars.
    const QList<Case> cases = {
        { "93 rows x 4 columns", QItemSelection(model->index(1, 1), model->index(93, 4)), 93 * 4 },
        { "single cell", QItemSelection(model->index(4, 1), model->index(4, 1)), 1 },
    };
    for (const Case &c : cases) {
        Samples withDelegate, floor;
        for (bool use : { true, false }) { // warm-up
            bench.useDelegate(use);
            // The result is discarded, so a timeout here does not end the benchmark.
            bench.run(c.selection, c.bars);
        }
        // In turns, so that both see the same state of the machine.
        for (int i = 0; i < runs; ++i) {
            for (bool use : { true, false }) {
                bench.useDelegate(use);
                const double time = bench.run(c.selection, c.bars);
                if (time < 0) {
                    out << c.name << ": no frame with " << c.bars << " bars"
                        << (use ? "" : " of the toolkit's own") << "\n";
                    return 1;
                }
                (use ? withDelegate : floor).add(time);
            }
        }
        // The width of 22 pads only the case name; it is set back to 0 before the numbers.
        out << Qt::left << qSetFieldWidth(22) << c.name << qSetFieldWidth(0) << "median "
            << withDelegate.median() << " ms (" << withDelegate.min() << " to " << withDelegate.max()
            << "), toolkit's own bars " << floor.median() << " ms (" << floor.min() << " to "
            << floor.max() << "), ratio " << withDelegate.median() / floor.median() << " (" << runs
            << " runs)\n";
    }
    return 0;
}
