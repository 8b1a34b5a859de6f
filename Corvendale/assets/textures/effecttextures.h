#pragma once

#include <QImage>

// The images that shaders and particles read as data rather than as a surface.
namespace EffectTextures {

// Grey cloud noise whose outer border fades to black.
QImage perlin(int size);
// Tiling noise in all four channels, alpha opaque; the shaders read red.
QImage turbulence(int size);
// The colour of one grass blade along its length, root at the bottom, with a lighter vein
// along the middle.
QImage grassBlade(int width, int height);
// frames puffs of smoke of frameSize squared in one row, the first at the left, as an 8-bit
// palette image whose palette carries the transparency.
QImage smokeSprite(int frames, int frameSize);

} // namespace EffectTextures
