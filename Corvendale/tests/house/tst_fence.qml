import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtTest
import EXAMPLE
import "../effects/SceneLookup.js" as Lookup
import "../effects/Picture.js" as Picture

Item {
    width: 480
    height: 360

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
            position: Qt.vector3d(0, 1500, 3500)
            eulerRotation: Qt.vector3d(-25, 0, 0)
            clipFar: 20000
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-50, 30, 0)
            ambientColor: "#303030"
        }

        Fence {
            id: fence
        }
        Stands {
            id: stands
        }

        // Keeps the view drawing frames, which drive the physics world and the waits below.
        Node {
            NumberAnimation on eulerRotation.y {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }

        // The ground, solid but not pickable, so that picks report only the props.
        StaticRigidBody {
            eulerRotation: Qt.vector3d(-90, 0, 0)
            collisionShapes: PlaneShape {}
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

    Component {
        id: ballComponent
        DynamicRigidBody {
            collisionShapes: SphereShape {}
            scale: Qt.vector3d(0.6, 0.6, 0.6)
        }
    }

    Component {
        id: loosePileComponent
        Firewood {}
    }

    TestCase {
        name: "FenceStandsFirewood"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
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

        function pick(origin, direction) {
            waitForRendering(view)
            return view.rayPick(origin, direction.normalized())
        }

        function instancingOf(source) {
            const model = Lookup.find(view.scene, o => o.instancing && String(o.instancing.source).endsWith(source))
            return model ? model.instancing : null
        }

        function test_tablesAsTheSceneReadsThem_data() {
            return [
                { tag: "firewood 0", table: "firewood_instances.xml.bin", count: 5, entry: 0, at: Qt.vector3d(1000, 220, 1000) },
                { tag: "firewood 4, in the fireplace", table: "firewood_instances.xml.bin", count: 5, entry: 4, at: Qt.vector3d(0, 225, 520) },
                { tag: "block 0", table: "block_instances.xml.bin", count: 72, entry: 0, at: Qt.vector3d(905, 0, 905),
                  axes: [Qt.vector3d(0, 0, -1), Qt.vector3d(1, 0, 0), Qt.vector3d(0, -1, 0)] },
                { tag: "block 1", table: "block_instances.xml.bin", count: 72, entry: 1, at: Qt.vector3d(905, 95, 905),
                  axes: [Qt.vector3d(0, 1, 0), Qt.vector3d(0, 0, 1), Qt.vector3d(1, 0, 0)] },
                { tag: "block 71", table: "block_instances.xml.bin", count: 72, entry: 71, at: Qt.vector3d(-905, 95, -905),
                  axes: [Qt.vector3d(1, 0, 0), Qt.vector3d(0, -1, 0), Qt.vector3d(0, 0, -1)] },
                { tag: "post 0", table: "fence_instances.xml.bin", count: 360, entry: 0, at: Qt.vector3d(2004.8873, -10.9372, 0) },
                { tag: "post 1", table: "fence_instances.xml.bin", count: 360, entry: 1, at: Qt.vector3d(2001.0624, -18.4833, 34.9650) },
                { tag: "post 90", table: "fence_instances.xml.bin", count: 360, entry: 90, at: Qt.vector3d(0, -7.8503, 2004.1954) },
                { tag: "post 359", table: "fence_instances.xml.bin", count: 360, entry: 359, at: Qt.vector3d(2008.6074, -18.3433, -34.9484) },
            ]
        }

        // Entry counts and transforms as the scene's instancing reads the embedded tables.
        function test_tablesAsTheSceneReadsThem(data) {
            const instancing = instancingOf(data.table)
            verify(instancing, data.table)
            tryCompare(instancing, "instanceCount", data.count)
            const position = instancing.instancePosition(data.entry)
            verify(position.fuzzyEquals(data.at, 2e-4), "entry " + data.entry + " at " + position)
            fuzzyCompare(instancing.instanceScale(data.entry).length(), Math.sqrt(3), 1e-4)
            compare(instancing.instanceColor(data.entry), Qt.rgba(1, 1, 1, 1))
            if (data.axes) {
                // The images of x, y and z: the columns of the rotation.
                const turn = instancing.instanceRotation(data.entry)
                const axes = [Qt.vector3d(1, 0, 0), Qt.vector3d(0, 1, 0), Qt.vector3d(0, 0, 1)]
                for (let i = 0; i < 3; ++i) {
                    const image = turn.times(axes[i])
                    verify(image.fuzzyEquals(data.axes[i], 1e-4), "axis " + i + ": " + image)
                }
            }
        }

        function test_everyPostLeansTheSameWay() {
            const instancing = instancingOf("fence_instances.xml.bin")
            tryCompare(instancing, "instanceCount", 360)
            // The heights of the turned axes, the table's second row, do not depend on the yaw.
            for (let i = 0; i < 360; ++i) {
                const turn = instancing.instanceRotation(i)
                const heights = Qt.vector3d(turn.times(Qt.vector3d(1, 0, 0)).y, turn.times(Qt.vector3d(0, 1, 0)).y,
                                            turn.times(Qt.vector3d(0, 0, 1)).y)
                verify(heights.fuzzyEquals(Qt.vector3d(0.017450, 0.999695, -0.017452), 1e-5), "post " + i + ": " + heights)
            }
        }

        function test_wallStopsThePick_data() {
            return [0, 20, 90, 181, 300].map(a => ({ tag: a + " degrees", angle: a }))
        }

        // From the centre level outward: the wall is hit a little inside 1990 (a facet lies
        // between its corners), facing back in, with no upward face.
        function test_wallStopsThePick(data) {
            const a = data.angle * Math.PI / 180
            const outward = Qt.vector3d(Math.cos(a), 0, Math.sin(a))
            for (const y of [10, 400]) {
                const hit = pick(Qt.vector3d(0, y, 0), outward)
                verify(hit.objectHit !== null, "nothing hit at height " + y)
                const r = Math.hypot(hit.scenePosition.x, hit.scenePosition.z)
                verify(r > 1990 * Math.cos(Math.PI / 32) - 0.1 && r < 1990.1, "radius " + r)
                const normal = hit.sceneNormal.normalized()
                verify(Math.abs(normal.y) < 1e-3, "normal " + normal)
                verify(normal.dotProduct(outward) < -0.99, "normal " + normal)
            }
        }

        function test_wallStopsABody_data() {
            return [0, 45, 200].map(a => ({ tag: a + " degrees", angle: a }))
        }

        function test_wallStopsABody(data) {
            const a = data.angle * Math.PI / 180
            const outward = Qt.vector3d(Math.cos(a), 0, Math.sin(a))
            // Slow enough to move less than its radius in one step of the physics world: the
            // wall is a thin shell of triangles.
            const ball = createTemporaryObject(ballComponent, view.scene, { position: outward.times(1850).plus(Qt.vector3d(0, 30, 0)) })
            verify(ball)
            waitForRendering(view)
            ball.setLinearVelocity(outward.times(300))
            // Until it rolls back, or rests against the wall, going no further for a while.
            let furthest = 0
            let still = 0
            verify(framesUntil(() => {
                const r = Math.hypot(ball.scenePosition.x, ball.scenePosition.z)
                still = r > furthest + 0.01 ? 0 : still + 1
                furthest = Math.max(furthest, r)
                return r < furthest - 10 || (furthest > 1900 && still > 30)
            }, 60000), "the ball did not stop; furthest " + furthest)
            verify(furthest < 1990, "furthest " + furthest)
            verify(furthest > 1900, "furthest " + furthest)
        }

        function test_onlyTheStandsArePickable_data() {
            return [
                { tag: "stand +x +z, on the firewood", at: Qt.vector3d(1000, 1000, 1000), stand: true },
                { tag: "stand +x -z", at: Qt.vector3d(1100, 1000, -900), stand: true },
                { tag: "stand -x +z", at: Qt.vector3d(-870, 1000, 1130), stand: true },
                { tag: "stand -x -z", at: Qt.vector3d(-1000, 1000, -1000), stand: true },
                { tag: "firewood in the fireplace", at: Qt.vector3d(0, 1000, 520), stand: false },
                { tag: "post 0", at: Qt.vector3d(2004.8873, 1000, 0), stand: false },
                { tag: "post 90", at: Qt.vector3d(0, 1000, 2004.1954), stand: false },
            ]
        }

        // Straight down: stand tops at 190 are landing surfaces, below the blocks' tops and the
        // firewood, which are not pickable; nor are the posts.
        function test_onlyTheStandsArePickable(data) {
            const hit = pick(data.at, Qt.vector3d(0, -1, 0))
            if (!data.stand) {
                compare(hit.objectHit, null)
                return
            }
            verify(hit.objectHit !== null, "nothing hit")
            fuzzyCompare(hit.scenePosition.y, 190, 0.01)
            verify(hit.sceneNormal.normalized().y > 0.9)
        }

        function test_standsAreSolid_data() {
            return [
                { tag: "+x +z", x: 1000, z: 1000 },
                { tag: "-x -z", x: -1050, z: -950 },
            ]
        }

        function test_standsAreSolid(data) {
            const ball = createTemporaryObject(ballComponent, view.scene, { position: Qt.vector3d(data.x, 400, data.z) })
            verify(framesUntil(() => Math.abs(ball.scenePosition.y - 220) < 0.5), "ball at " + ball.scenePosition)
            fuzzyCompare(ball.scenePosition.y, 220, 1)
        }

        function test_firewoodAlone() {
            const pile = createTemporaryObject(loosePileComponent, view.scene, { position: Qt.vector3d(0, 0, -600) })
            compare(pile.instancing, null)
            const model = Lookup.find(pile, o => o.instancing !== undefined)
            compare(model.pickable, false)
        }

        function shoot(name, from, towards) {
            camera.position = from
            camera.lookAt(towards)
            for (let i = 0; i < 10; ++i)
                waitForRendering(view)
            const image = grabImage(view)
            image.save(testWork + "/" + name + ".png")
            return image
        }

        function verifyColour(what, colour, check) {
            verify(check(colour), what + " " + Picture.text(colour))
        }

        // The ring of brown posts around the field, the grey stone stands inside it, the
        // background between them; a stand from close by with its firewood on top.
        function test_pictures() {
            const background = { r: 0x20 / 255, g: 0x28 / 255, b: 0x30 / 255 }
            const wood = c => c.r > c.b + 0.05 && c.r > 0.15 && Picture.difference(c, background) > 0.05
            const stone = c => c.r > 0.3 && Math.abs(c.r - c.b) < 0.08 && Math.abs(c.r - c.g) < 0.08
            const bare = c => Picture.difference(c, background) < 0.02
            const all = shoot("fence-and-stands", Qt.vector3d(0, 1500, 3500), Qt.vector3d(0, 0, 0))
            verifyColour("sky", Picture.mean(all, 10, 10, 5), bare)
            verifyColour("inside the ring", Picture.meanAt(view, all, Qt.vector3d(0, 0, -900), 3), bare)
            verifyColour("front posts", Picture.meanAt(view, all, Qt.vector3d(0, 60, 2005), 2), wood)
            verifyColour("back posts", Picture.meanAt(view, all, Qt.vector3d(0, 60, -2005), 1), wood)
            for (const corner of [Qt.vector3d(1000, 60, 1000), Qt.vector3d(-1000, 60, 1000)])
                verifyColour("stand at " + corner, Picture.meanAt(view, all, corner, 6), stone)
            const close = shoot("stand", Qt.vector3d(1400, 450, 1400), Qt.vector3d(1000, 150, 1000))
            verifyColour("stand's side", Picture.meanAt(view, close, Qt.vector3d(1000, 60, 1095), 6), stone)
            verifyColour("firewood", Picture.meanAt(view, close, Qt.vector3d(1000, 215, 1000), 3), wood)
            verifyColour("sky", Picture.mean(close, 240, 100, 5), bare)
        }
    }
}
