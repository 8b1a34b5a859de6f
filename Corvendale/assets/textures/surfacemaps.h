#pragma once

#include <QImage>
#include <QVector3D>

#include <functional>
#include <vector>

// One texel of a material: colour in sRGB from 0 to 1, height from 0 to 1, and the scalar maps.
struct Texel
{
    QVector3D colour;
    float height = 0.5f;
    float roughness = 1.0f;
    float occlusion = 1.0f;
    float metalness = 0.0f;
};

// A material as a function of the tile coordinate (u, v) in [0, 1), v growing downwards in the
// image. Functions that repeat over the unit square give textures that tile.
using Surface = std::function<Texel(float u, float v)>;

// A square grid of texels sampled from a surface, and the images made from it: base colour,
// tangent-space normal map, roughness, occlusion and the packed metal/roughness/occlusion map.
class SurfaceMaps
{
public:
    SurfaceMaps(int size, const Surface &surface);

    int size() const { return m_size; }

    // Each image at the given edge length (texels are averaged down when smaller than the grid).
    QImage baseColour(int size) const;
    QImage roughness(int size) const;
    QImage occlusion(int size) const;
    QImage packed(int size) const;
    // Normals from the height field, which wraps around at the edges. depth is the relief of a
    // height step from 0 to 1 as a fraction of the tile's width. Red is +u, green is up in the
    // image (-v), blue faces out of the surface.
    QImage normal(float depth) const;

private:
    const Texel &at(int x, int y) const;
    QImage fromChannels(const std::function<QRgb(const Texel &)> &channels, int size) const;

    int m_size;
    std::vector<Texel> m_texels;
};
