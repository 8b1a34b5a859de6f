/*
 * Loads meshes through MeshReader and checks them as stored, for attributes, winding and bounds,
 * and again after the transform that places them in the scene. Helper functions build those
 * transforms, and the data functions pair them with paths and with expected boxes, heights or
 * rays. Ray tests measure surface heights and clear space, and vertex tests compare the house with
 * its collision boxes. Each case reads its own copy of a mesh, because transform() changes the
 * reader in place and bounds() and hit() then answer in placed coordinates.
 */
#include "meshreader.h"

#include <QQuaternion>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The scene's meshes, read with the toolkit's loader from the embedded resources and placed
// with the transforms of the documents that draw them.
class TestMeshes : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void loads_data();
    void loads();
    void placed_data();
    void placed();
    void houseSurfaces_data();
    void houseSurfaces();
    void doorway_data();
    void doorway();
    void fireplace_data();
    void fireplace();
    void houseInsideItsBoxes_data();
    void houseInsideItsBoxes();
    void invertedCylinder();
    void torchHasAHead();
};

namespace {

const QString root = u":/media/meshes/"_s;

// This list drives loads() only. placed_data() names the same 35 meshes in rows of its own, so a
// new mesh has to be added in both places to get both checks.
QStringList allMeshes()
{
    return {
        u"house/cube_020_mesh.mesh"_s, u"house/cube_019_mesh.mesh"_s, u"house/cube_016_mesh.mesh"_s,
        u"house/cube_014_mesh.mesh"_s, u"house/cube_012_mesh.mesh"_s, u"house/cube_007_mesh.mesh"_s,
        u"house/cube_006_mesh.mesh"_s, u"house/cube_010_mesh.mesh"_s, u"house/cube_004_mesh.mesh"_s,
        u"torch/object_1_mesh.mesh"_s, u"block/defaultMaterial_mesh.mesh"_s, u"firewood/plane_mesh.mesh"_s,
        u"cylinder_invert.mesh"_s,
        u"campfire/cylinder_low_campfire_0_mesh.mesh"_s, u"campfire/cube_low_campfire_0_mesh.mesh"_s,
        u"campfire/cylinder_002_low_campfire_0_mesh.mesh"_s, u"campfire/cube_004_low_campfire_0_mesh.mesh"_s,
        u"campfire/cube_005_low_campfire_0_mesh.mesh"_s, u"campfire/cube_006_low_campfire_0_mesh.mesh"_s,
        u"campfire/cube_007_low_campfire_0_mesh.mesh"_s, u"campfire/cube_003_low_campfire_0_mesh.mesh"_s,
        u"campfire/cube21_low_campfire_0_mesh.mesh"_s, u"campfire/cube_0012_low_campfire_0_mesh.mesh"_s,
        u"campfire/cube_0022_low_campfire_0_mesh.mesh"_s, u"campfire/cube_0032_low_campfire_0_mesh.mesh"_s,
        u"table/defaultMaterial_mesh7.mesh"_s, u"table/defaultMaterial_mesh17.mesh"_s,
        u"table/defaultMaterial_mesh20.mesh"_s, u"table/defaultMaterial_mesh23.mesh"_s,
        u"table/defaultMaterial_mesh26.mesh"_s, u"table/defaultMaterial_mesh27.mesh"_s,
        u"chair/defaultMaterial_mesh5.mesh"_s, u"chair/defaultMaterial_mesh13.mesh"_s,
        u"chair/defaultMaterial_mesh16.mesh"_s, u"chair/defaultMaterial_mesh19.mesh"_s,
    };
}

QVector3D uniform(float s)
{
    return QVector3D(s, s, s);
}

// The models' transforms, from the documents.
const QQuaternion q1(0.707107f, -0.707107f, 0, 0);

QMatrix4x4 houseLower(float scale)
{
    return node(QVector3D(0, -122.331f, 0), q1, uniform(scale));
}

QMatrix4x4 houseUpper(const QVector3D &scale)
{
    return node(QVector3D(0, 77.6693f, 2.84217e-13f), q1, scale);
}

// One transform serves two meshes: cube_019, whose top has to come out at 200, and cube_020, which
// has to come out around 625.
QMatrix4x4 housePanel()
{
    return node(QVector3D(492.157f, 378.451f, -95.0073f), q1, uniform(43.9016f));
}

// Pitch is applied before yaw, so the 90 degrees about x come first and angle then swings the door
// about the vertical line through its origin, at z -95. The tests use -180 for the closed door and
// -45 for the open one.
QMatrix4x4 houseDoor(float angle)
{
    return node(QVector3D(492.157f, 374.603f, -95.0073f), QQuaternion::fromEulerAngles(90, angle, 0), uniform(100));
}

// The rotation is a third of a turn that takes (x, y, z) to (-y, z, -x), so the mesh's z still
// points up while its x and y axes change places, both reversed.
QMatrix4x4 houseRoof()
{
    return node(QVector3D(-9.53674e-05f, 77.6691f, 2.55795e-12f), QQuaternion(0.5f, -0.5f, 0.5f, 0.5f), QVector3D(40, 25, 50));
}

// The rightmost matrix acts first. The two outer turns, -90 and 90 degrees about x, cancel, which
// leaves the piece raised by 66 and then halved: the origin of cylinder_002, at y -3.0181, ends at
// (66 - 3.0181) / 2 = 31.49.
QMatrix4x4 campfirePiece(const QVector3D &position, const QQuaternion &rotation)
{
    return node({}, QQuaternion::fromEulerAngles(-90, 0, 0))
        * node({}, QQuaternion(0.707107f, 0.707107f, 0, 0), uniform(0.5f)) * node(QVector3D(0, 66, 0))
        * node(position, rotation, uniform(100));
}

// The two turns about x are opposite and cancel, so what remains is the scale of 100 along the
// mesh's own axes.
QMatrix4x4 furniture()
{
    return node({}, QQuaternion(0.707107f, -0.707107f, 0, 0), uniform(100)) * node({}, QQuaternion(0.707107f, 0.707107f, 0, 0));
}

// An axis-aligned box. Points on its faces count as inside, and the tolerance widens it on every
// side.
struct Box
{
    QVector3D min, max;
    bool contains(const QVector3D &p, float tolerance = 0.01f) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] < min[axis] - tolerance || p[axis] > max[axis] + tolerance)
                return false;
        return true;
    }
};

