#include "monadoremote.h"
#include "x11windows.h"
#include "xrruntime.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuaternion>
#include <QTest>

#include <memory>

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
    XrRuntime m_runtime;
    MonadoRemote m_remote;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

void TestFieldRuntime::initTestCase()
{
    QVERIFY2(m_runtime.start(60000), qPrintable(m_runtime.errorString()));
    m_remote.connectToService();
    QTRY_VERIFY2_WITH_TIMEOUT(m_remote.isReady() || !m_remote.errorString().isEmpty(),
                              "no greeting from the remote driver", 20000);
    QVERIFY2(m_remote.isReady(), qPrintable(m_remote.errorString()));
}

void TestFieldRuntime::cleanupTestCase()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "monado-service said:\n" << m_runtime.log().right(4000);
    m_engine.reset();
    m_remote.disconnectFromService();
    m_runtime.stop();
}

void TestFieldRuntime::fieldAtDusk()
{
    // A head at 1.7 m looking ahead (-z) and a little down, toward the field.
    m_remote.setHeadPose(Pose{QQuaternion::fromEulerAngles(-10, 0, 0), {0, 1.7f, 0}});
    QVERIFY(m_remote.send());

    m_runtime.exportClientEnvironment();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(u"qrc:/"_s);
    m_engine->load(QUrl(u"qrc:/fieldruntime/FieldAtDusk.qml"_s));
    QVERIFY(!m_engine->rootObjects().isEmpty());

    X11Windows windows;
    QVERIFY(windows.isConnected());
    const X11Windows::Window window = windows.waitForWindowTitled(u"Monado"_s, 60000);
    QVERIFY2(window, "no compositor window");
    QImage shot;
    const bool shown = QTest::qWaitFor([&] {
        shot = windows.grab(window);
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
