#pragma once

#include <QVector3D>

#include <vector>

// A dusk sky as an equirectangular image in linear light, top row at the zenith: the sun just
// below the horizon, a warm glow on its side, deep blue overhead and a dark land below.
namespace Skydome {

std::vector<QVector3D> render(int width, int height);
// The sun's azimuth as a fraction of the image width.
constexpr float sunColumn = 0.25f;

} // namespace Skydome