// The house's collision boxes: floor, back, left and right walls and the three front pieces.
const Box houseFloor{QVector3D(-550, 190, -530), QVector3D(550, 200, 530)};
// The order matters, because houseInsideItsBoxes() takes index 2 as the right wall. The last three
// boxes leave the doorway free, from z -94 to 94 below y 520.
const QList<Box> wallBoxes = {
    {QVector3D(-540, -500, -540), QVector3D(-460, 1500, 540)},
    {QVector3D(-520, -500, -565), QVector3D(520, 1500, -435)},
    {QVector3D(-520, -500, 440), QVector3D(520, 1500, 600)},
    {QVector3D(460, 520, -540), QVector3D(540, 2520, 540)},
    {QVector3D(460, -500, 94), QVector3D(540, 1500, 526)},
    {QVector3D(460, -500, -526), QVector3D(540, 1500, -94)},
};

QString text(const QVector3D &v)
{
    return u"(%1, %2, %3)"_s.arg(v.x()).arg(v.y()).arg(v.z());
}

} // namespace

void TestMeshes::loads_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : allMeshes())
        QTest::newRow(qPrintable(path)) << path;
}

// Each mesh loads with position, normal, UV, tangent and binormal, as triangles wound toward
// their normals, with unit normals, tangents across them and bounds that match its vertices.
void TestMeshes::loads()
{
    QFETCH(QString, path);
    const MeshReader mesh(root + path);
    QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
    QVERIFY(mesh.isTriangleList());
    // Has to come before the loops below, which use the index of a position to read the normal,
    // tangent, binormal and UV as well.
    for (const char *attribute : {"attr_pos:3", "attr_norm:3", "attr_uv0:2", "attr_textan:3", "attr_binormal:3"})
        QVERIFY2(mesh.attributes().contains(attribute), attribute);
    QCOMPARE(mesh.indices.size() % 3, 0);
    // A mesh without triangles would pass the winding check without testing anything.
    QVERIFY(mesh.triangleCount() > 0);
    QVERIFY2(mesh.triangleCount() <= 3000, qPrintable(QString::number(mesh.triangleCount())));

    for (qsizetype v = 0; v < mesh.positions.size(); ++v) {
        QVERIFY(qAbs(mesh.normals[v].length() - 1) < 1e-3f);
        QVERIFY(qAbs(mesh.tangents[v].length() - 1) < 1e-3f);
        QVERIFY(qAbs(mesh.binormals[v].length() - 1) < 1e-3f);
        // Tangent and binormal are each tested against the normal, but not against each other.
        QVERIFY(qAbs(QVector3D::dotProduct(mesh.normals[v], mesh.tangents[v])) < 1e-3f);
        QVERIFY(qAbs(QVector3D::dotProduct(mesh.normals[v], mesh.binormals[v])) < 1e-3f);
        // UVs only have to be finite; values outside 0 to 1 are accepted.
        QVERIFY(std::isfinite(mesh.uvs[v].x()) && std::isfinite(mesh.uvs[v].y()));
    }
    // Counting the triangles instead of stopping at the first makes the failure message say how
    // many are wound the wrong way.
    int against = 0;
    for (qsizetype i = 0; i < mesh.indices.size(); i += 3) {
        const QVector3D a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]];
        const QVector3D c = mesh.positions[mesh.indices[i + 2]];
        const QVector3D facing = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] + mesh.normals[mesh.indices[i + 2]];
        // Only the sign matters, so the summed normals need no scaling. With a (0, 0, 0), b (1, 0,
        // 0) and c (0, 1, 0) the cross product is (0, 0, 1), and three normals along z give 3,
        // which passes. A triangle without area gives 0 and counts as wrong.
        if (QVector3D::dotProduct(QVector3D::crossProduct(b - a, c - a), facing) <= 0)
            ++against;
    }
    QCOMPARE(against, 0);

    // No transform has been applied here, so the bounds of the vertices can be compared with the
    // subset's in the mesh's own units.
    QVector3D min, max;
    mesh.bounds(&min, &max);
    QVERIFY2(qFuzzyCompare(min, mesh.subsetMin) && qFuzzyCompare(max, mesh.subsetMax),
             qPrintable(text(mesh.subsetMin) + u" to "_s + text(mesh.subsetMax)));
}

