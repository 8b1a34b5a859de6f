#include "propmeshes.h"

#include "seededrandom.h"

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// A torch in the torch body's frame: a handle from its foot at 0 up to a wrapped head around
// y 48 to 70, where the head's collision sphere is.
MeshBuilder torch()
{
    MeshBuilder b;
    constexpr float unit = 30;
    b.addLathe({{1.6f, 0}, {2.2f, 1}, {2.4f, 20}, {2.7f, 44}, {3.4f, 44.5f}, {3.4f, 47.5f}, {2.9f, 48}}, 12, unit);
    b.addLathe({{2.9f, 47.5f}, {5.5f, 49}, {7.2f, 53}, {6.6f, 56}, {7.6f, 60}, {6.8f, 64}, {7.0f, 67},
                {5.2f, 69.5f}, {2.5f, 70.5f}},
               14, unit);
    return b;
}

// A roughly cut stone block about two units across, centred on its origin.
MeshBuilder block()
{
    MeshBuilder b;
    SeededRandom random(0xb10c);
    b.addStone(QVector3D(0, 0, 0), QVector3D(0.97f, 0.94f, 0.96f), 0.035f, random, 1.0f, 8, 12, 0.78f);
    return b;
}

// A pile of six split logs, 63 long on x and 54 across on z, resting on the origin.
MeshBuilder firewoodPile()
{
    MeshBuilder b;
    SeededRandom random(0xf1e3);
    constexpr float r = 8.6f;
    const float rise = r * std::sqrt(3.0f);
    struct Log { float z, y, x0, x1; };
    const Log logs[] = {{-18.2f, r, -31.5f, 29.5f}, {0, r, -29.0f, 31.5f}, {18.2f, r, -30.5f, 30.0f},
                        {-9.1f, r + rise, -28.0f, 30.5f}, {9.1f, r + rise, -30.0f, 27.5f},
                        {0, r + 2 * rise, -27.5f, 29.0f}};
    for (const Log &log : logs)
        b.addLog(QVector3D(log.x0, log.y, log.z), QVector3D(log.x1, log.y, log.z), r, 9, random, 40);
    return b;
}

// An open tube of 32 flat facets of radius 1 around the z axis, from z -1 to 1, facing the axis.
MeshBuilder invertedCylinder()
{
    MeshBuilder b;
    constexpr int facets = 32;
    for (int i = 0; i < facets; ++i) {
        const double a0 = 2 * std::numbers::pi * i / facets, a1 = 2 * std::numbers::pi * (i + 1) / facets;
        const double mid = 0.5 * (a0 + a1);
        const QVector3D p0(float(std::cos(a0)), float(std::sin(a0)), 0);
        const QVector3D p1(float(std::cos(a1)), float(std::sin(a1)), 0);
        const QVector3D inward(-float(std::cos(mid)), -float(std::sin(mid)), 0);
        const float u0 = float(i) / facets, u1 = float(i + 1) / facets;
        b.addQuad({p0 + QVector3D(0, 0, -1), p1 + QVector3D(0, 0, -1), p1 + QVector3D(0, 0, 1), p0 + QVector3D(0, 0, 1)},
                  inward, {QVector2D(u0, 0), QVector2D(u1, 0), QVector2D(u1, 1), QVector2D(u0, 1)});
    }
    return b;
}

// Fire pit pieces, in the pit's own frame: a stone drum on the stand's top at y 5 with the
// ember bed on it, ring stones along its rim, two boulders at its foot, a spare log, and a
// spit on two forked stakes.
constexpr float pitFoot = 5;
constexpr float drumTop = 34;
constexpr float pitUnit = 60;

MeshBuilder drum()
{
    MeshBuilder b;
    b.addLathe({{42, pitFoot}, {42.5f, pitFoot + 10}, {41, drumTop - 2}, {39, drumTop}}, 20, pitUnit);
    return b;
}

MeshBuilder emberBed()
{
    MeshBuilder b;
    b.addLathe({{36, drumTop - 1}, {34, drumTop + 1.5f}, {20, drumTop + 2.5f}, {0, drumTop + 3}}, 18, pitUnit);
    return b;
}

MeshBuilder ringStones(int quarter, quint64 seed)
{
    MeshBuilder b;
    SeededRandom random(seed);
    constexpr int stones = 5;
    for (int i = 0; i < stones; ++i) {
        const double a = (quarter + (i + 0.5) / stones) * std::numbers::pi / 2;
        const float r = 38.5f;
        const float size = float(random.uniform(5.5, 7.0));
        const QVector3D centre(float(std::cos(a)) * r, drumTop + size * 0.55f, float(std::sin(a)) * r);
        b.addStone(centre, QVector3D(size * 1.25f, size * 0.8f, size), 0.12f, random, pitUnit);
    }
    return b;
}

