#include "calendarwindow.h"

#include <QSize>
#include <QWindow>
#include <QtGlobal>

// GTK after the Qt headers: X11's macros break Qt headers included after them.
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

QList<std::function<void()>> cleanupFunctions;

namespace {

bool gtkReady()
{
    static const bool ready = [] {
        qputenv("GDK_BACKEND", "x11");
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

// A close request from the window system must not destroy the plug.
gboolean consumeDeleteEvent(GtkWidget *, GdkEvent *, gpointer)
{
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
    cleanupFunctions.append([plug] { gtk_widget_destroy(plug); });

    GtkWidget *calendar = gtk_calendar_new();
    gtk_container_add(GTK_CONTAINER(plug), calendar);
    gtk_widget_show_all(plug);

    QWindow *window = QWindow::fromWinId(WId(gtk_plug_get_id(GTK_PLUG(plug))));
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(calendar, &minimum, nullptr);
    window->setMinimumSize(QSize(minimum.width, minimum.height));
    return window;
}

void runCleanupFunctions()
{
    // Iterates a copy, so an entry that touches the list cannot disturb the loop.
    const QList<std::function<void()>> functions = cleanupFunctions;
    for (const auto &cleanup : functions)
        cleanup();
}
