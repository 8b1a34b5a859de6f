#include "xrtestscene.h"

#include <QGuiApplication>
#include <QQuaternion>
#include <QTest>


using namespace Qt::StringLiterals;
using Pose = MonadoRemote::Pose;

namespace {

// How much of a half of the image (0 left eye, 1 right eye) the predicate holds for.
double share(const QImage &image, int half, bool (*is)(QRgb))
{
    const int width = image.width() / 2;
    qint64 hits = 0;
    qint64 all = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = half * width; x < (half + 1) * width; x += 2) {
            hits += is(image.pixel(x, y));
            ++all;
        }
    }
    return double(hits) / double(all);
}

// Grass and lit ground at dusk: dim, with green ahead of red and blue (the fog is grey, a
// frame not drawn black).
bool isGreen(QRgb c)
{
    return qGreen(c) > qRed(c) + 2 && qGreen(c) > qBlue(c) + 2;
}

} // namespace

// The field on the runtime: both eyes in the compositor's window show it.
class TestFieldRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldAtDusk();
    void cleanupTestCase();

private:
    XrTestScene m_xr;
};

void TestFieldRuntime::initTestCase()
{
    QVERIFY2(m_xr.start(), qPrintable(m_xr.errorString()));
}

void TestFieldRuntime::cleanupTestCase()
{
    m_xr.stop();
}

void TestFieldRuntime::fieldAtDusk()
{
    // A head at 1.7 m looking ahead (-z) and a little down, toward the field.
    m_xr.remote().setHeadPose(Pose{QQuaternion::fromEulerAngles(-10, 0, 0), {0, 1.7f, 0}});
    QVERIFY2(m_xr.load(QUrl(u"qrc:/fieldruntime/FieldAtDusk.qml"_s)), qPrintable(m_xr.errorString()));

    QImage shot;
    const bool shown = QTest::qWaitFor([&] {
        shot = m_xr.grab();
        return !shot.isNull() && share(shot, 0, isGreen) > 0.05 && share(shot, 1, isGreen) > 0.05;
    }, 60000);
    const QString file = qEnvironmentVariable("SUITE_TEST_WORK", u"."_s) + u"/field-at-dusk.png"_s;
    QVERIFY(!shot.isNull() && shot.save(file));
    QVERIFY2(shown, qPrintable(u"see "_s + file));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestFieldRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fieldruntime.moc"
