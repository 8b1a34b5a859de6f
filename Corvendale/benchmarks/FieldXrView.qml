import QtQuick
import QtQuick3D
import QtQuick3D.Xr
import EXAMPLE

// The grass field ahead of a user standing on the ground at its edge.
XrView {
    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: origin

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "gray"
    }

    XrOrigin {
        id: origin
        camera: head
        XrCamera {
            id: head
        }
    }

    DirectionalLight {
        eulerRotation: Qt.vector3d(-40, -30, 0)
    }

    Ground {}

    Grass {
        objectName: "field"
        z: -1200
    }
}
