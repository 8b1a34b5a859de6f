#ifndef X11WINDOWS_H
#define X11WINDOWS_H

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

struct xcb_connection_t;

// The top-level windows of other processes on an X display, found by the process that owns
// them (_NET_WM_PID) and, optionally, their title. Works with and without a window manager:
// windows inside a manager's frames are found below the frames.
class X11Windows
{
public:
    using Window = uint32_t;

    // Connects to the named display, or to $DISPLAY when the name is empty.
    explicit X11Windows(const QString &display = {});
    ~X11Windows();
    X11Windows(const X11Windows &) = delete;
    X11Windows &operator=(const X11Windows &) = delete;

    bool isConnected() const;

    // The viewable windows of the process (any title when title is empty), outermost first.
    QList<Window> windowsOf(qint64 pid, const QString &title = {}) const;
    // Waits, serving the caller's event loop, until such a window is shown; 0 on time-out.
    Window waitForWindow(qint64 pid, const QString &title = {}, int timeoutMs = 30000) const;
    // Waits until the process has no viewable window with that title.
    bool waitForNoWindow(qint64 pid, const QString &title = {}, int timeoutMs = 30000) const;

    // The viewable top-level windows with that title, whoever owns them: for clients that set
    // no _NET_WM_PID. Outermost first.
    QList<Window> windowsTitled(const QString &title) const;
    Window waitForWindowTitled(const QString &title, int timeoutMs = 30000) const;

    QString title(Window window) const;
    QRect geometry(Window window) const;
    // Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
    bool close(Window window) const;
    // Whether the window takes that request (WM_DELETE_WINDOW in its WM_PROTOCOLS).
    bool takesClose(Window window) const;
    // Ends the connection of the window's client, as a window manager closes a window that
    // takes no close request.
    bool killClient(Window window) const;
    // The window's current contents (a null image when it cannot be read).
    QImage grab(Window window) const;

private:
    void collect(Window parent, qint64 pid, const QString &title, int depth,
                 QList<Window> *found) const;
    void collectTitled(Window parent, const QString &title, int depth, QList<Window> *found) const;
    uint32_t atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    Window m_root = 0;
};

#endif // X11WINDOWS_H
