import QtQuick
import QtQuick3D
import EXAMPLE

// A head at the field's edge over the ground, with the field in view or without it (the
// baseline).
View3D {
    id: view
    width: 1280
    height: 720

    required property bool withField

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "gray"
    }
    PerspectiveCamera {
        position: Qt.vector3d(0, 170, -300)
        eulerRotation: Qt.vector3d(-12, 0, 0)
        clipFar: 20000
    }
    DirectionalLight {
        eulerRotation: Qt.vector3d(-40, -30, 0)
    }

    Ground {}
    Loader3D {
        active: view.withField
        sourceComponent: Grass {
            z: -1200
        }
    }
}