void TestMeshes::placed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QMatrix4x4>("transform");
    QTest::addColumn<QVector3D>("withinMin");   // the placed mesh lies inside this box
    QTest::addColumn<QVector3D>("withinMax");
    QTest::addColumn<QVector3D>("spansMin");    // and reaches at least over this one
    QTest::addColumn<QVector3D>("spansMax");

    // The path doubles as the row's name, so a failure names the mesh. Passing zero vectors for
    // the second box makes placed() skip the check of the least extent.
    const auto row = [](const QString &path, const QMatrix4x4 &m, const QVector3D &inMin, const QVector3D &inMax,
                        const QVector3D &spanMin, const QVector3D &spanMax) {
        QTest::newRow(qPrintable(path)) << path << m << inMin << inMax << spanMin << spanMax;
    };
    // House, in house coordinates: floor top at 200 inside the walls, ceiling under the roof,
    // the closed door in the doorway, the stairs from the ground up to the landing at 200.
    row(u"house/cube_019_mesh.mesh"_s, housePanel(), QVector3D(-465, 194, -440), QVector3D(465, 200, 445),
        QVector3D(-460, 196, -435), QVector3D(460, 200, 440));
    row(u"house/cube_020_mesh.mesh"_s, housePanel(), QVector3D(-465, 610, -440), QVector3D(465, 640, 445),
        QVector3D(-460, 622, -435), QVector3D(460, 628, 440));
    row(u"house/cube_016_mesh.mesh"_s, houseLower(51.7539f), QVector3D(-540, 200, -565), QVector3D(540, 900, 600),
        QVector3D(-489, 201, -464), QVector3D(489, 860, 469));
    // The closed door has to fill at least z -90 to 90 and y 205 to 515 of an opening that the
    // wall boxes leave from z -94 to 94 and below y 520.
    row(u"house/cube_014_mesh.mesh"_s, houseDoor(-180), QVector3D(470, 201, -95), QVector3D(510, 519, 94),
        QVector3D(486, 205, -90), QVector3D(498, 515, 90));
    row(u"house/cube_012_mesh.mesh"_s, houseLower(100), QVector3D(-550, -20, -530), QVector3D(550, 960, 600),
        QVector3D(-500, 0, -470), QVector3D(500, 900, 590));
    row(u"house/cube_007_mesh.mesh"_s, houseLower(100), QVector3D(480, -10, -160), QVector3D(785, 200, 160),
        QVector3D(495, 0, -120), QVector3D(775, 200, 120));
    row(u"house/cube_006_mesh.mesh"_s, houseUpper(uniform(100)), QVector3D(-500, 190, -475), QVector3D(500, 660, 480),
        QVector3D(-490, 200, -465), QVector3D(490, 650, 470));
    row(u"house/cube_010_mesh.mesh"_s, houseRoof(), QVector3D(-560, 595, -570), QVector3D(560, 920, 570),
        QVector3D(-540, 610, -550), QVector3D(540, 905, 550));
    row(u"house/cube_004_mesh.mesh"_s, houseUpper(QVector3D(100, 80, 100)), QVector3D(-560, 590, -570),
        QVector3D(560, 900, 570), QVector3D(-470, 645, -520), QVector3D(470, 880, 520));

    // Torch, in the body's frame: handle and head within its capsule and sphere.
    row(u"torch/object_1_mesh.mesh"_s, node(QVector3D(0, 25, 0), QQuaternion(1.94707e-07f, 1, 0, 0)),
        QVector3D(-10, -0.5f, -10), QVector3D(10, 72, 10), QVector3D(-6, 1, -6), QVector3D(6, 69, 6));
    // Stone block: about 2 units across around its origin, 100 when the stands draw it.
    row(u"block/defaultMaterial_mesh.mesh"_s, node(QVector3D(0, 50, 0), {}, uniform(50)), QVector3D(-52, -2, -52),
        QVector3D(52, 102, 52), QVector3D(-44, 6, -44), QVector3D(44, 94, 44));
    // Firewood pile: about 63 x 54 and 48 high, on the model's origin.
    row(u"firewood/plane_mesh.mesh"_s, node({}, QQuaternion(0.707107f, -0.707107f, 0, 0), uniform(100)),
        QVector3D(-33, -1.5f, -29), QVector3D(33, 50, 29), QVector3D(-30, 1, -25), QVector3D(30, 46, 25));
    // The fence wall: radius 1990 from y -1990 to 1990.
    row(u"cylinder_invert.mesh"_s, node({}, QQuaternion::fromEulerAngles(-90, 0, 0), uniform(1990)),
        QVector3D(-1990.1f, -1990.1f, -1990.1f), QVector3D(1990.1f, 1990.1f, 1990.1f),
        QVector3D(-1985, -1990, -1985), QVector3D(1985, 1990, 1985));

    // Fire pit pieces, in the pit's frame: on the stand's top at y 5, around the flame, within
    // the pit's collision box (x and z -50 to 50, y 0 to 100) give or take a stone.
    struct Piece { const char *mesh; QVector3D position; QQuaternion rotation; };
    // down is the same turn as q1. side is down followed by a quarter turn about y, which agrees
    // with the positions: cube_004 sits at z 78.4066 with down, cube_005 at x 78.4066 with side. A
    // quaternion and its negative are the same rotation, so side also equals the turn in
    // houseRoof().
    const QQuaternion down(0.707107f, -0.707107f, 0, 0), side(-0.5f, 0.5f, -0.5f, -0.5f);
    const Piece pieces[] = {
        {"cylinder_low_campfire_0_mesh.mesh", QVector3D(0, 135.393f, 0), down},
        {"cube_low_campfire_0_mesh.mesh", QVector3D(-0.0740571f, 19.4206f, 69.8315f),
         QQuaternion(0.707098f, -0.707098f, -0.00352214f, -0.00352214f)},
        {"cylinder_002_low_campfire_0_mesh.mesh", QVector3D(0, -3.0181f, 0), down},
        {"cube_004_low_campfire_0_mesh.mesh", QVector3D(0, -5.36013f, 78.4066f), down},
        {"cube_005_low_campfire_0_mesh.mesh", QVector3D(78.4066f, -5.36013f, -5.96046e-06f), side},
        {"cube_006_low_campfire_0_mesh.mesh", QVector3D(-1.19209e-05f, -5.36013f, -78.4066f),
         QQuaternion(-1.37679e-07f, 1.37679e-07f, 0.707107f, 0.707107f)},
        {"cube_007_low_campfire_0_mesh.mesh", QVector3D(-78.4066f, -5.36013f, 1.78814e-05f), QQuaternion(0.5f, -0.5f, -0.5f, -0.5f)},
        {"cube_003_low_campfire_0_mesh.mesh", QVector3D(55.845f, 19.4206f, 41.9258f),
         QQuaternion(0.633932f, -0.633932f, 0.313257f, 0.313257f)},
        {"cube21_low_campfire_0_mesh.mesh", QVector3D(0, 135.393f, 91.0465f), down},
        {"cube_0012_low_campfire_0_mesh.mesh", QVector3D(0, -5.54692f, 84.0394f), down},
        {"cube_0022_low_campfire_0_mesh.mesh", QVector3D(84.0394f, -5.54692f, -5.96046e-06f), side},
        {"cube_0032_low_campfire_0_mesh.mesh", QVector3D(91.0465f, 135.393f, -5.96046e-06f), side},
    };
    for (const Piece &p : pieces) {
        // cylinder_002 is the one piece that has to reach over a given extent, and it is held
        // closer to the stand's top, to 4.99 instead of 4.9. The others only have to stay inside
        // the box.
        const bool drum = QByteArrayView(p.mesh).startsWith("cylinder_002");
        row(u"campfire/"_s + QLatin1StringView(p.mesh), campfirePiece(p.position, p.rotation),
            QVector3D(-56, drum ? 4.99f : 4.9f, -56), QVector3D(56, 100, 56),
            drum ? QVector3D(-40, 5, -40) : QVector3D(), drum ? QVector3D(40, 33, 40) : QVector3D());
    }

    // Table and chair, in the body's frame: inside their collision boxes.
    const QVector3D tableMin(-61, -53.5f, -100), tableMax(61, 49.5f, 100);
    for (const char *mesh : {"defaultMaterial_mesh7.mesh", "defaultMaterial_mesh20.mesh", "defaultMaterial_mesh23.mesh",
                             "defaultMaterial_mesh26.mesh"})
        row(u"table/"_s + QLatin1StringView(mesh), furniture(), tableMin, tableMax, QVector3D(), QVector3D());
    // mesh27 has to cover nearly the whole width and length of the box at its top, y 46 to 49.5,
    // and mesh17 the height below, from -51 to 44. The other four table meshes only have to stay
    // inside.
    row(u"table/defaultMaterial_mesh27.mesh"_s, furniture(), tableMin, tableMax, QVector3D(-60, 46, -99), QVector3D(60, 49.5f, 99));
    row(u"table/defaultMaterial_mesh17.mesh"_s, furniture(), tableMin, tableMax, QVector3D(-59, -51, -91), QVector3D(59, 44, 91));
    const QVector3D chairMin(-45, -100, -45), chairMax(45, 100, 45);
    for (const char *mesh : {"defaultMaterial_mesh5.mesh", "defaultMaterial_mesh16.mesh", "defaultMaterial_mesh19.mesh"})
        row(u"chair/"_s + QLatin1StringView(mesh), furniture(), chairMin, chairMax, QVector3D(), QVector3D());
    // mesh13 has to take up nearly the full height of the box, -100 to 97 out of -100 to 100.
    row(u"chair/defaultMaterial_mesh13.mesh"_s, furniture(), chairMin, chairMax, QVector3D(-40, -100, -39), QVector3D(40, 97, 39));
}

