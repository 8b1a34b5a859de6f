#include "x11windows.h"
#include "xrtestscene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuaternion>
#include <QTest>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVector2D>
#include <QVector3D>

#include <cmath>
#include <csignal>

using namespace Qt::StringLiterals;
using Hand = MonadoRemote::Hand;
using Pose = MonadoRemote::Pose;

Q_DECLARE_METATYPE(MonadoRemote::Pose)

namespace {

// How long the program or a session may take to end once told, on a busy machine: the frame
// under way and the session's end are rendered on the CPU.
constexpr int EndTimeout = 120000;

// The scene works in centimetres, the runtime in metres.
QVector3D centimetres(QVector3D metres)
{
    return metres * 100.0f;
}

bool near(QVector3D a, QVector3D b)
{
    return (a - b).length() < 0.5f;
}

// Rotations that differ only in sign are the same.
bool near(QQuaternion a, QQuaternion b)
{
    return std::abs(std::abs(QQuaternion::dotProduct(a.normalized(), b.normalized())) - 1) < 1e-3f;
}

QString text(QVector3D v)
{
    return u"(%1, %2, %3)"_s.arg(v.x()).arg(v.y()).arg(v.z());
}

QString text(QQuaternion q)
{
    return u"(w %1, x %2, y %3, z %4)"_s.arg(q.scalar()).arg(q.x()).arg(q.y()).arg(q.z());
}

// How much of a half of the image (0 left eye, 1 right eye) has the colour.
double share(const QImage &image, int half, bool (*is)(QRgb))
{
    const int width = image.width() / 2;
    qint64 hits = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = half * width; x < (half + 1) * width; x += 2)
            hits += is(image.pixel(x, y));
    }
    return double(hits) / (double(width / 2) * (image.height() / 2));
}

bool isRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isBlack(QRgb c)
{
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0;
}

bool isIdleGrey(QRgb c)
{
    return qAbs(qRed(c) - 89) <= 2 && qAbs(qGreen(c) - 89) <= 2 && qAbs(qBlue(c) - 89) <= 2;
}

// The scene's fog colour ("gray"), which is all an eye shows when the view draws only its
// clear colour.
bool isFogGrey(QRgb c)
{
    return qAbs(qRed(c) - 128) <= 2 && qAbs(qGreen(c) - 128) <= 2 && qAbs(qBlue(c) - 128) <= 2;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 60 && qGreen(c) < 60;
}

} // namespace

// The program and a scene of tracked nodes on Monado, driven through the remote driver as a
// person with a headset would move.
class TestRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondServiceRefused();
    void program();
    void tracking_data();
    void tracking();
    void input_data();
    void input();
    void compositorShows_data();
    void compositorShows();
    void runtimeLost_data();
    void runtimeLost();
    void compositorClosed();
    void cleanupTestCase();

private:
    void startProgram(QProcess &program, const QString &temporary);
    void waitForProgramFrames(const X11Windows &windows);
    bool loadScene();
    QObject *node(const QString &name) const { return m_xr.node(name); }
    bool waitForPosition(const QString &name, QVector3D expected);
    bool waitForRotation(const QString &name, QQuaternion expected);

    XrTestScene m_xr;
    XrRuntime &m_runtime = m_xr.runtime();
    MonadoRemote &m_remote = m_xr.remote();
    bool m_loaded = false;
    bool m_sceneReady = false;
};

void TestRuntime::initTestCase()
{
    QVERIFY2(m_xr.start(), qPrintable(m_xr.errorString()));
}

void TestRuntime::cleanupTestCase()
{
    const qint64 service = m_runtime.processId();
    m_xr.stop();
    QVERIFY(!m_runtime.isRunning());
    // (A service that ended under runtimeLost has no process id left.)
    QVERIFY2(service == 0 || ::kill(pid_t(service), 0) != 0, "the service is still running");
}

