pragma Singleton
import QtQuick3D

// Textures shared by the flames and the grass field.
Node {
    property alias turbulenceTexture: turbulenceTexture

    Texture {
        id: turbulenceTexture
        source: "media/textures/turbulence.png"
        generateMipmaps: true
        mipFilter: Texture.Linear
    }
}
