// corvendale-bench: frame time on the XR runtime (Monado with its remote driver, rendering on
// the machine's Vulkan device, lavapipe without a GPU) of the module's scene as it stands, of
// everything that burns at once (with the peak particle count) and of the grass field ahead,
// against an empty XR view
// measured in the same run; and, in the module's scene, the cost of one frame of each of its
// own per-frame scripts.
//
//   corvendale-bench [--frames N] [--rounds N]      under an X display, e.g. tools/with-xvfb
//
// Each scene runs in a process of its own (an XR session per process), alternating rounds so
// that both see the same machine. A frame time is the interval between two frames the view
// renders for the runtime (the runtime paces it, at 60 per second here); the time rendering a
// frame is from its start to its end, which waits for the device; synchronising is the copy of
// the scene's state to the renderer before it. The first frames, while the session starts, are
// left out. A script's cost is the time its frame callback takes when called in the running
// scene after the frames are measured, over as many calls as frames.

#include "samples.h"
#include "xrruntime.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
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
const QString FieldScene = u"qrc:/benchmark/FieldXrView.qml"_s;

// The frame callbacks of the scene's own script, by the name the report gives them.
QList<std::pair<QString, QObject *>> frameScripts(QObject *root)
{
    QList<std::pair<QString, QObject *>> scripts;
    const auto callbacks = [](QObject *owner) {
        QList<QObject *> found;
        if (owner) {
            for (QObject *child : owner->findChildren<QObject *>()) {
                if (child->inherits("QQuickFrameAnimation"))
                    found.append(child);
            }
        }
        return found;
    };
    for (QObject *callback : callbacks(root->findChild<QObject *>(u"field"_s)))
        scripts.append({u"grass clock"_s, callback});
    for (QObject *callback : callbacks(root->findChild<QObject *>(u"enemy"_s)))
        scripts.append({u"smoke creature"_s, callback});
    // The torch's other callback runs only while it is held.
    for (QObject *callback : callbacks(root->findChild<QObject *>(u"Torch"_s))) {
        if (callback->property("lastPosition").isValid())
            scripts.append({u"torch wind"_s, callback});
    }
    return scripts;
}

// Prints each script's cost per call (ms), one a line, as "script NAME\tMS".
void measureScripts(QObject *root, int calls, QTextStream &out)
{
    for (const auto &[name, callback] : frameScripts(root)) {
        const Samples costs = Samples::timed(calls, [callback] {
            QMetaObject::invokeMethod(callback, "triggered", Qt::DirectConnection);
        });
        for (double cost : costs.values())
            out << "script " << name << '\t' << cost << '\n';
    }
    // The teleporter's callback runs only while aiming; it calls this.
    if (QObject *teleporter = root->findChild<QObject *>(u"teleporter"_s)) {
        const Samples costs = Samples::timed(calls, [teleporter] {
            QMetaObject::invokeMethod(teleporter, "updateTarget", Qt::DirectConnection);
        });
        for (double cost : costs.values())
            out << "script teleport aiming\t" << cost << '\n';
    }
}

