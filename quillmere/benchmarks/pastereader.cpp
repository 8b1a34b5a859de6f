// Pastes the clipboard the way another X11 program does: asks the owner for its text as
// UTF8_STRING and reads the answer, in pieces when it comes as an INCR transfer. Prints
// "PASTED <bytes> <ms> <first bytes>" and exits with 0, or with 1 when nothing came.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
// Replies and events from xcb are malloc'd blocks that the caller frees. The deleter is a plain
// function pointer, so each Reply needs &std::free handed in, even an empty one.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The 0 in the request lets the server create a name it does not know yet. Each call waits for its
// answer, so main() makes them before the clock starts.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Waits for the next event of one type (the response type without the "sent" bit).
Reply<xcb_generic_event_t> waitFor(xcb_connection_t *connection, uint8_t type)
{
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // Taking ownership before the type test frees the events that do not match; they are
        // dropped, not kept for a later call.
        Reply<xcb_generic_event_t> owned(event, &std::free);
        if ((event->response_type & 0x7F) == type)
            return owned;
    }
    // Reached when the connection breaks: xcb_wait_for_event() then returns null, and callers get
    // an empty Reply.
    return {nullptr, &std::free};
}
} // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "pastereader: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(connection);
    // The pieces of an INCR transfer are announced as property changes on this window, so without
    // this mask the loop below would wait forever.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t clipboard = atom(connection, "CLIPBOARD");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_atom_t incr = atom(connection, "INCR");
    const xcb_atom_t property = atom(connection, "QUILLMERE_PASTE");

    const auto start = std::chrono::steady_clock::now();
    xcb_convert_selection(connection, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    // The owner writes the property before it sends this event, so the property change of that
    // first write is dropped here and the INCR loop sees only later ones.
    auto notify = waitFor(connection, XCB_SELECTION_NOTIFY);
    if (!notify
        || reinterpret_cast<xcb_selection_notify_event_t *>(notify.get())->property
                == XCB_ATOM_NONE) {
        std::fprintf(stderr, "pastereader: the owner refused\n");
        return 1;
    }

    unsigned long long bytes = 0;
    std::string head;
    // Reads the property whole and deletes it, which asks an INCR sender for the next piece.
    auto take = [&](xcb_atom_t *type) -> long long {
        // The 1 deletes the property once it has been read to its end. The length counts 4-byte
        // units, and the largest value lets one request fetch the whole property.
        Reply<xcb_get_property_reply_t> reply(
                xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 1, window, property,
                                                        XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                        UINT32_MAX / 4),
                                       nullptr),
                &std::free);
        if (!reply)
            return -1;
        *type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        // The value of an INCR property only announces the transfer, so it counts neither as bytes
        // nor as text.
        if (reply->type != incr) {
            bytes += (unsigned long long)(length);
            // With 10 bytes held, a piece of 4000 adds 6 to the head and 4000 to the count.
            if (head.size() < 16)
                head.append(static_cast<const char *>(xcb_get_property_value(reply.get())),
                            std::min<size_t>(size_t(length), 16 - head.size()));
        }
        return length;
    };
    xcb_atom_t type = XCB_ATOM_NONE;
    if (take(&type) < 0)
        return 1;
    if (type == incr) {
        for (;;) {
            auto event = waitFor(connection, XCB_PROPERTY_NOTIFY);
            if (!event)
                return 1;
            const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event.get());
            // The deletion made by take() raises a property event too; only a new value means that
            // a piece is ready.
            if (change->atom != property || change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            const long long length = take(&type);
            if (length < 0)
                return 1;
            // An empty piece is the sender's sign that the transfer is complete.
            if (length == 0)
                break;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                                - start)
                              .count();
    // The result has to stay on one line, since the benchmark reads up to the first line break.
    for (char &c : head) {
        if (c == '\n')
            c = ' ';
    }
    std::printf("PASTED %llu %.1f %s\n", bytes, ms, head.c_str());
    xcb_disconnect(connection);
    return bytes > 0 ? 0 : 1;
}
