import QtQuick
import QtQuick.Controls.Basic
import QtQuick3D
import QtQuick3D.Helpers
import QtQuick3D.Physics
import QtQuick3D.Xr
import "smokecreature.js" as SmokeCreature

// The scene: the user's origin, head and hands, the body in the physics world, movement by
// teleport and snap turn, the house, field and props, the torch, four fire pits and the smoke
// creature that threatens the field.
XrView {
    id: xrView

    referenceSpace: XrView.ReferenceSpaceStage
    environment: extendedSceneEnvironment
    xrOrigin: xrOrigin

    onInitializeFailed: errorString => err.run("Corvendale", errorString)
    Component.onCompleted: ParticleResources.init(xrView)
    // The flames' textures hang their shared video item into this view's window; take it out
    // while the window still exists, or it would be torn down with a dangling window.
    Component.onDestruction: FireResources.fireVideo.parent = null

    // Tells the user that the XR runtime failed, and ends the program when closed. (The XR
    // module's own dialog of this name does not load its buttons here.)
    component XrErrorDialog: QtObject {
        // Set by the program: an object whose describe(message) says more about a failure
        // at start than the runtime's message does.
        property var reporter: null

        function run(title: string, message: string) {
            const text = reporter ? reporter.describe(message) : message
            dialogWindow.createObject(null, { title: title, message: text })
        }

        property Component dialogWindow: Window {
            id: window

            property string message

            width: 480
            height: 180
            minimumWidth: 320
            minimumHeight: 140
            visible: true
            color: palette.window
            onClosing: Qt.quit()

            Text {
                objectName: "message"
                anchors {
                    left: parent.left
                    right: parent.right
                    top: parent.top
                    bottom: okButton.top
                    margins: 20
                }
                text: window.message
                wrapMode: Text.Wrap
                color: window.palette.windowText
                verticalAlignment: Text.AlignVCenter
            }

            Button {
                id: okButton
                objectName: "ok"
                anchors {
                    right: parent.right
                    bottom: parent.bottom
                    margins: 16
                }
                text: "OK"
                focus: true
                onClicked: window.close()
                Keys.onReturnPressed: window.close()
            }
        }
    }

    XrErrorDialog {
        id: err
        objectName: "errorDialog"
    }

    ExtendedSceneEnvironment {
        id: extendedSceneEnvironment
        backgroundMode: SceneEnvironment.Color
        clearColor: theFog.color
        lightProbe: Texture {
            source: "media/textures/skydome-1024.hdr"
        }
        probeExposure: 0.7
        skyboxBlurAmount: 0.0
        specularAAEnabled: true
        exposure: teleporter.screenVisibility
        fog: Fog {
            id: theFog
            color: "gray"
            enabled: true
            depthEnabled: true
            depthNear: 1500
            depthFar: 3000
        }
    }

    XrOrigin {
        id: xrOrigin
        objectName: "xrOrigin"
        camera: trackingCamera

        XrCamera {
            id: trackingCamera
            objectName: "head"
            Prompter {
                id: prompter
                objectName: "prompter"
            }
        }

        XrController {
            id: xrLeftController
            controller: XrController.ControllerLeft
            poseSpace: XrController.AimPose
            TorchGripper {
                hand: XrInputAction.LeftHand
            }
        }

        XrController {
            id: xrRightController
            objectName: "rightController"
            // The trackpad replaces the thumbstick on both axes while it is pressed.
            property real xValue: trackpadPressed.pressed ? trackpadX.value : thumbstickX.value
            property real yValue: trackpadPressed.pressed ? trackpadY.value : thumbstickY.value

            controller: XrController.ControllerRight
            poseSpace: XrController.AimPose

            XrInputAction {
                id: thumbstickX
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.ThumbstickX] // qmllint disable missing-type
            }
            XrInputAction {
                id: thumbstickY
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.ThumbstickY] // qmllint disable missing-type
            }
            XrInputAction {
                id: trackpadX
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.TrackpadX] // qmllint disable missing-type
            }
            XrInputAction {
                id: trackpadY
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.TrackpadY] // qmllint disable missing-type
            }
            XrInputAction {
                id: trackpadPressed
                hand: XrInputAction.RightHand
                actionId: [XrInputAction.TrackpadPressed] // qmllint disable missing-type
            }
            TorchGripper {
                hand: XrInputAction.RightHand
            }
        }
    }

    PhysicsbaseTeleporter {
        id: teleporter
        objectName: "teleporter"
        rayPicker: xrView
        cameraOrigin: xrOrigin
        camera: xrOrigin.camera
        beamHandle: xrRightController
        characterController: character
        xStickValue: xrRightController.xValue
        yStickValue: xrRightController.yValue
        onDoTeleportation: (cameraOriginPosition, characterControllerPosition) => {
            xrOrigin.position = cameraOriginPosition
            character.teleport(characterControllerPosition)
        }
        onDoRotation: (cameraOriginRotation, cameraOriginPosition) => {
            xrOrigin.rotation = cameraOriginRotation
            xrOrigin.position = cameraOriginPosition
        }
    }

    PhysicsWorld {
        id: physicsWorld
        objectName: "physicsWorld"
        running: true
        scene: xrView
        gravity: Qt.vector3d(0, -981, 0)
    }

    CharacterController {
        id: character
        objectName: "character"

        property bool inTheHouse: true
        property vector3d startPos: Qt.vector3d(0, 200, 0)

        signal enteredTheHouse
        signal leftTheHouse

        scale: Qt.vector3d(0.5, 1.75, 0.5)
        collisionShapes: CapsuleShape {
            id: capsuleShape
        }
        enableShapeHitCallback: true
        sendTriggerReports: true
        gravity: physicsWorld.gravity.times(10)

        onShapeHit: (body, position, impulse, normal) => {
            if (body.objectName === "Ground")
                leftTheHouse()
            else if (body.objectName === "HouseFloor")
                enteredTheHouse()
        }
        onEnteredTheHouse: inTheHouse = true
        onLeftTheHouse: inTheHouse = false

        Component.onCompleted: {
            prompter.prompt = Prompter.DarknessFalling
            prompter.prompt = Prompter.PickupTorch
            teleporter.teleportTo(character.startPos)
        }
    }

    Ground {}

    Fence {}

    House {
        id: house
        objectName: "house"
    }

    Chair {
        eulerRotation: Qt.vector3d(0, -45, 0)
        position: Qt.vector3d(-200, 200, -300)
    }

    Table {
        position: Qt.vector3d(-30, 200, -300)
    }

    Torch {
        id: torch
        position: Qt.vector3d(0, 350, -300)
        eulerRotation: Qt.vector3d(-90, 0, 0)
        windEnabled: !character.inTheHouse
        houseFire: house.fire
        onAttachedToChanged: {
            if (attachedTo)
                prompter.prompt = Prompter.LightupTorch
        }
        onIsOnChanged: prompter.prompt = Prompter.DefendCrop
    }

    Grass {
        id: field
        objectName: "field"
        z: -1200
    }

    Stands {}

    Campfire {
        id: campFire1
        objectName: "campFire1"
        position: Qt.vector3d(1000, 185, 1000)
        onIsOnChanged: campFire1.updateColors()

        // White flames and a lighter light once all four pits burn; the creature runs off.
        function updateColors() {
            if (campFire1.isOn && campFire2.isOn && campFire3.isOn && campFire4.isOn) {
                campFire1.fireColor = "white"
                campFire1.lightColor = Qt.lighter("orange", 1.5)
                enemy.run = true
            } else {
                campFire1.fireColor = "orange"
                campFire1.lightColor = "orange"
                enemy.run = false
            }
            for (const pit of [campFire2, campFire3, campFire4]) {
                pit.fireColor = campFire1.fireColor
                pit.lightColor = campFire1.lightColor
            }
        }
    }

    Campfire {
        id: campFire2
        objectName: "campFire2"
        position: Qt.vector3d(1000, 185, -1000)
        onIsOnChanged: campFire1.updateColors()
    }

    Campfire {
        id: campFire3
        objectName: "campFire3"
        position: Qt.vector3d(-1000, 185, 1000)
        onIsOnChanged: campFire1.updateColors()
    }

    Campfire {
        id: campFire4
        objectName: "campFire4"
        position: Qt.vector3d(-1000, 185, -1000)
        onIsOnChanged: campFire1.updateColors()
    }

    // The smoke creature: spirals down onto the field, darkens it, hunts the user outdoors
    // once the field is exposed, shies from the burning torch and flies off in flight mode.
    Smoke {
        id: enemy
        objectName: "enemy"

        readonly property real maxY: 5000
        readonly property real startY: 40000
        property bool run: false

        position: Qt.vector3d(0, startY, 0)
        color: "black"
        colorVariation: 0.0
        size: run ? 6.0 : 4.0

        FrameAnimation {
            property real time: 0
            property real fieldEncounterTime: 0

            running: true
            onTriggered: {
                const next = SmokeCreature.step({ time: time, fieldEncounterTime: fieldEncounterTime }, {
                    position: enemy.scenePosition,
                    fieldPosition: field.scenePosition,
                    cameraPosition: xrOrigin.camera.scenePosition,
                    inTheHouse: character.inTheHouse,
                    torchIsOn: torch.isOn,
                    torchPosition: torch.scenePosition,
                    run: enemy.run,
                    frameTime: frameTime,
                    maxY: enemy.maxY
                })
                time = next.time
                fieldEncounterTime = next.fieldEncounterTime
                if (next.darkening !== undefined)
                    field.baseColor = Qt.darker("white", next.darkening)
                enemy.position = next.position
            }
        }
    }
}