// A second service would find the remote port taken and the driver would reach the first:
// the fixture refuses to start one, and the first goes on.
void TestRuntime::secondServiceRefused()
{
    {
        XrRuntime second;
        QVERIFY(!second.start(10000));
        QVERIFY2(second.errorString().contains(u"port 4242"_s), qPrintable(second.errorString()));
        QVERIFY(!second.isRunning());
    }
    QVERIFY(m_runtime.isRunning());
    QVERIFY(m_remote.isReady());
    QVERIFY(m_remote.send());
}

// Starts the program on the runtime, with its temporary files in the folder.
void TestRuntime::startProgram(QProcess &program, const QString &temporary)
{
    QProcessEnvironment environment = m_runtime.clientEnvironment();
    environment.insert(u"TMPDIR"_s, temporary);
    program.setProcessEnvironment(environment);
    program.start(u"" CORVENDALE_PROGRAM ""_s, {});
    QVERIFY(program.waitForStarted());

    // The service names each client it accepts; the program registers under its own name.
    const QString registered = u"application_name: 'Corvendale'"_s;
    QTRY_VERIFY2_WITH_TIMEOUT(m_runtime.log().contains(registered)
                                      || program.state() == QProcess::NotRunning,
                              "the program did not reach the runtime", XrTestScene::StartTimeout);
    QVERIFY2(program.state() == QProcess::Running, "the program ended");
    QVERIFY2(m_runtime.log().contains(registered), qPrintable(m_runtime.log().right(2000)));
}

// The program's frames reach the compositor and show the scene: both eyes show something
// other than a window not yet painted (black), the grey the compositor clears to while a
// client submits nothing (linear 0.1, 89 in sRGB), or the view's clear colour alone. It
// starts in the house, where the fog's grey fills no eye.
void TestRuntime::waitForProgramFrames(const X11Windows &windows)
{
    QVERIFY2(windows.waitForWindowTitled(u"Monado"_s, XrTestScene::StartTimeout), "no compositor window");
    QImage shot;
    const bool shown = QTest::qWaitFor([&] {
        // The service may open its window anew for a new client.
        shot = windows.grab(windows.windowsTitled(u"Monado"_s).value(0));
        if (shot.isNull())
            return false;
        for (int half : {0, 1}) {
            if (share(shot, half, isIdleGrey) > 0.5 || share(shot, half, isBlack) > 0.5
                || share(shot, half, isFogGrey) > 0.5)
                return false;
        }
        return true;
    }, XrTestScene::StartTimeout);
    const QString file = qEnvironmentVariable("SUITE_TEST_WORK") + u"/compositor-program.png"_s;
    QVERIFY2(shown && shot.save(file),
             qPrintable(u"the compositor shows no frame of the program; see "_s + file));
}