void TestMeshes::placed()
{
    QFETCH(QString, path);
    QFETCH(QMatrix4x4, transform);
    QFETCH(QVector3D, withinMin);
    QFETCH(QVector3D, withinMax);
    QFETCH(QVector3D, spansMin);
    QFETCH(QVector3D, spansMax);
    MeshReader mesh(root + path);
    QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
    // Has to come before bounds(), which would otherwise give the extent in the mesh's own units
    // and not in the scene's.
    mesh.transform(transform);
    QVector3D min, max;
    mesh.bounds(&min, &max);
    const QString bounds = text(min) + u" to "_s + text(max);
    // The box is axis-aligned, so testing the two extreme corners covers every vertex. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QVERIFY2((Box{withinMin, withinMax}.contains(min) && Box{withinMin, withinMax}.contains(max)), qPrintable(bounds));
    if (spansMin.isNull() && spansMax.isNull())
        return;
    // Where both boxes name the same value, they pin that side: the floor has 200 as its top in
    // both, so its highest point must lie between 199.99 and 200.01.
    for (int axis = 0; axis < 3; ++axis)
        QVERIFY2(min[axis] <= spansMin[axis] + 0.01f && max[axis] >= spansMax[axis] - 0.01f, qPrintable(bounds));
}

void TestMeshes::houseSurfaces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QMatrix4x4>("transform");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    QTest::addColumn<float>("top");
    // The height at which the downward ray starts.
    QTest::addColumn<float>("from");

    const QString floor = u"house/cube_019_mesh.mesh"_s, stairs = u"house/cube_007_mesh.mesh"_s;
    QTest::newRow("floor, middle") << floor << housePanel() << 0.0f << 0.0f << 200.0f << 2000.0f;
    QTest::newRow("floor, back left") << floor << housePanel() << -440.0f << -420.0f << 200.0f << 2000.0f;
    QTest::newRow("floor, front right") << floor << housePanel() << 440.0f << 420.0f << 200.0f << 2000.0f;
    // The expected tops fall from 200 to 40 as x grows from 520 to 740, and z varies so that
    // points off the middle of the stairs are tried too.
    QTest::newRow("landing") << stairs << houseLower(100) << 520.0f << 0.0f << 200.0f << 2000.0f;
    QTest::newRow("step 2") << stairs << houseLower(100) << 590.0f << 100.0f << 144.0f << 2000.0f;
    QTest::newRow("step 3") << stairs << houseLower(100) << 670.0f << -100.0f << 95.0f << 2000.0f;
    QTest::newRow("step 4") << stairs << houseLower(100) << 740.0f << 0.0f << 40.0f << 2000.0f;
    // This mesh also holds the chimney and rises to at least 900, so the ray starts at 400, inside
    // the fireplace; from 2000 it could meet a higher part first.
    QTest::newRow("hearth under the firewood") << u"house/cube_012_mesh.mesh"_s << houseLower(100) << 0.0f << 520.0f << 225.0f << 400.0f;
}

