/*
 * Runs a prompter object from a QML scene against a clock that moves only in steps the tests ask
 * for, and checks which text it shows, whether its transition runs and how opaque the text is.
 * Every case gets a fresh engine and scene from init(), while one clock serves the whole run, so
 * times count from the clock's reading at the case's start. A data row is a script of timed writes
 * and expectations, which showings() replays from top to bottom.
 */
#include "steppedanimationdriver.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// One step of a case: at `at` ms, write `write` to the prompt (unless it is -1), then check the
// text shown, whether a showing runs and, unless it is negative, the text's opacity.
struct PromptStep
{
    // Steps must be in rising order, as time never goes back. Equal times are fine: the second
    // step then runs with no frame in between.
    int at;
    // None is 0 and so counts as a real write; only a negative value leaves the prompt alone.
    int write;
    QString text;
    bool running;
    // 0 and 1 are compared as they are, while a value between them, such as 0.01, only asks for
    // less than 0.02.
    double opacity = -1;
};

Q_DECLARE_METATYPE(QList<PromptStep>)

namespace {
// The tests write these as plain numbers, so their order has to agree with the prompter's own
// values.
enum Prompt { None, DarknessFalling, PickupTorch, LightupTorch, DefendCrop };
const QString darkness = u"Darkness is descending, enveloping the field."_s;
const QString pickup = u"Lift the torch and prepare for the journey ahead."_s;
const QString lightup = u"Light up the torch and illuminate your path."_s;
const QString defend = u"Defend the field by igniting the fire pits."_s;
// Length of one showing in ms. Steps look 20 ms to either side of its end, at 11180 and 11220,
// because time moves in whole frames.
constexpr int showing = 11200;
}

class TestPrompter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startsEmpty();
    void showings_data();
    void showings();

private:
    // A named object of the prompter or of its panel's content.
    QObject *child(const char *name) const
    {
        const QString objectName = QString::fromLatin1(name);
        if (QObject *found = m_prompter->findChild<QObject *>(objectName))
            return found;
        // The content is held in a property and need not be a QObject child of the prompter, so it
        // is searched separately.
        QObject *content = m_prompter->property("contentItem").value<QObject *>();
        return content ? content->findChild<QObject *>(objectName) : nullptr;
    }

    // Whole frames until `time` ms after the case's start.
    void advanceTo(qint64 time)
    {
        // Stops at the first frame at or after the time, and advances nothing when that time has
        // already been reached.
        while (m_clock->time() < m_start + time)
            m_clock->advanceFrames(1);
    }

    std::unique_ptr<SteppedAnimationDriver> m_clock;
    qint64 m_start = 0;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_scene;
    // Not owned; init() takes it from the scene anew for each case.
    QObject *m_prompter = nullptr;
};

void TestPrompter::initTestCase()
{
    m_clock = std::make_unique<SteppedAnimationDriver>();
    m_clock->setTicking(false);
    m_clock->install();
}

void TestPrompter::cleanupTestCase()
{
    m_clock.reset();
}

void TestPrompter::init()
{
    // Any warning fails the case, except the one named below, which must arrive: ignoreMessage()
    // also fails a case that never gets its message.
    QTest::failOnWarning();
    m_start = m_clock->time();
    // The prompter sits in an XR view's scene only in the program.
    QTest::ignoreMessage(QtWarningMsg, "Could not find XrView for XrItem");
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(u"qrc:/"_s);
    QQmlComponent component(m_engine.get(), QUrl(u"qrc:/promptscene/PromptScene.qml"_s));
    m_scene.reset(component.create());
    QVERIFY2(m_scene, qPrintable(component.errorString()));
    m_prompter = m_scene->property("prompter").value<QObject *>();
    QVERIFY(m_prompter);
    // The tests use the results of child() for these two names without a null check, relying on
    // this.
    QVERIFY(child("promptText"));
    QVERIFY(child("textTransition"));
}

void TestPrompter::cleanup()
{
    // The scene's objects have to go before the engine that made them.
    m_scene.reset();
    m_engine.reset();
}

void TestPrompter::startsEmpty()
{
    QCOMPARE(m_prompter->property("prompt").toInt(), int(None));
    QCOMPARE(m_prompter->property("hasShown").toInt(), 0);
    QCOMPARE(m_prompter->property("x").toDouble(), -50.0);
    QCOMPARE(m_prompter->property("y").toDouble(), 20.0);
    QCOMPARE(m_prompter->property("z").toDouble(), -40.0);
    QCOMPARE(m_prompter->property("width").toDouble(), 100.0);
    QCOMPARE(m_prompter->property("height").toDouble(), 40.0);
    QObject *text = child("promptText");
    QCOMPARE(text->property("text").toString(), QString());
    QCOMPARE(text->property("opacity").toDouble(), 0.0);
    // A second of frames shows that nothing starts without a write.
    advanceTo(1000);
    QCOMPARE(child("textTransition")->property("running").toBool(), false);
    QCOMPARE(text->property("opacity").toDouble(), 0.0);
}

