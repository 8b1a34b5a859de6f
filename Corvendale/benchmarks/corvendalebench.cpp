// corvendale-bench: the cost of an XR frame (both eyes) on the XR runtime (Monado with its
// remote driver, rendering on the machine's Vulkan device, lavapipe without a GPU), rendered
// as the program renders it, of the module's scene as it stands, of everything that burns at
// once (with the peak particle count) and of the grass field ahead; against two floors
// measured in the same run: an empty XR view, and the same scene drawn by two plain View3Ds at
// the runtime's per-eye size without the runtime. And, in the module's scene, the cost of one
// frame of each of its own per-frame scripts.
//
//   corvendale-bench [--frames N] [--rounds N]      under an X display, e.g. tools/with-xvfb
//   corvendale-bench --scene qrc:/Main.qml           one scene on the runtime of the environment,
//                                                    e.g. under tools/xr-session
//
// Each scene runs in a process of its own (an XR session per process), alternating rounds so
// that all see the same machine. A frame time is the interval between the ends of two whole
// frames (the runtime paces them, at most its display's rate); the time rendering a frame is
// from the start of its first eye to the end of its last, which waits for the device; the CPU
// time is the process's own (user and system) per frame; synchronising is the copy of the
// scene's state to the renderer before each eye. The first frames, while the session starts,
// are left out. A scene whose eyes show only its clear colour is not reported: it measures a
// picture that failed to draw. A script's cost is the time its frame callback takes when
// called in the running scene after the frames are measured, over as many calls as frames.

#include "runtimewatch.h"
#include "samples.h"
#include "x11windows.h"
#include "xrrendering.h"
#include "xrruntime.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QVector3D>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int WarmUpFrames = 60;

const QString ModuleScene = u"qrc:/Main.qml"_s;
const QString EmptyScene = u"qrc:/benchmark/EmptyView.qml"_s;
const QString FiresScene = u"qrc:/benchmark/FiresView.qml"_s;
const QString FieldScene = u"qrc:/benchmark/FieldXrView.qml"_s;
const QString FloorView = u"qrc:/benchmark/FloorView.qml"_s;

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

// The process's CPU time so far, in milliseconds.
double cpuMilliseconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](timeval t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The share of each half of the image (the two eyes) that has only the clear colour.
std::pair<double, double> clearShares(const QImage &image, QColor clear)
{
    const auto share = [&](int half) {
        const int width = image.width() / 2;
        qint64 hits = 0;
        qint64 all = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = half * width; x < (half + 1) * width; x += 4) {
                const QColor c = image.pixelColor(x, y);
                hits += qAbs(c.red() - clear.red()) <= 2 && qAbs(c.green() - clear.green()) <= 2
                        && qAbs(c.blue() - clear.blue()) <= 2;
                ++all;
            }
        }
        return all ? double(hits) / double(all) : 1.0;
    };
    return {share(0), share(1)};
}

// The scene's environment: the view's own, which it reports only while its session runs.
QObject *environmentOf(QObject *root)
{
    for (QObject *child : root->findChildren<QObject *>()) {
        if (child->inherits("QQuick3DSceneEnvironment"))
            return child;
    }
    return nullptr;
}

QColor clearColorOf(QObject *root)
{
    QObject *environment = environmentOf(root);
    return environment ? environment->property("clearColor").value<QColor>() : QColor();
}

// Times the frames a window renders: each whole frame takes eyes renders of the window.
class FrameClock
{
public:
    FrameClock(QQuickWindow *window, int eyes, int frames, const std::function<void()> &done)
        : m_eyes(eyes), m_frames(frames)
    {
        m_clock.start();
        // Rendering may run on a thread of its own.
        QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [this] {
            const QMutexLocker lock(&m_mutex);
            if (m_eye == 0)
                m_begun = m_clock.nsecsElapsed();
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] {
            const QMutexLocker lock(&m_mutex);
            m_syncBegun = m_clock.nsecsElapsed();
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
            const QMutexLocker lock(&m_mutex);
            m_synced += m_clock.nsecsElapsed() - m_syncBegun;
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterFrameEnd, window, [this, done] {
            const QMutexLocker lock(&m_mutex);
            if (m_done || m_begun == 0 || ++m_eye < m_eyes)
                return;
            m_eye = 0;
            const qint64 now = m_clock.nsecsElapsed();
            m_ends.append(now);
            m_work.append(now - m_begun);
            m_syncs.append(m_synced);
            m_synced = 0;
            if (m_ends.size() == WarmUpFrames + 1)
                m_cpuStart = cpuMilliseconds();
            if (m_ends.size() > WarmUpFrames + m_frames) {
                m_done = true;
                m_cpu = cpuMilliseconds() - m_cpuStart;
                done();
            }
        }, Qt::DirectConnection);
    }

