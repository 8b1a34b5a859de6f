#include "steppedanimationdriver.h"

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuaternion>
#include <QSignalSpy>
#include <QTest>
#include <QVector3D>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The prompts, as the prompter numbers them.
enum Prompt { None, DarknessFalling, PickupTorch, LightupTorch, DefendCrop };

QVector3D vector(const QObject *object, const char *name)
{
    return object->property(name).value<QVector3D>();
}

QString text(QVector3D v)
{
    return u"(%1, %2, %3)"_s.arg(v.x()).arg(v.y()).arg(v.z());
}

// Runs a function on each emission of the signal it is connected to.
class Probe : public QObject
{
    Q_OBJECT

public:
    explicit Probe(std::function<void()> f) : m_f(std::move(f)) {}

public slots:
    void fire() { m_f(); }

private:
    std::function<void()> m_f;
};

// The order in which a node's rotation and position change.
class ChangeOrder : public QObject
{
    Q_OBJECT

public:
    QStringList changes;

public slots:
    void rotation() { changes << u"rotation"_s; }
    void position() { changes << u"position"_s; }
};

} // namespace

// The scene root's own logic in the test's process, without an XR runtime: the view fails to
// start its session, and everything else of the scene is there. Animation time moves by frames
// of the test's clock only; the physics world stands still unless a case lets it run.
class TestMainScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void environment();
    void exposure();
    void shapeHits_data();
    void shapeHits();
    void pitColours();
    void prompts();
    void teleporterSignals();
    void creature_data();
    void creature();

private:
    QObject *node(const QString &name) const
    {
        return m_root ? m_root->findChild<QObject *>(name) : nullptr;
    }
    QObject *creatureClock() const;
    QObject *sceneEnvironment() const;
    bool waitFrames(const std::function<bool()> &done, int frames = 600);

    std::unique_ptr<SteppedAnimationDriver> m_driver;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
};

void TestMainScene::initTestCase()
{
    // No runtime to be found: the view reports that it cannot start, and the scene stays.
    qputenv("XR_RUNTIME_JSON",
            (qEnvironmentVariable("SUITE_TEST_WORK", u"."_s) + u"/no-runtime.json"_s).toLocal8Bit());
    m_driver = std::make_unique<SteppedAnimationDriver>();
    m_driver->setTicking(false);
    m_driver->install();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(u"qrc:/"_s);
    QQmlComponent component(m_engine.get(), QUrl(u"qrc:/Main.qml"_s));
    m_root.reset(component.create());
    QVERIFY2(m_root, qPrintable(component.errorString()));
    for (const char *name : {"xrOrigin", "head", "prompter", "rightController", "teleporter",
                             "physicsWorld", "character", "house", "field", "enemy", "Torch",
                             "campFire1", "campFire2", "campFire3", "campFire4"})
        QVERIFY2(node(QString::fromLatin1(name)), name);
    QVERIFY(creatureClock());

    // The start-up teleport onto the house floor ends after its blink.
    QObject *teleporter = node(u"teleporter"_s);
    QVERIFY(waitFrames([&] { return !teleporter->property("teleporting").toBool(); }));
}

void TestMainScene::cleanupTestCase()
{
    m_root.reset();
    m_engine.reset();
    m_driver.reset();
}

void TestMainScene::init()
{
    QTest::failOnWarning();
    node(u"physicsWorld"_s)->setProperty("running", false);
}

void TestMainScene::cleanup()
{
    node(u"physicsWorld"_s)->setProperty("running", false);
}

QObject *TestMainScene::creatureClock() const
{
    for (QObject *child : node(u"enemy"_s)->children()) {
        if (child->metaObject()->indexOfProperty("fieldEncounterTime") >= 0)
            return child;
    }
    return nullptr;
}

// The view's environment. (The view hands it on only to a session that runs.)
QObject *TestMainScene::sceneEnvironment() const
{
    const QList<QObject *> objects = m_root->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (object->inherits("QQuick3DSceneEnvironment"))
            return object;
    }
    return nullptr;
}

// Advances frame by frame until done, at most that many frames.
bool TestMainScene::waitFrames(const std::function<bool()> &done, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        m_driver->advanceFrames(1);
    }
    return done();
}

