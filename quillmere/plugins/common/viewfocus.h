#pragma once

#include <QMetaObject>
#include <QWidget>

// Gives a viewer's view the keyboard once the shell has put it into its window, which happens
// after the viewer's init(), so that the keys move through a document as soon as it opens.
inline void focusWhenPlaced(QWidget *view)
{
    QMetaObject::invokeMethod(
            view, [view] { view->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}
