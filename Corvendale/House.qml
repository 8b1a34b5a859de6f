import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// The wooden house on its stone base: the visible meshes, invisible boxes that carry the floor,
// walls and steps in the physics world and for the teleport beam, a door that swings open while
// a body comes near, and the fire that burns in the fireplace from the start.
Node {
    id: house

    property alias fire: fire

    Texture {
        id: wood_bc
        source: "media/textures/house/wood_bc.jpg"
        generateMipmaps: true
        mipFilter: Texture.Linear
        scaleU: 2
        scaleV: 2
    }
    Texture {
        id: wood_n
        source: "media/textures/house/wood_n.jpg"
        generateMipmaps: true
        mipFilter: Texture.Linear
        scaleU: 2
        scaleV: 2
    }
    Texture {
        id: wood_r
        source: "media/textures/house/wood_r.jpg"
        generateMipmaps: true
        mipFilter: Texture.Linear
        scaleU: 2
        scaleV: 2
    }
    Texture {
        id: rock_bc
        source: "media/textures/house/rock_bc.jpg"
        generateMipmaps: true
        mipFilter: Texture.Linear
        scaleU: 3
        scaleV: 3
    }
    Texture {
        id: rock_n
        source: "media/textures/house/rock_n.jpg"
        generateMipmaps: true
        mipFilter: Texture.Linear
        scaleU: 3
        scaleV: 3
    }
    Texture {
        id: rock_r
        source: "media/textures/house/rock_r.jpg"
        generateMipmaps: true
        mipFilter: Texture.Linear
        scaleU: 3
        scaleV: 3
    }

    PrincipledMaterial {
        id: darkwood_material
        baseColor: "gray"
        baseColorMap: wood_bc
        normalMap: wood_n
        roughnessMap: wood_r
        roughness: 1
        normalStrength: 3
    }
    PrincipledMaterial {
        id: lightwood_material
        baseColor: "white"
        baseColorMap: wood_bc
        normalMap: wood_n
        roughnessMap: wood_r
        roughness: 1
        normalStrength: 3
    }
    PrincipledMaterial {
        id: rock_material
        objectName: "rock"
        baseColor: "white"
        baseColorMap: rock_bc
        normalMap: rock_n
        roughnessMap: rock_r
        roughness: 1
        normalStrength: 3
    }

    Node {
        objectName: "RootNode"

        // Collision boxes, each with an invisible pick box of the same transform.
        StaticRigidBody {
            objectName: "HouseFloor"
            scale: Qt.vector3d(11.0, 0.1, 10.6)
            position: Qt.vector3d(0, 195, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            objectName: "HouseBackWall"
            scale: Qt.vector3d(10.8, 0.8, 20)
            position: Qt.vector3d(-500, 500, 0)
            eulerRotation: Qt.vector3d(-90, -90, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            objectName: "HouseLeftWall"
            scale: Qt.vector3d(20, 1.3, 10.4)
            position: Qt.vector3d(0, 500, -500)
            eulerRotation: Qt.vector3d(0, -90, -90)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            objectName: "HouseRightWall"
            scale: Qt.vector3d(20, 1.6, 10.4)
            position: Qt.vector3d(0, 500, 520)
            eulerRotation: Qt.vector3d(0, -90, -90)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        // The front wall above the door and on both sides of the doorway.
        StaticRigidBody {
            scale: Qt.vector3d(10.8, 0.8, 20)
            position: Qt.vector3d(500, 1520, 0)
            eulerRotation: Qt.vector3d(-90, -90, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            scale: Qt.vector3d(4.32, 0.8, 20)
            position: Qt.vector3d(500, 500, 310)
            eulerRotation: Qt.vector3d(-90, -90, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            scale: Qt.vector3d(4.32, 0.8, 20)
            position: Qt.vector3d(500, 500, -310)
            eulerRotation: Qt.vector3d(-90, -90, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        // The steps, each standing on the ground: the first fills the doorway up to the floor.
        StaticRigidBody {
            scale: Qt.vector3d(1.5, 2.0, 3.7)
            position: Qt.vector3d(470, 50 * scale.y, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            scale: Qt.vector3d(2, 1.44, 2.5)
            position: Qt.vector3d(537, 50 * scale.y, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            scale: Qt.vector3d(2, 0.95, 2.5)
            position: Qt.vector3d(605, 50 * scale.y, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }
        StaticRigidBody {
            scale: Qt.vector3d(2, 0.40, 2.5)
            position: Qt.vector3d(678, 50 * scale.y, 0)
            collisionShapes: BoxShape {}
            Model {
                source: "#Cube"
                pickable: true
                materials: [InvisibleMaterial]
            }
        }

        // The door turns about its hinge; its slab only stops the teleport beam, it is no body.
        Node {
            id: door

            property real angle: -180

            position: Qt.vector3d(492.157, 370, -95.0073)
            eulerRotation: Qt.vector3d(0, angle, 0)

            Behavior on angle {
                NumberAnimation {
                    duration: 1000
                    easing.type: Easing.OutBack
                }
            }

            Node {
                scale: Qt.vector3d(0.2, 3.2, 2.2)
                position: Qt.vector3d(0, 0, -50 * scale.z)
                Model {
                    source: "#Cube"
                    pickable: true
                    materials: [InvisibleMaterial]
                }
            }
        }

        // Any body that comes near opens the door and any that leaves closes it: the last
        // event decides.
        TriggerBody {
            position: Qt.vector3d(600, 270, 0)
            scale: Qt.vector3d(5, 5, 2.5)
            collisionShapes: BoxShape {}
            onBodyEntered: door.angle = -45
            onBodyExited: door.angle = -180
        }

        Model {
            objectName: "ceilling"
            source: "media/meshes/house/cube_020_mesh.mesh"
            position: Qt.vector3d(492.157, 378.451, -95.0073)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(43.9016, 43.9016, 43.9016)
            materials: [lightwood_material]
        }
        Model {
            objectName: "floor"
            source: "media/meshes/house/cube_019_mesh.mesh"
            position: Qt.vector3d(492.157, 378.451, -95.0073)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(43.9016, 43.9016, 43.9016)
            materials: [lightwood_material]
        }
        Model {
            objectName: "walls"
            source: "media/meshes/house/cube_016_mesh.mesh"
            position: Qt.vector3d(0, -122.331, 0)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(51.7539, 51.7539, 51.7539)
            materials: [lightwood_material]
        }
        Model {
            objectName: "door"
            source: "media/meshes/house/cube_014_mesh.mesh"
            position: Qt.vector3d(492.157, 374.603, -95.0073)
            eulerRotation: Qt.vector3d(90, door.angle, 0)
            scale: Qt.vector3d(100, 100, 100)
            materials: [lightwood_material]
        }
        Model {
            objectName: "base"
            source: "media/meshes/house/cube_012_mesh.mesh"
            position: Qt.vector3d(0, -122.331, 0)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(100, 100, 100)
            materials: [rock_material]
        }
        Model {
            objectName: "stairs"
            source: "media/meshes/house/cube_007_mesh.mesh"
            position: Qt.vector3d(0, -122.331, 0)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(100, 100, 100)
            pickable: true
            materials: [darkwood_material]
        }
        Model {
            objectName: "supports"
            source: "media/meshes/house/cube_006_mesh.mesh"
            position: Qt.vector3d(0, 77.6693, 2.84217e-13)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(100, 100, 100)
            materials: [darkwood_material]
        }
        Model {
            objectName: "roof2"
            source: "media/meshes/house/cube_010_mesh.mesh"
            position: Qt.vector3d(-9.53674e-05, 77.6691, 2.55795e-12)
            rotation: Qt.quaternion(0.5, -0.5, 0.5, 0.5)
            scale: Qt.vector3d(40, 25, 50)
            materials: [darkwood_material]
        }
        Model {
            objectName: "supports_roof"
            source: "media/meshes/house/cube_004_mesh.mesh"
            position: Qt.vector3d(0, 77.6693, 2.84217e-13)
            rotation: Qt.quaternion(0.707107, -0.707107, 0, 0)
            scale: Qt.vector3d(100, 80, 100)
            materials: [darkwood_material]
        }

        // The fire in the fireplace, lit from the start and never put out.
        Fire {
            id: fire
            position: Qt.vector3d(0, 220, 520)
            scale: Qt.vector3d(1.3, 2.0, 1.3)
            windstrength: 0
            baseSize: 1

            Component.onCompleted: start()

            StaticRigidBody {
                objectName: "Fire"
                scale: Qt.vector3d(0.5, 0.1, 0.5)
                y: 25
                sendTriggerReports: true
                collisionShapes: CapsuleShape {
                    eulerRotation: Qt.vector3d(0, 0, -90)
                }
            }
        }

        Smoke {
            size: 1.3
            position: Qt.vector3d(fire.x, fire.y + 720, fire.z)
        }
    }
}
