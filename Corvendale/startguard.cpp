/*
 * Ties the engine's creation report to leaving the event loop; queued, because exit() has no
 * effect before exec() has started the loop.
 */
#include "startguard.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

void connectStartGuard(QQmlApplicationEngine &engine, QCoreApplication &app, const QUrl &startUrl)
{
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [startUrl](QObject *object, const QUrl &url) {
                if (!object && url == startUrl)
                    QCoreApplication::exit(-1);
            },
            Qt::QueuedConnection);
}
