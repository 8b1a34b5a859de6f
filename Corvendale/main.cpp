#include "startguard.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The scene's extended environment cannot build its tone mapping for the XR view's
    // two-eye pass, which then shows nothing but the clear colour: draw one eye at a time.
    if (!qEnvironmentVariableIsSet("QT_QUICK3D_XR_DISABLE_MULTIVIEW"))
        qputenv("QT_QUICK3D_XR_DISABLE_MULTIVIEW", "1");

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    const QUrl url(u"qrc:/Main.qml"_s);
    connectStartGuard(engine, app, url);
    engine.load(url);
    return app.exec();
}
