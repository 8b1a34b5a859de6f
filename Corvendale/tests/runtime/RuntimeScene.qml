import QtQuick
import QtQuick3D
import QtQuick3D.Xr

// The tracked nodes and input actions that the scene reads from the runtime, and two cubes
// that tell in the compositor's window where the head looks: red ahead (-z), blue to the left.
XrView {
    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: origin

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#203040"
    }

    XrOrigin {
        id: origin
        camera: head
        XrCamera {
            id: head
            objectName: "head"
        }
        XrController {
            objectName: "leftController"
            controller: XrController.ControllerLeft
            poseSpace: XrController.AimPose
            XrInputAction {
                objectName: "leftTrigger"
                hand: XrInputAction.LeftHand
                actionId: [XrInputAction.TriggerValue]
            }
        }
        XrController {
            objectName: "rightController"
            controller: XrController.ControllerRight
            poseSpace: XrController.AimPose
            XrInputAction {
                objectName: "thumbstickX"
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.ThumbstickX]
            }
            XrInputAction {
                objectName: "thumbstickY"
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.ThumbstickY]
            }
            XrInputAction {
                objectName: "aButton"
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.Button1Pressed]
            }
            XrInputAction {
                objectName: "squeeze"
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.SqueezeValue]
            }
        }
    }

    DirectionalLight {
        eulerRotation.x: -30
        brightness: 1.5
    }

    Model {
        source: "#Cube"
        position: Qt.vector3d(0, 160, -250)
        materials: PrincipledMaterial { baseColor: "red"; lighting: PrincipledMaterial.NoLighting }
    }
    Model {
        source: "#Cube"
        position: Qt.vector3d(-250, 160, 0)
        materials: PrincipledMaterial { baseColor: "blue"; lighting: PrincipledMaterial.NoLighting }
    }
}
