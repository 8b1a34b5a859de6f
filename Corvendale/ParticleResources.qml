pragma Singleton
import QtQuick3D
import QtQuick3D.Particles3D

// The one particle system that every smoke feeds, and the smoke sprite sheet.
Node {
    property alias system: system
    property alias smokeSpriteTexture: smokeSpriteTexture

    // Hangs the system into the scene, so that all smoke lives in scene space.
    function init(scene) {
        system.parent = scene
    }

    ParticleSystem3D {
        id: system
    }

    Texture {
        id: smokeSpriteTexture
        source: "media/textures/smoke_sprite.png"
    }
}