// The program itself starts an XR session on the runtime and shows its frames there; SIGTERM
// then ends it the ordinary way, its temporary files removed.
void TestRuntime::program()
{
    X11Windows windows;
    QVERIFY(windows.isConnected());
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QProcess corvendale;
    corvendale.setProcessChannelMode(QProcess::MergedChannels);
    const auto stopProgram = qScopeGuard([&] {
        if (corvendale.state() != QProcess::NotRunning) {
            corvendale.kill();
            corvendale.waitForFinished();
        }
    });
    startProgram(corvendale, temporary.path());
    if (QTest::currentTestFailed())
        qWarning().noquote() << corvendale.readAll();
    QVERIFY(!QTest::currentTestFailed());
    waitForProgramFrames(windows);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(corvendale.state(), QProcess::Running);

    corvendale.terminate();
    QVERIFY(corvendale.waitForFinished(EndTimeout));
    QCOMPARE(corvendale.exitStatus(), QProcess::NormalExit);
    QCOMPARE(corvendale.exitCode(), 128 + SIGTERM);
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// Loads the scene once and waits until it is tracked; later calls give the first answer.
bool TestRuntime::loadScene()
{
    if (m_loaded)
        return m_sceneReady;
    m_loaded = true;
    // The scene is loaded once the head is tracked at the pose the service started with.
    if (!m_xr.load(QUrl(u"qrc:/RuntimeScene.qml"_s))) {
        qWarning().noquote() << m_xr.errorString();
        return false;
    }
    for (const char *name : {"head", "leftController", "rightController", "thumbstickX",
                             "thumbstickY", "squeeze", "leftTrigger", "aButton"}) {
        if (!node(QString::fromLatin1(name))) {
            qWarning() << "the scene has no" << name;
            return false;
        }
    }
    m_sceneReady = true;
    return m_sceneReady;
}

bool TestRuntime::waitForPosition(const QString &name, QVector3D expected)
{
    QObject *object = node(name);
    if (!object)
        return false;
    const bool reached = QTest::qWaitFor([&] {
        return near(object->property("position").value<QVector3D>(), expected);
    }, 60000);
    if (!reached)
        qWarning().noquote() << name << "is at" << text(object->property("position").value<QVector3D>())
                             << "instead of" << text(expected);
    return reached;
}

bool TestRuntime::waitForRotation(const QString &name, QQuaternion expected)
{
    QObject *object = node(name);
    if (!object)
        return false;
    const bool reached = QTest::qWaitFor([&] {
        return near(object->property("rotation").value<QQuaternion>(), expected);
    }, 60000);
    if (!reached)
        qWarning().noquote() << name << "is turned" << text(object->property("rotation").value<QQuaternion>())
                             << "instead of" << text(expected);
    return reached;
}

void TestRuntime::tracking_data()
{
    QTest::addColumn<Pose>("head");
    QTest::addColumn<Pose>("left");
    QTest::addColumn<Pose>("right");

    const QQuaternion level;
    QTest::newRow("standing, hands forward")
            << Pose{level, {0, 1.6f, 0}} << Pose{level, {-0.2f, 1.2f, -0.4f}}
            << Pose{level, {0.3f, 1.2f, -0.4f}};
    QTest::newRow("stepped aside, turned and tilted")
            << Pose{QQuaternion::fromAxisAndAngle(0, 1, 0, 90), {0.5f, 1.7f, 0.8f}}
            << Pose{QQuaternion::fromAxisAndAngle(1, 0, 0, -45), {0.1f, 0.9f, 0.2f}}
            << Pose{QQuaternion::fromEulerAngles(20, -30, 10), {-1.2f, 1.4f, -0.6f}};
    QTest::newRow("crouching, hands at the floor")
            << Pose{QQuaternion::fromAxisAndAngle(1, 0, 0, -60), {0, 0.5f, 0}}
            << Pose{level, {-0.3f, 0.05f, -0.3f}} << Pose{level, {0.3f, 0.05f, -0.3f}};
}

// Head and controller poses sent through our driver arrive as the scene's camera and
// controller nodes, in centimetres, relative to the tracked origin.
void TestRuntime::tracking()
{
    QFETCH(Pose, head);
    QFETCH(Pose, left);
    QFETCH(Pose, right);
    QVERIFY2(loadScene(), "the scene did not start tracking");

    m_remote.setHeadPose(head);
    m_remote.setControllerPose(Hand::Left, left);
    m_remote.setControllerPose(Hand::Right, right);
    QVERIFY(m_remote.send());

    QVERIFY(waitForPosition(u"head"_s, centimetres(head.position)));
    QVERIFY(waitForRotation(u"head"_s, head.orientation));
    QVERIFY(waitForPosition(u"leftController"_s, centimetres(left.position)));
    QVERIFY(waitForRotation(u"leftController"_s, left.orientation));
    QVERIFY(waitForPosition(u"rightController"_s, centimetres(right.position)));
    QVERIFY(waitForRotation(u"rightController"_s, right.orientation));
}

void TestRuntime::input_data()
{
    QTest::addColumn<QVector2D>("thumbstick");
    QTest::addColumn<float>("squeeze");
    QTest::addColumn<float>("leftTrigger");
    QTest::addColumn<bool>("aButton");

    QTest::newRow("deflected") << QVector2D(0.9f, 0.8f) << 0.7f << 0.4f << true;
    QTest::newRow("full the other way") << QVector2D(-1, -1) << 1.0f << 1.0f << false;
    QTest::newRow("released") << QVector2D(0, 0) << 0.0f << 0.0f << false;
}

// Stick, squeeze, trigger and a button arrive as the scene's input actions, each on the hand
// it was sent for. (The trackpad values in the packet reach no action of the toolkit on this
// runtime, so they are not checked here.)
void TestRuntime::input()
{
    QFETCH(QVector2D, thumbstick);
    QFETCH(float, squeeze);
    QFETCH(float, leftTrigger);
    QFETCH(bool, aButton);
    QVERIFY2(loadScene(), "the scene did not start tracking");

    m_remote.setThumbstick(Hand::Right, thumbstick);
    m_remote.setSqueeze(Hand::Right, squeeze);
    m_remote.setTrigger(Hand::Left, leftTrigger);
    m_remote.setButton(Hand::Right, MonadoRemote::Button::AClick, aButton);
    // Inputs of the other hand that the scene's actions must not pick up.
    m_remote.setThumbstick(Hand::Left, -thumbstick);
    m_remote.setSqueeze(Hand::Left, 1 - squeeze);
    m_remote.setTrigger(Hand::Right, 1 - leftTrigger);
    QVERIFY(m_remote.send());

    const auto value = [this](const char *name) {
        QObject *action = node(QString::fromLatin1(name));
        return action ? action->property("value").toFloat() : qQNaN();
    };
    QTRY_COMPARE_WITH_TIMEOUT(value("thumbstickX"), thumbstick.x(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(value("thumbstickY"), thumbstick.y(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(value("squeeze"), squeeze, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(value("leftTrigger"), leftTrigger, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(node(u"aButton"_s)->property("pressed").toBool(), aButton, 30000);
}

void TestRuntime::compositorShows_data()
{
    QTest::addColumn<Pose>("head");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("blue");

    QTest::newRow("ahead") << Pose{QQuaternion(), {0, 1.6f, 0}} << true << false;
    QTest::newRow("turned left")
            << Pose{QQuaternion::fromAxisAndAngle(0, 1, 0, 90), {0, 1.6f, 0}} << false << true;
}

// What the head looks at is what both eyes show in the compositor's window.
void TestRuntime::compositorShows()
{
    QFETCH(Pose, head);
    QFETCH(bool, red);
    QFETCH(bool, blue);
    QVERIFY2(loadScene(), "the scene did not start tracking");

    X11Windows windows;
    QVERIFY(windows.isConnected());
    const X11Windows::Window window = windows.waitForWindowTitled(u"Monado"_s, 30000);
    QVERIFY2(window, "no compositor window");

    m_remote.setHeadPose(head);
    QVERIFY(m_remote.send());
    QVERIFY(waitForRotation(u"head"_s, head.orientation));

    QImage shot;
    const auto shows = [&] {
        shot = windows.grab(window);
        if (shot.isNull())
            return false;
        for (int half : {0, 1}) {
            if ((share(shot, half, isRed) > 0.01) != red
                || (share(shot, half, isBlue) > 0.01) != blue)
                return false;
        }
        return true;
    };
    const bool shown = QTest::qWaitFor(shows, 30000);
    const QString file = qEnvironmentVariable("SUITE_TEST_WORK") + u"/compositor-"_s
                         + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')
                         + u".png"_s;
    QVERIFY(shot.save(file));
    QVERIFY2(shown, qPrintable(u"see "_s + file));
}

void TestRuntime::runtimeLost_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("service killed") << SIGKILL;
    QTest::newRow("service terminated") << SIGTERM;
}

// The runtime's service ends on a signal while the program's session runs: the program ends,
// or says so in its dialog and ends when that is closed, in a few seconds and writing only a
// few lines.
void TestRuntime::runtimeLost()
{
    QFETCH(int, signal);
    // The scene in this process would lose its runtime too.
    m_xr.unload();
    QVERIFY2(m_runtime.start(60000), qPrintable(m_runtime.errorString()));

    X11Windows windows;
    QVERIFY(windows.isConnected());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString temporary = work.filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(temporary));
    const QString errors = work.filePath(u"stderr"_s);
    QProcess corvendale;
    corvendale.setStandardOutputFile(QProcess::nullDevice());
    corvendale.setStandardErrorFile(errors);
    const auto stopProgram = qScopeGuard([&] {
        if (corvendale.state() != QProcess::NotRunning) {
            corvendale.kill();
            corvendale.waitForFinished();
        }
        QFile log(errors);
        if (QTest::currentTestFailed() && log.open(QIODevice::ReadOnly))
            qWarning().noquote() << "the program wrote:\n" << log.readAll().right(3000);
    });
    startProgram(corvendale, temporary);
    QVERIFY(!QTest::currentTestFailed());
    waitForProgramFrames(windows);
    QVERIFY(!QTest::currentTestFailed());

    const auto written = [&, before = QFileInfo(errors).size()] {
        return QFileInfo(errors).size() - before;
    };
    QCOMPARE(::kill(pid_t(m_runtime.processId()), signal), 0);
    X11Windows::Window dialog = 0;
    const bool told = QTest::qWaitFor([&] {
        if (corvendale.state() == QProcess::NotRunning)
            return true;
        dialog = windows.windowsOf(corvendale.processId(), u"Corvendale"_s).value(0);
        return dialog != 0;
    }, 20000);
    QVERIFY2(told, qPrintable(u"neither ended nor told; wrote %1 bytes"_s.arg(written())));
    QVERIFY2(written() < 8192, qPrintable(u"wrote %1 bytes"_s.arg(written())));
    if (dialog)
        QVERIFY(windows.close(dialog));
    QVERIFY(corvendale.waitForFinished(EndTimeout));
    QCOMPARE(corvendale.exitStatus(), QProcess::NormalExit);
    QVERIFY2(written() < 8192, qPrintable(u"wrote %1 bytes"_s.arg(written())));
    QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// Under tools/xr-session, closing the compositor's window ends the session and the program.
// The service ignores a close request, so the script makes its window take none; a window
// manager then ends the service's display connection, as this does.
void TestRuntime::compositorClosed()
{
    // The script starts a service of its own on the same port.
    m_xr.stop();

    X11Windows windows;
    QVERIFY(windows.isConnected());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No runtime is set up: the script starts Monado.
    environment.remove(u"XR_RUNTIME_JSON"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, work.filePath(u"config"_s));
    environment.insert(u"XDG_CONFIG_DIRS"_s, work.filePath(u"none"_s));
    environment.insert(u"TMPDIR"_s, work.path());
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::MergedChannels);
    const auto stopSession = qScopeGuard([&] {
        if (session.state() != QProcess::NotRunning) {
            session.terminate();
            if (!session.waitForFinished(30000))
                session.kill();
            session.waitForFinished();
        }
        if (QTest::currentTestFailed())
            qWarning().noquote() << "xr-session wrote:\n" << session.readAll().right(3000);
    });
    session.start(u"" XR_SESSION ""_s, {u"" CORVENDALE_PROGRAM ""_s});
    QVERIFY(session.waitForStarted());

    const X11Windows::Window compositor = windows.waitForWindowTitled(u"Monado"_s, 60000);
    QVERIFY2(compositor, "no compositor window");
    QTRY_VERIFY_WITH_TIMEOUT(!windows.takesClose(compositor), 30000);
    QVERIFY(windows.killClient(compositor));

    QVERIFY(session.waitForFinished(EndTimeout));
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 128 + SIGTERM);
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtime.moc"
