#include "rectangularshadow.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

std::atomic<int> renders = 0;

// Darkness of the shadow at a point whose distances beyond the rectangle's vertical and
// horizontal edges are qx and qy (negative inside): a smooth step over [-blur, blur] of the
// point's signed distance to the rectangle.
float darkness(float qx, float qy, float blur)
{
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    const float distance = outside + std::min(std::max(qx, qy), 0.f);
    const float t = std::clamp((distance + blur) / (2 * blur), 0.f, 1.f);
    return 1 - t * t * (3 - 2 * t);
}

// One corner of the shadow, for distances from -blur to blur beyond both edges; past -blur
// nothing changes any more, so the corner serves every size of rectangle.
QImage renderCorner(qreal blur, const QColor &color)
{
    ++renders;
    // Four texels a pixel keep the linear filtering within a level of 8 bits of the curve.
    const int size = blur > 0 ? std::clamp(int(std::ceil(8 * blur)), 32, 1024) : 1;
    QImage image(size, size, QImage::Format_RGBA8888_Premultiplied);
    const float b = float(blur);
    const float step = 2 * b / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float alpha = float(color.alphaF())
                    * (blur > 0 ? darkness(-b + (float(x) + 0.5f) * step, -b + (float(y) + 0.5f) * step, b) : 1.f);
            const QColor texel = QColor::fromRgbF(float(color.redF()) * alpha, float(color.greenF()) * alpha,
                                                  float(color.blueF()) * alpha, alpha);
            image.setPixelColor(x, y, texel);
        }
    }
    return image;
}

// The corners a window's shadows share, by blur and colour; they go with the scene graph.
class SharedCorners
{
public:
    static QSGTexture *corner(QQuickWindow *window, qreal blur, const QColor &color)
    {
        const QMutexLocker locker(&s_mutex);
        auto found = s_windows.find(window);
        if (found == s_windows.end()) {
            found = s_windows.insert(window, {});
            found->invalidated = QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [window] {
                const QMutexLocker locker(&s_mutex);
                const Corners corners = s_windows.take(window);
                // A scene graph made again connects anew.
                QObject::disconnect(corners.invalidated);
                qDeleteAll(corners.textures);
            }, Qt::DirectConnection);
        }
        const Key key { blur, color.rgba64() };
        QSGTexture *&texture = found->textures[key];
        if (!texture)
            texture = window->createTextureFromImage(renderCorner(blur, color));
        return texture;
    }

private:
    struct Key
    {
        qreal blur;
        QRgba64 color;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.blur, quint64(key.color));
        }
    };
    struct Corners
    {
        QHash<Key, QSGTexture *> textures;
        QMetaObject::Connection invalidated;
    };
    static inline QMutex s_mutex;
    static inline QHash<QQuickWindow *, Corners> s_windows;
};

// Nine patches over a 4 by 4 grid of vertices: each axis runs from blur outside the edge to
// blur inside it (or to the centre, when the rectangle is narrower than that), where the
// distance to the edge changes linearly, so the corner texture is sampled exactly.
class ShadowNode : public QSGGeometryNode
{
public:
    ShadowNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 16, 54, QSGGeometry::UnsignedShortType)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        quint16 *index = m_geometry.indexDataAsUShort();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const quint16 v = quint16(row * 4 + column);
                for (quint16 i : { v, quint16(v + 1), quint16(v + 4), quint16(v + 1), quint16(v + 5), quint16(v + 4) })
                    *index++ = i;
            }
        }
        m_material.setFiltering(QSGTexture::Linear);
        m_material.setHorizontalWrapMode(QSGTexture::ClampToEdge);
        m_material.setVerticalWrapMode(QSGTexture::ClampToEdge);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    void update(const QSizeF &size, qreal blur, QSGTexture *texture, std::unique_ptr<QSGTexture> own)
    {
        m_material.setTexture(texture);
        m_own = std::move(own);
        const auto axis = [blur](qreal length, std::array<float, 4> *position, std::array<float, 4> *coordinate) {
            const qreal centre = length / 2;
            const qreal inner = std::min(blur, centre);
            *position = { float(-blur), float(inner), float(length - inner), float(length + blur) };
            for (int i = 0; i < 4; ++i) {
                const qreal beyond = std::abs(qreal((*position)[i]) - centre) - centre;
                (*coordinate)[i] = blur > 0 ? float((std::clamp(beyond, -blur, blur) + blur) / (2 * blur)) : 0.5f;
            }
        };
        std::array<float, 4> x, u, y, v;
        axis(size.width(), &x, &u);
        axis(size.height(), &y, &v);
        QSGGeometry::TexturedPoint2D *vertex = m_geometry.vertexDataAsTexturedPoint2D();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                (vertex++)->set(x[column], y[row], u[column], v[row]);
        }
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_own;
};

} // namespace

RectangularShadow::RectangularShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RectangularShadow::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    update();
    emit blurChanged();
}

void RectangularShadow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void RectangularShadow::setCached(bool cached)
{
    if (m_cached == cached)
        return;
    m_cached = cached;
    update();
    emit cachedChanged();
}

int RectangularShadow::renderCount()
{
    return renders;
}

void RectangularShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *RectangularShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<ShadowNode *>(oldNode);
    if (!node)
        node = new ShadowNode;
    const qreal blur = std::max<qreal>(0, m_blur);
    if (m_cached) {
        node->update(size(), blur, SharedCorners::corner(window(), blur, m_color), nullptr);
    } else {
        std::unique_ptr<QSGTexture> own(window()->createTextureFromImage(renderCorner(blur, m_color)));
        QSGTexture *texture = own.get();
        node->update(size(), blur, texture, std::move(own));
    }
    return node;
}
