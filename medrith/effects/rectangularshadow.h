#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQmlIntegration>

// Soft shadow of the item's rectangle: fully dark from `blur` inside its edges, half dark on
// them, clear `blur` outside, with rounded outer corners. The shape is drawn from one blurred
// quarter of a rectangle, rendered once per blur and colour and shared by every shadow of a
// window while `cached` is true; an uncached shadow renders its own again on every update.
class RectangularShadow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(bool cached READ cached WRITE setCached NOTIFY cachedChanged FINAL)

public:
    explicit RectangularShadow(QQuickItem *parent = nullptr);

    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool cached() const { return m_cached; }
    void setCached(bool cached);

    // How often a blurred shape has been rendered in this process.
    static int renderCount();

signals:
    void blurChanged();
    void colorChanged();
    void cachedChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_blur = 10;
    QColor m_color = Qt::black;
    bool m_cached = false;
};