MeshBuilder boulder(const QVector3D &centre, quint64 seed)
{
    MeshBuilder b;
    SeededRandom random(seed);
    b.addStone(centre, QVector3D(7, 6, 8), 0.15f, random, pitUnit, 6, 9);
    return b;
}

MeshBuilder spareLog()
{
    MeshBuilder b;
    SeededRandom random(0x10c);
    b.addLog(QVector3D(44, pitFoot + 5, -25), QVector3D(46, pitFoot + 5, 22), 5, 8, random, pitUnit);
    return b;
}

MeshBuilder stake(float z, quint64 seed)
{
    MeshBuilder b;
    SeededRandom random(seed);
    b.addLog(QVector3D(0, pitFoot, z), QVector3D(0, 84, z), 2.2f, 7, random, pitUnit);
    // The fork that carries the spit.
    b.addLog(QVector3D(0, 82, z), QVector3D(4, 92, z), 1.4f, 6, random, pitUnit);
    b.addLog(QVector3D(0, 82, z), QVector3D(-4, 92, z), 1.4f, 6, random, pitUnit);
    return b;
}

MeshBuilder spit()
{
    MeshBuilder b;
    SeededRandom random(0x5b17);
    b.addLog(QVector3D(0, 86, -49), QVector3D(0, 86, 49), 1.2f, 6, random, pitUnit);
    return b;
}

MeshBuilder kindling()
{
    MeshBuilder b;
    SeededRandom random(0x1d1e);
    // A few charred sticks in the ember bed, under where the firewood pile lies.
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * std::numbers::pi / 5 + 0.3;
        const QVector3D dir(float(std::cos(a)), 0, float(std::sin(a)));
        b.addLog(dir * 6 + QVector3D(0, drumTop + 3, 0), dir * 30 + QVector3D(0, drumTop + 2, 0), 1.8f, 6, random, pitUnit);
    }
    return b;
}

// Furniture pieces in the body's frame. The table fills its box of 122 x 103 x 200 centred
// 2 below the origin: y -53.5 to 49.5.
constexpr float furnitureUnit = 100;
constexpr float tableFoot = -53.5f, tableTop = 49.5f;

MeshBuilder tableTopPlanks()
{
    MeshBuilder b;
    constexpr int planks = 5;
    const float width = 122.0f / planks;
    for (int i = 0; i < planks; ++i) {
        const float x0 = -61 + i * width;
        b.addBox(QVector3D(x0 + 0.3f, tableTop - (i % 2 ? 4.5f : 5), -100), QVector3D(x0 + width - 0.3f, tableTop, 100),
                 furnitureUnit);
    }
    return b;
}

MeshBuilder tableRails()
{
    MeshBuilder b;
    for (const float s : {-1.0f, 1.0f}) {
        b.addBox(QVector3D(s < 0 ? -55 : 51, 33, -84), QVector3D(s < 0 ? -51 : 55, tableTop - 5, 84), furnitureUnit);
        b.addBox(QVector3D(-51, 33, s < 0 ? -88 : 84), QVector3D(51, tableTop - 5, s < 0 ? -84 : 88), furnitureUnit);
    }
    return b;
}

MeshBuilder tableLegs()
{
    MeshBuilder b;
    for (const float x : {-1.0f, 1.0f})
        for (const float z : {-1.0f, 1.0f})
            b.addBox(QVector3D(x * 56 - 4, tableFoot + 2, z * 88 - 4), QVector3D(x * 56 + 4, tableTop - 5, z * 88 + 4),
                     furnitureUnit);
    return b;
}

MeshBuilder tableCorners()
{
    MeshBuilder b;
    for (const float x : {-1.0f, 1.0f})
        for (const float z : {-1.0f, 1.0f}) {
            b.addBeam(QVector3D(x * 53, 20, z * 84), QVector3D(x * 53, 40, z * 66), 3, 4, furnitureUnit);
            b.addBeam(QVector3D(x * 52, 20, z * 85), QVector3D(x * 34, 40, z * 85), 3, 4, furnitureUnit);
        }
    return b;
}

MeshBuilder tableBase()
{
    MeshBuilder b;
    // Stretchers low between the legs and one along the middle.
    for (const float x : {-1.0f, 1.0f})
        b.addBox(QVector3D(x * 56 - 3, -36, -84), QVector3D(x * 56 + 3, -30, 84), furnitureUnit);
    b.addBox(QVector3D(-52, -35, -3), QVector3D(52, -29, 3), furnitureUnit);
    b.addBox(QVector3D(-3, -29, -84), QVector3D(3, -24, 84), furnitureUnit);
    return b;
}

