/*
 * Builds the surface functions for wood, stone, soil and bark. Calling one only seeds a noise
 * source and returns a lambda, which later turns a tile coordinate into colour, height, roughness
 * and occlusion. The lambda holds its noise by value, so it outlives the call and depends on
 * nothing but (u, v). Noise fields become masks through smoothstep, and shared masks drive several
 * outputs, so that a groove or crack is dark and low in the same place. For a tile without seams,
 * the noise periods and the factors of u in the ring terms must stay whole numbers.
 */
#include "materials.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

// Eases from 0 at e0 to 1 at e1 and stays flat outside. The edges must differ, as their difference
// is a divisor; falling masks are written as 1 minus a rising one.
float smoothstep(float e0, float e1, float x)
{
    const float k = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}

// Does not clamp t: a value outside 0 to 1 goes past a or b, so callers clamp sums that could run
// far out.
QVector3D mix(const QVector3D &a, const QVector3D &b, float t)
{
    return a + (b - a) * t;
}

// Uses floor rather than a cast so that negatives wrap as well: -0.2 gives 0.8.
float fract(float x)
{
    return x - std::floor(x);
}

// Distance between two coordinates on the unit circle of a tile axis.
float wrappedDistance(float a, float b)
{
    // Measures the short way round: 0.95 and 0.05 give 0.9 here and 0.1 in the end, so a joint
    // near the tile's edge shows on both sides of it.
    const float d = std::fabs(fract(a - b));
    return std::min(d, 1.0f - d);
}

} // namespace

namespace Materials {

Surface planks(const Planks &style)
{
    const Noise noise(style.seed);
    return [noise, style](float u, float v) {
        const float across = v * float(style.boards);
        // For v in [0, 1) this is 0 to boards - 1. It is the first key of the draws below, while
        // the second keeps them apart: 1 for the joint, 2 and 3 shade, 9 and 10 rings, 30 and 31
        // cracks, 40 and 41 knots. A new draw needs a number not yet taken.
        const int board = int(across);
        const float t = fract(across);
        const float joint = noise.random(quint32(board), 1);
        // Each board is cut into two halves starting at its joint. With joint 0.3, u = 0.5 gives
        // fract 0.2 and piece 0, while u = 0.1 gives fract 0.8 and piece 1.
        const int piece = int(fract(u - joint) * 2.0f);
        const float shade = 0.86f + 0.24f * noise.random(quint32(board), 2u + quint32(piece));

        // Rings follow the board, wobbling slowly along it; fibres are long thin streaks.
        const float wobble = noise.fractal(u, v, 3, 4 * style.boards, 3);
        const float ring
            = fract((t + 0.22f * wobble) * 9.0f + 7.0f * noise.random(quint32(board), 9u + quint32(piece)));
        // Falls back to 0 before ring reaches 1, where fract jumps to 0; without the second factor
        // the jump would show as a hard line.
        const float late = smoothstep(0.55f, 0.8f, ring) * (1.0f - smoothstep(0.85f, 1.0f, ring));
        const float fibre = noise.fractal(u, v, 6, 96 * style.boards, 3);
        // One possible knot per cell, three along u and one per board across; half of the pieces,
        // by a draw, show none.
        const float knotCell = noise.cells(u, v, 3, style.boards).nearest;
        const float knot = (1.0f - smoothstep(0.05f, 0.16f, knotCell))
            * (noise.random(quint32(board), 40u + quint32(piece)) < 0.5f ? 1.0f : 0.0f);

        // Dividing by the board count turns the distance into tile units, the same as the butt
        // joint's, so both kinds of joint get equal grooves. With 4 boards, t = 0.02 is 0.005 of
        // the tile and gives a groove value of about 0.87.
        const float edge = std::min(t, 1.0f - t) / float(style.boards);
        // The cuts lie at joint and joint + 0.5, just where piece changes, so the jump in shade
        // and rings between pieces falls inside a groove.
        const float buttJoint = std::min(wrappedDistance(u, joint), wrappedDistance(u, joint + 0.5f));
        const float seam = std::min(edge, buttJoint);
        const float groove = smoothstep(0.0015f, 0.006f, seam);

        // Zero for a weathering of 0, and for about 40 percent of the pieces whatever the
        // weathering.
        const float cracks = style.weathering
            * smoothstep(0.78f, 0.95f, std::fabs(noise.fractal(u, v, 2, 40 * style.boards, 2)))
            * (noise.random(quint32(board), 30u + quint32(piece)) < 0.6f ? 1.0f : 0.0f);

        QVector3D colour
            = mix(style.earlyWood, style.lateWood, std::clamp(late + 0.25f * fibre + 0.8f * knot, 0.0f, 1.0f))
            * shade;
        const float grey = (colour.x() + colour.y() + colour.z()) / 3.0f;
        // Pulls the colour towards its own grey in patches; with a weathering of 0.8 the share is
        // roughly 0.08 to 0.4.
        colour = mix(colour, QVector3D(grey, grey, grey) * 1.05f,
                     0.5f * style.weathering * (0.6f + 0.4f * noise.fractal(u, v, 4, 4, 3)));
        colour *= 0.35f + 0.65f * groove;
        colour *= 1.0f - 0.6f * cracks;

        Texel texel;
        texel.colour = colour;
        // The groove multiplies the whole board profile, so the grain vanishes at the bottom of a
        // joint instead of showing through it.
        texel.height = groove * (0.75f + 0.06f * fibre - 0.05f * late - 0.08f * knot) - 0.3f * cracks;
        texel.roughness = std::clamp(style.roughness + 0.08f * fibre + 0.25f * (1.0f - groove), 0.0f, 1.0f);
        texel.occlusion = 0.45f + 0.55f * groove - 0.3f * cracks;
        return texel;
    };
}

Surface masonry(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        const Noise::Cells c = noise.cells(u, v, 4, 6);
        // Zero on the border between two cells and growing inwards, which makes it a mask for the
        // mortar. An edge of 0.1 gives a stone value of about 0.26, still mostly mortar.
        const float edge = c.second - c.nearest;
        const float stone = smoothstep(0.05f, 0.2f, edge);
        const float detail = noise.fractal(u, v, 8, 8, 5);
        // Keyed by the cell's id, so a stone has one tone throughout.
        const float tone = noise.random(c.id, 3);
        const QVector3D stoneColour
            = mix(QVector3D(0.42f, 0.40f, 0.37f), QVector3D(0.62f, 0.57f, 0.50f), tone)
            * (0.9f + 0.15f * noise.fractal(u, v, 24, 24, 3));
        const QVector3D mortar(0.55f, 0.52f, 0.47f);
        Texel texel;
        texel.colour = mix(mortar * (0.85f + 0.1f * detail), stoneColour, stone);
        // In pure mortar the height is exactly 0.2; the square root makes the stone rise steeply
        // at its rim and level out at an edge of one third.
        texel.height = 0.2f + stone * (0.55f + 0.2f * detail + 0.1f * std::sqrt(std::min(edge * 3.0f, 1.0f)));
        texel.roughness = std::clamp(0.85f + 0.1f * detail + 0.1f * (1.0f - stone), 0.0f, 1.0f);
        texel.occlusion = 0.55f + 0.45f * smoothstep(0.0f, 0.25f, edge);
        return texel;
    };
}

