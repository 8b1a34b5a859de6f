#include "eyepixels.h"
#include "xrtestscene.h"

#include <QGuiApplication>
#include <QQuaternion>
#include <QQuickWindow>
#include <QTest>
#include <QVector2D>
#include <QVector3D>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using Hand = MonadoRemote::Hand;
using Pose = MonadoRemote::Pose;

namespace {

// The prompts, as the prompter numbers them.
enum Prompt { None, DarknessFalling, PickupTorch, LightupTorch, DefendCrop };

QVector3D vector(const QObject *object, const char *name)
{
    return object->property(name).value<QVector3D>();
}

QQuaternion quaternion(const QObject *object, const char *name)
{
    return object->property(name).value<QQuaternion>();
}

QString text(QVector3D v)
{
    return u"(%1, %2, %3)"_s.arg(v.x()).arg(v.y()).arg(v.z());
}

float yaw(QQuaternion q)
{
    return q.toEulerAngles().y();
}

// The teleporter's beam: from the hand, steps of 50 along the hand's forward direction f, each
// step changed by (2 f.x, -4, 2 f.z). The horizontal distance it covers, aimed at the pitch,
// until it has dropped `drop` below the hand (the picks along it stop at the first surface).
float throwDistance(float pitchDegrees, float drop)
{
    const float pitch = qDegreesToRadians(pitchDegrees);
    // Height after n steps: 50 n sin(pitch) - 2 n (n - 1); distance: cos(pitch) (50 n + n (n - 1)).
    const float b = 50 * std::sin(pitch) + 2;
    const float steps = (b + std::sqrt(b * b + 8 * drop)) / 4;
    return steps > 50 ? std::numeric_limits<float>::infinity()
                      : std::cos(pitch) * (steps * steps + 49 * steps);
}

// The lowest pitch whose beam reaches that far before it has dropped that much.
float pitchFor(float distance, float drop)
{
    for (float pitch = -85; pitch < 45; pitch += 0.1f) {
        if (throwDistance(pitch, drop) >= distance)
            return pitch;
    }
    return 45;
}

} // namespace

// The whole scene on Monado, played through our remote driver as a person with a headset and
// a right controller would: the state is read from the scene's named objects, the picture
// from the compositor's window.
class TestPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playThrough();
    void cleanupTestCase();

private:
    QObject *node(const QString &name) const { return m_xr.node(name); }
    QObject *gripper() const;
    QObject *marker() const;
    bool waitFrames(int frames);
    bool waitAtRest(QObject *body);
    QVector3D toStage(QVector3D scene) const;
    bool placeHand(QVector3D scene, const QQuaternion &stageOrientation = {});
    bool lookAt(QVector3D scene);
    QImage shot(const QString &name, bool (*is)(QRgb) = nullptr, int pixels = 0);
    bool aimHand(const QVector3D &at, float yawDegrees, float pitchDegrees);
    bool teleportNear(QVector3D target, float tolerance);
    bool holdInto(QObject *body, const std::function<bool()> &lit);

    XrTestScene m_xr;
    MonadoRemote &m_remote = m_xr.remote();
    std::atomic<int> m_frames = 0;
    int m_shots = 0;
};

void TestPlay::initTestCase()
{
    QVERIFY2(m_xr.start(), qPrintable(m_xr.errorString()));

    // Standing, looking ahead (-z), the hands low at the sides.
    m_remote.setHeadPose(Pose{QQuaternion(), {0, 1.6f, 0}});
    m_remote.setControllerPose(Hand::Left, Pose{QQuaternion(), {-0.3f, 0.9f, 0}});
    m_remote.setControllerPose(Hand::Right, Pose{QQuaternion(), {0.3f, 0.9f, 0}});
    QVERIFY2(m_xr.load(QUrl(u"qrc:/Main.qml"_s)), qPrintable(m_xr.errorString()));
    // The view renders into a window of its own once the session runs.
    QVERIFY(QTest::qWaitFor([&] { return !QGuiApplication::allWindows().isEmpty(); }, 30000));
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            connect(quick, &QQuickWindow::afterFrameEnd, this, [this] { ++m_frames; },
                    Qt::DirectConnection);
    }
    QVERIFY(waitFrames(10));
    QObject *teleporter = node(u"teleporter"_s);
    QVERIFY(QTest::qWaitFor([&] { return !teleporter->property("teleporting").toBool(); }, 30000));
}

void TestPlay::cleanupTestCase()
{
    m_xr.stop();
}

QObject *TestPlay::gripper() const
{
    for (QObject *child : node(u"rightController"_s)->children()) {
        if (child->metaObject()->indexOfProperty("torchBody") >= 0)
            return child;
    }
    return nullptr;
}

QObject *TestPlay::marker() const
{
    for (QObject *child : node(u"teleporter"_s)->children()) {
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(u"TargetIndicator"))
            return child;
    }
    return nullptr;
}

