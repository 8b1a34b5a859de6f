#ifndef XRRUNTIME_H
#define XRRUNTIME_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// An OpenXR runtime for tests: Monado's service with its remote driver (head and controllers
// driven over TCP port 4242, see MonadoRemote) and its compositor window, titled "Monado", on
// an X display. The service gets a runtime folder of its own and is stopped on destruction,
// also when the test fails; it also ends with the test process if that dies.
//
// The remote driver's port is fixed: a test that uses this runs in a network namespace of its
// own (the test label xr), where one service at a time has the port.
class XrRuntime
{
public:
    static constexpr quint16 RemotePort = 4242;

    // The compositor's window goes to the display; empty means $DISPLAY.
    explicit XrRuntime(const QString &display = {});
    ~XrRuntime();
    XrRuntime(const XrRuntime &) = delete;
    XrRuntime &operator=(const XrRuntime &) = delete;

    // Starts the service and waits, serving the caller's event loop, until its IPC socket is
    // there. False, with errorString() set, when the service cannot start, exits, or is not
    // ready in time; also when another program already listens on the remote port.
    bool start(int timeoutMs = 30000);
    void stop();
    bool isRunning() const { return m_service.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_service.processId(); }
    QString errorString() const { return m_error; }

    QString runtimeDir() const { return m_runtimeDir.path(); }
    // What the service has written so far.
    QString log() const;

    // The environment an OpenXR client needs to reach this runtime and render for it (the
    // runtime takes only Vulkan), on top of the given one.
    QProcessEnvironment clientEnvironment(
            QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Puts that environment into this process, for a client running in the test itself;
    // call it before the first window is created.
    void exportClientEnvironment() const;

private:
    QString m_display;
    QTemporaryDir m_runtimeDir;
    QProcess m_service;
    QString m_error;
};

#endif // XRRUNTIME_H