void TestPrompter::showings_data()
{
    QTest::addColumn<QList<PromptStep>>("steps");

    QTest::newRow("one prompt: fade in, hold, fade out")
        << QList<PromptStep>{{0, DarknessFalling, darkness, true, 0},
                             {300, -1, darkness, true},
                             {600, -1, darkness, true, 1},
                             {showing - 20, -1, darkness, true},
                             {showing + 20, -1, darkness, false, 0}};
    // The second prompt waits for 11200, is fully visible by 11800 and ends at 22400, so two
    // showings run back to back.
    QTest::newRow("a prompt during a showing follows it")
        << QList<PromptStep>{{0, DarknessFalling, darkness, true},
                             {0, PickupTorch, darkness, true},
                             {showing - 20, -1, darkness, true},
                             {showing + 20, -1, pickup, true},
                             {showing + 600, -1, pickup, true, 1},
                             {2 * showing - 20, -1, pickup, true},
                             {2 * showing + 20, -1, pickup, false, 0}};
    // LightupTorch replaces the waiting PickupTorch, which is then lost: written again at 22900,
    // it starts nothing.
    QTest::newRow("of several waiting prompts only the last written is shown")
        << QList<PromptStep>{{0, DarknessFalling, darkness, true},
                             {100, PickupTorch, darkness, true},
                             {200, LightupTorch, darkness, true},
                             {showing + 20, -1, lightup, true},
                             {2 * showing + 20, -1, lightup, false},
                             {2 * showing + 500, PickupTorch, lightup, false, 0},
                             {3 * showing, -1, lightup, false}};
    QTest::newRow("a shown prompt is not shown again")
        << QList<PromptStep>{{0, DarknessFalling, darkness, true},
                             {showing + 20, -1, darkness, false},
                             {12000, PickupTorch, pickup, true},
                             {12000 + showing + 20, -1, pickup, false},
                             {24000, DarknessFalling, pickup, false, 0},
                             {30000, -1, pickup, false}};
    // DarknessFalling has been shown, but PickupTorch has already caused a second showing, and
    // that one takes whatever prompt is current when it begins.
    QTest::newRow("a waiting showing shows the already shown prompt written last")
        << QList<PromptStep>{{0, DarknessFalling, darkness, true},
                             {100, PickupTorch, darkness, true},
                             {200, DarknessFalling, darkness, true},
                             {showing - 20, -1, darkness, true, 0.01},
                             {showing + 20, -1, darkness, true},
                             {showing + 600, -1, darkness, true, 1},
                             {2 * showing + 20, -1, darkness, false},
                             {2 * showing + 100, PickupTorch, darkness, false}};
    QTest::newRow("writing None at start is no change")
        << QList<PromptStep>{{0, None, QString(), false, 0}, {1000, -1, QString(), false, 0}};
    // None holds the panel from 12000 to 23200, so DefendCrop, written at 12100, appears only at
    // 23220 and is gone by 34420.
    QTest::newRow("None written first shows the empty text and delays the next prompt")
        << QList<PromptStep>{{0, DarknessFalling, darkness, true},
                             {showing + 20, -1, darkness, false},
                             {12000, None, QString(), true},
                             {12100, DefendCrop, QString(), true},
                             {12000 + showing - 20, -1, QString(), true},
                             {12000 + showing + 20, -1, defend, true},
                             {12000 + 2 * showing + 20, -1, defend, false},
                             {12000 + 2 * showing + 100, None, defend, false}};
}

void TestPrompter::showings()
{
    QFETCH(const QList<PromptStep>, steps);
    QObject *text = child("promptText");
    QObject *transition = child("textTransition");
    for (const PromptStep &step : steps) {
        advanceTo(step.at);
        // The write comes before the checks with no frame between them, so they see its immediate
        // effect.
        if (step.write >= 0)
            m_prompter->setProperty("prompt", step.write);
        const QByteArray where = "at " + QByteArray::number(step.at) + " ms";
        QVERIFY2(text->property("text").toString() == step.text,
                 where + ": " + text->property("text").toString().toUtf8());
        QVERIFY2(transition->property("running").toBool() == step.running, where);
        // qFuzzyCompare() is relative and useless against 0, hence the 1 added to both sides.
        if (step.opacity == 0 || step.opacity == 1) {
            QVERIFY2(qFuzzyCompare(1 + text->property("opacity").toDouble(), 1 + step.opacity),
                     where + ": " + QByteArray::number(text->property("opacity").toDouble()));
        } else if (step.opacity > 0) {
            // Just before the end of a showing the text is almost faded out.
            QVERIFY2(text->property("opacity").toDouble() < 0.02, where);
        }
    }
}

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
