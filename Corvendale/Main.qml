import QtQuick3D
import QtQuick3D.Xr

XrView {
    id: xrView
    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: xrOrigin

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "gray"
    }

    XrOrigin {
        id: xrOrigin
        camera: trackingCamera
        XrCamera {
            id: trackingCamera
        }
        XrController {
            id: xrLeftController
            controller: XrController.ControllerLeft
            poseSpace: XrController.AimPose
        }
        XrController {
            id: xrRightController
            controller: XrController.ControllerRight
            poseSpace: XrController.AimPose
        }
    }

    DirectionalLight {
        eulerRotation.x: -45
    }
}
