/*
 * Checks that createCalendarWindow() gives a parentless foreign QWindow around a GtkPlug holding a
 * visible GtkCalendar, and that the plug outlives both a close request and its QWindow until
 * runCleanupFunctions() destroys it. The tests go from the QWindow back to the GTK widget through
 * the X window id and inspect the widget with GTK calls. They share the global list
 * cleanupFunctions, which gains one entry per calendar window and keeps it, so sizes are compared
 * with a count taken at the start of each test.
 */
#include "calendarwindow.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <array>
#include <memory>

// Built with QT_NO_KEYWORDS: GTK's headers use "signals" as an identifier.
class TestCalendarWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void initTestCase();
    void createsWrappedCalendars();
    void plugSurvivesCloseRequest();
    void cleanupDestroysPlugsInOrder();

private:
    static GtkWidget *plugOf(const QWindow *window);
};

void TestCalendarWindow::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
}

GtkWidget *TestCalendarWindow::plugOf(const QWindow *window)
{
    // GTK stores the owning widget as the user data of its GdkWindow, so the X id leads back to
    // the plug. An id that GDK does not know gives null, which GTK_IS_PLUG in the callers rejects.
    GdkWindow *gdkWindow =
            gdk_x11_window_lookup_for_display(gdk_display_get_default(), Window(window->winId()));
    gpointer widget = nullptr;
    if (gdkWindow)
        gdk_window_get_user_data(gdkWindow, &widget);
    return static_cast<GtkWidget *>(widget);
}

void TestCalendarWindow::initTestCase()
{
    // With the variable gone, the value x11 found after the first call can only have been set by
    // createCalendarWindow().
    qunsetenv("GDK_BACKEND");
    QVERIFY(cleanupFunctions.isEmpty());
}

void TestCalendarWindow::createsWrappedCalendars()
{
    std::array<std::unique_ptr<QWindow>, 3> windows;
    std::array<GtkWidget *, 3> plugs{};
    const qsizetype before = cleanupFunctions.size();
    for (qsizetype i = 0; i < qsizetype(windows.size()); ++i) {
        windows[i].reset(createCalendarWindow());
        QVERIFY(windows[i]);
        QCOMPARE(qgetenv("GDK_BACKEND"), "x11");
        QCOMPARE(cleanupFunctions.size(), before + i + 1);

        const QWindow *window = windows[i].get();
        QVERIFY(!window->parent());
        QCOMPARE(window->type(), Qt::ForeignWindow);

        GtkWidget *plug = plugOf(window);
        QVERIFY(GTK_IS_PLUG(plug));
        // The QWindow must wrap the plug's own X window, the one an embedder has to reparent.
        QCOMPARE(Window(window->winId()), gtk_plug_get_id(GTK_PLUG(plug)));
        QVERIFY(gtk_widget_get_visible(plug));
        GtkWidget *calendar = gtk_bin_get_child(GTK_BIN(plug));
        QVERIFY(GTK_IS_CALENDAR(calendar));
        QVERIFY(gtk_widget_get_visible(calendar));

        GtkRequisition minimum;
        gtk_widget_get_preferred_size(calendar, &minimum, nullptr);
        QVERIFY(minimum.width > 0 && minimum.height > 0);
        QCOMPARE(window->minimumSize(), QSize(minimum.width, minimum.height));
        plugs[i] = plug;
    }
    // One plug per call.
    QVERIFY(plugs[0] != plugs[1] && plugs[1] != plugs[2] && plugs[0] != plugs[2]);
}

void TestCalendarWindow::plugSurvivesCloseRequest()
{
    const std::unique_ptr<QWindow> window(createCalendarWindow());
    QVERIFY(window);
    GtkWidget *plug = plugOf(window.get());
    QVERIFY(GTK_IS_PLUG(plug));
    // GObject nulls this pointer when the plug goes away, so its survival can be checked without
    // touching freed memory.
    gpointer weak = plug;
    g_object_add_weak_pointer(G_OBJECT(plug), &weak);

    // The close request is only queued here and handled later by the main loop, hence the ten
    // rounds of event processing before the plug is looked at again.
    gtk_window_close(GTK_WINDOW(plug));
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }

    QVERIFY(weak);
    QVERIFY(gtk_widget_get_visible(plug));
    QVERIFY(GTK_IS_CALENDAR(gtk_bin_get_child(GTK_BIN(plug))));
    // The registered address is that of a local variable; GObject would write to it after the
    // function had returned.
    g_object_remove_weak_pointer(G_OBJECT(plug), &weak);
}

void TestCalendarWindow::cleanupDestroysPlugsInOrder()
{
    std::array<std::unique_ptr<QWindow>, 3> windows;
    std::array<GtkWidget *, 3> plugs{};
    const qsizetype before = cleanupFunctions.size();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].reset(createCalendarWindow());
        QVERIFY(windows[i]);
        plugs[i] = plugOf(windows[i].get());
        QVERIFY(GTK_IS_PLUG(plugs[i]));
    }
    QList<int> destroyed;
    struct Record
    {
        QList<int> *list;
        int index;
    };
    // The handlers keep pointers to these elements, so the array must neither move nor end before
    // the plugs are destroyed below.
    std::array<Record, 3> records{};
    const auto onDestroy = +[](GtkWidget *, gpointer data) {
        const auto *record = static_cast<Record *>(data);
        record->list->append(record->index);
    };
    for (int i = 0; i < 3; ++i) {
        records[i] = {&destroyed, i};
        g_signal_connect_data(plugs[i], "destroy", G_CALLBACK(onDestroy), &records[i], nullptr,
                              GConnectFlags(0));
    }

    // As in the program: the foreign windows go first, the plugs with the clean-up routine.
    for (auto &window : windows)
        window.reset();
    // Deleting a foreign QWindow leaves the native window alone, so no plug may have gone yet.
    QVERIFY(destroyed.isEmpty());

    // Entries of plugs already gone (of other test functions) do nothing.
    runCleanupFunctions();
    QCOMPARE(destroyed, QList<int>({0, 1, 2}));
    // The routines run oldest first and stay in the list afterwards.
    QCOMPARE(cleanupFunctions.size(), before + 3);
}

QTEST_MAIN(TestCalendarWindow)
#include "tst_calendarwindow.moc"
