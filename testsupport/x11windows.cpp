/*
 * Finds, inspects and closes windows of other X clients over one xcb connection. Searches walk the
 * window tree down from the root, and the waiting methods repeat such a search while the event
 * loop runs. Requests block until the server answers, and a window that disappears in between
 * shows up as a null reply, which methods turn into an empty result. A failed connection is kept
 * as a null pointer, which the public methods test before they send anything.
 */
#include "x11windows.h"

#include <algorithm>

#include <QRect>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc(), so the deleter has to be free() rather than delete.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> reply(T *value)
{
    return Reply<T>(value, &std::free);
}

} // namespace

X11Windows::X11Windows(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        // The failed connection object still has to be released; the null pointer then tells the
        // destructor and the queries that there is none.
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

X11Windows::~X11Windows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11Windows::isConnected() const
{
    return m_connection != nullptr;
}

// Needs a live connection, which callers check first. The 0 for only_if_exists makes the server
// create an unknown name, so NONE comes back only when the request itself fails. Nothing is
// cached: each call is a round trip.
uint32_t X11Windows::atom(const char *name) const
{
    auto r = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : uint32_t(XCB_ATOM_NONE);
}

QString X11Windows::title(Window window) const
{
    if (!m_connection)
        return {};
    const uint32_t utf8 = atom("UTF8_STRING");
    // The UTF-8 title comes first; the older WM_NAME, accepted in whatever type it has, is used
    // when that one is missing or empty.
    for (const auto &[property, type] : {std::pair{atom("_NET_WM_NAME"), utf8},
                                         std::pair{uint32_t(XCB_ATOM_WM_NAME), uint32_t(XCB_ATOM_ANY)}}) {
        auto r = reply(xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024),
                nullptr));
        // A missing property yields a reply with format 0 and no value, so the reply alone does
        // not prove that a title exists. The request covers 1024 four-byte units, which cuts a
        // title at 4096 bytes.
        if (r && r->value_len > 0 && r->format == 8) {
            return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r.get())),
                                     xcb_get_property_value_length(r.get()));
        }
    }
    return {};
}

QRect X11Windows::geometry(Window window) const
{
    if (!m_connection)
        return {};
    auto g = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window),
                                          nullptr));
    if (!g)
        return {};
    // The geometry reply is relative to the parent, which may be a manager's frame. Without
    // borders, a client at (1, 20) in a frame at (100, 50) translates to (101, 70) on the root.
    // The parent-relative position remains as fallback.
    auto t = reply(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    return QRect(t ? t->dst_x : g->x, t ? t->dst_y : g->y, g->width, g->height);
}

// Depth starts at 0 for the root's children and recursion stops at 3, so windows up to four levels
// below the root are examined. Matches are appended before later siblings are searched. The
// connection must be live.
void X11Windows::collect(Window parent, qint64 pid, const QString &title, int depth,
                         QList<Window> *found) const
{
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent),
                                           nullptr));
    if (!tree)
        return; // the window vanished while we looked
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Looked up once per level, since each lookup is a round trip.
    const uint32_t pidAtom = atom("_NET_WM_PID");
    for (int i = 0; i < count; ++i) {
        const Window child = children[i];
        auto attributes = reply(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, child), nullptr));
        // Viewable means that the window and all its ancestors are mapped, so nothing below a
        // skipped window could match.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        auto owner = reply(xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
        if (owner && owner->format == 32 && owner->value_len == 1) {
            const qint64 windowPid = *static_cast<const uint32_t *>(xcb_get_property_value(owner.get()));
            if (windowPid == pid && (title.isEmpty() || this->title(child) == title))
                found->append(child);
            // Skips the subtree even when the process or title differs.
            continue; // a client's top-level window: its children are its own
        }
        // Not a client window: a window manager's frame, whose child is the client's window.
        if (depth < 3)
            collect(child, pid, title, depth + 1, found);
    }
}

