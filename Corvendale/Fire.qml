import QtQuick
import QtQuick3D

// A flame: a fan of blades painted with the fire video, bent by wind and turbulence, and a
// point light. Every write of `life` is animated.
Node {
    id: fire

    property real life: 0
    readonly property bool isOn: life > 0
    property real brightness: 10
    property alias fireColor: material.color
    property alias lightColor: light.color
    property alias baseSize: material.baseSize
    property alias windDir: material.windDir
    property alias windstrength: material.windstrength

    function start() {
        life = 1
    }

    function stop() {
        life = 0
    }

    scale: Qt.vector3d(1, 1, 1)

    Behavior on life {
        NumberAnimation {
            duration: 500
            easing.type: Easing.OutBack
        }
    }

    CustomMaterial {
        id: material

        property real time: 0
        property color color: "white"
        property real baseSize: 0
        property real windstrength: 1.0
        property vector2d windDir: Qt.vector2d(0.5, 0.5)
        property TextureInput fireTexture: TextureInput {
            texture: Texture {
                sourceItem: FireResources.fireVideo
            }
        }
        property TextureInput turbulence: TextureInput {
            texture: CommonResources.turbulenceTexture
        }

        shadingMode: CustomMaterial.Unshaded
        sourceBlend: CustomMaterial.One
        destinationBlend: CustomMaterial.OneMinusSrcColor
        sourceAlphaBlend: CustomMaterial.One
        destinationAlphaBlend: CustomMaterial.OneMinusSrcColor
        cullMode: Material.NoCulling
        vertexShader: "media/shaders/fire.vert"
        fragmentShader: "media/shaders/fire.frag"

        property FrameAnimation clock: FrameAnimation {
            running: true
            onTriggered: material.time += 0.1 * frameTime
        }
    }

    PointLight {
        id: light
        objectName: "light"
        color: "orange"
        brightness: fire.brightness * fire.life + 0.01
    }

    Model {
        objectName: "blades"
        geometry: FireResources.fireMesh
        materials: [material]
        visible: fire.isOn
        opacity: Math.min(1, fire.life)
        scale: Qt.vector3d(fire.life, fire.life, fire.life)
    }
}
