import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// The edge of the grounds: an invisible wall of radius 1990 around the origin that stops the
// body and the teleport beam, and a ring of wooden posts just beyond it.
Node {
    StaticRigidBody {
        objectName: "Fence"
        scale: Qt.vector3d(1990, 1990, 1990)
        eulerRotation: Qt.vector3d(-90, 0, 0)
        collisionShapes: TriangleMeshShape {
            source: "media/meshes/cylinder_invert.mesh"
        }
        Model {
            source: "media/meshes/cylinder_invert.mesh"
            pickable: true
            materials: [InvisibleMaterial]
        }
    }

    // One post 30 across and 300 high, its foot on the origin, copied by the instance table.
    Model {
        id: model
        source: "#Cylinder"
        scale: Qt.vector3d(0.3, 3, 0.3)
        position: Qt.vector3d(0, 50 * scale.y, 0)
        instancing: FileInstancing {
            source: "media/meshes/fence_instances.xml.bin"
        }
        materials: PrincipledMaterial {
            baseColorMap: Texture {
                source: "media/textures/bark_bc.jpg"
                generateMipmaps: true
                scaleU: 3
                scaleV: 8
            }
            normalMap: Texture {
                source: "media/textures/bark_n.jpg"
                generateMipmaps: true
                scaleU: 3
                scaleV: 8
            }
            roughness: 1
        }
    }
}
