#include "steppedanimationdriver.h"

#include <QGuiApplication>
#include <QTimerEvent>

SteppedAnimationDriver::SteppedAnimationDriver(QObject *parent)
    : QAnimationDriver(parent)
{
}

SteppedAnimationDriver::~SteppedAnimationDriver()
{
    m_keepAlive.stop();
    uninstall();
}

void SteppedAnimationDriver::install()
{
    QAnimationDriver::install();
    m_keepAlive.start();
}

void SteppedAnimationDriver::setTicking(bool ticking)
{
    if (m_ticking == ticking)
        return;
    m_ticking = ticking;
    updateTimer();
    emit tickingChanged();
}

void SteppedAnimationDriver::advanceFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Animations started since the last frame join the timer through queued calls, two
        // deep when the declarative animation timer has stopped since its last animation.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        step();
    }
    QCoreApplication::processEvents();
}

void SteppedAnimationDriver::advanceBy(int milliseconds)
{
    advanceFrames((milliseconds + frameLength - 1) / frameLength);
}

// The animation timer asks for the time relative to the last start.
void SteppedAnimationDriver::start()
{
    m_startTime = m_time;
    QAnimationDriver::start();
    updateTimer();
}

void SteppedAnimationDriver::stop()
{
    QAnimationDriver::stop();
    updateTimer();
}

void SteppedAnimationDriver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        tick();
    else
        QAnimationDriver::timerEvent(event);
}

void SteppedAnimationDriver::step()
{
    m_time += frameLength;
    advance();
    emit advanced();
}

void SteppedAnimationDriver::tick()
{
    QList<QWindow *> shown;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isExposed() && window->inherits("QQuickWindow"))
            shown.append(window);
    }
    if (shown.isEmpty()) {
        step();
        return;
    }
    for (QWindow *window : std::as_const(shown)) {
        if (!m_watched.contains(window)) {
            m_watched.removeAll(nullptr);
            m_watched.append(window);
            // By name: the support library does not link Qt Quick.
            connect(window, SIGNAL(frameSwapped()), this, SLOT(noteFrame()));
        }
    }
    if (m_frames != m_framesAtLastStep) {
        m_framesAtLastStep = m_frames;
        step();
    }
    // The window's own update(), not a bare update request, which renders without a swap.
    for (QWindow *window : std::as_const(shown))
        QMetaObject::invokeMethod(window, "update");
}

void SteppedAnimationDriver::updateTimer()
{
    if (m_ticking && isRunning()) {
        if (!m_timer.isActive())
            m_timer.start(1, Qt::PreciseTimer, this);
    } else {
        m_timer.stop();
    }
}