bool TestPlay::waitFrames(int frames)
{
    const int until = m_frames + frames;
    return QTest::qWaitFor([&] { return m_frames >= until; }, 60000);
}

// Waits until the body has moved less than a millimetre over ten frames. (On a slow renderer
// the world's fixed step makes falling take much longer than it would in real time.)
bool TestPlay::waitAtRest(QObject *body)
{
    QVector3D before = vector(body, "scenePosition");
    return QTest::qWaitFor([&] {
        if (!waitFrames(10))
            return false;
        const QVector3D now = vector(body, "scenePosition");
        const bool still = (now - before).length() < 0.1f;
        before = now;
        return still;
    }, 120000);
}

// Scene centimetres to the runtime's stage metres, through the user's origin.
QVector3D TestPlay::toStage(QVector3D scene) const
{
    QObject *origin = node(u"xrOrigin"_s);
    const QVector3D local = quaternion(origin, "sceneRotation").inverted()
                                    .rotatedVector(scene - vector(origin, "scenePosition"));
    return local / 100.0f;
}

// Moves the right controller so that its grip is at the scene point, held in the orientation,
// and waits until it is.
bool TestPlay::placeHand(QVector3D scene, const QQuaternion &stageOrientation)
{
    QObject *grip = gripper();
    QObject *hand = node(u"rightController"_s);
    const QVector3D offset = vector(grip, "scenePosition") - vector(hand, "scenePosition");
    m_remote.setControllerPose(Hand::Right, Pose{stageOrientation, toStage(scene - offset)});
    if (!m_remote.send())
        return false;
    const QQuaternion expected = quaternion(node(u"xrOrigin"_s), "sceneRotation") * stageOrientation;
    const bool placed = QTest::qWaitFor([&] {
        return (vector(grip, "scenePosition") - scene).length() < 2
               && std::abs(QQuaternion::dotProduct(quaternion(hand, "sceneRotation"), expected)) > 0.9999f;
    }, 30000);
    if (!placed)
        qWarning().noquote() << "the hand is at" << text(vector(grip, "scenePosition"))
                             << "instead of" << text(scene);
    return placed && waitFrames(3);
}

// Turns the head towards the scene point, and waits until the view has turned.
bool TestPlay::lookAt(QVector3D scene)
{
    const QVector3D head = m_remote.state().head.position;
    const QVector3D d = toStage(scene) - head;
    const float yawDegrees = qRadiansToDegrees(std::atan2(-d.x(), -d.z()));
    const float pitchDegrees = qRadiansToDegrees(std::atan2(d.y(), std::hypot(d.x(), d.z())));
    const QQuaternion orientation = QQuaternion::fromEulerAngles(pitchDegrees, yawDegrees, 0);
    m_remote.setHeadPose(Pose{orientation, head});
    if (!m_remote.send())
        return false;
    const QQuaternion expected = quaternion(node(u"xrOrigin"_s), "sceneRotation") * orientation;
    return QTest::qWaitFor([&] {
               return std::abs(QQuaternion::dotProduct(quaternion(node(u"head"_s), "sceneRotation"), expected)) > 0.9999f;
           }, 30000)
           && waitFrames(3);
}

// Keeps a picture of the compositor's window; with a colour test, waits until both eyes show
// at least that many pixels of it.
QImage TestPlay::shot(const QString &name, bool (*is)(QRgb), int pixels)
{
    QImage image;
    const bool shown = QTest::qWaitFor([&] {
        image = m_xr.grab();
        return !image.isNull() && (!is || EyePixels::fewestInAnEye(image, is) >= pixels);
    }, 30000);
    const QString file = qEnvironmentVariable("SUITE_TEST_WORK")
                         + u"/play-%1-%2.png"_s.arg(++m_shots).arg(name);
    image.save(file);
    if (!shown)
        qWarning().noquote() << "the compositor did not show it; see" << file;
    return shown ? image : QImage();
}

// Holds the right hand at the stage point, pointing at the yaw and pitch, and waits until the
// scene's hand has turned and the beam has followed.
bool TestPlay::aimHand(const QVector3D &at, float yawDegrees, float pitchDegrees)
{
    QObject *hand = node(u"rightController"_s);
    const QQuaternion orientation = QQuaternion::fromEulerAngles(pitchDegrees, yawDegrees, 0);
    m_remote.setControllerPose(Hand::Right, Pose{orientation, at});
    if (!m_remote.send())
        return false;
    const QQuaternion expected = quaternion(node(u"xrOrigin"_s), "sceneRotation") * orientation;
    return QTest::qWaitFor([&] {
               return std::abs(QQuaternion::dotProduct(quaternion(hand, "sceneRotation"), expected)) > 0.9999f;
           }, 60000)
           && waitFrames(3);
}

