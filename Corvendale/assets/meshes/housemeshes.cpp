#include "housemeshes.h"


#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Texture repeats: the house's wood textures repeat twice per unit and its rock three times,
// so these units give one repeat per metre.
constexpr float woodUnit = 200;
constexpr float rockUnit = 300;

// The house's shape, in house coordinates (centimetres).
constexpr float floorTop = 200;
constexpr float wallTop = 640;
constexpr float rowHeight = 20;       // wall planks
constexpr float wallInner = 462;      // inner faces of the front and back walls, |x|
constexpr float wallOuter = 490;
constexpr float leftInner = -437, leftOuter = -465;
constexpr float rightInner = 442, rightOuter = 470;
constexpr float doorHalfWidth = 94;   // the doorway, |z| below its top
constexpr float doorTop = 520;
constexpr float framePost = 10;       // door frame posts beside the doorway
constexpr float chimneyHalfWidth = 95;
constexpr float ridgeHeight = 900;
constexpr float eaveReach = 560;      // |z| of the roof's lower edge
constexpr float roofRun = 540;        // the slope: ridgeHeight - roofDrop at |z| = roofRun
constexpr float roofDrop = 285;
constexpr float roofEnd = 550;        // |x| of the roof's front and back edges

float roofUnderside(float z)
{
    return ridgeHeight - roofDrop * std::abs(z) / roofRun;
}

// Wall planks between z0 and z1 (a wall across x) or x0 and x1 (a wall across z); every other
// row is set in a little, so that the rows show.
void plankRow(MeshBuilder &b, const QVector3D &min, const QVector3D &max, int row, bool acrossX)
{
    QVector3D low = min, high = max;
    if (row % 2) {
        const int axis = acrossX ? 0 : 2;
        low[axis] += 1.5f;
        high[axis] -= 1.5f;
    }
    b.addBox(low, high, woodUnit);
}

MeshBuilder walls()
{
    MeshBuilder b;
    const int rows = int((wallTop - floorTop) / rowHeight);
    for (int row = 0; row < rows; ++row) {
        const float y0 = floorTop + row * rowHeight, y1 = y0 + rowHeight;
        const bool besideDoor = y1 <= doorTop;
        // Back wall, full length.
        plankRow(b, QVector3D(-wallOuter, y0, leftOuter), QVector3D(-wallInner, y1, rightOuter), row, true);
        // Front wall, with the doorway and its frame left out below the door's top.
        if (besideDoor) {
            const float gap = doorHalfWidth + framePost;
            plankRow(b, QVector3D(wallInner, y0, leftOuter), QVector3D(wallOuter, y1, -gap), row, true);
            plankRow(b, QVector3D(wallInner, y0, gap), QVector3D(wallOuter, y1, rightOuter), row, true);
        } else {
            plankRow(b, QVector3D(wallInner, y0, leftOuter), QVector3D(wallOuter, y1, rightOuter), row, true);
        }
        // Left wall.
        plankRow(b, QVector3D(-wallOuter, y0, leftOuter), QVector3D(wallOuter, y1, leftInner), row, false);
        // Right wall, open where the chimney stands in it.
        plankRow(b, QVector3D(-wallOuter, y0, rightInner), QVector3D(-chimneyHalfWidth, y1, rightOuter), row, false);
        plankRow(b, QVector3D(chimneyHalfWidth, y0, rightInner), QVector3D(wallOuter, y1, rightOuter), row, false);
    }
    // Gables at the front and back: a board behind stepped planks, up to just under the roof.
    for (const float x0 : {-wallOuter + 2, wallInner + 2}) {
        const float x1 = x0 + (wallOuter - wallInner) - 4;
        const float half = -leftOuter, apex = ridgeHeight - 6;
        const float low = wallTop;
        for (const float x : {x0, x1}) {
            b.addTriangle({QVector3D(x, low, -half), QVector3D(x, low, half), QVector3D(x, apex, 0)},
                          QVector3D(x == x0 ? -1 : 1, 0, 0),
                          {QVector2D(-half, low) / woodUnit, QVector2D(half, low) / woodUnit, QVector2D(0, apex) / woodUnit});
        }
        for (const float side : {-1.0f, 1.0f}) {
            const QVector3D normal = QVector3D(0, apex - low, side * half).normalized();
            b.addQuad({QVector3D(x0, low, side * half), QVector3D(x1, low, side * half), QVector3D(x1, apex, 0),
                       QVector3D(x0, apex, 0)},
                      normal, {QVector2D(0, 0), QVector2D(0.1f, 0), QVector2D(0.1f, 2.6f), QVector2D(0, 2.6f)});
        }
    }
    for (int row = 0;; ++row) {
        const float y0 = wallTop + row * rowHeight, y1 = y0 + rowHeight;
        const float half = (ridgeHeight - y1) * roofRun / roofDrop - 4;
        if (half < 15)
            break;
        for (const float side : {-1.0f, 1.0f}) {
            const float x0 = side < 0 ? -wallOuter : wallInner;
            plankRow(b, QVector3D(x0, y0, -half), QVector3D(x0 + (wallOuter - wallInner), y1, half), row, true);
        }
    }
    return b;
}

