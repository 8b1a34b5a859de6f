#pragma once

#include <QtGlobal>

// Deterministic, tileable noise. Coordinates are in lattice cells; every function repeats after
// the given whole number of cells on each axis, so a texture that samples a whole number of
// periods over its width and height tiles without seams.
class Noise
{
public:
    struct Cells
    {
        float nearest; // distance to the nearest feature point, in cells
        float second; // distance to the second nearest
        quint32 id; // hash of the nearest point's cell, stable per cell
    };

    explicit Noise(quint32 seed);

    // Gradient noise in about [-1, 1].
    float gradient(float x, float y, int periodX, int periodY) const;
    // Sum of octaves of gradient noise over a tile coordinate (u, v) in [0, 1): the first
    // octave has periodX by periodY cells, each further one twice as many; scaled to about [-1, 1].
    float fractal(float u, float v, int periodX, int periodY, int octaves, float gain = 0.5f) const;
    // As fractal, but summing absolute values: billowy, in about [0, 1].
    float turbulence(float u, float v, int periodX, int periodY, int octaves, float gain = 0.5f) const;
    // Cellular noise with one feature point per cell, over a tile coordinate (u, v).
    Cells cells(float u, float v, int periodX, int periodY) const;

    // Uniform value in [0, 1) for integer keys.
    float random(quint32 a, quint32 b = 0) const;
    quint32 hash(quint32 a, quint32 b) const;

private:
    quint32 m_seed;
};
