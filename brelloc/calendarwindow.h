#ifndef CALENDARWINDOW_H
#define CALENDARWINDOW_H

#include <QList>

#include <functional>

class QWindow;

// Functions that destroy what GTK made, one per calendar, in creation order.
extern QList<std::function<void()>> cleanupFunctions;

// Makes a GTK calendar inside a GTK plug and wraps the plug's native window. The window has no
// parent and carries the calendar's minimum size; the caller owns it and gives it a host.
// Initialises GTK on the first call; returns null when GTK cannot be initialised (no X11
// display reachable), in which case GTK is not touched further.
QWindow *createCalendarWindow();

// Makes a round trip on GTK's connection to the X server, once GTK is initialised: when the
// server has closed that connection, the program ends as XConnectionWatch::connectionClosed()
// says.
void checkGtkConnection();

// Runs every entry of cleanupFunctions in order; meant as a post routine of the application.
void runCleanupFunctions();

#endif // CALENDARWINDOW_H
