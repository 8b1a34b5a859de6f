import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtTest
import EXAMPLE
import "../effects"
import "../effects/SceneLookup.js" as Lookup
import "../effects/Picture.js" as Picture

Item {
    width: 480
    height: 360

    FireVideoHolder {}

    View3D {
        id: view
        anchors.fill: parent
        camera: camera
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#202830"
        }
        PerspectiveCamera {
            id: camera
            position: Qt.vector3d(300, 450, 100)
            clipFar: 20000
            Component.onCompleted: lookAt(Qt.vector3d(-120, 230, -300))
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-50, 30, 0)
            ambientColor: "#404040"
        }

        House {}
        // Where the scene puts them.
        Chair {
            id: chair
            eulerRotation: Qt.vector3d(0, -45, 0)
            position: Qt.vector3d(-200, 200, -300)
        }
        Table {
            id: table
            position: Qt.vector3d(-30, 200, -300)
        }
    }

    // One fixed step per rendered frame, however long the frame took.
    PhysicsWorld {
        id: world
        scene: view.scene
        gravity: Qt.vector3d(0, -981, 0)
        running: true
        minimumTimestep: animationClock.physicsStep
        maximumTimestep: animationClock.physicsStep
    }

    // A heavy ball, many times the mass of either piece, kept out of the way until it is
    // rolled. One for all cases: bodies are not destroyed while the world runs.
    DynamicRigidBody {
        id: ball
        parent: view.scene
        position: Qt.vector3d(300, 400, 300)
        massMode: DynamicRigidBody.CustomDensity
        density: 0.5
        scale: Qt.vector3d(0.4, 0.4, 0.4)
        collisionShapes: SphereShape {}
    }

    TestCase {
        name: "TableAndChair"
        when: windowShown

        // Each case starts with both pieces dropped where the scene puts them, as at start.
        function init() {
            failOnWarning(/.?/)
            ball.reset(Qt.vector3d(300, 400, 300), Qt.vector3d(0, 0, 0))
            // A body's reset takes its position in its parent's frame (here the piece's), its
            // rotation in the scene's.
            bodyOf(table).reset(Qt.vector3d(0, 0, 0), Qt.vector3d(0, 0, 0))
            bodyOf(chair).reset(Qt.vector3d(0, 0, 0), Qt.vector3d(0, -45, 0))
            waitForRendering(view)
        }

        // The world stops stepping before the scene is torn down.
        function cleanupTestCase() {
            world.running = false
            waitForRendering(view)
        }

        function framesUntil(condition, timeout = 10000) {
            const deadline = Date.now() + timeout
            while (!condition()) {
                if (Date.now() > deadline)
                    return false
                waitForRendering(view)
            }
            return true
        }

        function bodyOf(piece) {
            return Lookup.find(piece, o => o.isKinematic !== undefined)
        }

        function proxyOf(piece) {
            return Lookup.find(piece, o => o.pickable === true)
        }

        // A copy: a value read from a property keeps reading the property.
        function placeOf(body) {
            const p = body.scenePosition
            return Qt.vector3d(p.x, p.y, p.z)
        }

        // Waits until the body has stopped moving for a few frames.
        function settled(body) {
            let last = placeOf(body)
            let still = 0
            return framesUntil(() => {
                const now = placeOf(body)
                still = now.fuzzyEquals(last, 0.01) ? still + 1 : 0
                last = now
                return still >= 10
            }, 15000)
        }

        function test_restOnTheFloor_data() {
            return [
                // The table's box is 103 high and centred 2 below its origin, the chair's 200.
                { tag: "table", piece: "table", y: 200 + 51.5 + 2, x: -30, yaw: 0 },
                { tag: "chair", piece: "chair", y: 300, x: -200, yaw: -45 },
            ]
        }

        function test_restOnTheFloor(data) {
            const piece = data.piece === "table" ? table : chair
            const body = bodyOf(piece)
            verify(settled(body), data.piece + " still moving at " + body.scenePosition)
            fuzzyCompare(body.scenePosition.y, data.y, 2)
            // Placed with their boxes in the floor, they are pushed up and out by a little.
            fuzzyCompare(body.scenePosition.x, data.x, 25)
            fuzzyCompare(body.scenePosition.z, -300, 25)
            // Still upright, turned as placed.
            const up = body.sceneRotation.times(Qt.vector3d(0, 1, 0))
            verify(up.y > 0.999, "up " + up)
            const front = body.sceneRotation.times(Qt.vector3d(0, 0, 1))
            fuzzyCompare(Math.atan2(front.x, front.z) * 180 / Math.PI, data.yaw, 0.5)
        }

        function test_pickedFromAbove_data() {
            return [
                // The table's cube proxy is 105 high: its flat top is a landing surface.
                { tag: "tabletop", piece: "table", at: Qt.vector3d(-10, 600, -280), y: 200 + 51.5 + 2 + 52.5, upward: true },
                { tag: "chair", piece: "chair", at: Qt.vector3d(-180, 600, -300), upward: false },
            ]
        }

        function test_pickedFromAbove(data) {
            const piece = data.piece === "table" ? table : chair
            verify(settled(bodyOf(piece)))
            waitForRendering(view)
            const hit = view.rayPick(data.at, Qt.vector3d(0, -1, 0))
            compare(hit.objectHit, proxyOf(piece))
            const normal = hit.sceneNormal.normalized()
            if (data.upward) {
                fuzzyCompare(hit.scenePosition.y, data.y, 1)
                verify(normal.y > 0.9, "normal " + normal)
            } else {
                verify(normal.y <= 0.9, "normal " + normal)
            }
        }

        function test_proxyStopsALevelPick_data() {
            return [
                { tag: "table", piece: "table", from: Qt.vector3d(-30, 250, 0), to: Qt.vector3d(0, 0, -1) },
                { tag: "chair", piece: "chair", from: Qt.vector3d(-200, 250, 0), to: Qt.vector3d(0, 0, -1) },
            ]
        }

        function test_proxyStopsALevelPick(data) {
            const piece = data.piece === "table" ? table : chair
            verify(settled(bodyOf(piece)))
            waitForRendering(view)
            const hit = view.rayPick(data.from, data.to)
            compare(hit.objectHit, proxyOf(piece))
        }

        function test_visualMeshesNotPickable() {
            for (const piece of [table, chair]) {
                let models = 0
                const proxy = proxyOf(piece)
                Lookup.find(piece, o => {
                    if (o.source !== undefined && o !== proxy && o.pickable !== undefined) {
                        ++models
                        compare(o.pickable, false, String(o.source))
                    }
                    return false
                })
                compare(models, piece === table ? 6 : 4)
            }
        }

        function test_pushed_data() {
            // A ball rolled along the floor toward -z against the piece's +z side.
            return [
                { tag: "table", piece: "table", x: -30 },
                { tag: "chair", piece: "chair", x: -200 },
            ]
        }

        function test_pushed(data) {
            const piece = data.piece === "table" ? table : chair
            const body = bodyOf(piece)
            verify(settled(body))
            const before = placeOf(body)
            ball.reset(Qt.vector3d(data.x, 221, 0), Qt.vector3d(0, 0, 0))
            waitForRendering(view)
            ball.setLinearVelocity(Qt.vector3d(0, 0, -300))
            verify(framesUntil(() => body.scenePosition.z < before.z - 1, 5000), "not pushed; ball at " + ball.scenePosition + " piece at " + body.scenePosition)
            // Taken away, so that the piece comes to rest on its own.
            ball.reset(Qt.vector3d(300, 400, 300), Qt.vector3d(0, 0, 0))
            verify(settled(body))
            const moved = body.scenePosition.minus(before)
            verify(moved.z < -5, "moved " + moved)
            // Still on the floor.
            fuzzyCompare(body.scenePosition.y, before.y, 2)
        }

        // The table's light wood top and the chair in front of the house's floor and walls,
        // with no background showing through.
        function test_picture() {
            verify(settled(bodyOf(table)) && settled(bodyOf(chair)))
            for (let i = 0; i < 10; ++i)
                waitForRendering(view)
            const image = grabImage(view)
            image.save(testWork + "/table-and-chair.png")
            const background = { r: 0x20 / 255, g: 0x28 / 255, b: 0x30 / 255 }
            const top = Picture.meanAt(view, image, bodyOf(table).mapPositionToScene(Qt.vector3d(0, 50, 0)), 3)
            const seat = Picture.meanAt(view, image, bodyOf(chair).mapPositionToScene(Qt.vector3d(0, -55, 0)), 2)
            const floor = Picture.meanAt(view, image, Qt.vector3d(150, 200, -50), 6)
            const wall = Picture.meanAt(view, image, Qt.vector3d(-200, 450, -435), 6)
            const texts = "top " + Picture.text(top) + " seat " + Picture.text(seat) + " floor " + Picture.text(floor)
                    + " wall " + Picture.text(wall)
            verify(top.r > top.b + 0.2 && top.r > 0.4, texts)
            verify(seat.r > seat.b + 0.1, texts)
            verify(Picture.difference(top, floor) > 0.1, texts)
            for (const c of [floor, wall, Picture.mean(image, 10, 10, 5), Picture.mean(image, 470, 10, 5)])
                verify(Picture.difference(c, background) > 0.05 && c.r > c.b, texts)
        }
    }
}
