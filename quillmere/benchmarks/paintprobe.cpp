// Linked into the benchmark's child programs: prints the CLOCK_MONOTONIC time once the first
// frame of a window has been painted. With QUILLMERE_BENCH_SCROLLS=n it then scrolls the
// viewer shown in the window n pages, repainting after each, and prints the median repaint
// time in milliseconds; then it quits.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double medianRepaintMs(int scrolls)
{
    QAbstractScrollArea *view = nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *area = qobject_cast<QScrollArea *>(widget);
            area && area->objectName() == QLatin1String("scrollArea"))
            view = qobject_cast<QAbstractScrollArea *>(area->widget());
    }
    if (!view)
        return -1;
    std::vector<double> times;
    for (int i = 0; i < scrolls; ++i) {
        QScrollBar *bar = view->verticalScrollBar()->maximum() > 0 ? view->verticalScrollBar()
                                                                   : view->horizontalScrollBar();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::sendPostedEvents();
        view->viewport()->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.empty() ? -1 : times[times.size() / 2];
}

class PaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            // Runs after the whole frame has been painted and flushed.
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("FIRSTPAINT %lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                const int scrolls = qEnvironmentVariableIntValue("QUILLMERE_BENCH_SCROLLS");
                if (scrolls > 0)
                    std::printf("REPAINT %.3f\n", medianRepaintMs(scrolls));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

void installPaintProbe()
{
    qApp->installEventFilter(new PaintProbe(qApp));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintProbe)
