// corvendale-field-bench: the grass field on the desktop renderer (lavapipe or llvmpipe without
// a GPU), against the same view of the ground without the field, measured in the same run.
//
//   corvendale-field-bench [--frames N] [--rounds N]      under an X display, e.g. tools/with-xvfb
//
// Frames are rendered back to back on the GUI thread. A frame time is the interval between two
// frames shown; the synchronisation is the per-frame CPU step that hands changed scene objects
// to the renderer, where the field's only per-frame work (its clock) lands. Loading is the
// time from setting the scene to its first frame, which includes building the blade mesh.

#include "samples.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int WarmUpFrames = 30;

struct Measures
{
    Samples frame;
    Samples sync;
    Samples load;
};

// Shows the view with or without the field and renders frames until `frames` are measured.
bool measure(bool withField, int frames, Measures *into)
{
    QQuickView view;
    view.engine()->addImportPath(u"qrc:/"_s);
    view.setInitialProperties({{u"withField"_s, withField}});
    QElapsedTimer clock;
    clock.start();
    view.setSource(QUrl(u"qrc:/benchmark/FieldView.qml"_s));
    if (view.status() != QQuickView::Ready)
        return false;

    qint64 syncStart = 0;
    qint64 lastSwap = -1;
    int seen = 0;
    QEventLoop loop;
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view,
                     [&] { syncStart = clock.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::afterSynchronizing, &view, [&] {
        if (seen > WarmUpFrames)
            into->sync.add((clock.nsecsElapsed() - syncStart) / 1e6);
    }, Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (seen == 0)
            into->load.add(now / 1e6);
        else if (seen > WarmUpFrames)
            into->frame.add((now - lastSwap) / 1e6);
        lastSwap = now;
        if (++seen > WarmUpFrames + frames)
            loop.quit();
        else
            view.update();
    });
    view.show();
    QTimer::singleShot(600000, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendering on the GUI thread, as the XR view does.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption framesOption(u"frames"_s, u"Frames measured per run (default 300)."_s,
                                          u"n"_s, u"300"_s);
    const QCommandLineOption roundsOption(u"rounds"_s, u"Runs of each view (default 3)."_s,
                                          u"n"_s, u"3"_s);
    parser.addOptions({framesOption, roundsOption});
    parser.process(app);
    const int frames = qMax(1, parser.value(framesOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());

    QTextStream out(stdout);
    Measures ground, field;
    // Alternating rounds, so that both views see the same machine.
    for (int round = 0; round < rounds; ++round) {
        if (!measure(false, frames, &ground) || !measure(true, frames, &field)) {
            out << "corvendale-field-bench: a view did not load or render" << Qt::endl;
            return 1;
        }
    }
    const auto ms = [](double v) { return QString::number(v, 'f', 3) + u" ms"_s; };
    const auto ratio = [](double a, double b) { return QString::number(a / b, 'f', 2); };
    const auto row = [&](const char *name, const Samples &base, const Samples &with) {
        out << "  " << QString::fromLatin1(name).leftJustified(20) << ms(base.median()).leftJustified(24)
            << ms(with.median()).leftJustified(15) << ratio(with.median(), base.median()) << Qt::endl;
    };
    out << "Desktop renderer, medians of " << ground.frame.count() << " frames per view (" << rounds
        << " runs each)" << Qt::endl;
    out << "                      ground only (baseline)  with the field  ratio" << Qt::endl;
    row("frame time", ground.frame, field.frame);
    row("synchronisation", ground.sync, field.sync);
    row("loading", ground.load, field.load);
    return 0;
}
