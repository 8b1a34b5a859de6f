#pragma once

#include "surfacemaps.h"

// The scene's tileable materials, each a function of the tile coordinate.
namespace Materials {

// Boards running along u, several across v, each cut once along its length.
struct Planks
{
    quint32 seed;
    int boards;
    QVector3D earlyWood; // light part of the grain, sRGB
    QVector3D lateWood; // dark rings, sRGB
    float roughness; // of the board faces; the joints are rougher
    float weathering; // 0 for fresh wood, 1 for grey, cracked wood
};

Surface planks(const Planks &style);
Surface masonry(quint32 seed);
Surface ground(quint32 seed);
Surface bark(quint32 seed);
Surface stoneBlock(quint32 seed);
Surface splitWood(quint32 seed);
Surface charredWood(quint32 seed);
Surface fireStones(quint32 seed);

} // namespace Materials
