/*
 * Gathers vertices and triangle indices for simple solids and turns them into a Qt Quick 3D mesh
 * file. The shape methods end in addVertex, which puts points through the current transform, and
 * addIndices, which winds each triangle toward a given facing, so shapes need not care about
 * corner order. Beams and logs set a temporary transform and reuse the box and the cylinder.
 * Finished builders can be joined with append or moved with mapped, and save calls toMesh to work
 * out tangents and bounds before writing.
 */
#include "meshbuilder.h"

#include "seededrandom.h"

#include <QSaveFile>

#include <QtQuick3DUtils/private/qssgmesh_p.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Expects a normal matrix, the inverse transpose of a transform: under uneven scaling this keeps a
// normal square to its surface, though not of unit length, hence the normalising.
QVector3D mapNormal(const QMatrix3x3 &m, const QVector3D &n)
{
    return QVector3D(m(0, 0) * n.x() + m(0, 1) * n.y() + m(0, 2) * n.z(),
                     m(1, 0) * n.x() + m(1, 1) * n.y() + m(1, 2) * n.z(),
                     m(2, 0) * n.x() + m(2, 1) * n.y() + m(2, 2) * n.z())
        .normalized();
}

// A frame whose y axis runs from a to b, with its origin at a.
QMatrix4x4 frameAlong(const QVector3D &a, const QVector3D &b, bool lengthOnX)
{
    // a and b must differ, or the axis is null and the frame collapses. side comes out level,
    // square to both the axis and the vertical.
    const QVector3D axis = (b - a).normalized();
    QVector3D side = QVector3D::crossProduct(axis, QVector3D(0, 1, 0));
    // An upright axis gives almost no cross product with y, so x is used instead; an axis straight
    // up then has side along -z.
    if (side.length() < 1e-4f)
        side = QVector3D::crossProduct(axis, QVector3D(1, 0, 0));
    side.normalize();
    const QVector3D other = QVector3D::crossProduct(side, axis).normalized();
    QMatrix4x4 frame;
    if (lengthOnX) {
        // x along the beam, y up across it, z sideways.
        frame.setColumn(0, axis.toVector4D());
        // side carries a beam's width and other its height, so the width lies level and the height
        // stays in the vertical plane through the beam. The handedness check below turns side
        // round in this case, which a box centred on the beam does not show.
        frame.setColumn(1, (-other).toVector4D());
        frame.setColumn(2, side.toVector4D());
    } else {
        frame.setColumn(0, other.toVector4D());
        frame.setColumn(1, axis.toVector4D());
        frame.setColumn(2, (-side).toVector4D());
    }
    frame.setColumn(3, QVector4D(a, 1));
    // Keep the frame right-handed, so that windings stay as they are.
    if (QVector3D::dotProduct(QVector3D::crossProduct(frame.column(0).toVector3D(),
                                                      frame.column(1).toVector3D()),
                              frame.column(2).toVector3D()) < 0)
        frame.setColumn(2, -frame.column(2));
    return frame;
}

} // namespace

void MeshBuilder::setTransform(const QMatrix4x4 &transform)
{
    // Both matrices must change together, since addVertex uses the two of them. Vertices already
    // stored keep the transform they were added with.
    m_transform = transform;
    m_normalMatrix = transform.normalMatrix();
}

quint32 MeshBuilder::addVertex(const QVector3D &position, const QVector3D &normal, const QVector2D &uv)
{
    m_vertices.append({m_transform.map(position), mapNormal(m_normalMatrix, normal), uv});
    return quint32(m_vertices.size() - 1);
}

// facing is compared with stored positions, so it must be in the mapped space too; callers read it
// back from m_vertices instead of passing their own normal. Only its direction counts, not its
// length.
void MeshBuilder::addIndices(quint32 a, quint32 b, quint32 c, const QVector3D &facing)
{
    const QVector3D pa = m_vertices[a].position;
    const QVector3D winding = QVector3D::crossProduct(m_vertices[b].position - pa, m_vertices[c].position - pa);
    // Triangles without area (where a lathe closes on its axis) draw nothing.
    if (winding.lengthSquared() < 1e-12f)
        return;
    if (QVector3D::dotProduct(winding, facing) < 0)
        std::swap(b, c);
    m_indices << a << b << c;
}