// The rendering environment: a grey fog from 15 to 30 m, its colour the background, and the
// light probe for lighting.
void TestMainScene::environment()
{
    QObject *environment = sceneEnvironment();
    QVERIFY(environment);
    QObject *fog = environment->property("fog").value<QObject *>();
    QVERIFY(fog);
    const QColor grey(0x80, 0x80, 0x80);
    QCOMPARE(fog->property("color").value<QColor>(), grey);
    QCOMPARE(fog->property("enabled").toBool(), true);
    QCOMPARE(fog->property("depthEnabled").toBool(), true);
    QCOMPARE(fog->property("depthNear").toFloat(), 1500.0f);
    QCOMPARE(fog->property("depthFar").toFloat(), 3000.0f);

    QCOMPARE(environment->property("clearColor").value<QColor>(), grey);
    QCOMPARE(environment->property("probeExposure").toFloat(), 0.7f);
    QCOMPARE(environment->property("skyboxBlurAmount").toFloat(), 0.0f);
    QCOMPARE(environment->property("specularAAEnabled").toBool(), true);
    QObject *probe = environment->property("lightProbe").value<QObject *>();
    QVERIFY(probe);
    // Named relative to the document, at the resource root.
    QCOMPARE(QUrl(u"qrc:/Main.qml"_s).resolved(probe->property("source").toUrl()),
             QUrl(u"qrc:/media/textures/skydome-1024.hdr"_s));

    // The background follows the fog's colour.
    fog->setProperty("color", QColor(Qt::darkRed));
    QCOMPARE(environment->property("clearColor").value<QColor>(), QColor(Qt::darkRed));
    fog->setProperty("color", grey);
    QCOMPARE(environment->property("clearColor").value<QColor>(), grey);
}

// The exposure is the teleporter's screen visibility: 1 at rest, 0 at a blink's dark point,
// where the view moves, and 1 again once the blink is over.
void TestMainScene::exposure()
{
    QObject *environment = sceneEnvironment();
    QObject *teleporter = node(u"teleporter"_s);
    QObject *origin = node(u"xrOrigin"_s);
    const auto exposure = [&] { return environment->property("exposure").toFloat(); };
    QCOMPARE(exposure(), 1.0f);

    // The exposure as the view moves.
    QList<float> atTeleport;
    QList<QVector3D> originAt;
    Probe probe([&] {
        atTeleport << exposure();
        originAt << vector(origin, "position");
    });
    QVERIFY(connect(teleporter, SIGNAL(doTeleportation(QVector3D,QVector3D)), &probe, SLOT(fire())));

    QVERIFY(QMetaObject::invokeMethod(teleporter, "teleportTo",
                                      Q_ARG(QVariant, QVariant::fromValue(QVector3D(-100, 200, 50))),
                                      Q_ARG(QVariant, false)));
    QVERIFY(teleporter->property("teleporting").toBool());
    bool followed = true;
    QVERIFY(waitFrames([&] {
        followed = followed && exposure() == teleporter->property("screenVisibility").toFloat();
        return !teleporter->property("teleporting").toBool();
    }, 100));
    QVERIFY(followed);
    QCOMPARE(atTeleport, QList<float>{0.0f});
    QCOMPARE(originAt, QList<QVector3D>{QVector3D(-100, 200, 50)});
    QCOMPARE(exposure(), 1.0f);

    // Written through the teleporter, the exposure follows at once.
    teleporter->setProperty("screenVisibility", 0.25);
    QCOMPARE(exposure(), 0.25f);
    teleporter->setProperty("screenVisibility", 1.0);
    QCOMPARE(exposure(), 1.0f);
}

void TestMainScene::shapeHits_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::addColumn<int>("entered");
    QTest::addColumn<int>("left");

    QTest::newRow("ground from inside") << u"Ground"_s << true << false << 0 << 1;
    QTest::newRow("ground from outside") << u"Ground"_s << false << false << 0 << 1;
    QTest::newRow("house floor from outside") << u"HouseFloor"_s << false << true << 1 << 0;
    QTest::newRow("house floor from inside") << u"HouseFloor"_s << true << true << 1 << 0;
    QTest::newRow("another body inside") << u"Stands"_s << true << true << 0 << 0;
    QTest::newRow("another body outside") << u"Table"_s << false << false << 0 << 0;
    QTest::newRow("a fire outside") << u"Fire"_s << false << false << 0 << 0;
    QTest::newRow("the torch inside") << u"Torch"_s << true << true << 0 << 0;
    QTest::newRow("unnamed inside") << QString() << true << true << 0 << 0;
    QTest::newRow("unnamed outside") << QString() << false << false << 0 << 0;
}