MeshBuilder tableMetal()
{
    MeshBuilder b;
    // Iron shoes on the feet and straps at the ends of the top.
    for (const float x : {-1.0f, 1.0f})
        for (const float z : {-1.0f, 1.0f})
            b.addBox(QVector3D(x * 56 - 4.6f, tableFoot, z * 88 - 4.6f), QVector3D(x * 56 + 4.6f, tableFoot + 6, z * 88 + 4.6f),
                     furnitureUnit);
    for (const float z : {-1.0f, 1.0f})
        b.addBox(QVector3D(-60.5f, tableTop - 6, z * 94 - 2), QVector3D(60.5f, tableTop - 0.5f, z * 94 + 2), furnitureUnit);
    return b;
}

// The chair fills its box of 90 x 200 x 90 centred on the origin: a high-backed chair with its
// seat at y -52 and its back at -z.
constexpr float chairFoot = -100, seatTop = -52;

MeshBuilder chairSeat()
{
    MeshBuilder b;
    for (int i = 0; i < 4; ++i) {
        const float z0 = -40 + i * 20;
        b.addBox(QVector3D(-41, seatTop - (i % 2 ? 4.5f : 5), z0 + 0.3f), QVector3D(41, seatTop, z0 + 19.7f), furnitureUnit);
    }
    return b;
}

MeshBuilder chairLegs()
{
    MeshBuilder b;
    for (const float x : {-1.0f, 1.0f}) {
        b.addBox(QVector3D(x * 37 - 3.5f, chairFoot, 33), QVector3D(x * 37 + 3.5f, seatTop - 5, 40), furnitureUnit);
        // The back legs go on up as the back's posts.
        b.addBox(QVector3D(x * 37 - 3.5f, chairFoot, -40), QVector3D(x * 37 + 3.5f, 98, -33), furnitureUnit);
    }
    return b;
}

MeshBuilder chairBack()
{
    MeshBuilder b;
    b.addBox(QVector3D(-34, 78, -39.5f), QVector3D(34, 94, -33.5f), furnitureUnit);
    b.addBox(QVector3D(-34, 10, -39), QVector3D(34, 18, -34), furnitureUnit);
    for (const float x : {-18.0f, 0.0f, 18.0f})
        b.addBox(QVector3D(x - 4, seatTop, -38.5f), QVector3D(x + 4, 78, -34.5f), furnitureUnit);
    return b;
}

MeshBuilder chairRails()
{
    MeshBuilder b;
    for (const float s : {-1.0f, 1.0f}) {
        b.addBox(QVector3D(s * 37 - 2.5f, -84, -33), QVector3D(s * 37 + 2.5f, -79, 33), furnitureUnit);
        b.addBox(QVector3D(-33.5f, -66, s * 36.5f - 2.5f), QVector3D(33.5f, seatTop - 5, s * 36.5f + 2.5f), furnitureUnit);
        b.addBox(QVector3D(s * 37 - 2.5f, -66, -33), QVector3D(s * 37 + 2.5f, seatTop - 5, 33), furnitureUnit);
    }
    b.addBox(QVector3D(-33.5f, -90, 34), QVector3D(33.5f, -85, 39), furnitureUnit);
    return b;
}

} // namespace

QList<MeshAsset> propMeshes()
{
    return {
        // The torch's model node: 25 up the handle, turned a half turn about x.
        placedMesh(u"torch/object_1_mesh.mesh"_s, torch(),
                   nodeTransform(QVector3D(0, 25, 0), QQuaternion(1.94707e-07f, 1, 0, 0))),
        // Drawn at y 50 and scaled 50 by the stands' model.
        {u"block/defaultMaterial_mesh.mesh"_s, block()},
        placedMesh(u"firewood/plane_mesh.mesh"_s, firewoodPile(),
                   nodeTransform({}, QQuaternion(0.707107f, -0.707107f, 0, 0), QVector3D(100, 100, 100))),
        {u"cylinder_invert.mesh"_s, invertedCylinder()},
    };
}

