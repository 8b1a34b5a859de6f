/*
 * Drives a teleporter scene through the remote driver and checks both its QML properties and the
 * pixels shown to each eye. Poses and stick values are set on m_remote, take effect with send(),
 * and reach the scene some time later, so results are polled. One scene is loaded for the whole
 * run and keeps its origin between tests; they therefore compare with values read at their own
 * start. Screenshots go to the directory named by SUITE_TEST_WORK.
 */
#include "eyepixels.h"
#include "xrtestscene.h"

#include <QGuiApplication>
#include <QQuaternion>
#include <QTest>
#include <QVector2D>
#include <QVector3D>


using namespace Qt::StringLiterals;
using Hand = MonadoRemote::Hand;
using Pose = MonadoRemote::Pose;

namespace {

// Height of the body's position above the floor it stands on, in scene units.
constexpr float HalfHeight = 112.5f;

QString text(QVector3D v)
{
    return u"(%1, %2, %3)"_s.arg(v.x()).arg(v.y()).arg(v.z());
}

// Asks for some brightness and clear dominance instead of a fixed colour, so shading does not
// matter: (100, 40, 40) in green, red, blue order passes, (100, 60, 40) does not, as 2 * 60
// exceeds 100.
bool isGreen(QRgb c)
{
    return qGreen(c) > 60 && qGreen(c) > 2 * qRed(c) && qGreen(c) > 2 * qBlue(c);
}

bool isRed(QRgb c)
{
    return qRed(c) > 60 && qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c);
}

// A missing property or one of another type gives a zero vector, not an error. The object must not
// be null.
QVector3D vector(const QObject *object, const char *name)
{
    return object->property(name).value<QVector3D>();
}

} // namespace

// The teleporter on Monado, aimed and released with the right thumbstick through our driver.
class TestTeleportRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aimAndRelease_data();
    void aimAndRelease();
    void snapTurn();
    void cleanupTestCase();

private:
    QObject *node(const QString &name) const { return m_xr.node(name); }
    QObject *marker() const;
    QImage waitForShot(bool (*is)(QRgb), const QString &name, bool *shown);

    XrTestScene m_xr;
    // Bound to m_xr during construction, so it must stay declared after it.
    MonadoRemote &m_remote = m_xr.remote();
};

void TestTeleportRuntime::initTestCase()
{
    QVERIFY2(m_xr.start(), qPrintable(m_xr.errorString()));
    // Standing at the centre, looking ahead (-z).
    m_remote.setHeadPose(Pose{QQuaternion(), {0, 1.6f, 0}});
    m_remote.setThumbstick(Hand::Right, {0, 0});
    QVERIFY2(m_xr.load(QUrl(u"qrc:/teleportruntime/TeleportScene.qml"_s)), qPrintable(m_xr.errorString()));
    // The start-up teleport has ended.
    QObject *teleporter = node(u"teleporter"_s);
    // Not teleporting is also true before the start-up teleport begins, so the count is checked
    // too. It stands at 1 from here on.
    QTRY_VERIFY_WITH_TIMEOUT(!teleporter->property("teleporting").toBool()
                                     && m_xr.root()->property("teleports").toInt() == 1, 30000);
}

void TestTeleportRuntime::cleanupTestCase()
{
    m_xr.stop();
}

QObject *TestTeleportRuntime::marker() const
{
    // The class name of a QML component carries a generated suffix, so only its beginning is
    // compared. The result is null when no direct child matches.
    for (QObject *child : node(u"teleporter"_s)->children()) {
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(u"TargetIndicator"))
            return child;
    }
    return nullptr;
}

// Grabs until the eye with the fewest matching pixels has 20, or 30 seconds pass. The last image
// is saved in both cases, before the caller checks shown, so a failure leaves a picture to look
// at.
QImage TestTeleportRuntime::waitForShot(bool (*is)(QRgb), const QString &name, bool *shown)
{
    QImage shot;
    *shown = QTest::qWaitFor([&] {
        shot = m_xr.grab();
        return !shot.isNull() && EyePixels::fewestInAnEye(shot, is) >= 20;
    }, 30000);
    shot.save(qEnvironmentVariable("SUITE_TEST_WORK") + u"/"_s + name + u".png"_s);
    return shot;
}

void TestTeleportRuntime::aimAndRelease_data()
{
    // The rows run in this order on one scene, so the second aims from where the first has moved
    // the origin.
    QTest::addColumn<Pose>("hand");
    QTest::addColumn<bool>("valid");

    // Right hand forward, tilted 30 degrees down: the beam lands on the floor about 2 m ahead.
    QTest::newRow("floor ahead")
            << Pose{QQuaternion::fromAxisAndAngle(1, 0, 0, -30), {0.3f, 1.2f, -0.4f}} << true;
    // Forward, tilted 15 degrees up: the beam ends on the wall ahead.
    QTest::newRow("wall ahead")
            << Pose{QQuaternion::fromAxisAndAngle(1, 0, 0, 15), {0.3f, 1.2f, -0.4f}} << false;
}

