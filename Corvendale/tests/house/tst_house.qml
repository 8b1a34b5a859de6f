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
            position: Qt.vector3d(1500, 800, 1500)
            eulerRotation: Qt.vector3d(-20, 45, 0)
            clipFar: 20000
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-50, 30, 0)
            brightness: 0.3
            ambientColor: "#303030"
        }

        House {
            id: house
        }

        // The ground in front of the house.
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
        id: walkerComponent
        CharacterController {
            scale: Qt.vector3d(0.5, 1.75, 0.5)
            gravity: Qt.vector3d(0, -9810, 0)
            sendTriggerReports: true
            collisionShapes: CapsuleShape {}
        }
    }

    Component {
        id: crateComponent
        DynamicRigidBody {
            sendTriggerReports: true
            collisionShapes: BoxShape {
                extents: Qt.vector3d(20, 20, 20)
            }
        }
    }

    TestCase {
        id: testCase
        name: "House"
        when: windowShown

        property Node hinge
        property Model slab
        property Model doorModel
        property TriggerBody trigger
        // Bodies of the current case, taken out of the trigger before they are destroyed:
        // the trigger would otherwise keep a destroyed body as inside.
        property var bodies: []

        function initTestCase() {
            hinge = Lookup.find(house, o => o.angle !== undefined)
            slab = Lookup.find(hinge, o => o.source == "#Cube")
            doorModel = Lookup.named(house, "door")
            trigger = Lookup.find(house, o => o.bodyEntered !== undefined)
            verify(hinge && slab && doorModel && trigger)
            ParticleResources.init(view.scene)
        }

        // Renders frames until the condition holds: frame callbacks, animations of the view
        // and the physics world advance with the frames.
        // The world stops stepping before the scene is torn down.
        function cleanupTestCase() {
            world.running = false
            waitForRendering(view)
            ParticleResources.system.parent = null
        }

        // The door stands at the angle, to within what its spring leaves on a slow machine.
        function doorAt(angle) {
            return Math.abs(hinge.eulerRotation.y - angle) < 0.05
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

        // Walks a character from one point on the house floor to another.
        function walk(walker, to, speed = 300) {
            const reached = () => {
                const d = to.minus(walker.scenePosition)
                const flat = Qt.vector3d(d.x, 0, d.z)
                if (flat.length() < 10) {
                    walker.movement = Qt.vector3d(0, 0, 0)
                    return true
                }
                walker.movement = flat.normalized().times(speed)
                return false
            }
            verify(framesUntil(reached, 15000), "stuck at " + walker.scenePosition)
        }

        function makeWalker(position) {
            const walker = createTemporaryObject(walkerComponent, view.scene, { position: position })
            verify(walker)
            bodies.push(walker)
            return walker
        }

        function makeCrate(properties) {
            const crate = createTemporaryObject(crateComponent, view.scene, properties)
            verify(crate)
            bodies.push(crate)
            return crate
        }

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            for (const body of bodies) {
                if (body.teleport)
                    body.teleport(Qt.vector3d(-300, 320, -300))
                else
                    body.reset(Qt.vector3d(-300, 400, 300), Qt.vector3d(0, 0, 0))
            }
            bodies = []
            verify(framesUntil(() => trigger.collisionCount === 0, 20000), "bodies left in the trigger")
            hinge.angle = -180
            framesUntil(() => doorAt(-180))
        }

        function test_closedWhileNothingIsNear() {
            // Nothing near: the door stands closed without moving.
            compare(hinge.angle, -180)
            let moves = 0
            const note = () => ++moves
            hinge.eulerRotationChanged.connect(note)
            for (let i = 0; i < 20; ++i)
                waitForRendering(view)
            hinge.eulerRotationChanged.disconnect(note)
            compare(moves, 0)
            fuzzyCompare(hinge.eulerRotation.y, -180, 1e-4)
            fuzzyCompare(doorModel.eulerRotation.y, -180, 1e-4)
            fuzzyCompare(doorModel.eulerRotation.x, 90, 1e-4)
        }

        function test_opensAndCloses() {
            const walker = makeWalker(Qt.vector3d(0, 320, 0))
            verify(framesUntil(() => (walker.collisions & CharacterController.Down)), "the walker did not land on the floor")
            let highest = -180
            const track = () => highest = Math.max(highest, hinge.angle)
            hinge.angleChanged.connect(track)
            // Through the open doorway and down the steps.
            walk(walker, Qt.vector3d(300, 0, 0))
            compare(hinge.angle, -180)
            walk(walker, Qt.vector3d(420, 0, 0))
            // The door swings out past -45 and settles back on it.
            verify(framesUntil(() => doorAt(-45) && highest > -45, 20000),
                   "angle " + hinge.angle + ", highest " + highest)
            fuzzyCompare(doorModel.eulerRotation.y, -45, 0.05)
            hinge.angleChanged.disconnect(track)
            walk(walker, Qt.vector3d(900, 0, 0))
            verify(walker.scenePosition.y < 200, "not down the steps: " + walker.scenePosition)
            verify(framesUntil(() => doorAt(-180), 20000), "angle " + hinge.angle)
        }

        // The door counts no bodies: the last one to come or go decides.
        function test_lastEventDecides() {
            const walker = makeWalker(Qt.vector3d(0, 320, 0))
            verify(framesUntil(() => (walker.collisions & CharacterController.Down)))
            walk(walker, Qt.vector3d(250, 0, 0))
            // A crate drops onto the steps outside.
            const crate = makeCrate({ position: Qt.vector3d(700, 600, 0) })
            verify(framesUntil(() => hinge.angle === -45), "the crate did not open the door")
            verify(framesUntil(() => Math.abs(crate.scenePosition.y - 105) < 2), "crate at " + crate.scenePosition)
            walk(walker, Qt.vector3d(420, 0, 0))
            compare(hinge.angle, -45)
            // The walker leaves; the crate is still inside, yet the door closes.
            walk(walker, Qt.vector3d(100, 0, 0))
            verify(framesUntil(() => doorAt(-180), 20000), "angle " + hinge.angle)
            walk(walker, Qt.vector3d(420, 0, 0))
            verify(framesUntil(() => doorAt(-45), 20000), "angle " + hinge.angle)
        }

        // The slab stops the beam across the doorway but is no body: a crate falls through it.
        function test_doorIsNoBody() {
            fuzzyCompare(slab.scenePosition.z, -95.0073 + 110, 0.01)
            // A crate the trigger does not see, so that the door stays closed around it.
            const crate = makeCrate({ position: Qt.vector3d(492, 450, 10), sendTriggerReports: false })
            verify(framesUntil(() => crate.scenePosition.y < 211), "crate held at " + crate.scenePosition)
            compare(hinge.angle, -180)
            // Through the slab's place, not pushed aside by it.
            fuzzyCompare(crate.scenePosition.x, 492, 30)
            fuzzyCompare(crate.scenePosition.z, 10, 30)
        }

        function test_beamThroughTheDoorway_data() {
            return [
                { tag: "closed", angle: -180, slab: true },
                { tag: "open", angle: -45, slab: false },
            ]
        }

        // From the middle of the room down toward the landing outside the door.
        function test_beamThroughTheDoorway(data) {
            hinge.angle = data.angle
            verify(framesUntil(() => doorAt(data.angle), 20000))
            const hit = pick(Qt.vector3d(300, 400, 0), Qt.vector3d(1, -1, 0))
            verify(hit.objectHit !== null)
            if (data.slab) {
                compare(hit.objectHit, slab)
                fuzzyCompare(hit.scenePosition.x, 482.157, 0.01)
                verify(hit.sceneNormal.normalized().y < 0.9)
            } else {
                verify(hit.objectHit !== slab)
                fuzzyCompare(hit.scenePosition.x, 500, 0.01)
                fuzzyCompare(hit.scenePosition.y, 200, 0.01)
                verify(hit.sceneNormal.normalized().y > 0.9)
            }
        }

        function test_landingSurfaces_data() {
            // Straight down from under the door's top, or from high above the roof.
            return [
                { tag: "floor, middle", at: Qt.vector3d(0, 450, 0), y: 200 },
                { tag: "floor, back corner", at: Qt.vector3d(-440, 450, -420), y: 200 },
                { tag: "floor, front corner", at: Qt.vector3d(440, 450, 420), y: 200 },
                { tag: "through roof and ceiling", at: Qt.vector3d(-100, 3000, 100), y: 200 },
                { tag: "landing", at: Qt.vector3d(520, 450, 0), y: 200 },
                { tag: "step 2", at: Qt.vector3d(600, 450, 100), y: 144 },
                { tag: "step 3", at: Qt.vector3d(680, 450, -100), y: 95 },
                { tag: "step 4", at: Qt.vector3d(750, 450, 0), y: 40 },
                { tag: "back wall top", at: Qt.vector3d(-500, 3000, 0), y: 1500 },
                { tag: "front wall top", at: Qt.vector3d(500, 3000, 0), y: 2520 },
            ]
        }

        function test_landingSurfaces(data) {
            const hit = pick(data.at, Qt.vector3d(0, -1, 0))
            verify(hit.objectHit !== null, "nothing hit")
            fuzzyCompare(hit.scenePosition.y, data.y, 0.01)
            verify(hit.sceneNormal.normalized().y > 0.9, "normal " + hit.sceneNormal)
        }

        function test_stoppingSurfaces_data() {
            // Level from inside the house; the walls' inner faces.
            return [
                { tag: "back wall", at: Qt.vector3d(0, 300, 0), to: Qt.vector3d(-1, 0, 0), hit: Qt.vector3d(-460, 300, 0) },
                { tag: "left wall", at: Qt.vector3d(100, 300, 0), to: Qt.vector3d(0, 0, -1), hit: Qt.vector3d(100, 300, -435) },
                { tag: "right wall", at: Qt.vector3d(-200, 300, 0), to: Qt.vector3d(0, 0, 1), hit: Qt.vector3d(-200, 300, 440) },
                { tag: "front wall, +z side", at: Qt.vector3d(0, 300, 300), to: Qt.vector3d(1, 0, 0), hit: Qt.vector3d(460, 300, 300) },
                { tag: "front wall, -z side", at: Qt.vector3d(0, 300, -300), to: Qt.vector3d(1, 0, 0), hit: Qt.vector3d(460, 300, -300) },
                { tag: "above the door", at: Qt.vector3d(0, 600, 0), to: Qt.vector3d(1, 0, 0), hit: Qt.vector3d(460, 600, 0) },
                // From outside, the wall's outer face.
                { tag: "back wall, outside", at: Qt.vector3d(-1500, 300, 200), to: Qt.vector3d(1, 0, 0), hit: Qt.vector3d(-540, 300, 200) },
            ]
        }

        function test_stoppingSurfaces(data) {
            const hit = pick(data.at, data.to)
            verify(hit.objectHit !== null, "nothing hit")
            verify(hit.scenePosition.fuzzyEquals(data.hit, 0.01), "hit at " + hit.scenePosition)
            const normal = hit.sceneNormal.normalized()
            verify(normal.fuzzyEquals(data.to.times(-1), 1e-3), "normal " + normal)
        }

        function test_visibleMeshesLetTheBeamThrough() {
            const names = ["ceilling", "floor", "walls", "door", "base", "supports", "roof2", "supports_roof"]
            for (const name of names)
                compare(Lookup.named(house, name).pickable, false, name)
            compare(Lookup.named(house, "stairs").pickable, true)
        }

        function test_fireBurnsFromTheStart() {
            const fire = house.fire
            verify(fire)
            tryCompare(fire, "life", 1, 3000)
            compare(fire.isOn, true)
            compare(fire.windstrength, 0)
            compare(fire.baseSize, 1)
            verify(fire.scenePosition.fuzzyEquals(Qt.vector3d(0, 220, 520), 1e-3))
            const body = Lookup.named(fire, "Fire")
            verify(body)
            compare(body.sendTriggerReports, true)
            fuzzyCompare(body.scenePosition.y, 220 + 25 * 2, 1e-3)
        }

        function test_smokeFollowsTheFire() {
            const fire = house.fire
            const smoke = Lookup.find(house, o => o.colorVariation !== undefined)
            compare(smoke.size, 1.3)
            compare(smoke.visible, true)
            compare(smoke.position, Qt.vector3d(0, 940, 520))
            fire.position = Qt.vector3d(30, 230, 500)
            compare(smoke.position, Qt.vector3d(30, 950, 500))
            fire.position = Qt.vector3d(0, 220, 520)
            compare(smoke.position, Qt.vector3d(0, 940, 520))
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

        // Views a person would see; the pictures stay in the test's work folder.
        function test_pictures() {
            tryCompare(house.fire, "life", 1, 3000)
            const fireplace = shoot("house-fireplace", Qt.vector3d(300, 330, -250), Qt.vector3d(0, 260, 520))
            // The flame adds light around the hearth: the picture is not dark all over.
            let bright = 0
            for (let y = 0; y < fireplace.height; y += 8)
                for (let x = 0; x < fireplace.width; x += 8) {
                    const c = fireplace.pixel(x, y)
                    if (c.r + c.g > 1.2)
                        ++bright
                }
            verify(bright > 0, "no bright pixel in the fireplace view")
            // From inside: the closed door fills the doorway; open, the background shows there.
            const background = { r: 0x20 / 255, g: 0x28 / 255, b: 0x30 / 255 }
            const doorway = Qt.vector3d(500, 330, 15)
            const closed = shoot("house-door-closed", Qt.vector3d(-300, 340, -150), Qt.vector3d(500, 320, 0))
            const shut = Picture.meanAt(view, closed, doorway, 4)
            verify(Picture.difference(shut, background) > 0.05 && shut.r > shut.b, "closed door " + Picture.text(shut))
            hinge.angle = -45
            verify(framesUntil(() => doorAt(-45), 20000))
            const open = shoot("house-door-open", Qt.vector3d(-300, 340, -150), Qt.vector3d(500, 320, 0))
            const through = Picture.meanAt(view, open, doorway, 4)
            verify(Picture.difference(through, background) < 0.03, "open doorway " + Picture.text(through))
            const wall = Picture.meanAt(view, open, Qt.vector3d(460, 330, 250), 4)
            verify(Picture.difference(wall, background) > 0.05 && wall.r > wall.b, "wall " + Picture.text(wall))
            // From outside: the house against the background.
            const outside = shoot("house-outside", Qt.vector3d(1500, 700, 900), Qt.vector3d(0, 300, 0))
            const front = Picture.meanAt(view, outside, Qt.vector3d(0, 300, 0), 4)
            verify(Picture.difference(front, background) > 0.05, "house " + Picture.text(front))
            verify(Picture.difference(Picture.mean(outside, 10, 10, 5), background) < 0.02, "sky")
        }
    }
}