void MeshBuilder::addQuad(const std::array<QVector3D, 4> &corners, const QVector3D &normal,
                          const std::array<QVector2D, 4> &uvs)
{
    // Corners must go round the outline, in either direction, because the split runs along the
    // diagonal from corner 0 to corner 2. The four vertices are new ones, so neighbouring faces
    // share no normals and edges stay sharp.
    quint32 index[4];
    for (int i = 0; i < 4; ++i)
        index[i] = addVertex(corners[i], normal, uvs[i]);
    const QVector3D facing = m_vertices[index[0]].normal;
    addIndices(index[0], index[1], index[2], facing);
    addIndices(index[0], index[2], index[3], facing);
}

void MeshBuilder::addTriangle(const std::array<QVector3D, 3> &corners, const QVector3D &normal,
                              const std::array<QVector2D, 3> &uvs)
{
    quint32 index[3];
    for (int i = 0; i < 3; ++i)
        index[i] = addVertex(corners[i], normal, uvs[i]);
    addIndices(index[0], index[1], index[2], m_vertices[index[0]].normal);
}

// Texture coordinates come from the corner positions, not from an origin on each face, so boxes
// side by side carry on one pattern where their faces run the same way.
void MeshBuilder::addBox(const QVector3D &min, const QVector3D &max, float uvUnit)
{
    const auto uv = [uvUnit](float u, float v) { return QVector2D(u / uvUnit, v / uvUnit); };
    // The texture runs along the longer side of each face, as wood grain runs along a plank.
    const auto addQuad = [this](const std::array<QVector3D, 4> &corners, const QVector3D &normal,
                                std::array<QVector2D, 4> uvs) {
        // Corners 0 and 2 are opposite, so their difference holds both extents of the face. A face
        // 30 wide and 200 high has u and v exchanged, so that u runs up it; a square face stays as
        // it is.
        const QVector2D extent = uvs[2] - uvs[0];
        if (std::abs(extent.y()) > std::abs(extent.x()))
            for (QVector2D &t : uvs)
                t = QVector2D(t.y(), t.x());
        MeshBuilder::addQuad(corners, normal, uvs);
    };
    const float x0 = min.x(), y0 = min.y(), z0 = min.z();
    const float x1 = max.x(), y1 = max.y(), z1 = max.z();
    // -x and +x: mapped by (z, y).
    addQuad({QVector3D(x0, y0, z0), QVector3D(x0, y0, z1), QVector3D(x0, y1, z1), QVector3D(x0, y1, z0)},
            QVector3D(-1, 0, 0), {uv(z0, y0), uv(z1, y0), uv(z1, y1), uv(z0, y1)});
    // With z negated, u grows to the right as seen from outside, as it does on the -x face. The -z
    // and +z faces keep the same rule, before any exchange for the grain.
    addQuad({QVector3D(x1, y0, z0), QVector3D(x1, y0, z1), QVector3D(x1, y1, z1), QVector3D(x1, y1, z0)},
            QVector3D(1, 0, 0), {uv(-z0, y0), uv(-z1, y0), uv(-z1, y1), uv(-z0, y1)});
    // -y and +y: mapped by (x, z).
    addQuad({QVector3D(x0, y0, z0), QVector3D(x1, y0, z0), QVector3D(x1, y0, z1), QVector3D(x0, y0, z1)},
            QVector3D(0, -1, 0), {uv(x0, -z0), uv(x1, -z0), uv(x1, -z1), uv(x0, -z1)});
    addQuad({QVector3D(x0, y1, z0), QVector3D(x1, y1, z0), QVector3D(x1, y1, z1), QVector3D(x0, y1, z1)},
            QVector3D(0, 1, 0), {uv(x0, z0), uv(x1, z0), uv(x1, z1), uv(x0, z1)});
    // -z and +z: mapped by (x, y).
    addQuad({QVector3D(x0, y0, z0), QVector3D(x1, y0, z0), QVector3D(x1, y1, z0), QVector3D(x0, y1, z0)},
            QVector3D(0, 0, -1), {uv(-x0, y0), uv(-x1, y0), uv(-x1, y1), uv(-x0, y1)});
    addQuad({QVector3D(x0, y0, z1), QVector3D(x1, y0, z1), QVector3D(x1, y1, z1), QVector3D(x0, y1, z1)},
            QVector3D(0, 0, 1), {uv(x0, y0), uv(x1, y0), uv(x1, y1), uv(x0, y1)});
}

