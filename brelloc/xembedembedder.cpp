#include "xembedembedder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Messages of the embedding protocol, both directions.
enum XEmbedMessage : uint32_t {
    EmbeddedNotify = 0,
    WindowActivate = 1,
    WindowDeactivate = 2,
    RequestFocus = 3,
    FocusIn = 4,
    FocusOut = 5,
    FocusNext = 6,
    FocusPrev = 7,
};

// Details of FocusIn.
enum XEmbedFocus : uint32_t {
    FocusCurrent = 0,
    FocusFirst = 1,
    FocusLast = 2,
};

constexpr uint32_t protocolVersion = 0;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's X11 id while it has a native window, else 0. Asking a window without one for its
// id would make it a native window, one that nobody frees when the window is on its way out.
xcb_window_t nativeId(const QWindow *window)
{
    return window && window->handle() ? xcb_window_t(window->winId()) : XCB_NONE;
}

} // namespace

XEmbedEmbedder::XEmbedEmbedder(QWindow *client)
    : QObject(client),
      m_client(client)
{
    xcb_connection_t *c = connection();
    if (!c)
        return; // not on X11: nothing to embed into
    static const char name[] = "_XEMBED";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return;
    m_xembedAtom = atom->atom;
    std::free(atom);

    // One pixel outside the client, so clipped away: the pointer is never inside it, and key
    // events go to it rather than to the client's window under the pointer.
    m_proxy = new QWindow(client);
    m_proxy->setGeometry(-1, -1, 1, 1);
    m_proxy->installEventFilter(this);
    m_proxy->setVisible(true);

    client->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &XEmbedEmbedder::updateFocus);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedEmbedder::~XEmbedEmbedder()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

QWindow *XEmbedEmbedder::topLevel() const
{
    QWindow *window = m_client;
    while (window->parent())
        window = window->parent();
    return window;
}

uint32_t XEmbedEmbedder::embedderWindow() const
{
    const xcb_window_t client = nativeId(m_client);
    if (!client)
        return 0;
    xcb_connection_t *c = connection();
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, client), nullptr);
    if (!tree)
        return 0;
    const uint32_t parent = tree->parent == tree->root ? 0 : tree->parent;
    std::free(tree);
    return parent;
}

void XEmbedEmbedder::notifyEmbedded()
{
    if (!m_proxy)
        return;
    const uint32_t embedder = embedderWindow();
    if (embedder == m_embedder)
        return;
    m_embedder = embedder;
    m_active = false;
    m_focusedBefore = false;
    if (embedder)
        sendMessage(EmbeddedNotify, 0, embedder, protocolVersion);
}

void XEmbedEmbedder::updateFocus()
{
    if (!m_embedder)
        return;
    // Nothing else in a host takes the keyboard, so the client has the focus whenever its
    // host's top-level window is active.
    const bool active = topLevel()->isActive();
    if (active && QGuiApplication::focusWindow() != m_proxy)
        takeFocus();
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        sendMessage(WindowActivate);
        sendMessage(FocusIn, m_focusedBefore ? FocusCurrent : FocusFirst);
        m_focusedBefore = true;
    } else {
        sendMessage(FocusOut);
        sendMessage(WindowDeactivate);
    }
}

void XEmbedEmbedder::takeFocus()
{
    if (!m_proxy || !m_client->isVisible())
        return;
    // The toolkit treats a window inside a foreign one as embedded and would move only its own
    // idea of the focus, so the X server's focus is moved here; the toolkit follows its event.
    const xcb_window_t proxy = nativeId(m_proxy);
    const xcb_window_t top = nativeId(topLevel());
    if (!proxy || !top)
        return;
    xcb_connection_t *c = connection();
    // Focus events arrive late: act only while the X server's focus really is on the host's
    // top-level window, or hosts that were active a moment ago would take it back in turn.
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c),
                                                                   nullptr);
    const bool onTopLevel = focus && focus->focus == top;
    std::free(focus);
    if (!onTopLevel)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, proxy, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void XEmbedEmbedder::sendMessage(uint32_t message, uint32_t detail, uint32_t data1,
                                 uint32_t data2)
{
    const xcb_window_t client = nativeId(m_client);
    if (!client)
        return;
    xcb_connection_t *c = connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = client;
    event.type = m_xembedAtom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = message;
    event.data.data32[2] = detail;
    event.data.data32[3] = data1;
    event.data.data32[4] = data2;
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

void XEmbedEmbedder::forwardKey(const QKeyEvent *event)
{
    // A release follows its press: not the release of a key that a shortcut took.
    const quint32 keycode = event->nativeScanCode();
    if (event->type() == QEvent::KeyPress)
        m_pressed.insert(keycode);
    else if (!m_pressed.remove(keycode))
        return;
    const xcb_window_t client = nativeId(m_client);
    if (!client)
        return;
    xcb_connection_t *c = connection();
    xcb_key_press_event_t key{};
    key.response_type = event->type() == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    key.detail = xcb_keycode_t(event->nativeScanCode());
    key.time = xcb_timestamp_t(event->timestamp());
    key.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    key.event = client;
    key.child = XCB_NONE;
    key.state = uint16_t(event->nativeModifiers());
    key.same_screen = 1;
    xcb_send_event(c, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
    xcb_flush(c);
}

bool XEmbedEmbedder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_proxy) {
        // Keys that no shortcut of the host took.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (m_embedder)
                forwardKey(static_cast<QKeyEvent *>(event));
            return true;
        }
    } else if (watched == m_client) {
        // A host gives the client its native parent when both exist, at the latest when it
        // shows the client.
        if (event->type() == QEvent::ParentWindowChange || event->type() == QEvent::Show) {
            notifyEmbedded();
            updateFocus();
        }
    }
    return false;
}

bool XEmbedEmbedder::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_proxy)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (!m_embedder || m->window != m_embedder || m->type != m_xembedAtom || m->format != 32)
            return false;
        switch (m->data.data32[1]) {
        case RequestFocus:
            if (topLevel()->isActive())
                takeFocus();
            else
                topLevel()->requestActivate();
            return true;
        // The client passes the focus on at either end of its chain; the host has nothing else
        // to focus, so it comes round to the client again.
        case FocusNext:
            sendMessage(FocusIn, FocusFirst);
            return true;
        case FocusPrev:
            sendMessage(FocusIn, FocusLast);
            return true;
        default:
            return false;
        }
    }
    case XCB_FOCUS_IN: {
        // The window manager or another client moved the focus from the proxy back to the
        // host's top-level window, which the toolkit does not count as a change: hand it on
        // again once the toolkit has seen the event.
        const auto *f = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        if (m_embedder && f->detail == XCB_NOTIFY_DETAIL_INFERIOR
            && f->mode == XCB_NOTIFY_MODE_NORMAL && f->event == nativeId(topLevel()))
            QMetaObject::invokeMethod(this, &XEmbedEmbedder::takeFocus, Qt::QueuedConnection);
        return false;
    }
    case XCB_DESTROY_NOTIFY: {
        // The proxy lives inside the client inside the host: when another client destroys
        // either, the proxy goes with them. Our own windows are destroyed after this object.
        const auto *d = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (d->window == nativeId(m_proxy))
            Q_EMIT hostDestroyed();
        return false;
    }
    default:
        return false;
    }
}
