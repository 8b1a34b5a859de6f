#ifndef MODULETESTSETUP_H
#define MODULETESTSETUP_H

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

// The set-up of the Qt Quick Test programs over module EXAMPLE: the module, linked into the
// program, is found in its resource folder, and `testWork` names the folder for screenshots.
class ModuleTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        using namespace Qt::StringLiterals;
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"testWork"_s,
                                                  qEnvironmentVariable("SUITE_TEST_WORK", u"."_s));
    }
};

#endif // MODULETESTSETUP_H