// Child: runs one scene until it has rendered the frames and prints each frame time (ms),
// one a line, then the costs of its scripts. Exit code 1 when the scene does not load or
// renders nothing in time.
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
    qint64 syncBegun = 0;
    qint64 synced = 0;
    QList<qint64> syncs;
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
            QObject::connect(quick, &QQuickWindow::beforeSynchronizing, quick, [&] {
                const QMutexLocker lock(&mutex);
                syncBegun = clock.nsecsElapsed();
            }, Qt::DirectConnection);
            QObject::connect(quick, &QQuickWindow::afterSynchronizing, quick, [&] {
                const QMutexLocker lock(&mutex);
                synced = clock.nsecsElapsed() - syncBegun;
            }, Qt::DirectConnection);
            QObject::connect(quick, &QQuickWindow::afterFrameEnd, quick, [&] {
                const QMutexLocker lock(&mutex);
                if (done || begun == 0)
                    return;
                const qint64 now = clock.nsecsElapsed();
                ends.append(now);
                work.append(now - begun);
                syncs.append(synced);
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
        out << (ends.at(i) - ends.at(i - 1)) / 1e6 << ' ' << work.at(i) / 1e6 << ' '
            << syncs.at(i) / 1e6 << '\n';
    QObject *root = engine.rootObjects().first();
    const QVariant peak = root->property("peakParticles");
    if (peak.isValid())
        out << "particles " << peak.toInt() << '\n';
    measureScripts(root, frames, out);
    return 0;
}

// What the runs of one scene measured; the peak particle count only where the scene counts.
struct Measured
{
    Samples intervals;
    Samples rendering;
    Samples synchronising;
    int peakParticles = -1;
    QMap<QString, Samples> scripts;
};

// Parent: one child run of a scene; adds what it measured to the samples.
bool run(const XrRuntime &runtime, const QString &scene, int frames, Measured *measured)
{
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
        if (line.startsWith("script ")) {
            const QList<QByteArray> named = line.mid(7).split('\t');
            bool ok = false;
            const double cost = named.value(1).toDouble(&ok);
            if (ok)
                measured->scripts[QString::fromUtf8(named.value(0))].add(cost);
            continue;
        }
        if (fields.value(0) == "particles") {
            measured->peakParticles = qMax(measured->peakParticles, fields.value(1).toInt());
            continue;
        }
        bool ok[3] = {};
        const double interval = fields.value(0).toDouble(&ok[0]);
        const double render = fields.value(1).toDouble(&ok[1]);
        const double sync = fields.value(2).toDouble(&ok[2]);
        if (ok[0] && ok[1] && ok[2]) {
            measured->intervals.add(interval);
            measured->rendering.add(render);
            measured->synchronising.add(sync);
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
    Measured empty, fires, field, scene;
    for (int round = 0; round < rounds; ++round) {
        if (!run(runtime, EmptyScene, frames, &empty) || !run(runtime, FiresScene, frames, &fires)
            || !run(runtime, FieldScene, frames, &field)
            || !run(runtime, ModuleScene, frames, &scene)) {
            out << "corvendale-bench: a scene did not render " << frames << " frames" << Qt::endl;
            return 1;
        }
    }
    const auto ms = [](double v) { return QString::number(v, 'f', 2) + u" ms"_s; };
    const auto ratio = [](double a, double b) { return u"(%1)"_s.arg(a / b, 0, 'f', 2); };
    const auto row = [&](const char *name, auto pick) {
        out << "  " << QString::fromLatin1(name).leftJustified(20) << ms(pick(empty)).leftJustified(24);
        for (Measured *m : {&fires, &field, &scene})
            out << (ms(pick(*m)) + u" "_s + ratio(pick(*m), pick(empty))).leftJustified(24);
        out << Qt::endl;
    };
    out << "XR runtime, medians of " << empty.intervals.count() << " frames per scene (" << rounds
        << " runs each); ratios against the empty view" << Qt::endl;
    out << "                      empty view (baseline)   all fires burning       grass field             module scene" << Qt::endl;
    row("frame time", [](Measured &m) { return m.intervals.median(); });
    row("rendering a frame", [](Measured &m) { return m.rendering.median(); });
    row("synchronising", [](Measured &m) { return m.synchronising.median(); });
    out << "  peak particles in the fires scene: " << fires.peakParticles << Qt::endl;
    out << "The module scene's own scripts, median per frame (share of its frame time):" << Qt::endl;
    double scripts = 0;
    for (auto it = scene.scripts.cbegin(); it != scene.scripts.cend(); ++it) {
        scripts += it->median();
        out << "  " << it.key().leftJustified(20) << QString::number(it->median(), 'f', 4) << " ms ("
            << QString::number(100 * it->median() / scene.intervals.median(), 'f', 2) << " %)" << Qt::endl;
    }
    out << "  " << u"together"_s.leftJustified(20) << QString::number(scripts, 'f', 4) << " ms ("
        << QString::number(100 * scripts / scene.intervals.median(), 'f', 2) << " %)" << Qt::endl;
    return 0;
}