// Stands along y, and a radius of 0 at one end gives a cone. radii, when given, needs at least one
// entry per side; each scales a column's corner at both ends.
void MeshBuilder::addCylinder(float bottomRadius, float topRadius, float bottom, float top, int sides,
                              float uvUnit, bool caps, const QList<float> &radii)
{
    const float height = top - bottom;
    const float slope = bottomRadius - topRadius;
    const float meanRadius = 0.5f * (bottomRadius + topRadius);
    const auto factor = [&](int i) { return radii.isEmpty() ? 1.0f : radii[i % sides]; };
    const auto angle = [sides](int i) { return 2.0 * std::numbers::pi * i / sides; };

    // Sides: one column more than there are sides, so that the texture does not wrap back.
    const quint32 first = quint32(m_vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float c = float(std::cos(angle(i))), s = float(std::sin(angle(i)));
        const float f = factor(i);
        // Tilted by the taper: radii 10 and 5 over a height of 20 give the direction (20, 5) in
        // radius and height, square to the side's own (-5, 20). Uneven radii are not taken into
        // account.
        const QVector3D normal = QVector3D(height * c, slope, -height * s).normalized();
        // Follows the arc at the mean radius, so both ends share the same u; for radii 10 and 5 a
        // full turn spans about 47.1 / uvUnit.
        const float u = float(angle(i)) * meanRadius / uvUnit;
        addVertex(QVector3D(bottomRadius * f * c, bottom, -bottomRadius * f * s), normal, QVector2D(u, bottom / uvUnit));
        addVertex(QVector3D(topRadius * f * c, top, -topRadius * f * s), normal, QVector2D(u, top / uvUnit));
    }
    for (int i = 0; i < sides; ++i) {
        // Vertices alternate between bottom and top: a and b are one column, c and d the next. At
        // the tip of a cone one of the two triangles has no area and addIndices drops it.
        const quint32 a = first + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        const QVector3D facing = m_vertices[a].normal + m_vertices[c].normal;
        addIndices(a, c, d, facing);
        addIndices(a, d, b, facing);
    }
    if (!caps)
        return;
    // Caps need vertices of their own, because the rim's normals point along y here and sideways
    // on the sides.
    for (const bool upper : {false, true}) {
        const float y = upper ? top : bottom;
        const float r = upper ? topRadius : bottomRadius;
        if (r <= 0)
            continue;
        const QVector3D normal(0, upper ? 1 : -1, 0);
        const quint32 centre = addVertex(QVector3D(0, y, 0), normal, QVector2D(0, 0));
        for (int i = 0; i <= sides; ++i) {
            const float c = float(std::cos(angle(i))), s = float(std::sin(angle(i)));
            const float f = factor(i);
            addVertex(QVector3D(r * f * c, y, -r * f * s), normal, QVector2D(r * c / uvUnit, r * s / uvUnit));
        }
        const QVector3D facing = m_vertices[centre].normal;
        for (int i = 0; i < sides; ++i)
            addIndices(centre, centre + 1 + i, centre + 2 + i, facing);
    }
}