// Aims the beam with the right hand held before the body, the stick forward, at the target:
// once at the pitch that the beam's curve gives, once more corrected by the first landing's
// miss; then releases the stick. True once the view stands where the beam landed.
bool TestPlay::teleportNear(QVector3D target, float tolerance)
{
    QObject *teleporter = node(u"teleporter"_s);
    QObject *indicator = marker();
    QObject *hand = node(u"rightController"_s);
    const QVector3D handAt = m_remote.state().head.position + QVector3D(0.2f, -0.4f, 0);
    const QVector3D d = toStage(target) - handAt;
    const float yawDegrees = qRadiansToDegrees(std::atan2(-d.x(), -d.z()));

    // Where the beam starts, in the scene.
    if (!aimHand(handAt, yawDegrees, 0))
        return false;
    const QVector3D from = vector(hand, "scenePosition");
    const auto horizontal = [&](QVector3D v) {
        v -= from;
        v.setY(0);
        return v.length();
    };
    const float drop = from.y() - target.y();
    const float distance = horizontal(target);

    m_remote.setThumbstick(Hand::Right, {0, 0.9f});
    float pitch = pitchFor(distance, drop);
    if (!aimHand(handAt, yawDegrees, pitch)
        || !QTest::qWaitFor([&] { return teleporter->property("targetValid").toBool(); }, 10000)) {
        qWarning() << "no floor at pitch" << pitch << "towards" << text(target);
        m_remote.setThumbstick(Hand::Right, {0, 0});
        m_remote.send();
        return false;
    }
    // The picks land short of or beyond the curve's own point by up to a segment: aim again for
    // a distance off by the first landing's miss.
    const float landed = horizontal(vector(indicator, "scenePosition"));
    pitch = pitchFor(distance + throwDistance(pitch, drop) - landed, drop);
    if (!aimHand(handAt, yawDegrees, pitch)
        || !QTest::qWaitFor([&] { return teleporter->property("targetValid").toBool(); }, 10000))
        return false;
    const QVector3D landing = vector(indicator, "scenePosition");
    QVector3D miss = landing - target;
    miss.setY(0);
    if (miss.length() > tolerance) {
        qWarning() << "the beam lands at" << text(landing) << "," << miss.length() << "from" << text(target);
        m_remote.setThumbstick(Hand::Right, {0, 0});
        m_remote.send();
        return false;
    }
    m_remote.setThumbstick(Hand::Right, {0, 0});
    m_remote.send();
    QObject *head = node(u"head"_s);
    const bool there = QTest::qWaitFor([&] {
        QVector3D d = vector(head, "scenePosition") - landing;
        d.setY(0);
        return !teleporter->property("teleporting").toBool() && d.length() < 30;
    }, 60000);
    if (!there)
        qWarning() << "the view stands at" << text(vector(head, "scenePosition")) << "not at" << text(landing);
    return there;
}

// Holds the torch's flame end into a body, moving out and in again until it lights.
bool TestPlay::holdInto(QObject *body, const std::function<bool()> &lit)
{
    QObject *torchHead = node(u"Torch"_s)->findChild<QObject *>(u"lightingTrigger"_s);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The flame end's place from the grip turns with the hand: it is measured with the hand
        // held as it is placed below (an aimed hand, as the teleport leaves it, would shift it),
        // once the torch has followed.
        if (!placeHand(vector(gripper(), "scenePosition")))
            return false;
        const QVector3D reach = vector(torchHead, "scenePosition") - vector(gripper(), "scenePosition");
        const QVector3D grip = vector(body, "scenePosition") - reach;
        if (!placeHand(grip + QVector3D(0, 0, 80)) || !placeHand(grip))
            return false;
        if (QTest::qWaitFor(lit, 10000))
            return true;
    }
    return false;
}

