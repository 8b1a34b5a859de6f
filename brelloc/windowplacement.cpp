/*
 * Centres the widget host on the available area and derives both neighbours' positions from its
 * edges.
 */
#include "windowplacement.h"

namespace {
constexpr int gap = 20;
}

WindowPlacement computeWindowPlacement(const QRect &available, const QSize &widgetHostSize,
                                       int rasterHostWidth)
{
    // QRect::center() sums in 64 bits and truncates toward zero.
    const QPoint centre = available.center();
    const QRect widget(centre.x() - widgetHostSize.width() / 2,
                       centre.y() - widgetHostSize.height() / 2, widgetHostSize.width(),
                       widgetHostSize.height());
    // QRect::right() is left + width - 1: a host at x 100, 200 wide, puts the declarative window
    // at 319.
    return {widget, QPoint(widget.left() - rasterHostWidth - gap, widget.top()),
            QPoint(widget.right() + gap, widget.top())};
}
