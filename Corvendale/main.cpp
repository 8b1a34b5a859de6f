/*
 * Sets up signal handling and log capture, then loads the scene and runs the event loop. The
 * process exit code is the loop's, so a signal or a lost runtime can set it.
 */
#include "memoryfileinterceptor.h"
#include "quitsignals.h"
#include "runtimewatch.h"
#include "startguard.h"
#include "xrrendering.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    configureXrRendering();
    QGuiApplication app(argc, argv);
    QuitSignals quitSignals;
    RuntimeWatch runtimeWatch;
    // Declared before the engine, which uses it until it is gone.
    MemoryFileInterceptor clips({u"mp4"_s});
    QQmlApplicationEngine engine;
    engine.addUrlInterceptor(&clips);
    const QUrl url(u"qrc:/Main.qml"_s);
    connectStartGuard(engine, app, url);
    engine.load(url);
    // A failed load leaves no root object, and constFirst needs a non-empty list.
    if (!engine.rootObjects().isEmpty())
        runtimeWatch.watch(engine.rootObjects().constFirst());
    return app.exec();
}
