#ifndef STEPPEDANIMATIONDRIVER_H
#define STEPPEDANIMATIONDRIVER_H

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QList>
#include <QPointer>
#include <QWindow>

// Animation time in frames of one fixed length, whatever the wall clock says. Installed on the
// GUI thread, it drives every animation, frame callback and particle system there. While
// `ticking`, it advances one frame per frame that the shown Qt Quick windows render, and has
// them render one after another, so that animations keep in step with physics worlds that
// step once per rendered frame; with no window shown, one frame about every millisecond. A
// test that needs exact frames stops the ticking and advances by hand. Tests judge durations by
// `time`, the animation time.
//
// An animation of its own keeps it running from install on: the animation timer adds the wall
// time that passes while its driver is stopped, and times pauses on the wall clock when only
// pauses run.
class SteppedAnimationDriver : public QAnimationDriver
{
    Q_OBJECT
    Q_PROPERTY(int frameInterval READ frameInterval CONSTANT)
    Q_PROPERTY(double physicsStep READ physicsStep CONSTANT)
    Q_PROPERTY(qint64 time READ time NOTIFY advanced)
    Q_PROPERTY(bool ticking READ isTicking WRITE setTicking NOTIFY tickingChanged)

public:
    // One frame of animation time, in milliseconds, as the toolkit's fixed animation step.
    static constexpr int frameLength = 16;
    // The step of the test physics worlds, once per rendered frame: a frame of a 60 Hz
    // display, the physics world's own shortest step.
    static constexpr double physicsFrameLength = 1000.0 / 60;

    explicit SteppedAnimationDriver(QObject *parent = nullptr);
    ~SteppedAnimationDriver() override;

    // Makes this the driver of the calling thread's animations.
    void install();

    int frameInterval() const { return frameLength; }
    double physicsStep() const { return physicsFrameLength; }
    // Animation time since the driver was made, in milliseconds.
    qint64 time() const { return m_time; }
    qint64 elapsed() const override { return m_time - m_startTime; }

    bool isTicking() const { return m_ticking; }
    void setTicking(bool ticking);

    // Advances by `frames` frames, letting queued calls run before each one.
    Q_INVOKABLE void advanceFrames(int frames = 1);
    // Advances by whole frames until at least `milliseconds` more animation time has passed.
    Q_INVOKABLE void advanceBy(int milliseconds);

signals:
    void advanced();
    void tickingChanged();

private slots:
    void noteFrame() { ++m_frames; }

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent *event) override;

private:
    void step();
    void tick();
    void updateTimer();

    // Runs forever, doing nothing.
    class KeepAlive : public QAbstractAnimation
    {
    public:
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override {}
    };

    KeepAlive m_keepAlive;
    QBasicTimer m_timer;
    QList<QPointer<QWindow>> m_watched;
    int m_frames = 0;
    int m_framesAtLastStep = 0;
    qint64 m_time = 0;
    qint64 m_startTime = 0;
    bool m_ticking = true;
};

#endif // STEPPEDANIMATIONDRIVER_H