// Looking straight down, the first surface is the floor, a step's top, the hearth in the
// fireplace.
void TestMeshes::houseSurfaces()
{
    QFETCH(QString, path);
    QFETCH(QMatrix4x4, transform);
    QFETCH(float, x);
    QFETCH(float, z);
    QFETCH(float, top);
    QFETCH(float, from);
    MeshReader mesh(root + path);
    QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
    mesh.transform(transform);
    // The direction has length 1, so the distance is in scene units: from 2000 down to the floor
    // it should be 1800, and from minus the distance is the height of the surface.
    const auto distance = mesh.hit(QVector3D(x, from, z), QVector3D(0, -1, 0));
    // hit() can come back empty, so this check has to precede the dereference.
    QVERIFY(distance);
    QCOMPARE_LT(qAbs(from - *distance - top), 0.02f);
}

void TestMeshes::doorway_data()
{
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    // The outermost of the 20 lines run just inside the opening: 202 is 2 above the floor's top,
    // and 518 and ±92 are 2 short of the wall boxes' edges at 520 and ±94.
    for (const float y : {202.0f, 300.0f, 450.0f, 518.0f})
        for (const float z : {-92.0f, -50.0f, 0.0f, 50.0f, 92.0f})
            QTest::addRow("y %g, z %g", y, z) << y << z;
}

