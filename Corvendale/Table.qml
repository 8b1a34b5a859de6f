import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// A loose table: one box in the physics world, an invisible cube that ray picks hit (its top is
// a place to teleport to), and the table's meshes in one packed-texture material.
Node {
    Texture {
        id: table_bc
        source: "media/textures/table/table_bc.jpg"
        generateMipmaps: true
    }
    Texture {
        id: table_mr
        source: "media/textures/table/table_mr.jpg"
        generateMipmaps: true
    }
    Texture {
        id: table_n
        source: "media/textures/table/table_n.jpg"
        generateMipmaps: true
    }

    PrincipledMaterial {
        id: table_material
        baseColorMap: table_bc
        metalnessMap: table_mr
        metalnessChannel: PrincipledMaterial.R
        roughnessMap: table_mr
        roughnessChannel: PrincipledMaterial.G
        occlusionMap: table_mr
        occlusionChannel: PrincipledMaterial.B
        metalness: 1
        roughness: 1
        normalMap: table_n
    }

    DynamicRigidBody {
        collisionShapes: BoxShape {
            extents: Qt.vector3d(122, 103, 200)
            position: Qt.vector3d(0, -2, 0)
        }

        Model {
            source: "#Cube"
            scale: Qt.vector3d(1.22, 1.05, 2.0)
            pickable: true
            materials: [InvisibleMaterial]
        }

        Node {
            scale: Qt.vector3d(100, 100, 100)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            Node {
                rotation: Qt.quaternion(0.707107, 0.707107, 0, 0)
                Node {
                    objectName: "Metal_low"
                    Model {
                        source: "media/meshes/table/defaultMaterial_mesh7.mesh"
                        materials: [table_material]
                    }
                }
                Node {
                    objectName: "Legs_low"
                    Model {
                        source: "media/meshes/table/defaultMaterial_mesh17.mesh"
                        materials: [table_material]
                    }
                }
                Node {
                    objectName: "Corners_low"
                    Model {
                        source: "media/meshes/table/defaultMaterial_mesh20.mesh"
                        materials: [table_material]
                    }
                }
                Node {
                    objectName: "Base_low"
                    Model {
                        source: "media/meshes/table/defaultMaterial_mesh23.mesh"
                        materials: [table_material]
                    }
                }
                Node {
                    objectName: "Rail_low"
                    Model {
                        source: "media/meshes/table/defaultMaterial_mesh26.mesh"
                        materials: [table_material]
                    }
                }
                Node {
                    objectName: "Table_low"
                    Model {
                        source: "media/meshes/table/defaultMaterial_mesh27.mesh"
                        materials: [table_material]
                    }
                }
            }
        }
    }
}
