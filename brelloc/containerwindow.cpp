/*
 * Takes its own size from the child window placed in it, keeps that child centred whenever it is
 * resized, and shows it along with itself.
 */
#include "containerwindow.h"

#include <QColor>
#include <QChildWindowEvent>
#include <QPainter>

namespace {
constexpr int frame = 40; // added to each dimension of the child's minimum size
}

ContainerWindow::ContainerWindow(QWindow *parent)
    : QRasterWindow(parent)
{
}

ContainerWindow::~ContainerWindow() = default;

bool ContainerWindow::event(QEvent *e)
{
    // The child's minimum size is read once, here, so it must be set before the child is given
    // this parent. A minimum of 200x180 makes the host 240x220.
    if (e->type() == QEvent::ChildWindowAdded) {
        QWindow *child = static_cast<QChildWindowEvent *>(e)->child();
        child->resize(child->minimumSize());
        setMinimumSize(child->size() + QSize(frame, frame));
        resize(minimumSize());
    }
    return QRasterWindow::event(e);
}

void ContainerWindow::resizeEvent(QResizeEvent *)
{
    if (QWindow *child = findChild<QWindow *>())
        child->setPosition(width() / 2 - child->width() / 2, height() / 2 - child->height() / 2);
}

void ContainerWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), height(), QColor(0x00, 0x41, 0x4A));
}

void ContainerWindow::showEvent(QShowEvent *)
{
    if (QWindow *child = findChild<QWindow *>())
        child->setVisible(true);
}
