#ifndef XRTESTSCENE_H
#define XRTESTSCENE_H

#include "monadoremote.h"
#include "x11windows.h"
#include "xrruntime.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>

class QObject;
class QQmlApplicationEngine;

// A scene on the XR runtime for a test: Monado's service with its remote driver, the scene's
// document loaded in the test's own process (rendered as the program renders it, see
// configureXrRendering()), and the compositor's window that shows it. The
// scene and the service end on destruction at the latest.
class XrTestScene
{
public:
    // How long the start of a session may take, in milliseconds.
    static constexpr int StartTimeout = 180000;

    XrTestScene();
    ~XrTestScene();
    XrTestScene(const XrTestScene &) = delete;
    XrTestScene &operator=(const XrTestScene &) = delete;

    // Starts the service and waits for the remote driver's greeting.
    bool start();
    // Sends the driver's state, loads the document (imports also from qrc:/) and waits until
    // the scene's node named "head", where it has one, stands where the state puts the head,
    // and the compositor's window is there.
    bool load(const QUrl &document);
    // Ends the scene; the service goes on.
    void unload();
    // Ends the scene and the service; when the current test failed, shows what the service
    // said.
    void stop();
    QString errorString() const { return m_error; }

    XrRuntime &runtime() { return m_runtime; }
    MonadoRemote &remote() { return m_remote; }
    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    QObject *root() const { return m_root; }
    // The object of that name in the scene.
    QObject *node(const QString &name) const;
    const X11Windows &windows() const { return m_windows; }
    X11Windows::Window compositor() const { return m_compositor; }
    // The compositor's window as it shows now; null when it cannot be read.
    QImage grab() const { return m_windows.grab(m_compositor); }

private:
    bool fail(const QString &error);

    XrRuntime m_runtime;
    MonadoRemote m_remote;
    X11Windows m_windows;
    X11Windows::Window m_compositor = 0;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QObject *m_root = nullptr;
    QString m_error;
};

#endif // XRTESTSCENE_H