// Only the ground and the house floor tell the body where it is; the world stands still, so
// that only these hits arrive.
void TestMainScene::shapeHits()
{
    QFETCH(QString, body);
    QFETCH(bool, before);
    QFETCH(bool, after);
    QFETCH(int, entered);
    QFETCH(int, left);
    QObject *character = node(u"character"_s);
    character->setProperty("inTheHouse", before);
    QSignalSpy enteredSpy(character, SIGNAL(enteredTheHouse()));
    QSignalSpy leftSpy(character, SIGNAL(leftTheHouse()));

    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick3D.Physics\nStaticRigidBody {}", QUrl());
    std::unique_ptr<QObject> hit(component.create());
    QVERIFY2(hit, qPrintable(component.errorString()));
    hit->setObjectName(body);
    QObject *argument = hit.get();
    const QVector3D position(10, 200, 10);
    const QVector3D impulse(0, 5, 0);
    const QVector3D normal(0, 1, 0);
    QVERIFY(QMetaObject::invokeMethod(character, "shapeHit", Qt::DirectConnection,
                                      QGenericArgument("QAbstractPhysicsNode*", &argument),
                                      QGenericArgument("QVector3D", &position),
                                      QGenericArgument("QVector3D", &impulse),
                                      QGenericArgument("QVector3D", &normal)));
    QCOMPARE(character->property("inTheHouse").toBool(), after);
    QCOMPARE(enteredSpy.count(), entered);
    QCOMPARE(leftSpy.count(), left);
}

// Three burning pits stay orange; the fourth turns all four white with a lighter light and
// sends the creature off; one going out turns them back.
void TestMainScene::pitColours()
{
    QList<QObject *> pits;
    for (int i = 1; i <= 4; ++i)
        pits.append(node(u"campFire%1"_s.arg(i)));
    QObject *enemy = node(u"enemy"_s);
    const auto colours = [&](const QColor &flame, const QColor &light) {
        for (QObject *pit : pits) {
            if (pit->property("fireColor").value<QColor>() != flame
                || pit->property("lightColor").value<QColor>() != light)
                return false;
        }
        return true;
    };
    const auto burning = [&](int count) {
        return waitFrames([&] {
            int on = 0;
            for (QObject *pit : pits)
                on += pit->property("isOn").toBool();
            return on == count;
        });
    };
    const QColor orange(0xff, 0xa5, 0x00);
    const QColor white(Qt::white);
    const QColor lighter = orange.lighter(150);

    for (QObject *pit : pits)
        QMetaObject::invokeMethod(pit, "stopFire");
    QVERIFY(burning(0));

    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(pits[i], "startFire");
    QVERIFY(burning(3));
    QVERIFY(colours(orange, orange));
    QCOMPARE(enemy->property("run").toBool(), false);
    QCOMPARE(enemy->property("size").toFloat(), 4.0f);

    QMetaObject::invokeMethod(pits[3], "startFire");
    QVERIFY(burning(4));
    QVERIFY(colours(white, lighter));
    QCOMPARE(enemy->property("run").toBool(), true);
    QCOMPARE(enemy->property("size").toFloat(), 6.0f);

    QMetaObject::invokeMethod(pits[1], "stopFire");
    QVERIFY(burning(3));
    QVERIFY(colours(orange, orange));
    QCOMPARE(enemy->property("run").toBool(), false);

    for (QObject *pit : pits)
        QMetaObject::invokeMethod(pit, "stopFire");
    QVERIFY(burning(0));
}

// A grab asks for the torch to be lit, a release asks nothing; the flame going on or off asks
// to defend the field.
void TestMainScene::prompts()
{
    QObject *prompter = node(u"prompter"_s);
    QObject *torch = node(u"Torch"_s);
    QObject *hand = node(u"rightController"_s);
    const auto asked = [&] { return prompter->property("prompt").toInt(); };

    prompter->setProperty("prompt", int(None));
    torch->setProperty("attachedTo", QVariant::fromValue(hand));
    QCOMPARE(asked(), int(LightupTorch));
    prompter->setProperty("prompt", int(None));
    torch->setProperty("attachedTo", QVariant::fromValue<QObject *>(nullptr));
    QCOMPARE(asked(), int(None));

    QVERIFY(!torch->property("isOn").toBool());
    QMetaObject::invokeMethod(torch, "startFire");
    QVERIFY(waitFrames([&] { return torch->property("isOn").toBool(); }));
    QCOMPARE(asked(), int(DefendCrop));
    prompter->setProperty("prompt", int(None));
    QMetaObject::invokeMethod(torch, "stopFire");
    QVERIFY(waitFrames([&] { return !torch->property("isOn").toBool(); }));
    QCOMPARE(asked(), int(DefendCrop));
    prompter->setProperty("prompt", int(None));
}