// A line through the doorway, from inside the house to above the steps, meets nothing of the
// house but the closed door, and the open door is out of the way.
void TestMeshes::doorway()
{
    QFETCH(float, y);
    QFETCH(float, z);
    // The ray starts at x 300 and runs along x, so a distance d means a surface at x 300 + d.
    const QVector3D origin(300, y, z), direction(1, 0, 0);
    // The door is not in this list, since the ray is meant to hit it when closed; it is tested
    // separately below.
    const std::pair<const char *, QMatrix4x4> parts[] = {
        {"cube_020_mesh.mesh", housePanel()}, {"cube_019_mesh.mesh", housePanel()},
        {"cube_016_mesh.mesh", houseLower(51.7539f)}, {"cube_012_mesh.mesh", houseLower(100)},
        {"cube_007_mesh.mesh", houseLower(100)}, {"cube_006_mesh.mesh", houseUpper(uniform(100))},
        {"cube_010_mesh.mesh", houseRoof()}, {"cube_004_mesh.mesh", houseUpper(QVector3D(100, 80, 100))},
    };
    for (const auto &[name, transform] : parts) {
        MeshReader mesh(root + u"house/"_s + QLatin1StringView(name));
        QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
        mesh.transform(transform);
        const auto distance = mesh.hit(origin, direction);
        // A surface more than 400 away, beyond x 700, does not count as blocking the doorway.
        QVERIFY2(!distance || *distance > 400, name);
    }
    MeshReader closed(root + u"house/cube_014_mesh.mesh"_s);
    closed.transform(houseDoor(-180));
    const auto hit = closed.hit(origin, direction);
    QVERIFY(hit);
    // Places the closed door between x 475 and 505.
    QVERIFY(*hit > 175 && *hit < 205);
    // The door turns about z -95, so even when open it may still cross the lines at z -92, right
    // beside that axis. Those lines are left out.
    if (z > -85) {
        MeshReader open(root + u"house/cube_014_mesh.mesh"_s);
        open.transform(houseDoor(-45));
        QVERIFY(!open.hit(origin, direction));
    }
}