Surface ground(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        // Near 1 is grass and near 0 bare soil; it blends the two in colour, height, roughness and
        // occlusion.
        const float cover = smoothstep(-0.25f, 0.25f, noise.fractal(u, v, 3, 3, 5));
        // Tufts: short streaks in two directions over a fine mottle.
        const float tuft = std::max(noise.fractal(u, v, 64, 16, 2), noise.fractal(u, v, 16, 64, 2));
        const float mottle = noise.fractal(u, v, 16, 16, 3);
        const float blades = smoothstep(-0.1f, 0.6f, tuft + 0.3f * mottle);
        const QVector3D grass = mix(QVector3D(0.13f, 0.22f, 0.06f), QVector3D(0.40f, 0.46f, 0.16f), blades);

        const Noise::Cells pebble = noise.cells(u, v, 48, 48);
        // A round pebble about the feature point: solid within 0.22 of a cell, gone beyond 0.32.
        const float stone = 1.0f - smoothstep(0.22f, 0.32f, pebble.nearest);
        const QVector3D soil = mix(QVector3D(0.26f, 0.19f, 0.13f), QVector3D(0.40f, 0.31f, 0.22f),
                                   0.5f + 0.5f * noise.fractal(u, v, 12, 12, 4));
        const QVector3D pebbleColour
            = QVector3D(0.45f, 0.43f, 0.40f) * (0.8f + 0.4f * noise.random(pebble.id));
        const QVector3D bare = mix(soil, pebbleColour, stone);

        Texel texel;
        texel.colour = mix(bare, grass, cover);
        // This height also lies under the grass, so pebbles still lift the ground there although
        // cover hides their colour.
        const float bareHeight = 0.25f + 0.1f * mottle + 0.25f * stone;
        texel.height = bareHeight + cover * (0.25f + 0.3f * blades);
        texel.roughness = 0.95f - 0.1f * cover * blades - 0.1f * stone;
        texel.occlusion = 0.7f + 0.3f * (cover * blades + (1.0f - cover) * (0.6f + 0.4f * stone));
        return texel;
    };
}

