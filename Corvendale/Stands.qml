import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// The four stone stands at the corners of the grounds, each a solid box that the teleport beam
// can land on, drawn as a pile of blocks with firewood on top; one more pile lies in the house
// fireplace.
Node {
    id: stand

    Firewood {
        instancing: FileInstancing {
            source: "media/meshes/firewood_instances.xml.bin"
        }
    }

    Repeater3D {
        model: 4
        delegate: StaticRigidBody {
            id: standDelegate

            required property int index
            property list<vector3d> poses: [
                Qt.vector3d(1000, 0, 1000), Qt.vector3d(1000, 0, -1000),
                Qt.vector3d(-1000, 0, 1000), Qt.vector3d(-1000, 0, -1000)
            ]

            scale: Qt.vector3d(3, 1.9, 3)
            position: Qt.vector3d(poses[index].x, 50 * scale.y, poses[index].z)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
    }

    Texture {
        id: block_bc
        source: "media/textures/block/block_bc.jpg"
        generateMipmaps: true
    }
    Texture {
        id: block_mr
        source: "media/textures/block/block_mr.jpg"
        generateMipmaps: true
    }
    Texture {
        id: block_n
        source: "media/textures/block/block_n.jpg"
        generateMipmaps: true
    }

    PrincipledMaterial {
        id: block_material
        baseColorMap: block_bc
        metalnessMap: block_mr
        metalnessChannel: PrincipledMaterial.R
        roughnessMap: block_mr
        roughnessChannel: PrincipledMaterial.G
        metalness: 1
        roughness: 1
        normalMap: block_n
    }

    Model {
        y: 50
        scale: Qt.vector3d(50, 50, 50)
        source: "media/meshes/block/defaultMaterial_mesh.mesh"
        materials: [block_material]
        instancing: FileInstancing {
            source: "media/meshes/block_instances.xml.bin"
        }
    }
}