// Stick forward shows the beam, green with the marker on a floor and red elsewhere; releasing
// it over the floor puts the origin and the body where the beam pointed.
void TestTeleportRuntime::aimAndRelease()
{
    QFETCH(Pose, hand);
    QFETCH(bool, valid);
    QObject *teleporter = node(u"teleporter"_s);
    QObject *origin = node(u"origin"_s);
    QObject *head = node(u"head"_s);
    QObject *body = node(u"body"_s);
    QObject *indicator = marker();
    QVERIFY(teleporter && origin && head && body && indicator);
    const int teleportsBefore = m_xr.root()->property("teleports").toInt();

    m_remote.setControllerPose(Hand::Right, hand);
    m_remote.setThumbstick(Hand::Right, {0, 0.9f});
    QVERIFY(m_remote.send());

    bool shown = false;
    if (valid) {
        // Waits for the scene's own state first, so that the picture is then taken with the beam
        // on a valid target.
        QTRY_VERIFY_WITH_TIMEOUT(teleporter->property("targetValid").toBool()
                                         && indicator->property("visible").toBool(), 30000);
        waitForShot(isGreen, u"compositor-green-beam"_s, &shown);
        QVERIFY2(shown, "no green beam and marker in both eyes; see compositor-green-beam.png");
    } else {
        // The marker is also hidden before aiming, so this can hold at once. Only the red beam
        // shows that the stick has arrived, which is why targetValid is checked after it.
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->property("visible").toBool(), 30000);
        waitForShot(isRed, u"compositor-red-beam"_s, &shown);
        QVERIFY2(shown, "no red beam in both eyes; see compositor-red-beam.png");
        QVERIFY(!teleporter->property("targetValid").toBool());
    }

    // Read while still aiming, since the marker is hidden after release.
    const QVector3D landing = indicator->property("scenePosition").value<QVector3D>();
    // The head may stand away from the origin, and it is the head that must arrive at the target.
    // With the landing at (30, 0, -200) and the offset (10, 160, -20), the origin belongs at (20,
    // 0, -180).
    const QVector3D offset = vector(head, "scenePosition") - vector(origin, "scenePosition");
    m_remote.setThumbstick(Hand::Right, {0, 0});
    QVERIFY(m_remote.send());
    if (!valid) {
        // A value below 0.7, after 0.9 was sent, shows that the release has arrived; before that,
        // an unchanged count would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(teleporter->property("yStickValue").toReal() < 0.7, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->property("visible").toBool(), 30000);
        QCOMPARE(m_xr.root()->property("teleports").toInt(), teleportsBefore);
        QVERIFY(!teleporter->property("teleporting").toBool());
        return;
    }

    // The count first, then the end of the movement: the other way round, the second condition
    // could be met before the teleport starts, and the origin read too early.
    QTRY_COMPARE_WITH_TIMEOUT(m_xr.root()->property("teleports").toInt(), teleportsBefore + 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!teleporter->property("teleporting").toBool(), 30000);
    QVERIFY2(qAbs(landing.y()) < 0.01f, qPrintable(text(landing)));
    const QVector3D originTarget = m_xr.root()->property("lastOriginTarget").value<QVector3D>();
    const QVector3D expectedOrigin(landing.x() - offset.x(), 0, landing.z() - offset.z());
    QVERIFY2((originTarget - expectedOrigin).length() < 0.5f, qPrintable(text(originTarget)));
    QVERIFY2((vector(origin, "position") - expectedOrigin).length() < 0.5f,
             qPrintable(text(vector(origin, "position"))));
    // The body stands on the landing point.
    const QVector3D bodyAt = landing + QVector3D(0, HalfHeight, 0);
    // Polled, because the body may reach its place later than the origin.
    QTRY_VERIFY2_WITH_TIMEOUT((vector(body, "scenePosition") - bodyAt).length() < 1, 
                              qPrintable(text(vector(body, "scenePosition")) + u" is not "_s + text(bodyAt)), 30000);
}

// Stick right turns the view by 30 degrees to the right about the head.
void TestTeleportRuntime::snapTurn()
{
    QObject *origin = node(u"origin"_s);
    QObject *head = node(u"head"_s);
    const QQuaternion before = origin->property("rotation").value<QQuaternion>();
    const QVector3D headBefore = vector(head, "scenePosition");
    // A negative angle about y turns right. Multiplying on the right applies it in the origin's
    // own frame.
    const QQuaternion expected = before * QQuaternion::fromEulerAngles(0, -30, 0);

    m_remote.setThumbstick(Hand::Right, {0.9f, 0});
    QVERIFY(m_remote.send());
    // A quaternion and its negative are the same rotation, hence the inner absolute value. The
    // limit of 1e-5 allows an error of about half a degree.
    QTRY_VERIFY_WITH_TIMEOUT(
            qAbs(qAbs(QQuaternion::dotProduct(origin->property("rotation").value<QQuaternion>(), expected)) - 1) < 1e-5f,
            30000);
    // To turn the view about the head, the origin has to swing around it; turning the origin in
    // place would shift a head that stands off its centre.
    const QVector3D headAfter = vector(head, "scenePosition");
    QVERIFY2(qAbs(headAfter.x() - headBefore.x()) < 0.5f && qAbs(headAfter.z() - headBefore.z()) < 0.5f,
             qPrintable(text(headAfter) + u" moved from "_s + text(headBefore)));

    // Held, it turns no further; back in the middle and out again, it turns once more.
    m_remote.setThumbstick(Hand::Right, {0.5f, 0});
    QVERIFY(m_remote.send());
    // A changed value gives something to wait for, proving the scene has read the stick again
    // before the rotation is compared. 0.5 is exact as a float, so it compares equal as a double.
    QTRY_COMPARE_WITH_TIMEOUT(node(u"teleporter"_s)->property("xStickValue").toReal(), 0.5, 30000);
    QVERIFY(qAbs(qAbs(QQuaternion::dotProduct(origin->property("rotation").value<QQuaternion>(), expected)) - 1) < 1e-5f);
    m_remote.setThumbstick(Hand::Right, {0, 0});
    QVERIFY(m_remote.send());
}

int main(int argc, char *argv[])
{
    // The application must exist before the test object and its scene are created.
    QGuiApplication app(argc, argv);
    TestTeleportRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_teleportruntime.moc"
