/*
 * Starts openbox on a given display and holds the constructor until the manager shows itself
 * through a root window property. The check uses a short-lived xcb connection of its own, and its
 * outcome is stored for isRunning(), which also asks whether the process still lives.
 */
#include "windowmanager.h"

#include <QProcessEnvironment>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// True when a window manager has set _NET_SUPPORTING_WM_CHECK on the root window.
bool announced(xcb_connection_t *c)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t *property = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // The caller owns xcb replies and releases them with free(), which accepts null, so a failed
    // property request needs no branch.
    std::free(atom);
    const bool set = property && property->value_len == 1;
    std::free(property);
    return set;
}

} // namespace

WindowManager::WindowManager(const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(u"openbox"_s, {u"--sm-disable"_s});
    if (!m_process.waitForStarted(5000))
        return;

    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
    if (!xcb_connection_has_error(c)) {
        // An openbox that exits ends the wait early instead of using up the 10 seconds; the state
        // is tested again because that ending is not readiness.
        m_ready = QTest::qWaitFor([&] {
            return announced(c) || m_process.state() != QProcess::Running;
        }, 10000) && m_process.state() == QProcess::Running;
    }
    // xcb_connect() returns an object even on failure, so both outcomes disconnect.
    xcb_disconnect(c);
}

WindowManager::~WindowManager()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}
