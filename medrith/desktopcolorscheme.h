#pragma once

#include <Qt>

// The colour scheme that the desktop's settings portal reports ("org.freedesktop.appearance",
// "color-scheme") through its Read call, asked on the session bus.
class DesktopColorScheme
{
public:
    // Unknown when the portal cannot be reached within the time-out or has no preference.
    static Qt::ColorScheme read(int timeoutMs);
};
