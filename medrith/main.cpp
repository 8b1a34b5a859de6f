#include "desktopcolorscheme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStyleHints>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
            [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    // Some platform themes (GNOME's in Qt 6.8) learn the desktop's colour scheme only when it
    // changes; the window then takes the one the settings portal reports at start.
    if (app.styleHints()->colorScheme() == Qt::ColorScheme::Unknown) {
        engine.setInitialProperties(
                { { "desktopColorScheme", int(DesktopColorScheme::read(1000)) } });
    }
    engine.loadFromModule("medrith", "Main");
    return app.exec();
}
