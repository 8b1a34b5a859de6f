import QtQuick
import QtQuick3D

// A pile of firewood resting on its origin; with `instancing` set, one pile per table entry.
Node {
    id: firewood

    property alias instancing: model.instancing

    Texture {
        id: firewood_bc
        source: "media/textures/firewood/firewood_bc.jpg"
        generateMipmaps: true
    }
    Texture {
        id: firewood_r
        source: "media/textures/firewood/firewood_r.jpg"
        generateMipmaps: true
    }
    Texture {
        id: firewood_n
        source: "media/textures/firewood/firewood_n.jpg"
        generateMipmaps: true
    }
    Texture {
        id: firewood_a
        source: "media/textures/firewood/firewood_a.jpg"
        generateMipmaps: true
    }

    PrincipledMaterial {
        id: firewood_material
        baseColorMap: firewood_bc
        metalnessMap: firewood_r
        occlusionMap: firewood_a
        baseColor: "gray"
        roughness: 1
        normalMap: firewood_n
    }

    Model {
        id: model
        rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
        scale: Qt.vector3d(100, 100, 100)
        source: "media/meshes/firewood/plane_mesh.mesh"
        materials: [firewood_material]
    }
}
