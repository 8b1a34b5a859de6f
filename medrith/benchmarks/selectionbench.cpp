#include "selectionbench.h"

#include "median.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

QTextStream out(stdout);

// Bar delegates in the tree under item: the items that carry the bar colour.
int barCount(const QQuickItem *item)
{
    int count = item->metaObject()->indexOfProperty("barColor") >= 0 ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        count += barCount(child);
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
    }

    bool isReady() const { return m_model && m_selection && m_chart; }

    // Milliseconds from select() to the end of the first frame showing bars bars; -1 when no
    // such frame comes within ten seconds.
    double run(const QItemSelection &selection, int bars)
    {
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
        QQmlExpression script(qmlContext(m_window), m_window, expression);
        return qobject_cast<T *>(script.evaluate().value<QObject *>());
    }

    double waitForFrameWith(int bars, const QElapsedTimer *timer)
    {
        double elapsed = -1;
        QEventLoop loop;
        const auto connection = QObject::connect(m_window, &QQuickWindow::frameSwapped, &loop, [&] {
            const double now = timer ? timer->nsecsElapsed() / 1e6 : 0;
            if (barCount(m_chart) == bars) {
                elapsed = now;
                loop.quit();
            }
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        m_window->update();
        loop.exec();
        QObject::disconnect(connection);
        return elapsed;
    }

    QQuickWindow *m_window;
    QAbstractItemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QQuickItem *m_chart = nullptr;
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
    while (!window->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const QAbstractItemModel *model = bench.model();
    struct Case { const char *name; QItemSelection selection; int bars; };
    const QList<Case> cases = {
        { "93 rows x 4 columns", QItemSelection(model->index(1, 1), model->index(93, 4)), 93 * 4 },
        { "single cell", QItemSelection(model->index(4, 1), model->index(4, 1)), 1 },
    };
    for (const Case &c : cases) {
        bench.run(c.selection, c.bars); // warm-up
        QList<double> times;
        for (int i = 0; i < runs; ++i) {
            const double time = bench.run(c.selection, c.bars);
            if (time < 0) {
                out << c.name << ": no frame with " << c.bars << " bars\n";
                return 1;
            }
            times << time;
        }
        out << Qt::left << qSetFieldWidth(22) << c.name << qSetFieldWidth(0)
            << "median " << median(times) << " ms, fastest "
            << *std::min_element(times.begin(), times.end()) << " ms, slowest "
            << *std::max_element(times.begin(), times.end()) << " ms (" << runs << " runs)\n";
    }
    return 0;
}