// The profile lists (radius, height) points that are swept about the y axis; fewer than two add
// nothing.
void MeshBuilder::addLathe(const QList<QVector2D> &profile, int sides, float uvUnit)
{
    const qsizetype levels = profile.size();
    if (levels < 2)
        return;
    // The outward direction of each profile segment in the (radius, height) plane.
    QList<QVector2D> segmentNormals;
    for (qsizetype i = 0; i + 1 < levels; ++i) {
        const QVector2D d = profile[i + 1] - profile[i];
        // The order of the points decides which side is outside: a segment going up, (0, 20),
        // gives (1, 0), away from the axis, and one going down gives (-1, 0), toward it, as the
        // inner wall of a bowl needs.
        segmentNormals.append(QVector2D(d.y(), -d.x()).normalized());
    }
    const auto angle = [sides](int i) { return 2.0 * std::numbers::pi * i / sides; };
    float length = 0;
    QList<float> along{0};
    for (qsizetype i = 1; i < levels; ++i)
        along.append(length += (profile[i] - profile[i - 1]).length());

    const quint32 first = quint32(m_vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float c = float(std::cos(angle(i))), s = float(std::sin(angle(i)));
        for (qsizetype level = 0; level < levels; ++level) {
            // Inner levels average the two segments they join, which shades bends smoothly; the
            // ends have one segment to take.
            QVector2D n = level == 0 ? segmentNormals.first()
                        : level == levels - 1 ? segmentNormals.last()
                        : (segmentNormals[level - 1] + segmentNormals[level]).normalized();
            const float r = profile[level].x();
            // u depends on the angle alone, so a full turn spans about 15.7 / uvUnit at wide and
            // narrow levels alike, while v follows the distance along the profile.
            addVertex(QVector3D(r * c, profile[level].y(), -r * s), QVector3D(n.x() * c, n.y(), -n.x() * s),
                      QVector2D(float(angle(i)) * 2.5f / uvUnit, along[level] / uvUnit));
        }
    }
    for (int i = 0; i < sides; ++i) {
        for (qsizetype level = 0; level + 1 < levels; ++level) {
            // Vertices are stored column by column, so a + 1 is the next profile point and a +
            // levels the same point one column on. With 5 levels, side 2 at level 1 starts at
            // first + 11.
            const quint32 a = first + quint32(i * levels + level), b = a + 1;
            const quint32 c = a + quint32(levels), d = c + 1;
            const QVector3D facing = m_vertices[a].normal + m_vertices[d].normal;
            addIndices(a, c, d, facing);
            addIndices(a, d, b, facing);
        }
    }
    for (const bool upper : {false, true}) {
        const QVector2D end = upper ? profile.last() : profile.first();
        // An end on the axis is closed already. Another end gets a flat cap, facing down at the
        // first point and up at the last.
        if (end.x() <= 0)
            continue;
        const QVector3D normal(0, upper ? 1 : -1, 0);
        const quint32 centre = addVertex(QVector3D(0, end.y(), 0), normal, QVector2D(0, 0));
        for (int i = 0; i <= sides; ++i) {
            const float c = float(std::cos(angle(i))), s = float(std::sin(angle(i)));
            addVertex(QVector3D(end.x() * c, end.y(), -end.x() * s), normal,
                      QVector2D(end.x() * c / uvUnit, end.x() * s / uvUnit));
        }
        const QVector3D facing = m_vertices[centre].normal;
        for (int i = 0; i < sides; ++i)
            addIndices(centre, centre + 1 + i, centre + 2 + i, facing);
    }
}

// Takes one offset per ring, poles included, and one bump per point from the caller's generator,
// so changing rings or segments also changes what is drawn from it afterwards. With fewer than 2
// rings no triangle is made.
void MeshBuilder::addStone(const QVector3D &centre, const QVector3D &radii, float bumpiness,
                           SeededRandom &random, float uvUnit, int rings, int segments, float squareness)
{
    // Pushes a point of the unit sphere out toward the unit cube.
    const auto square = [squareness](QVector3D u) {
        if (squareness <= 0)
            return u;
        // Components are at most 1, so an exponent below 1 lifts them toward 1: at squareness 0.5,
        // 0.25 becomes 0.5 and 0.81 becomes 0.9. The power is taken of the absolute value, so the
        // sign is put back.
        const float exponent = 1.0f - squareness;
        for (int axis = 0; axis < 3; ++axis)
            u[axis] = std::copysign(std::pow(std::abs(u[axis]), exponent), u[axis]);
        return u;
    };

    // Points on a sphere from pole to pole, each pushed in or out a little.
    QList<QVector3D> points;
    for (int ring = 0; ring <= rings; ++ring) {
        const double theta = std::numbers::pi * ring / rings;
        // The segments of a pole would all coincide, so it is one point. The list then holds 2 +
        // (rings - 1) * segments points, which at() relies on.
        const int count = (ring == 0 || ring == rings) ? 1 : segments;
        const double offset = random.uniform(0, 2 * std::numbers::pi / segments);
        for (int segment = 0; segment < count; ++segment) {
            const double phi = offset + 2 * std::numbers::pi * segment / segments;
            const float bump = float(1.0 + bumpiness * random.uniform(-1, 1));
            const QVector3D unit = square(QVector3D(float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                                                    float(std::sin(theta) * std::sin(phi))));
            points.append(centre + unit * radii * bump);
        }
    }
    const auto at = [&](int ring, int segment) -> QVector3D {
        if (ring == 0)
            return points.first();
        if (ring == rings)
            return points.last();
        // The remainder leads the last segment back to the ring's first point, so the surface
        // closes in spite of the random bumps.
        return points[1 + (ring - 1) * segments + (segment % segments)];
    };
    const auto face = [&](const QVector3D &a, const QVector3D &b, const QVector3D &c) {
        QVector3D normal = QVector3D::crossProduct(b - a, c - a);
        if (normal.length() < 1e-6f)
            return;
        normal.normalize();
        // Outward means away from the stone's centre, whatever the corner order. Each facet has
        // its own normal and vertices, so the stone looks chipped, not smooth.
        if (QVector3D::dotProduct(normal, (a + b + c) / 3 - centre) < 0)
            normal = -normal;
        // Mapped flat along the axis the face turns to most.
        const QVector3D n(std::abs(normal.x()), std::abs(normal.y()), std::abs(normal.z()));
        const auto uv = [&](const QVector3D &p) {
            if (n.x() >= n.y() && n.x() >= n.z())
                return QVector2D(p.z(), p.y()) / uvUnit;
            if (n.y() >= n.z())
                return QVector2D(p.x(), p.z()) / uvUnit;
            return QVector2D(p.x(), p.y()) / uvUnit;
        };
        addTriangle({a, b, c}, normal, {uv(a), uv(b), uv(c)});
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const QVector3D a = at(ring, segment), b = at(ring, segment + 1);
            const QVector3D c = at(ring + 1, segment), d = at(ring + 1, segment + 1);
            // At a pole one edge of the cell shrinks to a point: a equals b in the first ring and
            // c equals d in the last. One triangle is left there, so 4 rings of 6 segments give
            // 36.
            if (ring != 0)
                face(a, b, d);
            if (ring != rings - 1)
                face(a, d, c);
        }
    }
}

