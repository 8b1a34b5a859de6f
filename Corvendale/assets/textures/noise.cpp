/*
 * Provides repeatable noise on a wrapping lattice, with the seed as the only state. An integer
 * hash supplies random values, gradient angles and feature points; gradient() blends four corners
 * of a cell, and fractal() and turbulence() add octaves of it. Lattice indices are wrapped before
 * they are hashed, which is what makes opposite edges of a tile match.
 */
#include "noise.h"

#include <cmath>

namespace {

int wrap(int i, int period)
{
    // In C++ the remainder takes the sign of i, so -1 with a period of 4 gives -1, moved up to 3.
    // The period must be positive.
    const int r = i % period;
    return r < 0 ? r + period : r;
}

float fade(float t)
{
    // Slope and curvature are zero at 0 and 1, so no creases show along cell borders.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace

Noise::Noise(quint32 seed)
    : m_seed(seed)
{
}

quint32 Noise::hash(quint32 a, quint32 b) const
{
    quint32 h = m_seed * 0x9e3779b9u ^ a * 0x85ebca6bu ^ b * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float Noise::random(quint32 a, quint32 b) const
{
    // Keeps the top 24 bits, which a float holds exactly; rounding can therefore never produce 1.
    return float(hash(a, b) >> 8) / float(1u << 24);
}

float Noise::gradient(float x, float y, int periodX, int periodY) const
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const float dx = x - fx;
    const float dy = y - fy;

    const auto corner = [&](int cx, int cy, float ox, float oy) {
        const quint32 h = hash(quint32(wrap(ix + cx, periodX)), quint32(wrap(iy + cy, periodY)));
        const float angle = float(h >> 8) * (6.2831853f / float(1u << 24));
        return std::cos(angle) * ox + std::sin(angle) * oy;
    };
    const float u = fade(dx);
    const float v = fade(dy);
    const float a = lerp(corner(0, 0, dx, dy), corner(1, 0, dx - 1.0f, dy), u);
    const float b = lerp(corner(0, 1, dx, dy - 1.0f), corner(1, 1, dx - 1.0f, dy - 1.0f), u);
    // Unit gradients in two dimensions peak at about 0.707, so the square root of 2 brings the
    // range to about 1.
    return lerp(a, b, v) * 1.41421356f;
}

float Noise::fractal(float u, float v, int periodX, int periodY, int octaves, float gain) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        const int px = periodX << i;
        const int py = periodY << i;
        // Gradient noise is zero at lattice points; the shift per octave keeps those zeros from
        // lining up. At least one octave is needed, as total is a divisor.
        sum += amplitude
            * gradient(u * float(px) + float(i) * 17.37f, v * float(py) + float(i) * 31.71f, px, py);
        total += amplitude;
        amplitude *= gain;
    }
    return sum / total * 1.6f;
}

float Noise::turbulence(float u, float v, int periodX, int periodY, int octaves, float gain) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        const int px = periodX << i;
        const int py = periodY << i;
        sum += amplitude
            * std::fabs(
                   gradient(u * float(px) + float(i) * 17.37f, v * float(py) + float(i) * 31.71f, px, py));
        total += amplitude;
        amplitude *= gain;
    }
    return std::fmin(1.0f, sum / total * 2.0f);
}

Noise::Cells Noise::cells(float u, float v, int periodX, int periodY) const
{
    const float x = u * float(periodX);
    const float y = v * float(periodY);
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    Cells result {1e9f, 1e9f, 0};
    for (int cy = -1; cy <= 1; ++cy) {
        for (int cx = -1; cx <= 1; ++cx) {
            const quint32 kx = quint32(wrap(ix + cx, periodX));
            const quint32 ky = quint32(wrap(iy + cy, periodY));
            const quint32 h = hash(kx + 0x51u, ky * 7919u + 0x3fu);
            // The position uses the unwrapped cell and the hash the wrapped one, so a point from
            // the far edge lies next door.
            const float px = float(ix + cx) + float(h & 0xffffu) / 65536.0f;
            const float py = float(iy + cy) + float(h >> 16) / 65536.0f;
            const float d = std::hypot(px - x, py - y);
            if (d < result.nearest) {
                // The former nearest must move to second before it is overwritten.
                result.second = result.nearest;
                result.nearest = d;
                result.id = hash(kx, ky);
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}
