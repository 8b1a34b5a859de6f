/*
 * Extends the stock tree view through two event handlers. The message is drawn on top after the
 * base class has painted, as long as the model has no rows; the copy shortcut is taken before the
 * base class sees it.
 */
#include "jsontreeview.h"
#include "jsontreemodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

JsonTreeView::JsonTreeView(QWidget *parent)
    : QTreeView(parent)
{
}

void JsonTreeView::setMessage(const QString &message)
{
    m_message = message;
    // Painting happens on the viewport, so that is the widget to refresh.
    viewport()->update();
}

void JsonTreeView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (m_message.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    QColor color = palette().color(QPalette::Text);
    color.setAlphaF(0.6);
    painter.setPen(color);
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_message);
}

void JsonTreeView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy && currentIndex().isValid()) {
        // Column 1 is read whichever column is current, and through FullValueRole, as the display
        // text may be shortened.
        QGuiApplication::clipboard()->setText(
                currentIndex().siblingAtColumn(1).data(JsonTreeModel::FullValueRole).toString());
        return;
    }
    QTreeView::keyPressEvent(event);
}
