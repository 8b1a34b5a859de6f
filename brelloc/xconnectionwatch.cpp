/*
 * Ends the process when the toolkit's X connection breaks, noticed either when the toolkit logs a
 * message or by an explicit round trip. Both paths read the shared static connection pointer and
 * meet in connectionClosed(). While that pointer is null, neither check acts.
 */
#include "xconnectionwatch.h"

#include <QCoreApplication>
#include <QString>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

XConnectionWatch::XConnectionWatch(xcb_connection_t *toolkitConnection)
{
    s_connection = toolkitConnection;
    s_previous = qInstallMessageHandler(&XConnectionWatch::handleMessage);
}

XConnectionWatch::~XConnectionWatch()
{
    qInstallMessageHandler(s_previous);
    s_connection = nullptr;
}

void XConnectionWatch::connectionClosed()
{
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (!said.test_and_set()) {
        const QString message = QCoreApplication::translate(
                "main", "brelloc: the connection to the X server was closed.");
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::fflush(stderr);
    }
    // The connection is gone, so nothing is left to tidy that the process's end does not.
    _exit(1);
}

void XConnectionWatch::checkToolkitConnection()
{
    xcb_connection_t *c = s_connection;
    if (!c)
        return;
    // The reply's content doesn't matter: waiting for it makes xcb use the socket, so a closed
    // connection shows in the error state tested next. A failed request gives null, which free
    // accepts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (xcb_connection_has_error(c))
        connectionClosed();
}

void XConnectionWatch::handleMessage(QtMsgType type, const QMessageLogContext &context,
                                     const QString &message)
{
    xcb_connection_t *c = s_connection;
    // Reads only xcb's recorded error state, so logging a message costs no round trip.
    if (c && xcb_connection_has_error(c))
        connectionClosed();
    if (s_previous)
        s_previous(type, context, message);
}
