import QtQuick
import QtQuick3D
import QtQuick3D.Xr

// The baseline: an XR view with its origin and camera and nothing to draw.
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
}