Surface bark(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        // Ridges run along v: the noise changes fast across them and slowly along them.
        const float ridgeNoise = noise.fractal(u, v, 10, 2, 4, 0.55f);
        // Highest where the noise crosses zero, which turns smooth noise into long crests.
        // Squaring sharpens them: a noise of 0.5 gives a ridge of 0.5 but plates of only 0.25.
        const float ridge = 1.0f - std::fabs(ridgeNoise);
        const float plates = ridge * ridge;
        const float fine = noise.fractal(u, v, 40, 16, 3);
        const float lichen = smoothstep(0.35f, 0.6f, noise.fractal(u, v, 3, 3, 4));
        QVector3D colour = mix(QVector3D(0.11f, 0.08f, 0.06f), QVector3D(0.42f, 0.35f, 0.28f), plates);
        colour *= 0.9f + 0.15f * fine;
        // Weighted by plates as well, so lichen sits on the raised bark and stays out of the
        // furrows.
        colour = mix(colour, QVector3D(0.45f, 0.48f, 0.38f), 0.35f * lichen * plates);
        Texel texel;
        texel.colour = colour;
        texel.height = 0.15f + 0.75f * plates + 0.06f * fine;
        texel.roughness = 0.9f + 0.1f * (1.0f - plates);
        texel.occlusion = 0.45f + 0.55f * smoothstep(0.0f, 0.6f, plates);
        return texel;
    };
}

Surface stoneBlock(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        const float shape = noise.fractal(u, v, 4, 4, 6, 0.55f);
        const Noise::Cells grain = noise.cells(u, v, 160, 160);
        // One draw per grain: 12 percent turn dark, 8 percent bright, and the rest keep the base
        // colour.
        const float fleck = noise.random(grain.id, 5);
        // Pits form where the turbulence is low: full depth below 0.3, none above 0.45.
        const float pits = 1.0f - smoothstep(0.3f, 0.45f, noise.turbulence(u, v, 10, 10, 3));
        QVector3D colour
            = mix(QVector3D(0.44f, 0.43f, 0.41f), QVector3D(0.60f, 0.58f, 0.54f), 0.5f + 0.5f * shape);
        if (fleck < 0.12f)
            colour *= 0.55f;
        else if (fleck > 0.92f)
            colour *= 1.25f;
        colour *= 1.0f - 0.35f * pits;
        Texel texel;
        texel.colour = colour;
        texel.height = 0.55f + 0.3f * shape - 0.25f * pits;
        texel.roughness = 0.78f + 0.15f * (0.5f + 0.5f * shape) + 0.07f * pits;
        // Reads the height just set, so the two lines must keep their order. A height of 0.55
        // gives an occlusion of about 0.91.
        texel.occlusion = 0.6f + 0.4f * smoothstep(0.2f, 0.7f, texel.height);
        return texel;
    };
}

Surface splitWood(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        // Grain along v; bark left on in patches; dry cracks along the grain.
        const float grain = noise.fractal(u, v, 48, 3, 4);
        // The 14 must be whole: u = 0 and u = 1 then have the same ring phase and the tile closes.
        const float ring = fract(u * 14.0f + 0.6f * noise.fractal(u, v, 4, 2, 3));
        const float late = smoothstep(0.6f, 0.85f, ring) * (1.0f - smoothstep(0.9f, 1.0f, ring));
        const float barkCover = smoothstep(0.1f, 0.3f, noise.fractal(u, v, 3, 2, 4));
        const float barkRidge = 1.0f - std::fabs(noise.fractal(u, v, 24, 3, 3));
        // Starts where the noise is within 0.15 of zero and is full within 0.03, giving thin lines
        // along v. The uses below multiply it by 1 - barkCover, so cracks fade out under bark.
        const float crack = smoothstep(0.85f, 0.97f, 1.0f - std::fabs(noise.fractal(u, v, 6, 1, 2)));
        const QVector3D wood = mix(QVector3D(0.66f, 0.52f, 0.36f), QVector3D(0.47f, 0.34f, 0.22f),
                                   std::clamp(late + 0.3f * grain, 0.0f, 1.0f));
        const QVector3D barkColour
            = mix(QVector3D(0.12f, 0.09f, 0.07f), QVector3D(0.34f, 0.27f, 0.21f), barkRidge * barkRidge);
        Texel texel;
        texel.colour = mix(wood, barkColour, barkCover) * (1.0f - 0.7f * crack * (1.0f - barkCover));
        texel.height = 0.5f + 0.05f * grain + barkCover * (0.1f + 0.3f * barkRidge * barkRidge)
            - 0.35f * crack * (1.0f - barkCover);
        texel.roughness = std::clamp(0.82f + 0.08f * grain + 0.1f * barkCover, 0.0f, 1.0f);
        texel.occlusion = std::clamp(
            1.0f - 0.6f * crack * (1.0f - barkCover) - 0.4f * barkCover * (1.0f - barkRidge), 0.0f, 1.0f);
        return texel;
    };
}