void MeshBuilder::addBeam(const QVector3D &a, const QVector3D &b, float width, float height, float uvUnit)
{
    const QMatrix4x4 saved = m_transform;
    // The frame is multiplied on the right, so a and b are read in the space of the transform
    // already set. That one must come back afterwards, or later shapes would be placed along the
    // beam.
    setTransform(saved * frameAlong(a, b, true));
    addBox(QVector3D(0, -height / 2, -width / 2), QVector3D((b - a).length(), height / 2, width / 2), uvUnit);
    setTransform(saved);
}

void MeshBuilder::addLog(const QVector3D &a, const QVector3D &b, float radius, int sides,
                         SeededRandom &random, float uvUnit)
{
    // One factor per side, as addCylinder needs, so the section is uneven but stays the same along
    // the whole log.
    QList<float> radii;
    for (int i = 0; i < sides; ++i)
        radii.append(float(random.uniform(0.88, 1.08)));
    const QMatrix4x4 saved = m_transform;
    setTransform(saved * frameAlong(a, b, false));
    addCylinder(radius, radius, 0, (b - a).length(), sides, uvUnit, true, radii);
    setTransform(saved);
}

void MeshBuilder::append(const MeshBuilder &other)
{
    // The other builder's vertices are taken as stored, without this one's current transform. Its
    // indices count from its own first vertex, so they move up by the number already here: after
    // one box of 24 vertices, 2 becomes 26.
    const quint32 base = quint32(m_vertices.size());
    m_vertices.append(other.m_vertices);
    for (quint32 index : other.m_indices)
        m_indices.append(base + index);
}

MeshBuilder MeshBuilder::mapped(const QMatrix4x4 &transform) const
{
    MeshBuilder result;
    const QMatrix3x3 normalMatrix = transform.normalMatrix();
    result.m_indices = m_indices;
    result.m_vertices.reserve(m_vertices.size());
    for (const Vertex &v : m_vertices)
        result.m_vertices.append({transform.map(v.position), mapNormal(normalMatrix, v.normal), v.uv});
    // A mirroring transform reverses the windings, so two corners of each triangle are exchanged
    // to keep them in agreement with the normals.
    if (transform.determinant() < 0) {
        for (qsizetype i = 0; i < result.m_indices.size(); i += 3)
            std::swap(result.m_indices[i + 1], result.m_indices[i + 2]);
    }
    return result;
}

