// corvendale-teleport-bench: the cost of one aiming frame of the teleporter (the obstruction
// pick, the segment picks and the beam rebuild) against the time the same view takes to render
// a frame, both measured in this run.
//
//   corvendale-teleport-bench [--steps N] [--frames N]      under an X display
//
// Two aims: at the floor ahead (a few segments) and up past the floor's edge (all 50 segments
// picked, the longest beam).

#include "samples.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Rendering time of frames of the shown view, from the start of a frame to its end.
Samples frameTimes(QQuickView &view, int frames)
{
    QMutex mutex;
    QElapsedTimer clock;
    clock.start();
    qint64 begun = 0;
    Samples samples;
    const auto begin = QObject::connect(&view, &QQuickWindow::beforeFrameBegin, &view, [&] {
        const QMutexLocker lock(&mutex);
        begun = clock.nsecsElapsed();
    }, Qt::DirectConnection);
    const auto end = QObject::connect(&view, &QQuickWindow::afterFrameEnd, &view, [&] {
        const QMutexLocker lock(&mutex);
        if (begun != 0)
            samples.add((clock.nsecsElapsed() - begun) / 1e6);
    }, Qt::DirectConnection);
    const bool drawn = QTest::qWaitFor([&] {
        const QMutexLocker lock(&mutex);
        return samples.count() >= frames;
    }, 120000);
    QObject::disconnect(begin);
    QObject::disconnect(end);
    const QMutexLocker lock(&mutex);
    if (!drawn)
        fprintf(stderr, "only %lld of %d frames drawn in time\n", qlonglong(samples.count()), frames);
    return samples;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption stepsOption(u"steps"_s, u"Aiming steps per aim."_s, u"N"_s, u"300"_s);
    const QCommandLineOption framesOption(u"frames"_s, u"Frames for the baseline."_s, u"N"_s, u"300"_s);
    parser.addOptions({stepsOption, framesOption});
    parser.process(app);
    const int steps = qMax(1, parser.value(stepsOption).toInt());
    const int frames = qMax(1, parser.value(framesOption).toInt());

    QQuickView view;
    view.engine()->addImportPath(u"qrc:/"_s);
    view.setSource(QUrl(u"qrc:/benchmark/AimingScene.qml"_s));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    QQuickItem *scene = view.rootObject();
    QObject *teleporter = scene->findChild<QObject *>(u"teleporter"_s);
    // Picks need the scene to have been rendered once.
    if (!QTest::qWaitFor([&] { return scene->property("frames").toInt() > 30; }, 60000)) {
        fprintf(stderr, "the scene drew no 30 frames\n");
        return 1;
    }

    const Samples baseline = frameTimes(view, frames);
    QTextStream out(stdout);
    out << "frame rendering (baseline): median " << baseline.median() << " ms over "
        << baseline.count() << " frames\n";
    for (int aim : {0, 1}) {
        scene->setProperty("aim", aim);
        QCoreApplication::processEvents();
        bool valid = false;
        const Samples aiming = Samples::timed(steps, [&] {
            QMetaObject::invokeMethod(teleporter, "updateTarget", Q_RETURN_ARG(bool, valid));
        });
        out << (aim == 0 ? "aiming at the floor ahead" : "aiming past the floor (50 segments)")
            << ": median " << aiming.median() << " ms per step (target "
            << (valid ? "valid" : "invalid") << "), " << aiming.median() / baseline.median()
            << " of a frame's rendering, " << aiming.median() / (1000.0 / 60) * 100
            << " % of a 60 Hz frame\n";
    }
    return 0;
}
