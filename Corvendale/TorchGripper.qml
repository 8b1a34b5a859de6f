import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtQuick3D.Xr

// A hand's grip: notices a torch in reach and holds it while the squeeze is above 0.5.
Node {
    id: gripper

    property alias hand: squeeze.hand
    property Torch torchBody: null

    // Grab or release on a change of the squeeze value.
    function squeezeChanged(value: real) {
        if (!torchBody)
            return
        if (value > 0.5) {
            torchBody.attachedTo = gripper
        } else if (torchBody.attachedTo !== null) {
            torchBody.attachedTo = null
            torchBody = null
        }
    }

    XrInputAction {
        id: squeeze
        // The toolkit's type description lacks the list's element type.
        actionId: [XrInputAction.SqueezeValue, XrInputAction.SqueezePressed] // qmllint disable missing-type
        onValueChanged: gripper.squeezeChanged(value)
    }

    TriggerBody {
        objectName: "grabSphere"
        scale: Qt.vector3d(0.03, 0.03, 0.03)
        collisionShapes: SphereShape {}
        onBodyEntered: body => {
            if (body.objectName === "Torch" && !gripper.torchBody)
                gripper.torchBody = body as Torch
        }
        onBodyExited: body => {
            // A held torch has no shapes of its own, so its exit does not let it go.
            if (body.objectName === "Torch" && gripper.torchBody && gripper.torchBody.attachedTo === null)
                gripper.torchBody = null
        }

        Model {
            objectName: "marker"
            source: "#Sphere"
            materials: PrincipledMaterial {
                baseColor: gripper.torchBody ? "green" : "white"
            }
        }
    }
}
