#ifndef XCONNECTIONWATCH_H
#define XCONNECTIONWATCH_H

#include <QtGlobal>

#include <atomic>

struct xcb_connection_t;

// The program holds two connections to the X server, the toolkit's and GTK's. When the server
// closes either (the program killed with xkill, or the server gone) the program ends at once
// with one line of its own and exit code 1, whichever connection it was, in place of the
// toolkit's message or GTK's silence.
class XConnectionWatch
{
public:
    // While it lives, a message of the toolkit that comes once its connection has broken, as
    // the toolkit says so before it ends the process, ends the program through
    // connectionClosed().
    explicit XConnectionWatch(xcb_connection_t *toolkitConnection);
    ~XConnectionWatch();
    XConnectionWatch(const XConnectionWatch &) = delete;
    XConnectionWatch &operator=(const XConnectionWatch &) = delete;

    // Makes a round trip on the toolkit's connection, while a watch lives: when the server has
    // closed it, ends the program through connectionClosed(). For GTK's complaints about its
    // windows, which go with the toolkit's when the server closes the toolkit's connection.
    static void checkToolkitConnection();

    // Says that the connection to the X server was closed and ends the process with code 1,
    // without the clean-up that would talk to the server.
    [[noreturn]] static void connectionClosed();

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &message);

    static inline std::atomic<xcb_connection_t *> s_connection = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

#endif // XCONNECTIONWATCH_H
