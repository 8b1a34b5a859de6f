/*
 * Runs monado-service in a private runtime folder and prepares the environment that leads OpenXR
 * clients to it. start() rules out obstacles first, then launches the service and waits for its
 * socket file; a failure leaves its reason in m_error. Socket, log and client environment all
 * depend on that one folder, which lasts as long as the object, so the log stays readable after
 * stop().
 */
#include "xrruntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

const QString RuntimeJson = u"/usr/share/openxr/1/openxr_monado.json"_s;
const QString IpcSocket = u"monado_comp_ipc"_s;
const QString LogName = u"monado-service.log"_s;

// True when something already accepts connections on the remote driver's port: a service
// left over from elsewhere, which the test would otherwise drive instead of its own.
bool portTaken(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(u"127.0.0.1"_s, port);
    const bool taken = probe.waitForConnected(1000);
    probe.abort();
    return taken;
}

} // namespace

XrRuntime::XrRuntime(const QString &display)
    : m_display(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display)
{
}

XrRuntime::~XrRuntime()
{
    stop();
}

bool XrRuntime::start(int timeoutMs)
{
    m_error.clear();
    // A repeated call keeps the running service and must return before the port check, which would
    // find that service's own port taken.
    if (isRunning())
        return true;
    if (m_display.isEmpty()) {
        m_error = u"no X display for the compositor window (a test that uses the runtime needs "
                  "the label x11)"_s;
        return false;
    }
    if (!m_runtimeDir.isValid()) {
        m_error = u"no runtime folder: %1"_s.arg(m_runtimeDir.errorString());
        return false;
    }
    if (portTaken(RemotePort)) {
        m_error = u"another program listens on port %1 already"_s.arg(RemotePort);
        return false;
    }
    // A socket file left by an earlier run would end the wait below before the new service is
    // ready.
    QFile::remove(m_runtimeDir.filePath(IpcSocket));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDir.path());
    environment.insert(u"XRT_NO_STDIN"_s, u"1"_s);
    environment.insert(u"P_OVERRIDE_ACTIVE_CONFIG"_s, u"remote"_s);
    environment.insert(u"XRT_COMPOSITOR_FORCE_XCB"_s, u"1"_s);
    environment.insert(u"DISPLAY"_s, m_display);
    m_service.setProcessEnvironment(environment);
    m_service.setStandardInputFile(QProcess::nullDevice());
    m_service.setProcessChannelMode(QProcess::MergedChannels);
    // The file is truncated on each start, so the log covers the latest run only.
    m_service.setStandardOutputFile(m_runtimeDir.filePath(LogName));
    // The service must not outlive a test that crashes: it would keep the port.
    m_service.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_service.start(u"monado-service"_s, {});
    if (!m_service.waitForStarted(10000)) {
        m_error = u"monado-service does not start: %1"_s.arg(m_service.errorString());
        return false;
    }

    const QString socket = m_runtimeDir.filePath(IpcSocket);
    // The wait also ends when the service exits, so the two cases are told apart afterwards.
    const bool ready = QTest::qWaitFor([&] {
        return !isRunning() || QFileInfo(socket).exists();
    }, timeoutMs);
    if (!isRunning()) {
        m_error = u"monado-service exited with code %1 before it was ready"_s.arg(
                m_service.exitCode());
        return false;
    }
    if (!ready || !QFileInfo(socket).exists()) {
        m_error = u"monado-service was not ready within %1 ms"_s.arg(timeoutMs);
        // Stopping frees the port, so a later start() is not refused because of this one.
        stop();
        return false;
    }
    return true;
}

// Does nothing when no service runs, so it can be called repeatedly. It may block for up to 15
// seconds: 10 after the polite request, 5 after the kill.
void XrRuntime::stop()
{
    if (m_service.state() == QProcess::NotRunning)
        return;
    m_service.terminate();
    if (!m_service.waitForFinished(10000)) {
        m_service.kill();
        m_service.waitForFinished(5000);
    }
}

QString XrRuntime::log() const
{
    QFile file(m_runtimeDir.filePath(LogName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

// Replaces values already in base, except that DISPLAY is kept when no display is known.
QProcessEnvironment XrRuntime::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(u"XR_RUNTIME_JSON"_s, RuntimeJson);
    base.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDir.path());
    base.insert(u"QSG_RHI_BACKEND"_s, u"vulkan"_s);
    if (!m_display.isEmpty())
        base.insert(u"DISPLAY"_s, m_display);
    return base;
}

void XrRuntime::exportClientEnvironment() const
{
    // Starting from an empty environment limits the export to the variables set by
    // clientEnvironment().
    const QProcessEnvironment environment = clientEnvironment(QProcessEnvironment());
    for (const QString &name : environment.keys())
        qputenv(name.toLocal8Bit(), environment.value(name).toLocal8Bit());
}
