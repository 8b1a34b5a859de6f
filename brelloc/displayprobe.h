#pragma once

// True when the X11 display that the program would use (the "-display" or "--display"
// argument, else $DISPLAY) accepts a connection. Asked before the application object exists,
// which aborts the process when its platform finds no display.
bool x11DisplayReachable(int argc, char **argv);
