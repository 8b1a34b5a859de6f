#pragma once

#include "meshbuilder.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

// One mesh file to write: its path under the meshes folder and its triangles in its own space.
struct MeshAsset
{
    QString path;
    MeshBuilder mesh;
};

// The transform of a scene node: translation, then rotation, then scale.
inline QMatrix4x4 nodeTransform(const QVector3D &position, const QQuaternion &rotation = {},
                                const QVector3D &scale = QVector3D(1, 1, 1))
{
    QMatrix4x4 m;
    m.translate(position);
    m.rotate(rotation);
    m.scale(scale);
    return m;
}

// A mesh built in the space of the node that holds the model, stored in the mesh's own space,
// so that the model's transform puts it back where it was built.
inline MeshAsset placedMesh(const QString &path, const MeshBuilder &built, const QMatrix4x4 &modelTransform)
{
    return {path, built.mapped(modelTransform.inverted())};
}
