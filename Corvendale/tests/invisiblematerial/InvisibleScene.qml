import QtQuick
import QtQuick3D
import EXAMPLE

// A coloured cube behind a pickable cube that carries the collision-only material, or a
// visible material when `proxyVisible` is set, for comparing looks and picks.
View3D {
    id: view
    width: 320
    height: 240

    property bool proxyShown: true
    property bool proxyVisible: false
    property vector3d proxyPosition: Qt.vector3d(0, 0, 0)
    property real proxyScale: 2
    property alias cameraPosition: camera.position

    // The nearest pickable model along the ray, as plain values.
    function pickAlong(origin: vector3d, direction: vector3d): var {
        const result = rayPick(origin, direction)
        return {
            hit: result.objectHit ? result.objectHit.objectName : "",
            distance: result.distance,
            position: result.scenePosition,
            normal: result.sceneNormal
        }
    }

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "black"
    }

    PerspectiveCamera {
        id: camera
        position: Qt.vector3d(0, 0, 600)
        clipNear: 1
    }

    Model {
        objectName: "target"
        source: "#Cube"
        position: Qt.vector3d(0, 0, -400)
        scale: Qt.vector3d(3, 3, 1)
        pickable: false
        materials: PrincipledMaterial {
            baseColor: "#d03020"
            lighting: PrincipledMaterial.NoLighting
        }
    }

    Model {
        objectName: "proxy"
        source: "#Cube"
        visible: view.proxyShown
        pickable: true
        position: view.proxyPosition
        scale: Qt.vector3d(view.proxyScale, view.proxyScale, view.proxyScale)
        eulerRotation: Qt.vector3d(0, 20, 0)
        materials: view.proxyVisible ? [visibleMaterial] : [InvisibleMaterial]
    }

    PrincipledMaterial {
        id: visibleMaterial
        baseColor: "#20d040"
        lighting: PrincipledMaterial.NoLighting
    }
}
