#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

// Module EXAMPLE is embedded at the resource root.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
};

QUICK_TEST_MAIN_WITH_SETUP(teleport, Setup)

#include "tst_teleport.moc"
