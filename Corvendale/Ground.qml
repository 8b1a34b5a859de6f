import QtQuick3D
import QtQuick3D.Physics

// The floor of the world: an endless collision plane at y = 0 and a large textured square on
// it that the teleport beam lands on. The body's name tells the scene that the user is outside.
Node {
    StaticRigidBody {
        objectName: "Ground"
        eulerRotation: Qt.vector3d(-90, 0, 0)
        collisionShapes: PlaneShape {}
    }

    Model {
        objectName: "groundSquare"
        source: "#Rectangle"
        pickable: true
        scale: Qt.vector3d(1000, 1000, 1000)
        eulerRotation: Qt.vector3d(-90, 0, 0)
        materials: PrincipledMaterial {
            baseColorMap: Texture {
                source: "media/textures/ground_bc.jpg"
                scaleU: 200
                scaleV: 200
                generateMipmaps: true
            }
            normalMap: Texture {
                source: "media/textures/ground_n.jpg"
                scaleU: 200
                scaleV: 200
                generateMipmaps: true
            }
            roughnessMap: Texture {
                source: "media/textures/ground_r.jpg"
                scaleU: 200
                scaleV: 200
                generateMipmaps: true
            }
            roughness: 1
        }
    }
}
