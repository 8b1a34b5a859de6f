import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// The torch the user carries: a body that a gripper can hold, with a flame that is lit at a
// body named "Fire", burns out on its own timer, leans with motion and wind, and smokes.
DynamicRigidBody {
    id: torch

    required property Fire houseFire
    property bool windEnabled: false
    property vector3d globalWindDir: Qt.vector3d(0.5, 0, -0.5)
    property Node attachedTo: null
    property alias isOn: fire.isOn
    property list<CollisionShape> shapes: [
        CapsuleShape {
            diameter: 5
            height: 40
            position: Qt.vector3d(0, 25, 0)
            eulerRotation: Qt.vector3d(0, 0, -90)
        },
        SphereShape {
            diameter: 20
            y: 60
        }
    ]

    function startFire() {
        fire.life = 1
    }

    function stopFire() {
        fire.life = 0
    }

    // A body entered the lighting trigger. Untyped: a fire pit's body offers ignite().
    function lightFrom(body) {
        if (body.objectName !== "Fire")
            return
        const burning = fire.isOn
        if (torch.houseFire.isOn)
            fire.start()
        else if (burning)
            torch.houseFire.start()
        // A torch that burns lights the fire pit whose flame it touches.
        if (burning && typeof body.ignite === "function")
            body.ignite()
    }

    objectName: "Torch"
    physicsMaterial: PhysicsMaterial {
        restitution: 0.1
        dynamicFriction: 10.0
        staticFriction: 10.0
    }
    collisionShapes: shapes
    sendTriggerReports: true

    // Holding: out of the simulation, following the holder every frame.
    FrameAnimation {
        running: torch.attachedTo !== null
        onRunningChanged: {
            if (running) {
                torch.collisionShapes = []
                torch.simulationEnabled = false
                torch.pivot = Qt.vector3d(0, 10, 0)
            } else {
                torch.collisionShapes = torch.shapes
                torch.pivot = Qt.vector3d(0, 0, 0)
                torch.simulationEnabled = true
            }
        }
        onTriggered: {
            const position = torch.attachedTo.scenePosition
            const rotation = torch.attachedTo.sceneRotation
            torch.position = position
            torch.rotation = rotation
            torch.reset(position, rotation.toEulerAngles())
        }
    }

    Texture {
        id: baseColorTexture
        source: "media/textures/torch/torch_bc.jpg"
    }
    Texture {
        id: normalTexture
        source: "media/textures/torch/torch_n.jpg"
    }
    Texture {
        id: roughnessTexture
        source: "media/textures/torch/torch_r.jpg"
    }
    PrincipledMaterial {
        id: torchMaterial
        baseColor: "#ffcccccc"
        baseColorMap: baseColorTexture
        normalMap: normalTexture
        roughnessMap: roughnessTexture
        roughness: 1
    }

    Node {
        id: head
        y: 50

        TriggerBody {
            objectName: "lightingTrigger"
            scale: Qt.vector3d(0.05, 0.05, 0.05)
            collisionShapes: SphereShape {}
            onBodyEntered: body => torch.lightFrom(body)
        }

        Fire {
            id: fire
            scale: Qt.vector3d(0.4, 1.0, 0.4)

            Timer {
                objectName: "burnTimer"
                interval: Math.floor(30000 + Math.random() * 30000)
                running: fire.isOn
                onTriggered: fire.stop()
            }

            // Leans the flame away from its motion, downwind when enabled and towards scene up.
            FrameAnimation {
                property vector3d lastPosition: Qt.vector3d(0, 0, 0)

                function lean(d: vector3d): vector2d {
                    return Qt.vector2d(-d.z, d.x).normalized().times(1 - Math.max(0, d.y))
                }

                running: true
                onTriggered: {
                    let m = fire.mapDirectionFromScene(lastPosition.minus(fire.scenePosition))
                    const amount = Math.min(m.length() * 0.4, 1)
                    m = m.normalized()
                    lastPosition = fire.scenePosition
                    fire.windstrength = 1.5
                    let wind = lean(m).times(amount)
                    if (torch.windEnabled)
                        wind = wind.plus(lean(fire.mapDirectionFromScene(torch.globalWindDir)))
                    wind = wind.plus(lean(fire.mapDirectionFromScene(Qt.vector3d(0, 1, 0))))
                    fire.windDir = Qt.vector2d(Math.min(wind.x, 1), Math.min(wind.y, 1))
                }
            }
        }

        // Keeps the scene's orientation for the smoke, so it drifts the same way however the
        // torch is turned.
        Node {
            id: smokeFrame
            onSceneRotationChanged: smoke.rotation = smokeFrame.sceneRotation.inverted()

            Smoke {
                id: smoke
                size: 0.5
                y: 65
                visible: fire.isOn
            }
        }
    }

    Node {
        y: 25
        rotation: Qt.quaternion(1.94707e-07, 1, 0, 0)
        Node {
            Model {
                source: "media/meshes/torch/object_1_mesh.mesh"
                materials: [torchMaterial]
            }
        }
    }
}
