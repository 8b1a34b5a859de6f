// Linked into the benchmark's child programs: prints the CLOCK_MONOTONIC time once the first
// frame of a window has been painted. With QUILLMERE_BENCH_SCROLLS=n it then scrolls the
// viewer shown in the window n pages, repainting after each, and prints the median repaint
// time in milliseconds; then it quits. With QUILLMERE_BENCH_COPY=1 it instead selects all of the
// viewer's text and copies it, prints "COPIED", and answers another program's paste until its
// standard input ends; it then prints the longest time the event loop did not answer, in
// milliseconds ("STALL"), and quits.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <unistd.h>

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

QWidget *viewerWidget()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *area = qobject_cast<QScrollArea *>(widget);
            area && area->objectName() == QLatin1String("scrollArea"))
            return area->widget();
    }
    return nullptr;
}

void press(QWidget *widget, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &up);
}

// Copies the whole text, then measures how long the event loop goes without answering a
// timer, until standard input ends.
void copyAndAnswer()
{
    QWidget *view = viewerWidget();
    if (!view)
        return QCoreApplication::exit(1);
    press(view, Qt::Key_A);
    press(view, Qt::Key_C);
    std::printf("COPIED\n");
    std::fflush(stdout);

    auto *ticks = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    auto *longest = new qint64(0);
    ticks->setTimerType(Qt::PreciseTimer);
    clock->start();
    QObject::connect(ticks, &QTimer::timeout, qApp, [clock, longest] {
        *longest = qMax(*longest, clock->restart());
    });
    ticks->start(5);
    auto *input = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input, clock, longest] {
        char buffer[256];
        if (read(0, buffer, sizeof buffer) > 0)
            return;
        input->setEnabled(false);
        std::printf("STALL %lld\n", qMax(*longest, clock->elapsed()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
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
                if (qEnvironmentVariableIntValue("QUILLMERE_BENCH_COPY"))
                    return copyAndAnswer();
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
