pragma Singleton
import QtQuick3D

// The one material of every fire pit's meshes: metalness, roughness and occlusion packed in
// the red, green and blue channels of one texture.
PrincipledMaterial {
    baseColorMap: Texture {
        source: "media/textures/campfire/campfire_bc.jpg"
        generateMipmaps: true
    }
    metalnessMap: packed
    metalnessChannel: Material.R
    roughnessMap: packed
    roughnessChannel: Material.G
    occlusionMap: packed
    occlusionChannel: Material.B
    metalness: 1
    roughness: 1
    normalMap: Texture {
        source: "media/textures/campfire/campfire_n.jpg"
        generateMipmaps: true
    }

    property Texture packed: Texture {
        source: "media/textures/campfire/campfire_mr.jpg"
        generateMipmaps: true
    }
}