// Start in the house; grab the torch; light it at the house fire; out of the door; a snap
// turn; to a fire pit; light the pit.
void TestPlay::playThrough()
{
    QObject *character = node(u"character"_s);
    QObject *prompter = node(u"prompter"_s);
    QObject *torch = node(u"Torch"_s);
    QObject *house = node(u"house"_s);
    QObject *pit = node(u"campFire1"_s);
    QObject *origin = node(u"xrOrigin"_s);
    QObject *head = node(u"head"_s);
    QVERIFY(character && prompter && torch && house && pit && origin && head && gripper());

    // On the house floor, told that darkness falls and to lift the torch.
    QVERIFY(character->property("inTheHouse").toBool());
    const QVector3D start = vector(head, "scenePosition");
    QVERIFY2(std::abs(start.x()) < 450 && std::abs(start.z()) < 450 && start.y() > 300, qPrintable(text(start)));
    QCOMPARE(prompter->property("prompt").toInt(), int(PickupTorch));
    const int shown = prompter->property("hasShown").toInt();
    QCOMPARE(shown, (1 << DarknessFalling) | (1 << PickupTorch));
    shot(u"start"_s);

    // Once the torch lies on the table, reach sideways for the middle of its handle, and
    // squeeze. (Crossing the torch's head first, the toolkit would report the torch leaving as
    // the hand leaves the head.)
    QVERIFY(waitAtRest(torch));
    QVector3D handle;
    QVERIFY(QMetaObject::invokeMethod(torch, "mapPositionToScene", Q_RETURN_ARG(QVector3D, handle),
                                      Q_ARG(QVector3D, QVector3D(0, 25, 0))));
    QVERIFY(lookAt(handle));
    for (int step = 4; step >= 0; --step)
        QVERIFY(placeHand(handle + QVector3D(15 * step, 0, 0)));
    QVERIFY(QTest::qWaitFor([&] { return gripper()->property("torchBody").value<QObject *>() == torch; }, 10000));
    m_remote.setSqueeze(Hand::Right, 1.0f);
    QVERIFY(m_remote.send());
    QVERIFY(QTest::qWaitFor([&] { return torch->property("attachedTo").value<QObject *>() == gripper(); }, 10000));
    QCOMPARE(prompter->property("prompt").toInt(), int(LightupTorch));
    shot(u"grabbed"_s);

    // Into the house fire. It burns for half a minute at least; the play goes on longer on a
    // slow machine, so its timer is put far off.
    QObject *houseFire = house->findChild<QObject *>(u"Fire"_s);
    QVERIFY(houseFire);
    torch->findChild<QObject *>(u"burnTimer"_s)->setProperty("interval", 3600000);
    QVERIFY(!torch->property("isOn").toBool());
    QVERIFY(holdInto(houseFire, [&] { return torch->property("isOn").toBool(); }));
    QCOMPARE(prompter->property("prompt").toInt(), int(DefendCrop));
    placeHand(vector(houseFire, "scenePosition") + QVector3D(80, 0, -120));
    QVERIFY(lookAt(vector(torch, "scenePosition")));
    QVERIFY(!shot(u"torch-burning"_s, EyePixels::isFire, 50).isNull());

    // To the landing before the door, which opens, and on out of it onto the ground.
    QVERIFY(teleportNear(QVector3D(400, 200, 0), 60));
    QVERIFY(teleportNear(QVector3D(900, 0, 0), 150));
    QVERIFY(QTest::qWaitFor([&] { return !character->property("inTheHouse").toBool(); }, 20000));
    QVERIFY(torch->property("isOn").toBool());
    shot(u"outside"_s);

    // A snap turn to the right: 30 degrees about the head.
    const float before = yaw(quaternion(origin, "sceneRotation"));
    const QVector3D headBefore = vector(head, "scenePosition");
    m_remote.setThumbstick(Hand::Right, {0.9f, 0});
    QVERIFY(m_remote.send());
    QVERIFY(QTest::qWaitFor([&] { return std::abs(std::remainder(yaw(quaternion(origin, "sceneRotation")) - before + 30, 360)) < 0.1f; }, 20000));
    m_remote.setThumbstick(Hand::Right, {0, 0});
    QVERIFY(m_remote.send());
    QVERIFY(QTest::qWaitFor([&] { return !node(u"teleporter"_s)->property("rotating").toBool(); }, 20000));
    QVERIFY((vector(head, "scenePosition") - headBefore).length() < 1);
    shot(u"turned"_s);

    // Over to the pit, and the burning torch into its fire.
    QObject *pitFire = pit->findChild<QObject *>(u"Fire"_s);
    QVERIFY(pitFire);
    QVERIFY(!pit->property("isOn").toBool());
    // Onto the ground (height 0) beside the pit.
    QVERIFY(teleportNear(vector(pit, "scenePosition") * QVector3D(1, 0, 1) + QVector3D(-150, 0, -150), 120));
    QVERIFY(holdInto(pitFire, [&] { return pit->property("isOn").toBool(); }));
    // The torch lowered behind the user, so that the picture shows the pit's own flame.
    QVector3D away = vector(head, "scenePosition") - vector(pit, "scenePosition");
    away.setY(0);
    placeHand(vector(head, "scenePosition") + 60 * away.normalized() + QVector3D(0, -100, 0));
    QVERIFY(lookAt(vector(pit, "scenePosition") + QVector3D(0, 120, 0)));
    QVERIFY(!shot(u"pit-burning"_s, EyePixels::isFire, 200).isNull());

    // Let go of the torch: it drops back into the world.
    m_remote.setSqueeze(Hand::Right, 0);
    QVERIFY(m_remote.send());
    QVERIFY(QTest::qWaitFor([&] { return !torch->property("attachedTo").value<QObject *>(); }, 10000));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestPlay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_play.moc"
