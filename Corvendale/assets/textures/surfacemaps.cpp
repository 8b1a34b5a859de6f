/*
 * Samples a material function once into a square grid, then derives images from the stored texels.
 * The scalar and colour maps share fromChannels, which takes a small function that packs one texel
 * into a pixel; the normal map instead compares neighbouring heights. Grid lookups in both go
 * through at, which wraps coordinates so that opposite edges meet.
 */
#include "surfacemaps.h"

#include "parallelrows.h"

#include <algorithm>
#include <cmath>

namespace {

int toByte(float value)
{
    // Rounds before clamping, so 0.5 gives 128 and values outside 0 to 1 saturate instead of
    // wrapping.
    return std::clamp(int(std::lround(value * 255.0f)), 0, 255);
}

} // namespace

SurfaceMaps::SurfaceMaps(int size, const Surface &surface)
    : m_size(size)
    , m_texels(size_t(size) * size_t(size))
{
    // Rows run on pool threads, so surface is called concurrently and must tolerate that.
    forEachRow(size, [&](int y) {
        const float v = (float(y) + 0.5f) / float(size);
        Texel *row = &m_texels[size_t(y) * size_t(size)];
        for (int x = 0; x < size; ++x)
            row[x] = surface((float(x) + 0.5f) / float(size), v);
    });
}

const Texel &SurfaceMaps::at(int x, int y) const
{
    // The remainder of a negative number is negative in C++, hence the added size: with 512
    // texels, -1 becomes 511 and 512 becomes 0.
    x = (x % m_size + m_size) % m_size;
    y = (y % m_size + m_size) % m_size;
    return m_texels[size_t(y) * size_t(m_size) + size_t(x)];
}

QImage SurfaceMaps::fromChannels(const std::function<QRgb(const Texel &)> &channels, int size) const
{
    QImage image(m_size, m_size, QImage::Format_RGB32);
    forEachRow(m_size, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < m_size; ++x)
            line[x] = channels(at(x, y));
    });
    // Scaling comes after packing, so it averages the rounded bytes, not the float texels.
    if (size != m_size)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage SurfaceMaps::baseColour(int size) const
{
    return fromChannels(
        [](const Texel &t) { return qRgb(toByte(t.colour.x()), toByte(t.colour.y()), toByte(t.colour.z())); },
        size);
}

QImage SurfaceMaps::roughness(int size) const
{
    return fromChannels(
        [](const Texel &t) {
            const int r = toByte(t.roughness);
            return qRgb(r, r, r);
        },
        size);
}

QImage SurfaceMaps::occlusion(int size) const
{
    return fromChannels(
        [](const Texel &t) {
            const int a = toByte(t.occlusion);
            return qRgb(a, a, a);
        },
        size);
}

QImage SurfaceMaps::packed(int size) const
{
    // Red holds metalness, green roughness and blue occlusion; readers of the map depend on this
    // order.
    return fromChannels(
        [](const Texel &t) { return qRgb(toByte(t.metalness), toByte(t.roughness), toByte(t.occlusion)); },
        size);
}

QImage SurfaceMaps::normal(float depth) const
{
    QImage image(m_size, m_size, QImage::Format_RGB32);
    // Height differences per unit of u or v, times the relief.
    const float scale = depth * float(m_size) * 0.5f;
    forEachRow(m_size, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < m_size; ++x) {
            const float du = (at(x + 1, y).height - at(x - 1, y).height) * scale;
            const float dv = (at(x, y + 1).height - at(x, y - 1).height) * scale;
            // The surface z = h(u, v) with image-up = -v has the normal (-dh/du, dh/dv, 1).
            QVector3D n(-du, dv, 1.0f);
            n.normalize();
            // Moves each component from [-1, 1] to [0, 1]; flat ground becomes 128, 128, 255.
            line[x]
                = qRgb(toByte(n.x() * 0.5f + 0.5f), toByte(n.y() * 0.5f + 0.5f), toByte(n.z() * 0.5f + 0.5f));
        }
    });
    return image;
}
