#include "calendarwindow.h"
#include "xconnectionwatch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWindow>
#include <QtGlobal>
#include <QtMath>

#include <memory>

// GTK after the Qt headers: X11's macros break Qt headers included after them.
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

QList<std::function<void()>> cleanupFunctions;

namespace {

// The X11 display the toolkit is connected to, so that GTK opens the same one.
QByteArray toolkitDisplayName()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return {};
    return QByteArray(DisplayString(x11->display()));
}

// GTK draws in whole multiples of the screen's pixels; the toolkit's ratio is rounded to one.
int gtkScale()
{
    return qMax(1, qRound(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0));
}

// GTK's text at the toolkit's size. GTK scales its windows by gtkScale(), and would scale a
// desktop's resolution (Xft.dpi) on top of that; the toolkit's text follows its logical
// resolution times its ratio.
void matchToolkitTextSize()
{
    const QScreen *screen = qGuiApp ? qGuiApp->primaryScreen() : nullptr;
    if (!screen)
        return;
    const qreal dpi = screen->logicalDotsPerInch() * qGuiApp->devicePixelRatio() / gtkScale();
    if (dpi > 0) // GTK counts in 1024ths of a dot per inch
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", int(qRound(dpi * 1024)), nullptr);
}

// GDK's connection to the X server was closed. GDK would end the process without a word.
int gtkConnectionClosed(Display *)
{
    XConnectionWatch::connectionClosed();
}

// GDK warns when another client destroys its windows, as the X server does with the calendars'
// plugs when it closes the toolkit's connection, whose hosts held them: that is said once, by
// the program. GDK logs through GLib's structured log, which passes by the handlers of
// g_log_set_handler(), so the check sits in the writer that every message reaches.
GLogWriterOutput gdkAwareWriter(GLogLevelFlags level, const GLogField *fields, gsize count,
                                gpointer data)
{
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        for (gsize i = 0; i < count; ++i) {
            if (qstrcmp(fields[i].key, "GLIB_DOMAIN") != 0)
                continue;
            const auto *value = static_cast<const char *>(fields[i].value);
            const QByteArrayView domain = fields[i].length < 0
                    ? QByteArrayView(value)
                    : QByteArrayView(value, fields[i].length);
            if (domain == "Gdk")
                XConnectionWatch::checkToolkitConnection();
            break;
        }
    }
    return g_log_writer_default(level, fields, count, data);
}

bool gtkReady()
{
    static const bool ready = [] {
        qputenv("GDK_BACKEND", "x11");
        const QByteArray display = toolkitDisplayName();
        QByteArray program("brelloc");
        QByteArray option("--display");
        QByteArray name(display);
        char *arguments[] = {program.data(), option.data(), name.data(), nullptr};
        int count = display.isEmpty() ? 1 : 3;
        char **vector = arguments;
        if (!gtk_init_check(&count, &vector))
            return false;
        XSetIOErrorHandler(gtkConnectionClosed);
        g_log_set_writer_func(gdkAwareWriter, nullptr, nullptr);
        gdk_x11_display_set_window_scale(gdk_display_get_default(), gtkScale());
        matchToolkitTextSize();
        return true;
    }();
    return ready;
}

// A close request from the window system must not destroy the plug.
gboolean consumeDeleteEvent(GtkWidget *, GdkEvent *, gpointer)
{
    return TRUE;
}

// The plug's window was destroyed by another client (with the host it was embedded in). GTK
// would tidy up by writing to the window that is gone, an X error that ends the process;
// destroy the plug here with those errors ignored instead.
gboolean destroyUnexpectedly(GtkWidget *plug, GdkEvent *, gpointer)
{
    GdkDisplay *display = gtk_widget_get_display(plug);
    gdk_x11_display_error_trap_push(display);
    gtk_widget_destroy(plug);
    gdk_x11_display_error_trap_pop_ignored(display);
    return TRUE;
}

} // namespace

QWindow *createCalendarWindow()
{
    if (!gtkReady())
        return nullptr;

    GtkWidget *plug = gtk_plug_new(0);
    g_signal_connect_data(plug, "delete-event", G_CALLBACK(consumeDeleteEvent), nullptr, nullptr,
                          GConnectFlags(0));
    g_signal_connect_data(plug, "destroy-event", G_CALLBACK(destroyUnexpectedly), nullptr,
                          nullptr, GConnectFlags(0));
    // Cleared by GObject when the plug is gone, so that it is destroyed once only.
    auto alive = std::make_shared<gpointer>(plug);
    g_object_add_weak_pointer(G_OBJECT(plug), alive.get());
    cleanupFunctions.append([alive] {
        if (*alive)
            gtk_widget_destroy(GTK_WIDGET(*alive));
    });

    GtkWidget *calendar = gtk_calendar_new();
    gtk_container_add(GTK_CONTAINER(plug), calendar);
    gtk_widget_show_all(plug);

    QWindow *window = QWindow::fromWinId(WId(gtk_plug_get_id(GTK_PLUG(plug))));
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(calendar, &minimum, nullptr);
    // GTK's sizes are in its own scaled units, the toolkit's in device-independent pixels.
    const qreal factor = gtkScale() / window->devicePixelRatio();
    window->setMinimumSize(QSize(qCeil(minimum.width * factor), qCeil(minimum.height * factor)));
    return window;
}

void checkGtkConnection()
{
    GdkDisplay *display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display))
        XSync(gdk_x11_display_get_xdisplay(display), False);
}

void runCleanupFunctions()
{
    // Iterates a copy, so an entry that touches the list cannot disturb the loop.
    const QList<std::function<void()>> functions = cleanupFunctions;
    for (const auto &cleanup : functions)
        cleanup();
}
