#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <array>

class SeededRandom;

namespace QSSGMesh {
class Mesh;
}

// Collects triangles with positions, normals and texture coordinates, and writes them as a
// mesh file of the toolkit with tangents and binormals for normal maps.
//
// Shapes are given in local coordinates, which the current transform maps into the builder's
// space. Every triangle is wound counter-clockwise seen from the side its normals face.
class MeshBuilder
{
public:
    struct Vertex
    {
        QVector3D position;
        QVector3D normal;
        QVector2D uv;
    };

    void setTransform(const QMatrix4x4 &transform);
    const QMatrix4x4 &transform() const { return m_transform; }

    // A flat quad, corners in order around its edge, facing along normal.
    void addQuad(const std::array<QVector3D, 4> &corners, const QVector3D &normal,
                 const std::array<QVector2D, 4> &uvs);
    // A flat triangle facing along normal.
    void addTriangle(const std::array<QVector3D, 3> &corners, const QVector3D &normal,
                     const std::array<QVector2D, 3> &uvs);
    // An axis-aligned box; each face is mapped flat with one texture repeat per uvUnit, the
    // texture's u along the face's longer side.
    void addBox(const QVector3D &min, const QVector3D &max, float uvUnit);
    // A smooth-sided tube or cone along the local y axis, optionally closed with flat caps.
    // radii, when given, scales the radius of each side's edge (for irregular logs).
    void addCylinder(float bottomRadius, float topRadius, float bottom, float top, int sides,
                     float uvUnit, bool caps = true, const QList<float> &radii = {});
    // A smooth solid of revolution about the local y axis through the profile's points
    // (radius, height), from bottom to top; ends of non-zero radius are closed flat.
    void addLathe(const QList<QVector2D> &profile, int sides, float uvUnit);
    // A flat-shaded stone: a displaced sphere of the given radii around centre. A squareness
    // above 0 flattens its sides toward a block.
    void addStone(const QVector3D &centre, const QVector3D &radii, float bumpiness,
                  SeededRandom &random, float uvUnit, int rings = 5, int segments = 8,
                  float squareness = 0);
    // A box with its long axis from a to b, of the given width (across, horizontal) and height.
    void addBeam(const QVector3D &a, const QVector3D &b, float width, float height, float uvUnit);
    // A round log from a to b.
    void addLog(const QVector3D &a, const QVector3D &b, float radius, int sides,
                SeededRandom &random, float uvUnit);

    void append(const MeshBuilder &other);

    // A copy with every position and normal mapped by transform, e.g. from the scene into the
    // mesh's own space.
    MeshBuilder mapped(const QMatrix4x4 &transform) const;

    const QList<Vertex> &vertices() const { return m_vertices; }
    const QList<quint32> &indices() const { return m_indices; }
    int triangleCount() const { return int(m_indices.size() / 3); }

    QSSGMesh::Mesh toMesh() const;
    bool save(const QString &path, QString *error) const;

private:
    quint32 addVertex(const QVector3D &position, const QVector3D &normal, const QVector2D &uv);
    void addIndices(quint32 a, quint32 b, quint32 c, const QVector3D &facing);

    QList<Vertex> m_vertices;
    QList<quint32> m_indices;
    QMatrix4x4 m_transform;
    QMatrix3x3 m_normalMatrix;
};
