import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// A loose chair: one box in the physics world, an invisible cone that ray picks hit, and the
// chair's meshes in one packed-texture material.
Node {
    Texture {
        id: chair_bc
        source: "media/textures/chair/chair_bc.jpg"
        generateMipmaps: true
    }
    Texture {
        id: chair_mr
        source: "media/textures/chair/chair_mr.jpg"
        generateMipmaps: true
    }
    Texture {
        id: chair_n
        source: "media/textures/chair/chair_n.jpg"
        generateMipmaps: true
    }

    PrincipledMaterial {
        id: chair_material
        baseColorMap: chair_bc
        metalnessMap: chair_mr
        metalnessChannel: PrincipledMaterial.R
        roughnessMap: chair_mr
        roughnessChannel: PrincipledMaterial.G
        occlusionMap: chair_mr
        occlusionChannel: PrincipledMaterial.B
        metalness: 1
        roughness: 1
        normalMap: chair_n
    }

    DynamicRigidBody {
        collisionShapes: BoxShape {
            extents: Qt.vector3d(90, 200, 90)
        }

        Model {
            source: "#Cone"
            position: Qt.vector3d(0, -100, 0)
            scale: Qt.vector3d(1.7, 1.0, 1.7)
            pickable: true
            materials: [InvisibleMaterial]
        }

        Node {
            scale: Qt.vector3d(100, 100, 100)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            Node {
                rotation: Qt.quaternion(0.707107, 0.707107, 0, 0)
                Node {
                    objectName: "3_low"
                    Model {
                        source: "media/meshes/chair/defaultMaterial_mesh5.mesh"
                        materials: [chair_material]
                    }
                }
                Node {
                    Model {
                        source: "media/meshes/chair/defaultMaterial_mesh13.mesh"
                        materials: [chair_material]
                    }
                }
                Node {
                    Model {
                        source: "media/meshes/chair/defaultMaterial_mesh16.mesh"
                        materials: [chair_material]
                    }
                }
                Node {
                    Model {
                        source: "media/meshes/chair/defaultMaterial_mesh19.mesh"
                        materials: [chair_material]
                    }
                }
            }
        }
    }
}