    // One line per frame, "interval rendering synchronising" (ms), then "cpu MS" per frame.
    void print(QTextStream &out) const
    {
        const QMutexLocker lock(&m_mutex);
        for (qsizetype i = WarmUpFrames + 1; i < m_ends.size(); ++i)
            out << (m_ends.at(i) - m_ends.at(i - 1)) / 1e6 << ' ' << m_work.at(i) / 1e6 << ' '
                << m_syncs.at(i) / 1e6 << '\n';
        out << "cpu " << m_cpu / m_frames << '\n';
    }

private:
    const int m_eyes;
    const int m_frames;
    mutable QMutex m_mutex;
    QElapsedTimer m_clock;
    int m_eye = 0;
    qint64 m_begun = 0;
    qint64 m_syncBegun = 0;
    qint64 m_synced = 0;
    QList<qint64> m_ends;
    QList<qint64> m_work;
    QList<qint64> m_syncs;
    double m_cpuStart = 0;
    double m_cpu = 0;
    bool m_done = false;
};

// Child: runs one scene on the runtime until it has rendered the frames and prints each frame
// time, the CPU time per frame, the per-eye size, where the head stood, how much of each eye
// shows only the clear colour, then the costs of its scripts. Exit code 1 when the scene does
// not load or renders nothing in time.
int measure(QGuiApplication &app, const QString &scene, int frames)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(scene));
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *root = engine.rootObjects().first();
    int eyes = 0;
    std::unique_ptr<FrameClock> frameClock;
    QQuickWindow *xrWindow = nullptr;
    // The view renders into a window of its own that it creates when the session starts.
    QTimer attach;
    attach.setInterval(10);
    QObject::connect(&attach, &QTimer::timeout, &app, [&] {
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
                attach.stop();
                xrWindow = quick;
                // Without the two-eye pass the view renders its window once per eye.
                eyes = root->property("multiViewRenderingEnabled").toBool() ? 1 : 2;
                frameClock = std::make_unique<FrameClock>(quick, eyes, frames, [&app] {
                    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
                });
                return;
            }
        }
    });
    attach.start();
    QTimer::singleShot(600000, &app, [&] { app.exit(1); });
    if (app.exec() != 0)
        return 1;

    QTextStream out(stdout);
    frameClock->print(out);
    out << "eye " << xrWindow->width() << ' ' << xrWindow->height() << ' ' << eyes << '\n';
    if (auto *origin = root->property("xrOrigin").value<QObject *>()) {
        if (auto *head = origin->property("camera").value<QObject *>()) {
            const QVector3D at = head->property("scenePosition").value<QVector3D>();
            out << "head " << at.x() << ' ' << at.y() << ' ' << at.z() << '\n';
        }
    }
    X11Windows windows;
    const X11Windows::Window compositor = windows.waitForWindowTitled(u"Monado"_s, 10000);
    const QImage shown = compositor ? windows.grab(compositor) : QImage();
    if (!shown.isNull()) {
        const auto [left, right] = clearShares(shown, clearColorOf(root));
        out << "clear " << left << ' ' << right << '\n';
    }
    const QVariant peak = root->property("peakParticles");
    if (peak.isValid())
        out << "particles " << peak.toInt() << '\n';
    measureScripts(root, frames, out);
    return 0;
}

// Child: the floor of a scene, its nodes drawn by two plain views at the given per-eye size
// from the given head position, with no runtime to reach (the view's session fails to start,
// and the program's watch keeps it from polling). Prints as measure() does.
int measureFloor(QGuiApplication &app, const QString &scene, QSize eye, QVector3D head, int frames)
{
    RuntimeWatch watch;
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(scene));
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *root = engine.rootObjects().first();
    watch.watch(root);

    QQmlComponent floorView(&engine, QUrl(FloorView));
    std::unique_ptr<QObject> floor(floorView.createWithInitialProperties(
            {{u"scene"_s, QVariant::fromValue(root)},
             {u"environment"_s, QVariant::fromValue(environmentOf(root))}, {u"eye"_s, QSizeF(eye)},
             {u"head"_s, QVariant::fromValue(head)}}));
    auto *window = qobject_cast<QQuickWindow *>(floor.get());
    if (!window) {
        QTextStream(stderr) << floorView.errorString();
        return 1;
    }
    // Read back while the window still renders, once its frames are measured.
    QImage shown;
    FrameClock frameClock(window, 1, frames, [&app, &shown, window] {
        QMetaObject::invokeMethod(&app, [&app, &shown, window] {
            shown = window->grabWindow();
            app.quit();
        }, Qt::QueuedConnection);
    });
    // Frame after frame, as the runtime asks for them.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, &QQuickWindow::update);
    QTimer::singleShot(600000, &app, [&] { app.exit(1); });
    if (app.exec() != 0)
        return 1;

    QTextStream out(stdout);
    frameClock.print(out);
    if (!shown.isNull()) {
        const auto [left, right] = clearShares(shown, clearColorOf(root));
        out << "clear " << left << ' ' << right << '\n';
    }
    return 0;
}