QList<MeshAsset> campfireMeshes()
{
    // Pit -> turned -90 about x -> turned back and scaled 0.5 -> "RootNode" at y 66 -> piece.
    QMatrix4x4 root = nodeTransform({}, QQuaternion::fromEulerAngles(-90, 0, 0));
    root *= nodeTransform({}, QQuaternion(0.707107f, 0.707107f, 0, 0), QVector3D(0.5f, 0.5f, 0.5f));
    root *= nodeTransform(QVector3D(0, 66, 0));
    const auto piece = [&](const QString &name, const MeshBuilder &built, const QVector3D &position,
                           const QQuaternion &rotation) {
        return placedMesh(u"campfire/"_s + name, built, root * nodeTransform(position, rotation, QVector3D(100, 100, 100)));
    };
    const QQuaternion down(0.707107f, -0.707107f, 0, 0);
    const QQuaternion side(-0.5f, 0.5f, -0.5f, -0.5f);
    return {
        piece(u"cylinder_low_campfire_0_mesh.mesh"_s, emberBed(), QVector3D(0, 135.393f, 0), down),
        piece(u"cube_low_campfire_0_mesh.mesh"_s, kindling(), QVector3D(-0.0740571f, 19.4206f, 69.8315f),
              QQuaternion(0.707098f, -0.707098f, -0.00352214f, -0.00352214f)),
        piece(u"cylinder_002_low_campfire_0_mesh.mesh"_s, drum(), QVector3D(0, -3.0181f, 0), down),
        piece(u"cube_004_low_campfire_0_mesh.mesh"_s, ringStones(0, 0x4004), QVector3D(0, -5.36013f, 78.4066f), down),
        piece(u"cube_005_low_campfire_0_mesh.mesh"_s, ringStones(1, 0x4005), QVector3D(78.4066f, -5.36013f, -5.96046e-06f), side),
        piece(u"cube_006_low_campfire_0_mesh.mesh"_s, ringStones(2, 0x4006), QVector3D(-1.19209e-05f, -5.36013f, -78.4066f),
              QQuaternion(-1.37679e-07f, 1.37679e-07f, 0.707107f, 0.707107f)),
        piece(u"cube_007_low_campfire_0_mesh.mesh"_s, ringStones(3, 0x4007), QVector3D(-78.4066f, -5.36013f, 1.78814e-05f),
              QQuaternion(0.5f, -0.5f, -0.5f, -0.5f)),
        piece(u"cube_003_low_campfire_0_mesh.mesh"_s, spareLog(), QVector3D(55.845f, 19.4206f, 41.9258f),
              QQuaternion(0.633932f, -0.633932f, 0.313257f, 0.313257f)),
        piece(u"cube21_low_campfire_0_mesh.mesh"_s, stake(46, 0x521), QVector3D(0, 135.393f, 91.0465f), down),
        piece(u"cube_0012_low_campfire_0_mesh.mesh"_s, boulder(QVector3D(-30, pitFoot + 7, 35), 0xb012),
              QVector3D(0, -5.54692f, 84.0394f), down),
        piece(u"cube_0022_low_campfire_0_mesh.mesh"_s, boulder(QVector3D(36, pitFoot + 7, -30), 0xb022),
              QVector3D(84.0394f, -5.54692f, -5.96046e-06f), side),
        piece(u"cube_0032_low_campfire_0_mesh.mesh"_s, [] {
                  MeshBuilder b = stake(-46, 0x532);
                  b.append(spit());
                  return b;
              }(), QVector3D(91.0465f, 135.393f, -5.96046e-06f), side),
    };
}

QList<MeshAsset> furnitureMeshes()
{
    // Body -> scaled 100 and turned -90 about x -> turned back: the mesh in units of 100.
    QMatrix4x4 visual = nodeTransform({}, QQuaternion(0.707107f, -0.707107f, 0, 0), QVector3D(100, 100, 100));
    visual *= nodeTransform({}, QQuaternion(0.707107f, 0.707107f, 0, 0));
    const auto piece = [&](const QString &path, const MeshBuilder &built) { return placedMesh(path, built, visual); };
    return {
        piece(u"table/defaultMaterial_mesh7.mesh"_s, tableMetal()),
        piece(u"table/defaultMaterial_mesh17.mesh"_s, tableLegs()),
        piece(u"table/defaultMaterial_mesh20.mesh"_s, tableCorners()),
        piece(u"table/defaultMaterial_mesh23.mesh"_s, tableBase()),
        piece(u"table/defaultMaterial_mesh26.mesh"_s, tableRails()),
        piece(u"table/defaultMaterial_mesh27.mesh"_s, tableTopPlanks()),
        piece(u"chair/defaultMaterial_mesh5.mesh"_s, chairSeat()),
        piece(u"chair/defaultMaterial_mesh13.mesh"_s, chairLegs()),
        piece(u"chair/defaultMaterial_mesh16.mesh"_s, chairBack()),
        piece(u"chair/defaultMaterial_mesh19.mesh"_s, chairRails()),
    };
}
