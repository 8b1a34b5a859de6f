import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// A fire pit: a solid block, a flame that burns out one to two minutes after it is lit, its
// smoke, and a body named "Fire" at the flame that lights a torch.
Node {
    id: campfire

    readonly property alias isOn: fire.isOn
    property alias fireColor: fire.fireColor
    property alias lightColor: fire.lightColor

    function startFire() {
        fire.life = 1
    }

    function stopFire() {
        fire.life = 0
    }

    StaticRigidBody {
        y: 50
        collisionShapes: BoxShape {}

        // Stops the teleport beam at the pit.
        Model {
            objectName: "pickProxy"
            y: -35
            scale: Qt.vector3d(1.1, 1.0, 1.1)
            source: "#Cone"
            pickable: true
            materials: [InvisibleMaterial]
        }
    }

    Fire {
        id: fire
        scale: Qt.vector3d(1.6, 4.0, 1.6)

        Timer {
            objectName: "burnTimer"
            interval: Math.floor(60000 + Math.random() * 60000)
            running: fire.isOn
            onTriggered: fire.stop()
        }

        StaticRigidBody {
            objectName: "Fire"
            y: 20
            scale: Qt.vector3d(0.5, 0.1, 0.5)
            sendTriggerReports: true
            collisionShapes: CapsuleShape {
                eulerRotation: Qt.vector3d(0, 0, -90)
            }

            // Called by a burning torch that touches this body.
            function ignite() {
                campfire.startFire()
            }
        }
    }

    Smoke {
        y: 210
        visible: fire.isOn
    }

    Node {
        eulerRotation: Qt.vector3d(-90, 0, 0)
        Node {
            rotation: Qt.quaternion(0.707107, 0.707107, 0, 0)
            scale: Qt.vector3d(0.5, 0.5, 0.5)
            Node {
                objectName: "RootNode"
                y: 66

                Node {
                    position: Qt.vector3d(0, 135.393, 0)
                    rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cylinder_low_campfire_0"
                        source: "media/meshes/campfire/cylinder_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(-0.0740571, 19.4206, 69.8315)
                    rotation: Qt.quaternion(0.707098, -0.707098, -0.00352214, -0.00352214)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube_low_campfire_0"
                        source: "media/meshes/campfire/cube_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(0, -3.0181, 0)
                    rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cylinder.002_low_campfire_0"
                        source: "media/meshes/campfire/cylinder_002_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(0, -5.36013, 78.4066)
                    rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.004_low_campfire_0"
                        source: "media/meshes/campfire/cube_004_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(78.4066, -5.36013, -5.96046e-06)
                    rotation: Qt.quaternion(-0.5, 0.5, -0.5, -0.5)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.005_low_campfire_0"
                        source: "media/meshes/campfire/cube_005_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(-1.19209e-05, -5.36013, -78.4066)
                    rotation: Qt.quaternion(-1.37679e-07, 1.37679e-07, 0.707107, 0.707107)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.006_low_campfire_0"
                        source: "media/meshes/campfire/cube_006_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(-78.4066, -5.36013, 1.78814e-05)
                    rotation: Qt.quaternion(0.5, -0.5, -0.5, -0.5)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.007_low_campfire_0"
                        source: "media/meshes/campfire/cube_007_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(55.845, 19.4206, 41.9258)
                    rotation: Qt.quaternion(0.633932, -0.633932, 0.313257, 0.313257)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.003_low_campfire_0"
                        source: "media/meshes/campfire/cube_003_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(0, 135.393, 91.0465)
                    rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube21_low_campfire_0"
                        source: "media/meshes/campfire/cube21_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(0, -5.54692, 84.0394)
                    rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.0012_low_campfire_0"
                        source: "media/meshes/campfire/cube_0012_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(84.0394, -5.54692, -5.96046e-06)
                    rotation: Qt.quaternion(-0.5, 0.5, -0.5, -0.5)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.0022_low_campfire_0"
                        source: "media/meshes/campfire/cube_0022_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
                Node {
                    position: Qt.vector3d(91.0465, 135.393, -5.96046e-06)
                    rotation: Qt.quaternion(-0.5, 0.5, -0.5, -0.5)
                    scale: Qt.vector3d(100, 100, 100)
                    Model {
                        objectName: "Cube.0032_low_campfire_0"
                        source: "media/meshes/campfire/cube_0032_low_campfire_0_mesh.mesh"
                        materials: [CampfireMaterial]
                    }
                }
            }
        }
    }
}