MeshBuilder floorPlanks(float y0, float y1, bool grooves)
{
    MeshBuilder b;
    constexpr float width = 25;
    int plank = 0;
    for (float z = leftInner; z < rightInner - 0.01f; z += width, ++plank) {
        const float z1 = std::min(z + width, rightInner);
        const float inset = grooves ? 0.4f : 0.0f;
        // The top of every plank is the floor's top; ceiling planks alternate in depth instead.
        const float bottom = (!grooves && plank % 2) ? y0 + 1 : y0;
        b.addBox(QVector3D(-wallInner, bottom, z + inset), QVector3D(wallInner, y1, z1 - inset), woodUnit);
    }
    return b;
}

MeshBuilder door()
{
    // Closed, in house coordinates: boards from the hinge at z -95 across the doorway.
    MeshBuilder b;
    constexpr float z0 = -93.5f, z1 = 93.0f, bottom = 202, top = 518;
    constexpr int boards = 4;
    const float width = (z1 - z0) / boards;
    for (int i = 0; i < boards; ++i) {
        const float inset = i % 2 ? 0.5f : 0.0f;
        b.addBox(QVector3D(485 + inset, bottom, z0 + i * width), QVector3D(499 - inset, top, z0 + (i + 1) * width),
                 woodUnit);
    }
    // Battens on the inner face and a handle on the outer one.
    for (const float y : {250.0f, 450.0f})
        b.addBox(QVector3D(480, y, z0 + 4), QVector3D(485, y + 20, z1 - 4), woodUnit);
    b.addBeam(QVector3D(482.5f, 268, z0 + 8), QVector3D(482.5f, 452, z1 - 8), 5, 12, woodUnit);
    b.addBox(QVector3D(499, 355, 66), QVector3D(504, 372, 80), woodUnit);
    return b;
}

MeshBuilder base()
{
    MeshBuilder b;
    // The stone foundation under the floor, in two courses.
    b.addBox(QVector3D(-505, -10, -480), QVector3D(505, 90, 485), rockUnit);
    b.addBox(QVector3D(-500, 90, -475), QVector3D(500, 195, 480), rockUnit);
    // The fireplace and chimney in the right wall: hearth, jambs, back, breast and stack.
    b.addBox(QVector3D(-65, 195, 440), QVector3D(65, 225, 575), rockUnit);
    b.addBox(QVector3D(-chimneyHalfWidth, 195, 440), QVector3D(-65, 420, 600), rockUnit);
    b.addBox(QVector3D(65, 195, 440), QVector3D(chimneyHalfWidth, 420, 600), rockUnit);
    b.addBox(QVector3D(-65, 195, 575), QVector3D(65, 420, 600), rockUnit);
    b.addBox(QVector3D(-chimneyHalfWidth, 420, 440), QVector3D(chimneyHalfWidth, 700, 600), rockUnit);
    b.addBox(QVector3D(-60, 700, 460), QVector3D(60, 930, 590), rockUnit);
    b.addBox(QVector3D(-66, 900, 454), QVector3D(66, 915, 596), rockUnit);
    return b;
}

MeshBuilder stairs()
{
    // Each step a block on the ground with a tread plank on top; the treads' tops are the
    // step boxes' tops: 200 (the landing before the door), 144, 95 and 40.
    struct Step { float x0, x1, top, halfWidth; };
    const Step steps[] = {{490, 545, 200, 150}, {545, 637, 144, 125}, {637, 705, 95, 125}, {705, 778, 40, 125}};
    MeshBuilder b;
    for (const Step &s : steps) {
        b.addBox(QVector3D(s.x0, -5, -s.halfWidth), QVector3D(s.x1, s.top - 6, s.halfWidth), woodUnit);
        b.addBox(QVector3D(s.x0, s.top - 6, -s.halfWidth - 2), QVector3D(s.x1, s.top, s.halfWidth + 2), woodUnit);
    }
    return b;
}

MeshBuilder supports()
{
    MeshBuilder b;
    // Corner posts.
    for (const float x : {-1.0f, 1.0f}) {
        for (const auto &[z0, z1] : {std::pair{-470.0f, -440.0f}, std::pair{445.0f, 475.0f}})
            b.addBox(QVector3D(x < 0 ? -495 : 465, 195, z0), QVector3D(x < 0 ? -465 : 495, 652, z1), woodUnit);
    }
    // The door frame and its lintel.
    for (const float side : {-1.0f, 1.0f}) {
        const float z0 = side * doorHalfWidth, z1 = side * (doorHalfWidth + framePost);
        b.addBox(QVector3D(wallInner - 2, floorTop, std::min(z0, z1)), QVector3D(498, 530, std::max(z0, z1)), woodUnit);
    }
    b.addBox(QVector3D(wallInner - 2, doorTop, -doorHalfWidth - framePost), QVector3D(498, 535, doorHalfWidth + framePost),
             woodUnit);
    // Top plates along the walls, the right one on both sides of the chimney.
    b.addBox(QVector3D(-492, 636, -468), QVector3D(-460, 652, 473), woodUnit);
    b.addBox(QVector3D(460, 636, -468), QVector3D(492, 652, 473), woodUnit);
    b.addBox(QVector3D(-492, 636, -468), QVector3D(492, 652, -436), woodUnit);
    b.addBox(QVector3D(-492, 636, 441), QVector3D(-chimneyHalfWidth, 652, 473), woodUnit);
    b.addBox(QVector3D(chimneyHalfWidth, 636, 441), QVector3D(492, 652, 473), woodUnit);
    return b;
}

