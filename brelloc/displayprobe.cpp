#include "displayprobe.h"

#include <xcb/xcb.h>

#include <cstring>

bool x11DisplayReachable(int argc, char **argv)
{
    const char *name = nullptr; // xcb takes $DISPLAY
    for (int i = 1; i + 1 < argc; ++i) {
        // The toolkit takes its options with one dash or two.
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            name = argv[i + 1];
    }
    xcb_connection_t *connection = xcb_connect(name, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}
