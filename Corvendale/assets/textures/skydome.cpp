/*
 * Computes a sky picture analytically, one pixel at a time. Each pixel becomes a direction, and
 * its angles to the horizon and the sun choose and weight a few fixed colours. Above the horizon a
 * gradient, two glows and noise-driven cloud are layered in that order; below it, land fades into
 * haze. Rows are computed in parallel and share only constants and the noise object, each writing
 * its own part of the result.
 */
#include "skydome.h"

#include "noise.h"
#include "parallelrows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

float smoothstep(float e0, float e1, float x)
{
    // Clamping makes the curve stay flat at 0 before e0 and at 1 after e1.
    const float k = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}

QVector3D mix(const QVector3D &a, const QVector3D &b, float t)
{
    return a + (b - a) * t;
}

} // namespace

namespace Skydome {

std::vector<QVector3D> render(int width, int height)
{
    const Noise noise(501);
    const float sunAzimuth = sunColumn * 2.0f * pi;
    const float sunElevation = -0.06f;
    const QVector3D sun(std::cos(sunElevation) * std::cos(sunAzimuth), std::sin(sunElevation),
                        std::cos(sunElevation) * std::sin(sunAzimuth));

    const QVector3D zenith(0.03f, 0.05f, 0.16f);
    const QVector3D horizonAway(0.10f, 0.09f, 0.17f);
    const QVector3D horizonSun(1.6f, 0.55f, 0.18f);
    const QVector3D land(0.03f, 0.026f, 0.022f);

    std::vector<QVector3D> pixels(size_t(width) * size_t(height));
    forEachRow(height, [&](int y) {
        // The half offset samples pixel centres: with a height of 2, the rows lie at plus and
        // minus pi/4.
        const float elevation = pi * 0.5f - pi * (float(y) + 0.5f) / float(height);
        for (int x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width);
            const float azimuth = u * 2.0f * pi;
            const QVector3D dir(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                std::cos(elevation) * std::sin(azimuth));
            // Compares compass directions only, ignoring height: 1 on the sun's side, 0.5 at right
            // angles, 0 opposite. Cubing it later narrows the glow, as 0.5 drops to 0.125.
            const float towardSun = 0.5f
                + 0.5f
                    * QVector3D::dotProduct(QVector3D(dir.x(), 0.0f, dir.z()).normalized(),
                                            QVector3D(sun.x(), 0.0f, sun.z()).normalized());
            // Rounding can push the dot product just past 1, where acos would return NaN.
            const float angleToSun = std::acos(std::clamp(QVector3D::dotProduct(dir, sun), -1.0f, 1.0f));

            QVector3D colour;
            if (elevation >= 0.0f) {
                const QVector3D horizon = mix(horizonAway, horizonSun, std::pow(towardSun, 3.0f));
                // The horizon's share is 1 at elevation 0 and falls to about 37 % at 0.16 radians.
                const float band = std::exp(-elevation / 0.16f);
                colour = mix(zenith, horizon, band);
                colour += QVector3D(2.4f, 0.9f, 0.25f) * std::exp(-angleToSun / 0.12f);
                colour += QVector3D(0.5f, 0.2f, 0.08f) * std::exp(-angleToSun / 0.5f);
                // Thin streaks of cloud low in the sky, lit from below on the sun's side.
                const float v = 1.0f - std::clamp(elevation / (pi * 0.5f), 0.0f, 1.0f);
                // The two elevation factors fade the streaks in from 0.02 to 0.08 radians and out
                // from 0.25 to 0.6, so none touch the horizon.
                const float streak = smoothstep(0.1f, 0.55f, noise.fractal(u, v * 0.5f, 8, 16, 5))
                    * smoothstep(0.02f, 0.08f, elevation) * (1.0f - smoothstep(0.25f, 0.6f, elevation));
                const QVector3D cloud = mix(QVector3D(0.05f, 0.045f, 0.07f), QVector3D(1.1f, 0.42f, 0.2f),
                                            std::pow(towardSun, 2.0f));
                colour = mix(colour, cloud, 0.8f * streak);
            } else {
                const QVector3D haze = mix(horizonAway, horizonSun, std::pow(towardSun, 3.0f)) * 0.35f;
                // Elevation is negative here, so the haze thins out downwards.
                colour = mix(land, haze, std::exp(elevation / 0.03f));
            }
            pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
        }
    });
    return pixels;
}

} // namespace Skydome
