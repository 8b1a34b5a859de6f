// corvendale-bench: frame time on the XR runtime (Monado with its remote driver, rendering on
// the machine's Vulkan device, lavapipe without a GPU) of the module's scene as it stands and
// of everything that burns at once (with the peak particle count), against an empty XR view
// measured in the same run.
//
//   corvendale-bench [--frames N] [--rounds N]      under an X display, e.g. tools/with-xvfb
//
// Each scene runs in a process of its own (an XR session per process), alternating rounds so
// that both see the same machine. A frame time is the interval between two frames the view
// renders for the runtime (the runtime paces it, at 60 per second here); the time rendering a
// frame is from its start to its end, which waits for the device. The first frames, while the
// session starts, are left out.

#include "samples.h"
#include "xrruntime.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int WarmUpFrames = 60;

const QString ModuleScene = u"qrc:/Main.qml"_s;
const QString EmptyScene = u"qrc:/benchmark/EmptyView.qml"_s;
const QString FiresScene = u"qrc:/benchmark/FiresView.qml"_s;

// Child: runs one scene until it has rendered the frames and prints each frame time (ms),
// one a line. Exit code 1 when the scene does not load or renders nothing in time.
int measure(QGuiApplication &app, const QString &scene, int frames)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(scene));
    if (engine.rootObjects().isEmpty())
        return 1;

    QMutex mutex;
    QElapsedTimer clock;
    clock.start();
    qint64 begun = 0;
    QList<qint64> ends;
    QList<qint64> work;
    bool done = false;
    // The view renders into a window of its own that it creates when the session starts.
    QTimer attach;
    attach.setInterval(10);
    QObject::connect(&attach, &QTimer::timeout, &app, [&] {
        for (QWindow *window : QGuiApplication::allWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (!quick)
                continue;
            attach.stop();
            // Rendering may run on a thread of its own.
            QObject::connect(quick, &QQuickWindow::beforeFrameBegin, quick, [&] {
                const QMutexLocker lock(&mutex);
                begun = clock.nsecsElapsed();
            }, Qt::DirectConnection);
            QObject::connect(quick, &QQuickWindow::afterFrameEnd, quick, [&] {
                const QMutexLocker lock(&mutex);
                if (done || begun == 0)
                    return;
                const qint64 now = clock.nsecsElapsed();
                ends.append(now);
                work.append(now - begun);
                if (ends.size() > WarmUpFrames + frames) {
                    done = true;
                    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
                }
            }, Qt::DirectConnection);
            return;
        }
    });
    attach.start();
    QTimer::singleShot(600000, &app, [&] { app.exit(1); });
    if (app.exec() != 0)
        return 1;

    const QMutexLocker lock(&mutex);
    QTextStream out(stdout);
    for (qsizetype i = WarmUpFrames + 1; i < ends.size(); ++i)
        out << (ends.at(i) - ends.at(i - 1)) / 1e6 << ' ' << work.at(i) / 1e6 << '\n';
    const QVariant peak = engine.rootObjects().first()->property("peakParticles");
    if (peak.isValid())
        out << "particles " << peak.toInt() << '\n';
    return 0;
}

// What the runs of one scene measured; the peak particle count only where the scene counts.
struct Measured
{
    Samples intervals;
    Samples rendering;
    int peakParticles = -1;
};

// Parent: one child run of a scene; adds its frame intervals and its rendering times (the
// view's frame from its start to its end, which waits for the device) to the samples.
bool run(const XrRuntime &runtime, const QString &scene, int frames, Measured *measured)
{
    Samples *intervals = &measured->intervals;
    Samples *rendering = &measured->rendering;
    QProcess child;
    child.setProcessEnvironment(runtime.clientEnvironment());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {u"--scene"_s, scene, u"--frames"_s, QString::number(frames)});
    if (!child.waitForFinished(660000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return false;
    qsizetype read = 0;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.value(0) == "particles") {
            measured->peakParticles = qMax(measured->peakParticles, fields.value(1).toInt());
            continue;
        }
        bool ok1 = false;
        bool ok2 = false;
        const double interval = fields.value(0).toDouble(&ok1);
        const double render = fields.value(1).toDouble(&ok2);
        if (ok1 && ok2) {
            intervals->add(interval);
            rendering->add(render);
            ++read;
        }
    }
    return read == frames;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption framesOption(u"frames"_s, u"Frames measured per run (default 300)."_s,
                                          u"n"_s, u"300"_s);
    const QCommandLineOption roundsOption(u"rounds"_s, u"Runs of each scene (default 2)."_s,
                                          u"n"_s, u"2"_s);
    const QCommandLineOption sceneOption(u"scene"_s, u"Measure this scene (used internally)."_s,
                                         u"url"_s);
    parser.addOptions({framesOption, roundsOption, sceneOption});
    parser.process(app);
    const int frames = qMax(1, parser.value(framesOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    if (parser.isSet(sceneOption))
        return measure(app, parser.value(sceneOption), frames);

    QTextStream out(stdout);
    XrRuntime runtime;
    if (!runtime.start(60000)) {
        out << "corvendale-bench: " << runtime.errorString() << Qt::endl;
        return 1;
    }
    Measured empty, fires, scene;
    for (int round = 0; round < rounds; ++round) {
        if (!run(runtime, EmptyScene, frames, &empty) || !run(runtime, FiresScene, frames, &fires)
            || !run(runtime, ModuleScene, frames, &scene)) {
            out << "corvendale-bench: a scene did not render " << frames << " frames" << Qt::endl;
            return 1;
        }
    }
    const auto ms = [](double v) { return QString::number(v, 'f', 2) + u" ms"_s; };
    const auto ratio = [](double a, double b) { return u"(%1)"_s.arg(a / b, 0, 'f', 2); };
    const auto row = [&](const char *name, auto pick) {
        out << "  " << QString::fromLatin1(name).leftJustified(20) << ms(pick(empty)).leftJustified(24);
        for (Measured *m : {&fires, &scene})
            out << (ms(pick(*m)) + u" "_s + ratio(pick(*m), pick(empty))).leftJustified(24);
        out << Qt::endl;
    };
    out << "XR runtime, medians of " << empty.intervals.count() << " frames per scene (" << rounds
        << " runs each); ratios against the empty view" << Qt::endl;
    out << "                      empty view (baseline)   all fires burning       module scene" << Qt::endl;
    row("frame time", [](Measured &m) { return m.intervals.median(); });
    row("rendering a frame", [](Measured &m) { return m.rendering.median(); });
    out << "  peak particles in the fires scene: " << fires.peakParticles << Qt::endl;
    return 0;
}