QList<X11Windows::Window> X11Windows::windowsOf(qint64 pid, const QString &title) const
{
    QList<Window> found;
    if (m_connection)
        collect(m_root, pid, title, 0, &found);
    return found;
}

// Same walk as collect(), but matched by title alone. An empty title is no wildcard here: it
// matches windows without a title. A match is not searched further, while other windows are, down
// to the same depth limit.
void X11Windows::collectTitled(Window parent, const QString &title, int depth,
                               QList<Window> *found) const
{
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent),
                                           nullptr));
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        const Window child = children[i];
        auto attributes = reply(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, child), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (this->title(child) == title)
            found->append(child);
        else if (depth < 3) // a window manager's frame holds the client's window
            collectTitled(child, title, depth + 1, found);
    }
}

QList<X11Windows::Window> X11Windows::windowsTitled(const QString &title) const
{
    QList<Window> found;
    if (m_connection)
        collectTitled(m_root, title, 0, &found);
    return found;
}

X11Windows::Window X11Windows::waitForWindowTitled(const QString &title, int timeoutMs) const
{
    Window window = 0;
    (void)QTest::qWaitFor([&] {
        // Each poll overwrites the result, so a time-out returns the 0 of the last search. Of
        // several matches the first one found is taken.
        const QList<Window> windows = windowsTitled(title);
        window = windows.isEmpty() ? 0 : windows.first();
        return window != 0;
    }, timeoutMs);
    return window;
}

X11Windows::Window X11Windows::waitForWindow(qint64 pid, const QString &title, int timeoutMs) const
{
    Window window = 0;
    (void)QTest::qWaitFor([&] {
        const QList<Window> windows = windowsOf(pid, title);
        window = windows.isEmpty() ? 0 : windows.first();
        return window != 0;
    }, timeoutMs);
    return window;
}

bool X11Windows::waitForNoWindow(qint64 pid, const QString &title, int timeoutMs) const
{
    // Also true at once if the process has not shown a window yet, so wait for the window to
    // appear before waiting for it to go.
    return QTest::qWaitFor([&] { return windowsOf(pid, title).isEmpty(); }, timeoutMs);
}

bool X11Windows::close(Window window) const
{
    if (!m_connection)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window. Success means that the server accepted the request; the client may close later or
    // not at all.
    auto cookie = xcb_send_event_checked(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                         reinterpret_cast<const char *>(&event));
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_connection, cookie), &std::free);
    return !error;
}

bool X11Windows::takesClose(Window window) const
{
    if (!m_connection)
        return false;
    auto protocols = reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 0, 64),
            nullptr));
    if (!protocols || protocols->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(protocols.get()));
    // The length is in bytes and an atom takes four, so 12 bytes hold 3 atoms.
    const int count = xcb_get_property_value_length(protocols.get()) / 4;
    return std::find(atoms, atoms + count, atom("WM_DELETE_WINDOW")) != atoms + count;
}

bool X11Windows::killClient(Window window) const
{
    if (!m_connection)
        return false;
    // The server drops the whole client, so its other windows normally go too. The check waits for
    // the server's verdict, such as an error for an unknown window.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_connection, xcb_kill_client_checked(m_connection, window)),
            &std::free);
    return !error;
}

QImage X11Windows::grab(Window window) const
{
    if (!m_connection)
        return {};
    auto g = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window),
                                          nullptr));
    // Other depths are refused because the pixels are read as RGB32 below.
    if (!g || g->depth != 24)
        return {};
    auto image = reply(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width,
                          g->height, ~0u),
            nullptr));
    if (!image)
        return {};
    // The row length comes from the data, padding included: 1228800 bytes for 640x480 give 2560
    // per row.
    const int stride = xcb_get_image_data_length(image.get()) / g->height;
    QImage result(xcb_get_image_data(image.get()), g->width, g->height, stride,
                  QImage::Format_RGB32);
    // The QImage above only borrows the reply's buffer, which is freed on return, so a deep copy
    // has to leave the function.
    return result.copy();
}