void TestMeshes::fireplace_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    // The stretch of the ray that has to stay clear, measured from its origin.
    QTest::addColumn<float>("length");
    // Through the firewood pile's place (63 x 48 x 54 on the hearth at (0, 225, 520)) and the
    // house fire above it, across and along the fireplace.
    for (const float y : {227.0f, 250.0f, 272.0f, 330.0f, 410.0f}) {
        for (const float z : {494.0f, 520.0f, 546.0f})
            QTest::addRow("across at y %g, z %g", y, z) << QVector3D(-32, y, z) << QVector3D(1, 0, 0) << 64.0f;
        // These lines start in the room at z 300 and run 247 to z 547, the far side of the pile at
        // 520 + 27. The lines across run 64, from x -32 to 32, just past its sides at ±31.5.
        for (const float x : {-31.0f, 0.0f, 31.0f})
            QTest::addRow("inward at y %g, x %g", y, x) << QVector3D(x, y, 300) << QVector3D(0, 0, 1) << 247.0f;
    }
}

// The fireplace leaves room for the firewood pile and the fire, open toward the room.
void TestMeshes::fireplace()
{
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(float, length);
    const std::pair<const char *, QMatrix4x4> parts[] = {
        {"cube_016_mesh.mesh", houseLower(51.7539f)}, {"cube_012_mesh.mesh", houseLower(100)},
        {"cube_006_mesh.mesh", houseUpper(uniform(100))}, {"cube_020_mesh.mesh", housePanel()},
        {"cube_019_mesh.mesh", housePanel()},
    };
    for (const auto &[name, transform] : parts) {
        MeshReader mesh(root + u"house/"_s + QLatin1StringView(name));
        QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
        mesh.transform(transform);
        const auto distance = mesh.hit(origin, direction);
        // A hit beyond length is allowed, since the ray may go on to meet a wall behind the
        // cleared space. Passing the name makes a failure tell which part is in the way.
        QVERIFY2(!distance || *distance > length, name);
    }
}

void TestMeshes::houseInsideItsBoxes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QMatrix4x4>("transform");
    // True for the base mesh alone, whose vertices may also lie below the floor's top.
    QTest::addColumn<bool>("orUnderTheFloor");
    QTest::newRow("walls") << u"house/cube_016_mesh.mesh"_s << houseLower(51.7539f) << false;
    QTest::newRow("supports") << u"house/cube_006_mesh.mesh"_s << houseUpper(uniform(100)) << false;
    QTest::newRow("base and chimney") << u"house/cube_012_mesh.mesh"_s << houseLower(100) << true;
}

// The walls and their posts lie inside the wall boxes; the stone base lies under the floor's
// top, its chimney inside the right wall's box.
void TestMeshes::houseInsideItsBoxes()
{
    QFETCH(QString, path);
    QFETCH(QMatrix4x4, transform);
    QFETCH(bool, orUnderTheFloor);
    MeshReader mesh(root + path);
    QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
    mesh.transform(transform);
    // The floor's collision box starts at y 190. This one keeps its footprint and its top of 200
    // but reaches down to -50, to take in the stone base.
    const Box underFloor{QVector3D(houseFloor.min.x(), -50, houseFloor.min.z()), houseFloor.max};
    // mesh is not const here, and as_const keeps the range loop from detaching the list.
    for (const QVector3D &p : std::as_const(mesh.positions)) {
        const bool inWall = std::any_of(wallBoxes.begin(), wallBoxes.end(), [&](const Box &box) { return box.contains(p); });
        const bool inBase = orUnderTheFloor && underFloor.contains(p);
        // A base vertex outside the floor's box has to lie in the right wall's box; lying in one
        // of the other walls is not enough.
        if (orUnderTheFloor && !underFloor.contains(p))
            QVERIFY2(wallBoxes[2].contains(p), qPrintable(text(p)));
        QVERIFY2(inWall || inBase, qPrintable(text(p)));
    }
}