// What the runs of one scene measured; the peak particle count only where the scene counts.
struct Measured
{
    Samples intervals;
    Samples rendering;
    Samples synchronising;
    Samples cpu;
    QSize eye;
    QVector3D head;
    // The largest share of an eye that showed only the clear colour.
    double clear = 0;
    int peakParticles = -1;
    QMap<QString, Samples> scripts;
};

// Parent: one child run, with the given arguments; adds what it measured to the samples.
bool run(const QProcessEnvironment &environment, const QStringList &arguments, int frames,
         Measured *measured)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                arguments + QStringList{u"--frames"_s, QString::number(frames)});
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
        const QByteArray key = fields.value(0);
        if (key == "particles") {
            measured->peakParticles = qMax(measured->peakParticles, fields.value(1).toInt());
            continue;
        }
        if (key == "cpu") {
            measured->cpu.add(fields.value(1).toDouble());
            continue;
        }
        if (key == "eye") {
            measured->eye = QSize(fields.value(1).toInt(), fields.value(2).toInt());
            continue;
        }
        if (key == "head") {
            measured->head = QVector3D(fields.value(1).toFloat(), fields.value(2).toFloat(),
                                       fields.value(3).toFloat());
            continue;
        }
        if (key == "clear") {
            measured->clear = std::max({measured->clear, fields.value(1).toDouble(),
                                    fields.value(2).toDouble()});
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
    configureXrRendering();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption framesOption(u"frames"_s, u"Frames measured per run (default 300)."_s,
                                          u"n"_s, u"300"_s);
    const QCommandLineOption roundsOption(u"rounds"_s, u"Runs of each scene (default 2)."_s,
                                          u"n"_s, u"2"_s);
    const QCommandLineOption sceneOption(u"scene"_s, u"Measure this scene on the runtime."_s,
                                         u"url"_s);
    const QCommandLineOption floorOption(u"floor"_s, u"Measure this scene's floor (used internally)."_s,
                                         u"url"_s);
    const QCommandLineOption eyeOption(u"eye"_s, u"The floor's per-eye size (used internally)."_s,
                                       u"width,height"_s);
    const QCommandLineOption headOption(u"head"_s, u"The floor's head position (used internally)."_s,
                                        u"x,y,z"_s);
    parser.addOptions({framesOption, roundsOption, sceneOption, floorOption, eyeOption, headOption});
    parser.process(app);
    const int frames = qMax(1, parser.value(framesOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    if (parser.isSet(sceneOption))
        return measure(app, parser.value(sceneOption), frames);
    if (parser.isSet(floorOption)) {
        const QStringList eye = parser.value(eyeOption).split(u',');
        const QStringList head = parser.value(headOption).split(u',');
        return measureFloor(app, parser.value(floorOption),
                            QSize(eye.value(0).toInt(), eye.value(1).toInt()),
                            QVector3D(head.value(0).toFloat(), head.value(1).toFloat(),
                                      head.value(2).toFloat()),
                            frames);
    }

    QTextStream out(stdout);
    XrRuntime runtime;
    if (!runtime.start(60000)) {
        out << "corvendale-bench: " << runtime.errorString() << Qt::endl;
        return 1;
    }
    const QProcessEnvironment xr = runtime.clientEnvironment();
    // The floors reach no runtime: their views' sessions fail at once.
    QProcessEnvironment plain = xr;
    plain.insert(u"XR_RUNTIME_JSON"_s, runtime.runtimeDir() + u"/no-runtime.json"_s);

    struct Scene
    {
        const char *name;
        QString url;
        Measured xr;
        Measured floor;
    };
    Scene empty{"empty XR view", EmptyScene, {}, {}};
    std::array<Scene, 3> scenes{{{"all fires burning", FiresScene, {}, {}},
                                 {"grass field", FieldScene, {}, {}},
                                 {"module scene", ModuleScene, {}, {}}}};
    const auto failed = [&](const Scene &scene, const char *what) {
        out << "corvendale-bench: " << scene.name << ' ' << what << " did not render " << frames
            << " frames" << Qt::endl;
        return 1;
    };
    for (int round = 0; round < rounds; ++round) {
        if (!run(xr, {u"--scene"_s, empty.url}, frames, &empty.xr))
            return failed(empty, "on the runtime");
        for (Scene &scene : scenes) {
            if (!run(xr, {u"--scene"_s, scene.url}, frames, &scene.xr))
                return failed(scene, "on the runtime");
            const QVector3D head = scene.xr.head;
            if (!run(plain,
                     {u"--floor"_s, scene.url, u"--eye"_s,
                      u"%1,%2"_s.arg(scene.xr.eye.width()).arg(scene.xr.eye.height()),
                      u"--head"_s, u"%1,%2,%3"_s.arg(head.x()).arg(head.y()).arg(head.z())},
                     frames, &scene.floor))
                return failed(scene, "in two views");
        }
    }
    // A frame of nothing but the clear colour measures a picture that failed to draw.
    for (const Scene &scene : scenes) {
        for (const auto &[what, measured] : {std::pair{"on the runtime", &scene.xr},
                                             std::pair{"in two views", &scene.floor}}) {
            if (measured->clear > 0.99) {
                out << "corvendale-bench: " << scene.name << ' ' << what << ": an eye shows only "
                    << "the clear colour (" << qRound(100 * measured->clear)
                    << " % of it); not reported" << Qt::endl;
                return 1;
            }
        }
    }

    const auto ms = [](double v) { return QString::number(v, 'f', 2) + u" ms"_s; };
    const auto cell = [](const QString &text) { return text.leftJustified(22); };
    const QSize eye = scenes.back().xr.eye;
    out << "Medians of " << empty.xr.intervals.count() << " frames per scene (" << rounds
        << " runs each); a frame is both eyes of " << eye.width() << " x " << eye.height() << Qt::endl;
    out << cell(QString()) << cell(QString::fromLatin1(empty.name));
    for (const Scene &scene : scenes)
        out << cell(QString::fromLatin1(scene.name));
    out << Qt::endl;
    const auto row = [&](const char *name, auto pick, bool withEmpty) {
        out << cell(QString::fromLatin1(name)) << cell(withEmpty ? pick(empty) : u"-"_s);
        for (Scene &scene : scenes)
            out << cell(pick(scene));
        out << Qt::endl;
    };
    row("XR frame time", [&](Scene &s) { return ms(s.xr.intervals.median()); }, true);
    row("  rendering it", [&](Scene &s) { return ms(s.xr.rendering.median()); }, true);
    row("  synchronising", [&](Scene &s) { return ms(s.xr.synchronising.median()); }, true);
    row("  CPU time", [&](Scene &s) { return ms(s.xr.cpu.median()); }, true);
    row("two View3Ds' frame", [&](Scene &s) { return ms(s.floor.intervals.median()); }, false);
    row("  CPU time", [&](Scene &s) { return ms(s.floor.cpu.median()); }, false);
    const auto ratio = [](double a, double b) { return QString::number(a / b, 'f', 2); };
    row("frame / empty XR", [&](Scene &s) {
        return ratio(s.xr.intervals.median(), empty.xr.intervals.median());
    }, false);
    row("frame / two View3Ds", [&](Scene &s) {
        return ratio(s.xr.intervals.median(), s.floor.intervals.median());
    }, false);
    row("CPU / empty XR", [&](Scene &s) { return ratio(s.xr.cpu.median(), empty.xr.cpu.median()); }, false);
    row("CPU / two View3Ds", [&](Scene &s) { return ratio(s.xr.cpu.median(), s.floor.cpu.median()); }, false);
    out << "  peak particles in the fires scene: " << scenes[0].xr.peakParticles << Qt::endl;

    const Measured &module = scenes.back().xr;
    out << "The module scene's own scripts, median per frame (share of its frame time):" << Qt::endl;
    double scripts = 0;
    for (auto it = module.scripts.cbegin(); it != module.scripts.cend(); ++it) {
        scripts += it->median();
        out << "  " << it.key().leftJustified(20) << QString::number(it->median(), 'f', 4) << " ms ("
            << QString::number(100 * it->median() / module.intervals.median(), 'f', 2) << " %)" << Qt::endl;
    }
    out << "  " << u"together"_s.leftJustified(20) << QString::number(scripts, 'f', 4) << " ms ("
        << QString::number(100 * scripts / module.intervals.median(), 'f', 2) << " %)" << Qt::endl;
    return 0;
}
