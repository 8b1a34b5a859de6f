import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import EXAMPLE

// A floor with pick proxies of the scene's kind around the user, and the teleporter aiming
// from the right hand. `aim` turns the hand: 0 at the floor ahead, 1 up into the empty sky,
// past the floor's edge, where all 50 segments are picked and nothing is hit.
View3D {
    id: view
    width: 800
    height: 600

    property int aim: 0
    property int frames: 0

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#182028"
    }
    PerspectiveCamera {
        position: Qt.vector3d(0, 170, 0)
        clipFar: 20000
    }
    DirectionalLight {
        eulerRotation.x: -60
    }

    Node {
        id: origin
        Node {
            id: head
            position: Qt.vector3d(0, 170, 0)
        }
        Node {
            id: hand
            position: Qt.vector3d(30, 120, -40)
            eulerRotation.x: view.aim === 0 ? -30 : 30
        }
    }

    PhysicsWorld {
        id: world
        scene: view.scene
        gravity: Qt.vector3d(0, -981, 0)
    }
    CharacterController {
        id: body
        position: Qt.vector3d(0, 112.5, 0)
        scale: Qt.vector3d(0.5, 1.75, 0.5)
        collisionShapes: CapsuleShape {}
    }

    Model {
        source: "#Cube"
        pickable: true
        position: Qt.vector3d(0, -50, 0)
        scale: Qt.vector3d(10, 1, 10)
        materials: PrincipledMaterial { baseColor: "#707070" }
    }
    // Forty collision-only boxes in a ring, as walls, steps and props would stand.
    Repeater3D {
        model: 40
        Model {
            source: "#Cube"
            pickable: true
            position: Qt.vector3d(Math.cos(index / 40 * 2 * Math.PI) * 450, 50,
                                  Math.sin(index / 40 * 2 * Math.PI) * 450)
            scale: Qt.vector3d(1, 1 + index % 2, 0.5)
            materials: [InvisibleMaterial]
        }
    }

    PhysicsbaseTeleporter {
        id: teleporter
        objectName: "teleporter"
        rayPicker: view
        cameraOrigin: origin
        camera: head
        beamHandle: hand
        characterController: body
    }

    // Keeps frames coming for the frame-time baseline.
    FrameAnimation {
        running: true
        onTriggered: ++view.frames
    }
}
