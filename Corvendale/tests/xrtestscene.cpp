/*
 * Brings an XR session up in order: start() runs the service and connects the remote driver, then
 * load() sends the driver's state, opens the document and waits for head tracking and the
 * compositor's window. A step that fails in either leaves its reason for errorString(). unload()
 * drops only the scene, so load() can follow again on the same service.
 */
#include "xrtestscene.h"

#include "xrrendering.h"

#include <QDebug>
#include <QQmlApplicationEngine>
#include <QTest>
#include <QVector3D>

using namespace Qt::StringLiterals;

XrTestScene::XrTestScene() = default;

XrTestScene::~XrTestScene()
{
    stop();
}

bool XrTestScene::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool XrTestScene::start()
{
    if (!m_runtime.start(60000))
        return fail(m_runtime.errorString());
    m_remote.connectToService();
    // A reported error ends the wait early and is passed on below; only silence until the timeout
    // gives this text.
    if (!QTest::qWaitFor([this] { return m_remote.isReady() || !m_remote.errorString().isEmpty(); }, 90000))
        return fail(u"no greeting from the remote driver"_s);
    return m_remote.isReady() || fail(m_remote.errorString());
}

bool XrTestScene::load(const QUrl &document)
{
    if (!m_remote.send())
        return fail(m_remote.errorString());
    m_runtime.exportClientEnvironment();
    configureXrRendering();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(u"qrc:/"_s);
    m_engine->load(document);
    if (m_engine->rootObjects().isEmpty())
        return fail(u"%1 did not load"_s.arg(document.toString()));
    m_root = m_engine->rootObjects().first();

    // The session runs once the head is tracked (in the scene's centimetres). The first frames
    // of a scene on the software renderer take long on a busy machine.
    if (QObject *head = node(u"head"_s)) {
        // Metres to centimetres: a head at 1.6 m is expected at 160, within 0.5.
        const QVector3D expected = m_remote.state().head.position * 100;
        if (!QTest::qWaitFor([&] {
                return (head->property("position").value<QVector3D>() - expected).length() < 0.5f;
            }, StartTimeout))
            return fail(u"the head is not tracked"_s);
    }
    if (!m_windows.isConnected())
        return fail(u"no X display"_s);
    m_compositor = m_windows.waitForWindowTitled(u"Monado"_s, StartTimeout);
    return m_compositor || fail(u"no compositor window"_s);
}

void XrTestScene::unload()
{
    // The engine owns the root object, so the pointer must not outlive it.
    m_root = nullptr;
    m_engine.reset();
    m_compositor = 0;
}

void XrTestScene::stop()
{
    if (QTest::currentTestFailed() && m_runtime.isRunning())
        qWarning().noquote() << "monado-service said:\n" << m_runtime.log().right(4000);
    // The scene goes first, while the service it runs on is still there.
    unload();
    m_remote.disconnectFromService();
    m_runtime.stop();
}

QObject *XrTestScene::node(const QString &name) const
{
    return m_root ? m_root->findChild<QObject *>(name) : nullptr;
}
