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

// The top-level window with the given title, or 0.
Window findWindow(Display *display, const QByteArray &title)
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
            if (title == name) {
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
    QTRY_VERIFY_WITH_TIMEOUT((window = findWindow(display.get(), "Medrith Demo")) != 0, 20000);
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
    QVERIFY2(program.waitForFinished(20000), "the start-up hangs instead of exiting");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 255);
    QVERIFY(program.readAllStandardError().contains("TypeThatDoesNotExist"));
    QCOMPARE(findWindow(display.get(), "Medrith Demo"), Window(0));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
