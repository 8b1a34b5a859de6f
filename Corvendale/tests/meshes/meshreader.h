#pragma once

#include <QByteArrayList>
#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <optional>

// A mesh file read with the toolkit's own mesh loader, as the scene's models read it: its
// attributes, and its triangles, optionally mapped by a model transform.
class MeshReader
{
public:
    explicit MeshReader(const QString &path);

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    // Attribute names with their component counts, e.g. "attr_pos:3".
    QByteArrayList attributes() const { return m_attributes; }
    bool isTriangleList() const { return m_triangles; }

    QList<QVector3D> positions;
    QList<QVector3D> normals;
    QList<QVector2D> uvs;
    QList<QVector3D> tangents;
    QList<QVector3D> binormals;
    QList<quint32> indices;
    QVector3D subsetMin, subsetMax;

    int triangleCount() const { return int(indices.size() / 3); }

    // Positions and normals mapped by a model transform.
    void transform(const QMatrix4x4 &m);
    void bounds(QVector3D *min, QVector3D *max) const;
    // The distance along the ray to the nearest triangle, either side, if any.
    std::optional<float> hit(const QVector3D &origin, const QVector3D &direction) const;

private:
    bool m_valid = false;
    bool m_triangles = false;
    QString m_error;
    QByteArrayList m_attributes;
};

// The transform of a scene node: translation, rotation (scalar first), scale.
QMatrix4x4 node(const QVector3D &position, const QQuaternion &rotation = {},
                const QVector3D &scale = QVector3D(1, 1, 1));
