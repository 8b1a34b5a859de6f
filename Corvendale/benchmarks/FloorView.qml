import QtQuick
import QtQuick3D

// The floor of an XR frame: a scene's nodes drawn by two plain views side by side, each at the
// runtime's per-eye size, from where the head stood in the XR run, without the XR runtime.
Window {
    id: window

    // The scene's root, an XR view whose session did not start.
    required property Node scene
    // Its environment, which the view reports only while its session runs.
    required property SceneEnvironment environment
    required property size eye
    required property vector3d head
    // Half the distance between the eyes.
    readonly property real halfEyeDistance: 3.2

    // Wholly on the screen, where the display can be read back.
    x: 0
    y: 0
    width: eye.width * 2
    height: eye.height
    visible: true

    Row {
        Repeater {
            model: [-window.halfEyeDistance, window.halfEyeDistance]

            View3D {
                required property real modelData

                width: window.eye.width
                height: window.eye.height
                importScene: window.scene
                environment: window.environment
                camera: eyeCamera

                PerspectiveCamera {
                    id: eyeCamera
                    position: window.head.plus(Qt.vector3d(modelData, 0, 0))
                    fieldOfViewOrientation: PerspectiveCamera.Horizontal
                    fieldOfView: 90
                    clipNear: 1
                    clipFar: 10000
                }
            }
        }
    }
}
