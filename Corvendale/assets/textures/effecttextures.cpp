/*
 * Computes four effect images from noise: a cloud that fades to black at its border, a colour
 * turbulence map, a grass blade and a strip of smoke frames. Each function builds its noise from
 * fixed seeds, then fills its image row by row through forEachRow, sampling at texel centres
 * scaled by the image size. Brightness or opacity is worked out in floats, shaped by smoothstep
 * and turned into bytes by toByte at the end.
 */
#include "effecttextures.h"

#include "noise.h"
#include "parallelrows.h"

#include <algorithm>
#include <cmath>

namespace {

// Needs e0 and e1 to differ, since their difference is the divisor. Callers subtract the result
// from 1 where they want a falloff.
float smoothstep(float e0, float e1, float x)
{
    const float k = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}

// Rounds before clamping, so values outside 0 to 1 saturate instead of wrapping: 1.2 gives 306,
// stored as 255.
int toByte(float value)
{
    return std::clamp(int(std::lround(value * 255.0f)), 0, 255);
}

} // namespace

namespace EffectTextures {

QImage perlin(int size)
{
    const Noise noise(101);
    QImage image(size, size, QImage::Format_RGB32);
    forEachRow(size, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float v = (float(y) + 0.5f) / float(size);
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size);
            // The clamp keeps cloud between 0.24 and 1, so only the edge fade can reach black.
            const float cloud = 0.62f + 0.38f * std::clamp(noise.fractal(u, v, 4, 4, 6), -1.0f, 1.0f);
            // Distance to the nearest edge in texels: exactly black on the outermost texels.
            const float edge = float(std::min({x, y, size - 1 - x, size - 1 - y}));
            const int g = toByte(cloud * smoothstep(0.0f, 0.1f * float(size), edge));
            line[x] = qRgb(g, g, g);
        }
    });
    return image;
}

QImage turbulence(int size)
{
    const Noise red(201), green(202), blue(203), alpha(204);
    QImage image(size, size, QImage::Format_ARGB32);
    forEachRow(size, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float v = (float(y) + 0.5f) / float(size);
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size);
            // Separately seeded noises keep the colour channels from repeating one another.
            line[x] = qRgba(toByte(red.turbulence(u, v, 4, 4, 5)), toByte(green.turbulence(u, v, 4, 4, 5)),
                            toByte(blue.turbulence(u, v, 8, 8, 4)), 255);
        }
    });
    return image;
}

QImage grassBlade(int width, int height)
{
    const Noise noise(301);
    QImage image(width, height, QImage::Format_RGB32);
    forEachRow(height, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float along = 1.0f - (float(y) + 0.5f) / float(height); // 0 at the root, 1 at the tip
        for (int x = 0; x < width; ++x) {
            const float across = (float(x) + 0.5f) / float(width);
            const float fromMiddle = std::fabs(across - 0.5f) * 2.0f;
            const float vein = 1.0f - smoothstep(0.03f, 0.12f, fromMiddle);
            const float streak = noise.fractal(across, along, 24, 2, 3);
            // The cubic term makes red overtake green near the tip: the root is (0.08, 0.20,
            // 0.04), the tip (0.55, 0.50, 0.10) before shading.
            float r = 0.08f + 0.22f * along + 0.25f * along * along * along;
            float g = 0.20f + 0.30f * along;
            float b = 0.04f + 0.06f * along;
            const float light
                = (1.0f + 0.35f * vein) * (0.92f + 0.08f * streak) * (1.0f - 0.25f * fromMiddle * fromMiddle);
            line[x] = qRgb(toByte(r * light), toByte(g * light), toByte(b * light));
        }
    });
    return image;
}

QImage smokeSprite(int frames, int frameSize)
{
    const Noise noise(401);
    QImage image(frames * frameSize, frameSize, QImage::Format_Indexed8);
    // Index i is alpha i; denser smoke is a little brighter.
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        // Multiplying before the integer division matters, as 85 / 255 alone would be 0. Index 128
        // gives 170 + 42 = 212.
        const int grey = 170 + i * 85 / 255;
        palette << qRgba(grey, grey, grey, i);
    }
    image.setColorTable(palette);
    forEachRow(frameSize, [&](int y) {
        uchar *line = image.scanLine(y);
        const float py = (float(y) + 0.5f) / float(frameSize) * 2.0f - 1.0f;
        for (int frame = 0; frame < frames; ++frame) {
            const float age = float(frame) / float(frames - 1);
            const float radius = 0.5f + 0.4f * age;
            const float density = 1.0f - 0.55f * age;
            const float swirl = 0.6f * age;
            for (int x = 0; x < frameSize; ++x) {
                const float px = (float(x) + 0.5f) / float(frameSize) * 2.0f - 1.0f;
                const float cs = std::cos(swirl), sn = std::sin(swirl);
                // Only the noise lookup is rotated; the outline and border below use the unrotated
                // px and py.
                const float qx = px * cs - py * sn, qy = px * sn + py * cs;
                const float billow = noise.fractal(qx * 0.5f + 0.5f, qy * 0.5f + 0.5f + 0.15f * age, 3, 3, 5);
                // Dividing by radius makes the puff grow with age: without billow it ends 0.5 from
                // the centre in the first frame and 0.9 in the last. Billow shifts that limit to
                // make the outline ragged.
                const float r = std::hypot(px, py) / radius + 0.5f * billow;
                const float body = 1.0f - smoothstep(0.35f, 1.0f, r);
                // Nothing reaches the frame's edge, so frames never show a square.
                const float border = 1.0f - smoothstep(0.85f, 1.0f, std::max(std::fabs(px), std::fabs(py)));
                const float wisps = 0.6f + 0.4f * billow;
                // The byte is a palette index and so also the alpha. Frames lie side by side,
                // hence the offset of frame * frameSize within the row.
                line[frame * frameSize + x] = uchar(toByte(body * border * density * wisps * 0.9f));
            }
        }
    });
    return image;
}

} // namespace EffectTextures
