#include <QProcess>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Windows of other clients may vanish while they are looked at; such errors are not ours.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

DisplayPtr openDisplay()
{
    XSetErrorHandler(ignoreXError);
    return DisplayPtr(XOpenDisplay(nullptr), XCloseDisplay);
}

// The process that owns a window, as the toolkit records it, or 0.
qint64 windowPid(Display *display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = qint64(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

// The shown top-level window of the process with the given title, or 0.
Window findWindow(Display *display, const QByteArray &title, qint64 pid)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name && windowPid(display, children[i]) == pid) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes)
                    && attributes.map_state == IsViewable)
                    found = children[i];
            }
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

// Asks the window to close the way a window manager does.
void sendDelete(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void closingTheWindowExitsWithZero();
    void brokenWindowDocumentExitsWithMinusOne();
};

void TestStartup::closingTheWindowExitsWithZero()
{
    const DisplayPtr display = openDisplay();
    QVERIFY2(display, "needs an X display");

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(APPMEDRITH, {});
    QVERIFY(program.waitForStarted());

    Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = findWindow(display.get(), "Medrith Demo", program.processId())) != 0, 20000);
    QCOMPARE(program.state(), QProcess::Running);
    sendDelete(display.get(), window);

    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestStartup::brokenWindowDocumentExitsWithMinusOne()
{
    const DisplayPtr display = openDisplay();
    QVERIFY2(display, "needs an X display");

    QProcess program;
    program.start(APPMEDRITH_BROKEN, {});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    QVERIFY2(program.waitForFinished(20000), "the start-up hangs instead of exiting");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 255);
    QVERIFY(program.readAllStandardError().contains("TypeThatDoesNotExist"));
    QCOMPARE(findWindow(display.get(), "Medrith Demo", pid), Window(0));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
