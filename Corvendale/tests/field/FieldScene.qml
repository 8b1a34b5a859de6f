import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import EXAMPLE

// The ground and the field as the scene root places them, seen from a head at the field's
// edge, in a physics world.
View3D {
    id: view
    width: 640
    height: 400

    property alias field: field

    // The nearest pickable model along the ray: [object name, scene x, y, z], or [] for none.
    function pick(origin, direction) {
        const result = view.rayPick(origin, direction)
        if (!result.objectHit)
            return []
        const p = result.scenePosition
        return [result.objectHit.objectName, p.x, p.y, p.z]
    }

    // Drops a 100-unit box or a user's body at (x, y, z); returns it.
    function drop(kind, x, y, z) {
        const component = kind === "body" ? characterComponent : boxComponent
        return component.createObject(view.scene, { position: Qt.vector3d(x, y, z) })
    }

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#303848"
    }
    PerspectiveCamera {
        position: Qt.vector3d(0, 170, -300)
        eulerRotation: Qt.vector3d(-12, 0, 0)
        clipFar: 20000
    }
    DirectionalLight {
        eulerRotation: Qt.vector3d(-40, -30, 0)
        brightness: 1.5
        ambientColor: "#404040"
    }

    Ground {}
    Grass {
        id: field
        objectName: "field"
        z: -1200
    }

    // One fixed step per rendered frame, however long the frame took.
    PhysicsWorld {
        scene: view.scene
        gravity: Qt.vector3d(0, -981, 0)
        running: true
        minimumTimestep: animationClock.physicsStep
        maximumTimestep: animationClock.physicsStep
    }

    Component {
        id: boxComponent
        DynamicRigidBody {
            collisionShapes: BoxShape {}
        }
    }

    // The user's body as the scene root has it; notes the names of the bodies it hits.
    Component {
        id: characterComponent
        CharacterController {
            property list<string> hits
            gravity: Qt.vector3d(0, -9810, 0)
            enableShapeHitCallback: true
            collisionShapes: CapsuleShape {}
            onShapeHit: (body, position, impulse, normal) => {
                if (hits.indexOf(body.objectName) < 0)
                    hits.push(body.objectName)
            }
        }
    }
}