// A rotation sets the origin's rotation before its position; a teleport puts the origin and
// the body where the teleporter says.
void TestMainScene::teleporterSignals()
{
    QObject *teleporter = node(u"teleporter"_s);
    QObject *origin = node(u"xrOrigin"_s);
    QObject *character = node(u"character"_s);
    ChangeOrder order;
    connect(origin, SIGNAL(rotationChanged()), &order, SLOT(rotation()));
    connect(origin, SIGNAL(positionChanged()), &order, SLOT(position()));

    const QQuaternion turned = QQuaternion::fromAxisAndAngle(0, 1, 0, 75);
    const QVector3D moved(20, 200, -40);
    QVERIFY(QMetaObject::invokeMethod(teleporter, "doRotation", Q_ARG(QQuaternion, turned),
                                      Q_ARG(QVector3D, moved)));
    QCOMPARE(order.changes, QStringList({u"rotation"_s, u"position"_s}));
    QVERIFY(std::abs(QQuaternion::dotProduct(origin->property("rotation").value<QQuaternion>(),
                                             turned)) > 0.9999f);
    QCOMPARE(vector(origin, "position"), moved);

    // Onto the house floor elsewhere; the body arrives with the world's next step, which the
    // world takes on its own.
    order.changes.clear();
    const QVector3D originTarget(-100, 200, 50);
    const QVector3D bodyTarget(-100, 200 + 112.5f, 50);
    QVERIFY(QMetaObject::invokeMethod(teleporter, "doTeleportation", Q_ARG(QVector3D, originTarget),
                                      Q_ARG(QVector3D, bodyTarget)));
    QCOMPARE(order.changes, QStringList({u"position"_s}));
    QCOMPARE(vector(origin, "position"), originTarget);
    node(u"physicsWorld"_s)->setProperty("running", true);
    QVERIFY2(QTest::qWaitFor([&] {
        QVector3D d = vector(character, "scenePosition") - bodyTarget;
        d.setY(0);
        return d.length() < 1;
    }, 30000), qPrintable(text(vector(character, "scenePosition"))));
}

void TestMainScene::creature_data()
{
    // Where the creature starts, relative to the field's origin (0, 0, -1200), or to the head
    // or the torch; what it has seen of the field; whether the user is indoors and the
    // creature in flight; whether the torch burns.
    QTest::addColumn<QString>("near");
    QTest::addColumn<QVector3D>("offset");
    QTest::addColumn<double>("exposure");
    QTest::addColumn<bool>("inTheHouse");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("torchBurning");
    // The step it takes in that frame: its length, and a lower bound of its component along
    // `towards` (a unit vector); the exposure after the frame (-1: lower than before) and the
    // grass tint's grey (-1: the tint is left as it is).
    QTest::addColumn<float>("length");
    QTest::addColumn<QVector3D>("towards");
    QTest::addColumn<float>("along");
    QTest::addColumn<double>("exposureAfter");
    QTest::addColumn<int>("grey");

    const QVector3D west(-1, 0, 0);
    const QVector3D up(0, 1, 0);
    // Far from the field it heads for the field's circle (radius 200 at height 0) and forgets.
    QTest::newRow("far from the field, unseen")
            << u"field"_s << QVector3D(3000, 0, 0) << 0.0 << true << false << false
            << 20.0f << west << 19.9f << 0.0 << 255;
    QTest::newRow("far from the field, half seen")
            << u"field"_s << QVector3D(3000, 0, 0) << 0.5 << true << false << false
            << 20.0f << west << 19.9f << -1.0 << -2;
    // Over the field, exposure rises; at the full 1 it stays, and the grass is white darkened
    // by the factor e: 255 / 2.718 = 94.
    QTest::newRow("over the field, fully seen")
            << u"field"_s << QVector3D(100, 0, 0) << 1.0 << true << false << false
            << 20.0f << QVector3D() << 0.0f << 1.0 << 94;
    // Exposed and the user outdoors: it circles the head at radius 20, 5 cm a frame; the
    // exposure and the tint stay.
    QTest::newRow("hunts the user outdoors")
            << u"head"_s << QVector3D(1000, 0, 0) << 1.0 << false << false << false
            << 5.0f << west << 4.95f << 1.0 << -1;
    QTest::newRow("not indoors")
            << u"head"_s << QVector3D(1000, 0, 0) << 1.0 << true << false << false
            << 20.0f << QVector3D() << 0.0f << -3.0 << 94;
    // In flight its target is the field's circle raised by 5000.
    QTest::newRow("in flight, climbs away")
            << u"field"_s << QVector3D(100, 0, 0) << 1.0 << false << true << false
            << 20.0f << up << 19.9f << 1.0 << 94;
    // A burning torch 100 away raises the target by 400³: straight up.
    QTest::newRow("shies from the burning torch")
            << u"torch"_s << QVector3D(100, 0, 0) << 0.0 << true << false << true
            << 20.0f << up << 19.999f << -3.0 << -3;
}