QSSGMesh::Mesh MeshBuilder::toMesh() const
{
    // Tangent and binormal per vertex: the directions of growing u and v on the surface.
    const qsizetype count = m_vertices.size();
    QList<QVector3D> tangents(count), binormals(count);
    for (qsizetype i = 0; i + 2 < m_indices.size(); i += 3) {
        const quint32 a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
        const QVector3D e1 = m_vertices[b].position - m_vertices[a].position;
        const QVector3D e2 = m_vertices[c].position - m_vertices[a].position;
        const QVector2D d1 = m_vertices[b].uv - m_vertices[a].uv;
        const QVector2D d2 = m_vertices[c].uv - m_vertices[a].uv;
        // Each edge is a mix of the two directions, weighted by its steps in u and v; this solves
        // for both. Edges (2, 0, 0) and (0, 4, 0) with steps (1, 0) and (0, 1) give t = (2, 0, 0)
        // and s = (0, 4, 0). A triangle without texture area has no solution and is skipped.
        const float det = d1.x() * d2.y() - d2.x() * d1.y();
        if (std::abs(det) < 1e-12f)
            continue;
        const QVector3D t = (e1 * d2.y() - e2 * d1.y()) / det;
        const QVector3D s = (e2 * d1.x() - e1 * d2.x()) / det;
        for (quint32 v : {a, b, c}) {
            tangents[v] += t;
            binormals[v] += s;
        }
    }

    // Position 3, normal 3, texture 2, tangent 3 and binormal 3 make 56 bytes per vertex. The
    // order in values and the byte offsets in layout must change along with this.
    constexpr int floats = 14;
    QByteArray vertexData(count * floats * qsizetype(sizeof(float)), Qt::Uninitialized);
    float *out = reinterpret_cast<float *>(vertexData.data());
    QVector3D low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    // The bounds start inside out, so that the first vertex sets both.
    QVector3D high = -low;
    for (qsizetype i = 0; i < count; ++i) {
        const Vertex &v = m_vertices[i];
        const QVector3D n = v.normal;
        // Removes the part along the normal. If nothing is left, as for a vertex no triangle gave
        // a tangent, some direction square to the normal is made from y, or from x when the normal
        // nearly follows y.
        QVector3D t = tangents[i] - n * QVector3D::dotProduct(n, tangents[i]);
        if (t.length() < 1e-6f) {
            t = QVector3D::crossProduct(n, std::abs(n.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0));
        }
        t.normalize();
        QVector3D b = QVector3D::crossProduct(n, t);
        // The cross product fixes the line but not the sign; where the texture is mirrored, the
        // binormal is turned to the side on which v grows.
        if (QVector3D::dotProduct(b, binormals[i]) < 0)
            b = -b;
        const float values[floats] = {v.position.x(), v.position.y(), v.position.z(), n.x(), n.y(), n.z(),
                                      v.uv.x(), v.uv.y(), t.x(), t.y(), t.z(), b.x(), b.y(), b.z()};
        std::copy(values, values + floats, out + i * floats);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v.position[axis]);
            high[axis] = std::max(high[axis], v.position[axis]);
        }
    }

    QSSGMesh::RuntimeMeshData data;
    using Attribute = QSSGMesh::RuntimeMeshData::Attribute;
    const std::pair<Attribute::Semantic, int> layout[] = {
        {Attribute::PositionSemantic, 0}, {Attribute::NormalSemantic, 12}, {Attribute::TexCoord0Semantic, 24},
        {Attribute::TangentSemantic, 32}, {Attribute::BinormalSemantic, 44}};
    for (const auto &[semantic, offset] : layout) {
        Attribute &attribute = data.m_attributes[data.m_attributeCount++];
        attribute.semantic = semantic;
        attribute.componentType = QSSGMesh::Mesh::ComponentType::Float32;
        attribute.offset = offset;
    }
    Attribute &index = data.m_attributes[data.m_attributeCount++];
    index.semantic = Attribute::IndexSemantic;
    index.componentType = QSSGMesh::Mesh::ComponentType::UnsignedInt32;
    data.m_stride = floats * int(sizeof(float));
    data.m_vertexBuffer = vertexData;
    data.m_indexBuffer = QByteArray(reinterpret_cast<const char *>(m_indices.constData()),
                                    m_indices.size() * qsizetype(sizeof(quint32)));
    data.m_primitiveType = QSSGMesh::Mesh::DrawMode::Triangles;
    QSSGMesh::Mesh::Subset subset;
    subset.count = quint32(m_indices.size());
    subset.offset = 0;
    subset.bounds.min = low;
    subset.bounds.max = high;
    data.m_subsets.append(subset);

    QString error;
    QSSGMesh::Mesh mesh = QSSGMesh::Mesh::fromRuntimeData(data, &error);
    // Only warns here; save tests the mesh again and reports the failure.
    if (!mesh.isValid())
        qWarning("MeshBuilder: %s", qPrintable(error));
    return mesh;
}

// error must not be null; it is written only when the result is false.
bool MeshBuilder::save(const QString &path, QString *error) const
{
    if (m_indices.isEmpty()) {
        *error = QStringLiteral("no triangles");
        return false;
    }
    const QSSGMesh::Mesh mesh = toMesh();
    if (!mesh.isValid()) {
        *error = QStringLiteral("the toolkit refused the mesh data");
        return false;
    }
    // QSaveFile replaces the target only on commit, so the early returns leave an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (mesh.save(&file) == 0) {
        *error = QStringLiteral("the toolkit could not write the mesh");
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