// The fence wall: 32 flat facets of radius 1 around z from -1 to 1, all facing the axis.
void TestMeshes::invertedCylinder()
{
    const MeshReader mesh(root + u"cylinder_invert.mesh"_s);
    QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
    // The facets do not share corners, because each has a normal of its own: 32 * 4 = 128 vertices
    // and 32 * 2 = 64 triangles.
    QCOMPARE(mesh.positions.size(), 128);
    QCOMPARE(mesh.triangleCount(), 64);
    QList<QVector3D> facetNormals;
    for (qsizetype v = 0; v < mesh.positions.size(); ++v) {
        const QVector3D p = mesh.positions[v], n = mesh.normals[v];
        QVERIFY(qAbs(QVector2D(p.x(), p.y()).length() - 1) < 1e-5f);
        // Each vertex lies on one of the two rims, with none in between.
        QVERIFY(qAbs(qAbs(p.z()) - 1) < 1e-6f);
        QVERIFY(qAbs(n.z()) < 1e-6f);
        // A corner is half a facet, 360 / 64 = 5.625 degrees, away from the facet's middle, so an
        // exactly inward normal gives -cos 5.625° = -0.9952. The limit of -0.99 lets that pass and
        // rejects a normal that points outward.
        QVERIFY2(QVector3D::dotProduct(n, QVector3D(p.x(), p.y(), 0)) < -0.99f, qPrintable(text(n)));
        // Collects the distinct normals. Neighbouring facets differ by 11.25 degrees, a distance
        // of about 0.196, so a tolerance of 1e-4 merges only the corners of one facet.
        if (std::none_of(facetNormals.begin(), facetNormals.end(), [&](const QVector3D &f) { return (f - n).length() < 1e-4f; }))
            facetNormals.append(n);
    }
    QCOMPARE(facetNormals.size(), 32);
    // Each triangle is wound to face the axis.
    for (qsizetype i = 0; i < mesh.indices.size(); i += 3) {
        const QVector3D a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]];
        const QVector3D c = mesh.positions[mesh.indices[i + 2]];
        // The direction from the axis to the triangle's centre points outward, so a negative
        // product means the winding faces inward. Unlike the check in loads(), this does not
        // depend on the stored normals.
        const QVector3D centre = (a + b + c) / 3;
        QVERIFY(QVector3D::dotProduct(QVector3D::crossProduct(b - a, c - a), QVector3D(centre.x(), centre.y(), 0)) < 0);
    }
}

// A stick with a wider head where the flame and the lighting sphere are.
void TestMeshes::torchHasAHead()
{
    MeshReader mesh(root + u"torch/object_1_mesh.mesh"_s);
    QVERIFY2(mesh.isValid(), qPrintable(mesh.error()));
    // The quaternion is a half turn about x, which swaps the torch's ends, and the position then
    // lifts it by 25.
    mesh.transform(node(QVector3D(0, 25, 0), QQuaternion(1.94707e-07f, 1, 0, 0)));
    // The largest distance from the y axis within each band of heights. If no vertex falls into a
    // band its value stays 0, and the lower limits at the end fail.
    float handle = 0, head = 0;
    for (const QVector3D &p : std::as_const(mesh.positions)) {
        const float radius = QVector2D(p.x(), p.z()).length();
        // The bands leave out y 40 to 50, so a widening between handle and head counts toward
        // neither.
        if (p.y() > 5 && p.y() < 40)
            handle = std::max(handle, radius);
        if (p.y() > 50 && p.y() < 68)
            head = std::max(head, radius);
    }
    QVERIFY2(handle > 1.5f && handle <= 3, qPrintable(QString::number(handle)));
    QVERIFY2(head >= 6.5f && head <= 10, qPrintable(QString::number(head)));
}

QTEST_GUILESS_MAIN(TestMeshes)
#include "tst_meshes.moc"