// One frame of the creature in the scene: what it reads (its own place, the field's, the
// head's, the user indoors, the torch, flight) and what it writes (its place, the grass tint).
void TestMainScene::creature()
{
    QFETCH(QString, near);
    QFETCH(QVector3D, offset);
    QFETCH(double, exposure);
    QFETCH(bool, inTheHouse);
    QFETCH(bool, run);
    QFETCH(bool, torchBurning);
    QFETCH(float, length);
    QFETCH(QVector3D, towards);
    QFETCH(float, along);
    QFETCH(double, exposureAfter);
    QFETCH(int, grey);

    QObject *enemy = node(u"enemy"_s);
    QObject *clock = creatureClock();
    QObject *field = node(u"field"_s);
    QObject *torch = node(u"Torch"_s);
    QObject *origin = node(u"xrOrigin"_s);
    QCOMPARE(vector(field, "scenePosition"), QVector3D(0, 0, -1200));

    // The head stands outdoors, away from the field and the torch.
    origin->setProperty("position", QVector3D(2000, 0, 2000));
    QVERIFY(waitFrames([&] { return vector(node(u"head"_s), "scenePosition") == QVector3D(2000, 0, 2000); }, 2));
    if (torchBurning) {
        QMetaObject::invokeMethod(torch, "startFire");
        QVERIFY(waitFrames([&] { return torch->property("isOn").toBool(); }));
    }
    QVector3D base = vector(field, "scenePosition");
    if (near == u"head")
        base = vector(node(u"head"_s), "scenePosition");
    else if (near == u"torch")
        base = vector(torch, "scenePosition");
    const QVector3D from = base + offset;

    node(u"character"_s)->setProperty("inTheHouse", inTheHouse);
    enemy->setProperty("run", run);
    enemy->setProperty("position", from);
    clock->setProperty("fieldEncounterTime", exposure);
    const QColor sentinel(Qt::red);
    field->setProperty("baseColor", sentinel);

    m_driver->advanceFrames(1);
    const QVector3D step = vector(enemy, "position") - from;
    const double exposureNow = clock->property("fieldEncounterTime").toDouble();
    const QColor tint = field->property("baseColor").value<QColor>();
    enemy->setProperty("run", false);
    if (torchBurning) {
        QMetaObject::invokeMethod(torch, "stopFire");
        QVERIFY(waitFrames([&] { return !torch->property("isOn").toBool(); }));
    }

    QVERIFY2(qAbs(step.length() - length) < 1e-3f, qPrintable(text(step)));
    if (!towards.isNull())
        QVERIFY2(QVector3D::dotProduct(step, towards) > along, qPrintable(text(step)));
    if (exposureAfter >= 0)
        QCOMPARE(exposureNow, exposureAfter);
    else if (exposureAfter == -1)
        QVERIFY2(exposureNow < exposure, qPrintable(QString::number(exposureNow)));
    if (grey == -1) {
        QCOMPARE(tint, sentinel);
    } else if (grey >= 0) {
        QVERIFY2(qAbs(tint.red() - grey) <= 1 && tint.red() == tint.green() && tint.green() == tint.blue(),
                 qPrintable(tint.name()));
    } else {
        QVERIFY2(tint != sentinel, qPrintable(tint.name()));
    }
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestMainScene test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainscene.moc"