MeshBuilder roof()
{
    MeshBuilder b;
    const float angle = float(std::atan2(roofDrop, roofRun));
    const float slope = std::hypot(eaveReach, eaveReach * roofDrop / roofRun);
    constexpr int strips = 8;
    const float width = slope / strips;
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < strips; ++i) {
            const float d = (i + 0.5f) * width;
            const float z = side * d * std::cos(angle), y = ridgeHeight - d * std::sin(angle);
            QMatrix4x4 m;
            m.translate(0, y, z);
            m.rotate(qRadiansToDegrees(side * angle), 1, 0, 0);
            b.setTransform(m);
            // Each strip laps over the next one down, like shingles.
            const float lift = i % 2 ? 1.5f : 0.0f;
            b.addBox(QVector3D(-roofEnd, lift, -width / 2 - 3), QVector3D(roofEnd, lift + 8, width / 2 + 3), woodUnit);
        }
    }
    b.setTransform({});
    b.addBox(QVector3D(-roofEnd - 5, ridgeHeight - 2, -18), QVector3D(roofEnd + 5, ridgeHeight + 14, 18), woodUnit);
    return b;
}

MeshBuilder roofSupports()
{
    MeshBuilder b;
    const float angle = float(std::atan2(roofDrop, roofRun));
    for (const float x : {-470.0f, -235.0f, 0.0f, 235.0f, 470.0f}) {
        for (const float side : {-1.0f, 1.0f}) {
            // A rafter under the roof, its top 1 below the roof's underside.
            const QVector3D offset(0, -9 * std::cos(angle), -side * 9 * std::sin(angle));
            b.addBeam(QVector3D(x, ridgeHeight - 6, 0) + offset,
                      QVector3D(x, roofUnderside(eaveReach - 10), side * (eaveReach - 10)) + offset, 12, 16, woodUnit);
        }
        // Tie beam and king post.
        b.addBox(QVector3D(x - 7, 640, -470), QVector3D(x + 7, 656, 470), woodUnit);
        b.addBox(QVector3D(x - 7, 656, -7), QVector3D(x + 7, ridgeHeight - 22, 7), woodUnit);
    }
    b.addBox(QVector3D(-roofEnd, ridgeHeight - 24, -8), QVector3D(roofEnd, ridgeHeight - 8, 8), woodUnit);
    return b;
}

} // namespace

QList<MeshAsset> houseMeshes()
{
    // The models' transforms in the house document; q1 turns -90 degrees about x.
    const QQuaternion q1(0.707107f, -0.707107f, 0, 0);
    const QVector3D lower(0, -122.331f, 0);
    const QVector3D upper(0, 77.6693f, 2.84217e-13f);
    const QVector3D doorPlace(492.157f, 374.603f, -95.0073f);
    const QVector3D panelPlace(492.157f, 378.451f, -95.0073f);
    const auto uniform = [](float s) { return QVector3D(s, s, s); };
    const QMatrix4x4 closedDoor = nodeTransform(doorPlace, QQuaternion::fromEulerAngles(90, -180, 0), uniform(100));

    return {
        placedMesh(u"house/cube_020_mesh.mesh"_s, floorPlanks(620, 630, false), nodeTransform(panelPlace, q1, uniform(43.9016f))),
        placedMesh(u"house/cube_019_mesh.mesh"_s, floorPlanks(195, floorTop, true), nodeTransform(panelPlace, q1, uniform(43.9016f))),
        placedMesh(u"house/cube_016_mesh.mesh"_s, walls(), nodeTransform(lower, q1, uniform(51.7539f))),
        placedMesh(u"house/cube_014_mesh.mesh"_s, door(), closedDoor),
        placedMesh(u"house/cube_012_mesh.mesh"_s, base(), nodeTransform(lower, q1, uniform(100))),
        placedMesh(u"house/cube_007_mesh.mesh"_s, stairs(), nodeTransform(lower, q1, uniform(100))),
        placedMesh(u"house/cube_006_mesh.mesh"_s, supports(), nodeTransform(upper, q1, uniform(100))),
        placedMesh(u"house/cube_010_mesh.mesh"_s, roof(),
                   nodeTransform(QVector3D(-9.53674e-05f, 77.6691f, 2.55795e-12f), QQuaternion(0.5f, -0.5f, 0.5f, 0.5f),
                                 QVector3D(40, 25, 50))),
        placedMesh(u"house/cube_004_mesh.mesh"_s, roofSupports(), nodeTransform(upper, q1, QVector3D(100, 80, 100))),
    };
}
