#ifndef MODULETESTSETUP_H
#define MODULETESTSETUP_H

#include "steppedanimationdriver.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

// The set-up of the Qt Quick Test programs over module EXAMPLE: the module, linked into the
// program, is found in its resource folder, and `testWork` names the folder for screenshots.
// Each program sets up its own rendering and time, whatever environment it is started in: the
// basic render loop, which renders on the GUI thread as the XR view does (and keeps the flame's
// video texture on the thread that owns its item), and animation time stepped in frames by
// `animationClock` (QSG_USE_SIMPLE_ANIMATION_DRIVER changes nothing under the basic loop, and
// QSG_FIXED_ANIMATION_STEP only fixes each step's length, still one per wall-clock tick).
// Physics worlds in the tests step by the clock's `physicsStep` each rendered frame.
class ModuleTestSetup : public QObject
{
    Q_OBJECT

public:
    ModuleTestSetup() { qputenv("QSG_RENDER_LOOP", "basic"); }

public slots:
    void applicationAvailable()
    {
        m_clock = std::make_unique<SteppedAnimationDriver>();
        m_clock->install();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        using namespace Qt::StringLiterals;
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"testWork"_s,
                                                  qEnvironmentVariable("SUITE_TEST_WORK", u"."_s));
        engine->rootContext()->setContextProperty(u"animationClock"_s, m_clock.get());
    }

    void cleanupTestCase() { m_clock.reset(); }

private:
    std::unique_ptr<SteppedAnimationDriver> m_clock;
};

#endif // MODULETESTSETUP_H
