import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtQuick3D.Xr
import EXAMPLE

// The teleporter wired as the scene root wires it, on a grey floor with a wall ahead,
// driven by the right thumbstick.
XrView {
    id: xrView

    property int teleports: 0
    property vector3d lastOriginTarget
    property vector3d lastBodyTarget

    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: xrOrigin
    // A plain environment: the extended one's tone mapper does not build for the runtime's
    // multi-view pass here, so the blink does not darken this view.
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#101820"
    }

    XrOrigin {
        id: xrOrigin
        objectName: "origin"
        camera: trackingCamera
        XrCamera {
            id: trackingCamera
            objectName: "head"
            clipFar: 10000
        }
        XrController {
            id: xrRightController
            objectName: "rightController"
            controller: XrController.ControllerRight
            poseSpace: XrController.AimPose
            XrInputAction {
                id: thumbstickX
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.ThumbstickX]
            }
            XrInputAction {
                id: thumbstickY
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.ThumbstickY]
            }
        }
    }

    DirectionalLight {
        eulerRotation.x: -60
    }

    PhysicsWorld {
        id: physicsWorld
        running: true
        scene: xrView
        gravity: Qt.vector3d(0, -981, 0)
    }

    CharacterController {
        id: character
        objectName: "body"
        scale: Qt.vector3d(0.5, 1.75, 0.5)
        gravity: physicsWorld.gravity.times(10)
        collisionShapes: CapsuleShape {}
        Component.onCompleted: teleporter.teleportTo(Qt.vector3d(0, 0, 0))
    }

    StaticRigidBody {
        position: Qt.vector3d(0, -50, 0)
        scale: Qt.vector3d(30, 1, 30)
        collisionShapes: BoxShape {}
        Model {
            source: "#Cube"
            pickable: true
            materials: PrincipledMaterial { baseColor: "#707070" }
        }
    }

    // A wall 7 m ahead of the start, facing it: no landing surface.
    Model {
        source: "#Cube"
        pickable: true
        position: Qt.vector3d(0, 300, -710)
        scale: Qt.vector3d(30, 6, 0.2)
        materials: PrincipledMaterial { baseColor: "#505060" }
    }

    PhysicsbaseTeleporter {
        id: teleporter
        objectName: "teleporter"
        rayPicker: xrView
        cameraOrigin: xrOrigin
        camera: xrOrigin.camera
        beamHandle: xrRightController
        characterController: character
        xStickValue: thumbstickX.value
        yStickValue: thumbstickY.value
        onDoTeleportation: (cameraOriginPosition, characterControllerPosition) => {
            xrView.lastOriginTarget = cameraOriginPosition
            xrView.lastBodyTarget = characterControllerPosition
            ++xrView.teleports
            xrOrigin.position = cameraOriginPosition
            character.teleport(characterControllerPosition)
        }
        onDoRotation: (cameraOriginRotation, cameraOriginPosition) => {
            xrOrigin.rotation = cameraOriginRotation
            xrOrigin.position = cameraOriginPosition
        }
    }
}
