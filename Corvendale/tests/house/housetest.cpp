#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

// Finds module EXAMPLE, built into this executable, in its resource folder.
class HouseTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        // Where the tests keep their screenshots.
        engine->rootContext()->setContextProperty(u"testWork"_s,
                                                  qEnvironmentVariable("SUITE_TEST_WORK", u"."_s));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(house, HouseTestSetup)
#include "housetest.moc"
