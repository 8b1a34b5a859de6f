// Linked into the benchmark's child programs: prints the CLOCK_MONOTONIC
// time once the first frame of a window has been painted, then quits.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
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
