/*
 * Decodes a mesh file into plain lists of vectors and indices, then answers geometric questions
 * about them. All reading happens in the constructor, which sets the valid flag last, so a reader
 * that stopped early stays invalid and carries an error text. The other methods work on the lists
 * alone: transform changes positions and normals in place, and bounds and hit then see the changed
 * positions.
 */
#include "meshreader.h"

#include <QFile>

#include <QtQuick3DUtils/private/qssgmesh_p.h>

#include <cmath>
#include <cstring>
#include <limits>

MeshReader::MeshReader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    const QSSGMesh::Mesh mesh = QSSGMesh::Mesh::loadMesh(&file);
    if (!mesh.isValid()) {
        m_error = QStringLiteral("the toolkit's loader did not accept it");
        return;
    }
    m_triangles = mesh.drawMode() == QSSGMesh::Mesh::DrawMode::Triangles;
    const QSSGMesh::Mesh::VertexBuffer vb = mesh.vertexBuffer();
    // A zero stride gives no vertices, and then any index at all is rejected below.
    const qsizetype count = vb.stride ? vb.data.size() / vb.stride : 0;
    for (const QSSGMesh::Mesh::VertexBufferEntry &entry : vb.entries) {
        // Listed before the type is checked, so attributes() also names those whose values are not
        // decoded here.
        m_attributes.append(entry.name + ':' + QByteArray::number(entry.componentCount));
        if (entry.componentType != QSSGMesh::Mesh::ComponentType::Float32)
            continue;
        const auto component = [&](qsizetype vertex, int c) {
            float value;
            // With a stride of 32 and an offset of 12, component 1 of vertex 2 starts at byte 64 +
            // 12 + 4 = 80.
            std::memcpy(&value, vb.data.constData() + vertex * vb.stride + entry.offset + c * 4, 4);
            return value;
        };
        const auto vec3 = [&](QList<QVector3D> &out) {
            for (qsizetype v = 0; v < count; ++v)
                out.append(QVector3D(component(v, 0), component(v, 1), component(v, 2)));
        };
        if (entry.name == "attr_pos" && entry.componentCount == 3)
            vec3(positions);
        else if (entry.name == "attr_norm" && entry.componentCount == 3)
            vec3(normals);
        else if (entry.name == "attr_textan" && entry.componentCount == 3)
            vec3(tangents);
        else if (entry.name == "attr_binormal" && entry.componentCount == 3)
            vec3(binormals);
        else if (entry.name == "attr_uv0" && entry.componentCount == 2)
            for (qsizetype v = 0; v < count; ++v)
                uvs.append(QVector2D(component(v, 0), component(v, 1)));
    }
    const QSSGMesh::Mesh::IndexBuffer ib = mesh.indexBuffer();
    // Both index widths end up as 32-bit values, so the users of the list need not know which one
    // the file had.
    if (ib.componentType == QSSGMesh::Mesh::ComponentType::UnsignedInt32) {
        for (qsizetype i = 0; i + 4 <= ib.data.size(); i += 4) {
            quint32 index;
            std::memcpy(&index, ib.data.constData() + i, 4);
            indices.append(index);
        }
    } else if (ib.componentType == QSSGMesh::Mesh::ComponentType::UnsignedInt16) {
        for (qsizetype i = 0; i + 2 <= ib.data.size(); i += 2) {
            quint16 index;
            std::memcpy(&index, ib.data.constData() + i, 2);
            indices.append(index);
        }
    }
    const auto subsets = mesh.subsets();
    if (!subsets.isEmpty()) {
        // Bounds as the file states them, for the first subset only; transform leaves them alone.
        subsetMin = subsets.first().bounds.min;
        subsetMax = subsets.first().bounds.max;
    }
    // hit() looks up positions by index without a check of its own and relies on this one.
    for (quint32 index : std::as_const(indices)) {
        if (index >= count) {
            m_error = QStringLiteral("an index beyond the vertices");
            return;
        }
    }
    m_valid = true;
}

void MeshReader::transform(const QMatrix4x4 &m)
{
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale:
    // scaling x by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalizing. Tangents and binormals
    // are not mapped.
    const QMatrix3x3 n = m.normalMatrix();
    for (QVector3D &p : positions)
        p = m.map(p);
    for (QVector3D &v : normals) {
        v = QVector3D(n(0, 0) * v.x() + n(0, 1) * v.y() + n(0, 2) * v.z(),
                      n(1, 0) * v.x() + n(1, 1) * v.y() + n(1, 2) * v.z(),
                      n(2, 0) * v.x() + n(2, 1) * v.y() + n(2, 2) * v.z())
                .normalized();
    }
}

void MeshReader::bounds(QVector3D *min, QVector3D *max) const
{
    // Starts inside out, so the first position sets both corners. Without positions, min stays
    // above max.
    constexpr float big = std::numeric_limits<float>::max();
    *min = QVector3D(big, big, big);
    *max = -*min;
    for (const QVector3D &p : positions) {
        for (int axis = 0; axis < 3; ++axis) {
            (*min)[axis] = std::min((*min)[axis], p[axis]);
            (*max)[axis] = std::max((*max)[axis], p[axis]);
        }
    }
}

// The Möller-Trumbore test on each triangle, keeping the smallest distance. Distances are in
// lengths of the direction, so they are scene units only if it is normalized.
std::optional<float> MeshReader::hit(const QVector3D &origin, const QVector3D &direction) const
{
    std::optional<float> nearest;
    for (qsizetype i = 0; i + 2 < indices.size(); i += 3) {
        const QVector3D a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        const QVector3D e1 = b - a, e2 = c - a;
        const QVector3D p = QVector3D::crossProduct(direction, e2);
        const float det = QVector3D::dotProduct(e1, p);
        // Near zero the ray runs parallel to the triangle or the triangle has no area. Taking the
        // absolute value lets both faces count.
        if (std::abs(det) < 1e-9f)
            continue;
        const QVector3D t = origin - a;
        const float u = QVector3D::dotProduct(t, p) / det;
        if (u < 0 || u > 1)
            continue;
        const QVector3D q = QVector3D::crossProduct(t, e1);
        const float v = QVector3D::dotProduct(direction, q) / det;
        if (v < 0 || u + v > 1)
            continue;
        const float distance = QVector3D::dotProduct(e2, q) / det;
        // Negative distances lie behind the origin.
        if (distance >= 0 && (!nearest || distance < *nearest))
            nearest = distance;
    }
    return nearest;
}

QMatrix4x4 node(const QVector3D &position, const QQuaternion &rotation, const QVector3D &scale)
{
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved:
    // with scale 2 and position (10, 0, 0), (1, 0, 0) goes to (12, 0, 0).
    QMatrix4x4 m;
    m.translate(position);
    m.rotate(rotation);
    m.scale(scale);
    return m;
}
