#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the three host windows go: the widget host centred on the available area, the raster
// host 20 px to its left and the declarative window 20 px right of its right edge, all sharing
// one top edge.
struct WindowPlacement
{
    QRect widgetHost;
    QPoint rasterHost;
    QPoint declarativeWindow;
};

WindowPlacement computeWindowPlacement(const QRect &available, const QSize &widgetHostSize,
                                       int rasterHostWidth);

#endif // WINDOWPLACEMENT_H
