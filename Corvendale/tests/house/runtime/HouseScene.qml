import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtQuick3D.Xr
import EXAMPLE

// The house with its fire, the furniture, the stands and the fence, seen by the tracked head;
// the test moves the origin about. A crate dropped onto the steps holds the door open.
XrView {
    id: xrView

    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: xrOrigin
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#2050c0"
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
    }

    DirectionalLight {
        eulerRotation: Qt.vector3d(-50, 30, 0)
        brightness: 0.3
        ambientColor: "#303030"
    }

    PhysicsWorld {
        running: true
        scene: xrView
        gravity: Qt.vector3d(0, -981, 0)
    }

    StaticRigidBody {
        eulerRotation: Qt.vector3d(-90, 0, 0)
        collisionShapes: PlaneShape {}
        Model {
            source: "#Rectangle"
            scale: Qt.vector3d(100, 100, 1)
            materials: PrincipledMaterial { baseColor: "#405030" }
        }
    }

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
    Stands {}
    Fence {}

    DynamicRigidBody {
        objectName: "crate"
        position: Qt.vector3d(700, 600, 0)
        sendTriggerReports: true
        collisionShapes: BoxShape {
            extents: Qt.vector3d(20, 20, 20)
        }
    }
}
