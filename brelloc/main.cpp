#include "calendarwindow.h"
#include "containerwindow.h"
#include "displayprobe.h"
#include "windowplacement.h"
#include "xconnectionwatch.h"
#include "xembedembedder.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColor>
#include <QKeySequence>
#include <QPalette>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Gives main() its exit code instead of exiting here, so that main's local objects, the
// application included, are still destroyed in order.
int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// The window that window's _NET_SUPPORTING_WM_CHECK names, else XCB_NONE (also when the window
// is gone).
xcb_window_t supportingWindow(xcb_connection_t *c, xcb_window_t window, xcb_atom_t check)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *property = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), &error);
    xcb_window_t named = XCB_NONE;
    if (property && property->type == XCB_ATOM_WINDOW && property->format == 32
        && xcb_get_property_value_length(property) == 4)
        named = *static_cast<const xcb_window_t *>(xcb_get_property_value(property));
    std::free(property);
    std::free(error);
    return named;
}

// True when a window manager has announced itself the EWMH way: the root window names a window
// that names itself, which a manager that has gone no longer does.
bool windowManagerRunning(xcb_connection_t *c)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(sizeof(name) - 1), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t manager = supportingWindow(c, root, check);
    return manager != XCB_NONE && supportingWindow(c, manager, check) == manager;
}

// True when no window manager runs and no window holds the X server's keyboard focus, so that
// keys go to the window under the pointer. A window manager may set the focus some time after
// it announced itself, so the focus alone does not tell that none runs.
bool focusFollowsPointer()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || windowManagerRunning(c))
        return false;
    xcb_get_input_focus_reply_t *focus =
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool none = focus && focus->focus <= XCB_INPUT_FOCUS_POINTER_ROOT;
    std::free(focus);
    return none;
}

} // namespace

int main(int argc, char *argv[])
{
    // The calendars are X11 windows; without a display there is nothing to show.
    if (!x11DisplayReachable(argc, argv)) {
        std::fprintf(stderr, "brelloc needs an X11 display, but none is reachable "
                             "(set DISPLAY or pass -display).\n");
        return 1;
    }

    // GTK is served by the toolkit's event loop only when that loop runs GLib's main context.
    qunsetenv("QT_NO_GLIB");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Tervolde"_s);
    QCoreApplication::setOrganizationDomain(u"tervolde.org"_s);
    QCoreApplication::setApplicationName(u"Brelloc"_s);

    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    XConnectionWatch connectionWatch(x11 ? x11->connection() : nullptr);

    QShortcut quitShortcut(QKeySequence::Quit, &app);
    quitShortcut.setContext(Qt::ApplicationShortcut);
    QObject::connect(&quitShortcut, &QShortcut::activated, &app, &QCoreApplication::quit);

    qAddPostRoutine(runCleanupFunctions);

    // The calendars are X11 windows (GDK is forced onto X11), which the toolkit can embed only
    // on its own X11 platform.
    if (QGuiApplication::platformName() != "xcb"_L1) {
        return fail(QCoreApplication::translate("main", "brelloc needs an X11 display, but the "
                                                        "toolkit runs on the \"%1\" platform.")
                            .arg(QGuiApplication::platformName()));
    }

    if (!QCoreApplication::eventDispatcher()->inherits("QEventDispatcherGlib")) {
        return fail(QCoreApplication::translate("main", "brelloc needs the toolkit's GLib event "
                                                        "loop to serve GTK, but it runs without "
                                                        "one."));
    }

    // Each host embeds its calendar; a host destroyed by another program ends the program the
    // ordinary way.
    const auto embed = [&app](QWindow *calendar, const QString &host) {
        auto *embedder = new XEmbedEmbedder(calendar);
        QObject::connect(embedder, &XEmbedEmbedder::hostDestroyed, &app, [host] {
            // Not when the X server closed GTK's connection, which took the calendar with it.
            checkGtkConnection();
            std::fprintf(stderr, "%s\n",
                         qPrintable(QCoreApplication::translate(
                                            "main", "brelloc: the window \"%1\" was destroyed "
                                                    "by another program.")
                                            .arg(host)));
            QCoreApplication::quit();
        });
    };

    ContainerWindow rasterHost;
    rasterHost.setTitle(u"Qt Gui"_s);
    // Whether GTK can be used is settled by the first calendar.
    QWindow *rasterCalendar = createCalendarWindow();
    if (!rasterCalendar) {
        return fail(QCoreApplication::translate(
                "main", "brelloc cannot initialise GTK on the toolkit's X11 display."));
    }
    rasterCalendar->setParent(&rasterHost);
    embed(rasterCalendar, rasterHost.title());

    QWidget widgetHost;
    widgetHost.setPalette(QPalette(QColor(0xCD, 0xB0, 0xFF)));
    widgetHost.setWindowTitle(u"Qt Widgets"_s);
    auto *layout = new QVBoxLayout;
    widgetHost.setLayout(layout);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setAlignment(Qt::AlignCenter);
    QWindow *widgetCalendar = createCalendarWindow();
    layout->addWidget(QWidget::createWindowContainer(widgetCalendar));
    embed(widgetCalendar, widgetHost.windowTitle());

    QQmlApplicationEngine engine;
    QPointer<QWindow> declarativeCalendar = createCalendarWindow();
    engine.setInitialProperties(
            {{u"calendarWindow"_s, QVariant::fromValue(declarativeCalendar.get())}});
    engine.loadFromModule("brelloc", "Main");
    const QList<QObject *> roots = engine.rootObjects();
    QQuickWindow *declarativeWindow =
            roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!declarativeWindow) {
        if (declarativeCalendar && !declarativeCalendar->parent())
            delete declarativeCalendar;
        if (roots.isEmpty()) {
            return fail(QCoreApplication::translate(
                    "main", "brelloc cannot load its window Main of module brelloc."));
        }
        return fail(QCoreApplication::translate(
                "main", "brelloc: the first root object of Main is not a window."));
    }

    embed(declarativeCalendar, declarativeWindow->title());
    // Without a handler the toolkit aborts the process when the window cannot draw, for example
    // when another program destroyed it before it drew for the first time.
    QObject::connect(declarativeWindow, &QQuickWindow::sceneGraphError, &app,
                     [](QQuickWindow::SceneGraphError, const QString &message) {
                         std::fprintf(stderr, "%s\n",
                                      qPrintable(QCoreApplication::translate(
                                                         "main", "brelloc: the window \"Qt "
                                                                 "Quick\" cannot draw: %1")
                                                         .arg(message)));
                         QCoreApplication::exit(1);
                     });

    const auto place = [&] {
        widgetHost.adjustSize();
        const WindowPlacement placement =
                computeWindowPlacement(QGuiApplication::primaryScreen()->availableGeometry(),
                                       widgetHost.size(), rasterHost.width());
        widgetHost.setGeometry(placement.widgetHost);
        rasterHost.setPosition(placement.rasterHost);
        declarativeWindow->setPosition(placement.declarativeWindow);
    };
    QScreen *screen = QGuiApplication::primaryScreen();
    QObject::connect(screen, &QScreen::availableGeometryChanged, screen, place,
                     Qt::DirectConnection);
    place();

    // A key under the pointer would reach a calendar's GTK plug, never the toolkit, so that
    // Ctrl+Q would quit only after a click. Without a window manager the window shown last
    // gets the keyboard, as a window manager gives it.
    const bool giveFocus = focusFollowsPointer();
    widgetHost.showNormal();
    rasterHost.showNormal();
    declarativeWindow->showNormal();
    if (giveFocus)
        declarativeWindow->requestActivate();

    return QApplication::exec();
}
