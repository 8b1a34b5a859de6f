#include "eyepixels.h"
#include "xrtestscene.h"

#include <QGuiApplication>
#include <QQuaternion>
#include <QTest>
#include <QVector3D>


using namespace Qt::StringLiterals;
using Pose = MonadoRemote::Pose;

namespace {

// The background colour of the scene, seen through the open doorway.
bool isSky(QRgb c)
{
    return qAbs(qRed(c) - 0x20) < 12 && qAbs(qGreen(c) - 0x50) < 12 && qAbs(qBlue(c) - 0xc0) < 12;
}

} // namespace

// The house on Monado: its fire and its open door in both eyes of the compositor's window.
class TestHouseRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void views_data();
    void views();
    void cleanupTestCase();

private:
    QObject *node(const QString &name) const { return m_xr.node(name); }

    XrTestScene m_xr;
    MonadoRemote &m_remote = m_xr.remote();
};

void TestHouseRuntime::initTestCase()
{
    QVERIFY2(m_xr.start(), qPrintable(m_xr.errorString()));
    m_remote.setHeadPose(Pose{QQuaternion(), {0, 1.6f, 0}});
    QVERIFY2(m_xr.load(QUrl(u"qrc:/houseruntime/HouseScene.qml"_s)), qPrintable(m_xr.errorString()));
}

void TestHouseRuntime::cleanupTestCase()
{
    m_xr.stop();
}

void TestHouseRuntime::views_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<float>("yaw");
    QTest::addColumn<float>("pitch");
    QTest::addColumn<bool>("fire");
    QTest::addColumn<int>("pixels");

    // Standing on the floor (the origin's height), facing the fireplace in the +z wall.
    QTest::newRow("house-fire") << QVector3D(0, 200, -150) << 180.0f << -10.0f << true << 20;
    // Facing the open door in the +x wall: the background shows through the doorway.
    QTest::newRow("house-door-open") << QVector3D(-250, 200, 0) << -90.0f << -5.0f << false << 200;
}

void TestHouseRuntime::views()
{
    QFETCH(QVector3D, origin);
    QFETCH(float, yaw);
    QFETCH(float, pitch);
    QFETCH(bool, fire);
    QFETCH(int, pixels);

    // The crate on the steps holds the door open; the fire burns from the start.
    QObject *house = node(u"house"_s);
    QVERIFY(house);
    QObject *flame = house->property("fire").value<QObject *>();
    QVERIFY(flame);
    QTRY_VERIFY_WITH_TIMEOUT(flame->property("isOn").toBool(), 30000);
    QObject *door = node(u"door"_s);
    QVERIFY(door);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(door->property("eulerRotation").value<QVector3D>().y() + 45) < 0.01f, 30000);

    node(u"origin"_s)->setProperty("position", origin);
    m_remote.setHeadPose(Pose{QQuaternion::fromEulerAngles(pitch, yaw, 0), {0, 1.6f, 0}});
    QVERIFY(m_remote.send());

    QImage shot;
    int found = 0;
    // The result is checked below, after the last picture is saved.
    (void)QTest::qWaitFor([&] {
        shot = m_xr.grab();
        found = shot.isNull() ? 0 : EyePixels::fewestInAnEye(shot, fire ? EyePixels::isFire : isSky);
        return found >= pixels;
    }, 30000);
    const QString file = qEnvironmentVariable("SUITE_TEST_WORK") + u"/"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s;
    shot.save(file);
    QVERIFY2(found >= pixels, qPrintable(u"%1 pixels in an eye; see %2"_s.arg(found).arg(file)));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestHouseRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_houseruntime.moc"