Surface charredWood(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        // A handle of dark, oiled wood along v, blackened in patches by the flame.
        const float grain = noise.fractal(u, v, 32, 2, 5);
        const float ring = fract(u * 10.0f + 0.5f * noise.fractal(u, v, 3, 2, 3));
        const float late = smoothstep(0.5f, 0.8f, ring) * (1.0f - smoothstep(0.85f, 1.0f, ring));
        const float soot = smoothstep(0.0f, 0.45f, noise.fractal(u, v, 2, 3, 4));
        // The distance to the nearest point is small at the middle of a scale, so with soot the
        // middles are darker, lower and more occluded than the gaps.
        const float scales = noise.cells(u, v, 64, 48).nearest;
        QVector3D colour = mix(QVector3D(0.42f, 0.27f, 0.16f), QVector3D(0.25f, 0.15f, 0.09f),
                               std::clamp(late + 0.3f * grain, 0.0f, 1.0f));
        colour = mix(colour, QVector3D(0.06f, 0.05f, 0.05f) * (0.8f + 0.5f * scales), soot);
        Texel texel;
        texel.colour = colour;
        texel.height = 0.5f + 0.08f * grain - 0.05f * late + soot * 0.15f * smoothstep(0.1f, 0.5f, scales);
        texel.roughness = std::clamp(0.6f + 0.1f * grain + 0.3f * soot, 0.0f, 1.0f);
        texel.occlusion = 1.0f - 0.25f * soot * (1.0f - smoothstep(0.1f, 0.5f, scales));
        return texel;
    };
}

Surface fireStones(quint32 seed)
{
    const Noise noise(seed);
    return [noise](float u, float v) {
        // Rounded field stones in a bed of ash and charcoal, sooted in patches.
        const Noise::Cells c = noise.cells(u, v, 6, 6);
        const float edge = c.second - c.nearest;
        const float stone = smoothstep(0.04f, 0.3f, edge);
        // Reaches full height at an edge of 0.5 and is already half way at 0.125, which gives a
        // steep rim and a rounded top.
        const float dome = std::sqrt(std::clamp(edge * 2.0f, 0.0f, 1.0f));
        const float detail = noise.fractal(u, v, 16, 16, 4);
        const float soot = smoothstep(-0.1f, 0.5f, noise.fractal(u, v, 3, 3, 4));
        const float tone = noise.random(c.id, 11);
        QVector3D rock = mix(QVector3D(0.38f, 0.36f, 0.33f), QVector3D(0.60f, 0.55f, 0.48f), tone)
            * (0.9f + 0.12f * detail);
        // Soot covers up to 0.8 at a stone's rim but at most 0.4 on its crown, so the tops stay
        // lighter.
        rock = mix(rock, QVector3D(0.07f, 0.065f, 0.06f), 0.8f * soot * (1.0f - 0.5f * dome));
        const float embers = noise.turbulence(u, v, 32, 32, 2);
        const QVector3D ash = mix(QVector3D(0.18f, 0.17f, 0.16f), QVector3D(0.52f, 0.50f, 0.47f), embers);
        Texel texel;
        texel.colour = mix(ash, rock, stone);
        texel.height = 0.15f + 0.05f * embers + stone * (0.35f + 0.45f * dome + 0.05f * detail);
        texel.roughness
            = std::clamp(0.8f + 0.1f * detail + 0.1f * (1.0f - stone) - 0.1f * soot * stone, 0.0f, 1.0f);
        texel.occlusion = 0.4f + 0.6f * smoothstep(0.0f, 0.35f, edge);
        return texel;
    };
}

} // namespace Materials
