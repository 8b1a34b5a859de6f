import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtQuick3D.Xr
import QtTest
import EXAMPLE
import "SceneLookup.js" as Lookup

Item {
    width: 320
    height: 240

    FireVideoHolder {}

    View3D {
        id: view
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "black"
        }
        PerspectiveCamera {
            position: Qt.vector3d(0, 100, 400)
        }
        DirectionalLight {}

        StaticRigidBody {
            objectName: "floor"
            position: Qt.vector3d(0, -50, 0)
            scale: Qt.vector3d(100, 1, 100)
            collisionShapes: BoxShape {}
        }
    }

    // One fixed step per rendered frame, however long the frame took.
    // Outside the physics world's scene: bodies here are never simulated.
    Node {
        id: unsimulated
    }

    PhysicsWorld {
        id: world
        scene: view.scene
        gravity: Qt.vector3d(0, -981, 0)
        running: true
        minimumTimestep: animationClock.physicsStep
        maximumTimestep: animationClock.physicsStep
    }

    // The house flame: a flame with a body named "Fire" that reports triggers.
    Component {
        id: houseFireComponent
        Fire {
            windstrength: 0
            StaticRigidBody {
                objectName: "Fire"
                sendTriggerReports: true
                collisionShapes: SphereShape {}
            }
        }
    }

    Component {
        id: torchComponent
        Torch {}
    }

    Component {
        id: gripperComponent
        TorchGripper {}
    }

    Component {
        id: bodyComponent
        StaticRigidBody {
            sendTriggerReports: true
            collisionShapes: SphereShape {}
        }
    }

    // A loose body of another name.
    Component {
        id: logComponent
        DynamicRigidBody {
            objectName: "Log"
            sendTriggerReports: true
            collisionShapes: BoxShape {
                extents: Qt.vector3d(20, 20, 20)
            }
        }
    }

    Component {
        id: pitComponent
        Campfire {}
    }

    Component {
        id: holderComponent
        Node {}
    }

    TestCase {
        name: "Torch"
        when: windowShown

        property Fire houseFire
        // Each case meets its bodies at a place of its own, away from those of earlier cases.
        property int place: 0

        function freshPlace(y) {
            ++place
            return Qt.vector3d(-300 - 400 * place, y, 0)
        }

        function init() {
            failOnWarning(/.?/)
            houseFire = createTemporaryObject(houseFireComponent, view.scene, { position: Qt.vector3d(0, 0, -3000) })
        }

        function makeTorch(position) {
            const torch = createTemporaryObject(torchComponent, view.scene,
                                                { houseFire: houseFire, position: position })
            verify(torch)
            return torch
        }

        function flameOf(torch) {
            return Lookup.find(torch, o => o.windDir !== undefined && o.life !== undefined)
        }

        // Renders frames until the condition holds: frame callbacks and the physics world
        // advance with the frames.
        function framesUntil(condition, timeout = 10000) {
            const deadline = Date.now() + timeout
            while (!condition()) {
                if (Date.now() > deadline)
                    return false
                waitForRendering(view)
            }
            return true
        }

        function makeHolder(position) {
            return createTemporaryObject(holderComponent, view.scene, { position: position })
        }

        // Holds the torch with its head (50 up, less the 10 of the holding pivot) at `head`,
        // then lets `makeBody` put a body there and waits until the lighting trigger reports it.
        // The physics world now and then misses a trigger that is moved into a body; as a user
        // would, the torch is then taken out and put in again.
        function carryHeadTo(torch, head, makeBody) {
            const holder = createTemporaryObject(holderComponent, view.scene,
                                                 { position: head.minus(Qt.vector3d(0, 40, 0)) })
            torch.attachedTo = holder
            verify(framesUntil(() => torch.position.fuzzyEquals(holder.position, 0.01)), "not held")
            const trigger = Lookup.named(torch, "lightingTrigger")
            let entered = 0
            const note = () => ++entered
            trigger.bodyEntered.connect(note)
            const body = makeBody()
            for (let attempt = 0; attempt < 4 && entered === 0; ++attempt) {
                framesUntil(() => entered > 0, 2000)
                if (entered > 0)
                    break
                holder.position = head.plus(Qt.vector3d(0, 300, 0))
                framesUntil(() => torch.position.fuzzyEquals(holder.position, 0.01), 2000)
                holder.position = head.minus(Qt.vector3d(0, 40, 0))
            }
            trigger.bodyEntered.disconnect(note)
            verify(entered > 0, "the lighting trigger was not reached")
            return body
        }

        function test_refusedWithoutHouseFire() {
            ignoreWarning(/Required property houseFire was not initialized/)
            compare(torchComponent.createObject(view.scene), null)
        }

        function test_newTorch() {
            const torch = makeTorch(Qt.vector3d(0, 0, 0))
            compare(torch.objectName, "Torch")
            compare(torch.isOn, false)
            compare(torch.attachedTo, null)
            compare(torch.collisionShapes.length, 2)
            compare(torch.sendTriggerReports, true)
            const interval = Lookup.named(torch, "burnTimer").interval
            verify(interval >= 30000 && interval < 60000 && interval === Math.floor(interval), interval)
        }

        function test_lighting_data() {
            return [
                { tag: "house burns, torch out", house: true, torch: false, name: "Fire", torchAfter: true, houseAfter: true },
                { tag: "house out, torch burns", house: false, torch: true, name: "Fire", torchAfter: true, houseAfter: true },
                { tag: "both out", house: false, torch: false, name: "Fire", torchAfter: false, houseAfter: false },
                { tag: "another name", house: true, torch: false, name: "Fire2", torchAfter: false, houseAfter: true },
            ]
        }

        // Real trigger reports: the held torch's head is carried into a reporting body.
        function test_lighting(data) {
            const torch = makeTorch(Qt.vector3d(300, 0, 0))
            if (data.house)
                houseFire.life = 1
            if (data.torch)
                torch.startFire()
            tryCompare(houseFire, "isOn", data.house)
            tryCompare(torch, "isOn", data.torch)
            const head = freshPlace(100)
            carryHeadTo(torch, head, () => createTemporaryObject(bodyComponent, view.scene,
                                                                 { objectName: data.name, position: head }))
            tryCompare(torch, "isOn", data.torchAfter, 3000)
            tryCompare(houseFire, "isOn", data.houseAfter, 3000)
        }

        function test_secondLightingKeepsTheTimer() {
            const torch = makeTorch(Qt.vector3d(300, 0, 0))
            houseFire.life = 1
            const timer = Lookup.named(torch, "burnTimer")
            const interval = timer.interval
            torch.startFire()
            tryCompare(torch, "isOn", true)
            tryCompare(timer, "running", true)
            const restarts = signalSpy.createObject(this, { target: timer, signalName: "runningChanged" })
            const head = freshPlace(100)
            carryHeadTo(torch, head, () => createTemporaryObject(bodyComponent, view.scene,
                                                                 { objectName: "Fire", position: head }))
            compare(restarts.count, 0)
            compare(timer.interval, interval)
            compare(torch.isOn, true)
            restarts.destroy()
        }

        function test_burnsOut() {
            const torch = makeTorch(Qt.vector3d(300, 0, 0))
            const timer = Lookup.named(torch, "burnTimer")
            timer.interval = 200
            const smoke = Lookup.find(torch, o => o.colorVariation !== undefined)
            compare(smoke.visible, false)
            torch.startFire()
            tryCompare(torch, "isOn", true)
            compare(smoke.visible, true)
            tryCompare(torch, "isOn", false, 5000)
            compare(timer.running, false)
            compare(smoke.visible, false)
        }

        function test_holdAndDrop() {
            const torch = makeTorch(Qt.vector3d(0, 0, 0))
            const holder = makeHolder(Qt.vector3d(100, 200, 50))
            holder.eulerRotation = Qt.vector3d(0, 0, 30)
            torch.attachedTo = holder
            tryCompare(torch, "simulationEnabled", false)
            compare(torch.collisionShapes.length, 0)
            compare(torch.pivot, Qt.vector3d(0, 10, 0))
            verify(framesUntil(() => torch.position.fuzzyEquals(holder.scenePosition, 0.01)))
            // It follows the holder every frame.
            holder.position = Qt.vector3d(-80, 220, 10)
            verify(framesUntil(() => torch.position.fuzzyEquals(holder.scenePosition, 0.01)))
            verify(torch.rotation.fuzzyEquals(holder.sceneRotation, 0.001))
            // Dropped, it is simulated again and falls.
            torch.attachedTo = null
            tryCompare(torch, "simulationEnabled", true)
            compare(torch.collisionShapes.length, 2)
            compare(torch.pivot, Qt.vector3d(0, 0, 0))
            verify(framesUntil(() => torch.position.y < 200))
        }

        // The lean of a held torch: `expected` once it stands still in the holder's turn
        // (euler angles), and `moving` on the one frame after the holder moves by `move`.
        // Worked out by hand: a direction d in the flame's frame leans by (-d.z, d.x)
        // normalised, times 1 - max(0, d.y); a move leans by 0.4 per unit of its length in the
        // flame's frame (where the flame's scale of 0.4 across makes a sideways move 0.4 as
        // long), at most 1.
        function test_windLean_data() {
            return [
                { tag: "indoors, still", wind: false, expected: Qt.vector2d(0, 0) },
                // (-g.z, g.x) of (0.5, 0, -0.5), normalised.
                { tag: "outdoors, still", wind: true, expected: Qt.vector2d(Math.SQRT1_2, Math.SQRT1_2) },
                // Scene up is (0.5, 0.866, 0) in the flame's frame: a lean of 1 - 0.866 along +y.
                { tag: "tilted 30 about z", wind: false, turn: Qt.vector3d(0, 0, 30), expected: Qt.vector2d(0, 0.1340) },
                { tag: "tilted -60 about z", wind: false, turn: Qt.vector3d(0, 0, -60), expected: Qt.vector2d(0, -0.5) },
                { tag: "outdoors, tilted 30 about x", wind: true, turn: Qt.vector3d(30, 0, 0),
                  expected: Qt.vector2d(0.7886, 0.7559) },
                // Wind and tilt lean the same way: below -1, with no lower bound.
                { tag: "outdoors, tilted into the wind", wind: true, turn: Qt.vector3d(-75, 60, 75),
                  expected: Qt.vector2d(-1.8953, 0.3599) },
                { tag: "moved 2 along z", wind: false, move: Qt.vector3d(0, 0, 2), expected: Qt.vector2d(0, 0),
                  moving: Qt.vector2d(0.32, 0) },
                { tag: "moved 1 along x", wind: false, move: Qt.vector3d(1, 0, 0), expected: Qt.vector2d(0, 0),
                  moving: Qt.vector2d(0, -0.16) },
                { tag: "moved 5 along -x", wind: false, move: Qt.vector3d(-5, 0, 0), expected: Qt.vector2d(0, 0),
                  moving: Qt.vector2d(0, 0.8) },
                { tag: "moved 10 along z, capped", wind: false, move: Qt.vector3d(0, 0, 10), expected: Qt.vector2d(0, 0),
                  moving: Qt.vector2d(1, 0) },
            ]
        }

        // Frame callbacks by the clock alone, out of the physics world, which would set a body
        // back to where it last had it.
        function test_windLean(data) {
            const torch = createTemporaryObject(torchComponent, unsimulated, { houseFire: houseFire })
            const holder = createTemporaryObject(holderComponent, unsimulated, { position: Qt.vector3d(0, 100, 0) })
            holder.eulerRotation = data.turn || Qt.vector3d(0, 0, 0)
            torch.attachedTo = holder
            torch.windEnabled = data.wind
            const flame = flameOf(torch)
            animationClock.ticking = false
            animationClock.advanceFrames(3)
            compare(flame.windstrength, 1.5)
            verify(torch.position.fuzzyEquals(holder.scenePosition, 0.01), "not held")
            // Still for a few frames: only the wind and the tilt remain.
            const still = Qt.vector2d(flame.windDir.x, flame.windDir.y)
            const seen = []
            const note = () => seen.push(Qt.vector2d(flame.windDir.x, flame.windDir.y))
            flame.windDirChanged.connect(note)
            if (data.move) {
                holder.position = holder.position.plus(data.move)
                animationClock.advanceFrames(3)
            }
            animationClock.ticking = true
            flame.windDirChanged.disconnect(note)
            verify(still.fuzzyEquals(data.expected, 0.001), "windDir " + still)
            if (!data.move)
                return
            verify(seen.some(w => w.fuzzyEquals(data.moving, 0.001)), "lean while moving: " + seen)
            compare(flame.windDir, Qt.vector2d(0, 0))
        }

        function test_windLeanBounds() {
            const torch = makeTorch(Qt.vector3d(0, 0, 0))
            const holder = makeHolder(Qt.vector3d(0, 100, 0))
            torch.attachedTo = holder
            torch.windEnabled = true
            const flame = flameOf(torch)
            let low = Qt.vector2d(0, 0)
            let high = Qt.vector2d(0, 0)
            const track = () => {
                low = Qt.vector2d(Math.min(low.x, flame.windDir.x), Math.min(low.y, flame.windDir.y))
                high = Qt.vector2d(Math.max(high.x, flame.windDir.x), Math.max(high.y, flame.windDir.y))
            }
            flame.windDirChanged.connect(track)
            // Fast, tilted and turning: every lean term at work.
            for (let i = 0; i < 20; ++i) {
                holder.position = Qt.vector3d((i % 2) * 300 - 150, 100 + i * 10, (i % 3) * 200)
                holder.eulerRotation = Qt.vector3d(i * 37, i * 53, i * 71)
                waitForRendering(view)
            }
            flame.windDirChanged.disconnect(track)
            verify(high.x <= 1 && high.y <= 1, "high " + high)
            verify(low.x >= -3 && low.y >= -3, "low " + low)
            verify(low.x < 0 || low.y < 0, "the lean never pointed the other way")
        }

        // Moves a gripper sideways to a point, as a hand reaches for something. (Crossing a
        // torch's head first, the toolkit reports the torch leaving when the hand leaves the
        // head, even inside the handle.)
        function reachFor(gripper, point) {
            const steps = 20
            for (let i = steps; i >= 0; --i) {
                gripper.position = point.plus(Qt.vector3d(3 * i, 0, 0))
                waitForRendering(view)
            }
        }

        // A gripper that reaches the middle of a free torch's handle notices it.
        function gripperAtTorch(torch, hand) {
            const handle = torch.mapPositionToScene(Qt.vector3d(0, 25, 0))
            const gripper = createTemporaryObject(gripperComponent, view.scene,
                                                  { hand: hand, position: handle.plus(Qt.vector3d(60, 0, 0)) })
            reachFor(gripper, handle)
            verify(framesUntil(() => gripper.torchBody === torch), "the torch was not noticed")
            return gripper
        }

        function test_grabAndRelease_data() {
            // Squeeze values in order, and who holds the torch after each.
            return [
                { tag: "left hand", hand: XrInputAction.LeftHand, values: [0.2, 0.51, 0.8, 0.5], held: [false, true, true, false] },
                { tag: "right hand", hand: XrInputAction.RightHand, values: [0.7, 0.6, 0.3], held: [true, true, false] },
                { tag: "exactly 0.5 grabs nothing", hand: XrInputAction.RightHand, values: [0.5], held: [false] },
            ]
        }

        function test_grabAndRelease(data) {
            const torch = makeTorch(freshPlace(0))
            verify(framesUntil(() => torch.position.y < 5))
            const gripper = gripperAtTorch(torch, data.hand)
            compare(gripper.hand, data.hand)
            compare(Lookup.named(gripper, "marker").materials[0].baseColor, Qt.color("green"))
            for (let i = 0; i < data.values.length; ++i) {
                gripper.squeezeChanged(data.values[i])
                compare(torch.attachedTo === gripper, data.held[i], "after " + data.values[i])
            }
            // Once let go, the gripper forgets the torch until it enters its sphere again.
            if (data.held.includes(true)) {
                compare(gripper.torchBody, null)
                compare(Lookup.named(gripper, "marker").materials[0].baseColor, Qt.color("white"))
                gripper.squeezeChanged(0.9)
                compare(torch.attachedTo, null)
            }
        }

        function test_gripperTakesOnlyTheTorch() {
            const place = freshPlace(0)
            const log = createTemporaryObject(logComponent, view.scene, { position: place })
            verify(framesUntil(() => log.position.y < 15))
            const gripper = createTemporaryObject(gripperComponent, view.scene,
                                                  { position: log.position.plus(Qt.vector3d(60, 0, 0)) })
            reachFor(gripper, log.position)
            const sphere = Lookup.named(gripper, "grabSphere")
            verify(framesUntil(() => sphere.collisionCount > 0), "the body was not reported")
            compare(gripper.torchBody, null)
            gripper.squeezeChanged(0.9)
        }

        function test_handOverBetweenGrippers() {
            const torch = makeTorch(freshPlace(0))
            verify(framesUntil(() => torch.position.y < 5))
            const left = gripperAtTorch(torch, XrInputAction.LeftHand)
            const right = gripperAtTorch(torch, XrInputAction.RightHand)
            left.squeezeChanged(0.9)
            compare(torch.attachedTo, left)
            right.squeezeChanged(0.8)
            compare(torch.attachedTo, right)
            // Either hand letting go drops the torch; that hand forgets it.
            left.squeezeChanged(0.1)
            compare(torch.attachedTo, null)
            compare(left.torchBody, null)
            compare(right.torchBody, torch)
        }

        // A torch that burns lights the pit whose "Fire" body it touches.
        function test_lightsAPit_data() {
            return [
                { tag: "burning torch", torch: true, pitAfter: true },
                { tag: "unlit torch", torch: false, pitAfter: false },
            ]
        }

        function test_lightsAPit(data) {
            const torch = makeTorch(Qt.vector3d(300, 0, 0))
            if (data.torch)
                torch.startFire()
            tryCompare(torch, "isOn", data.torch)
            // The pit's "Fire" body sits 20 up in its flame, which is scaled 4 in height.
            const head = freshPlace(80)
            const pit = carryHeadTo(torch, head, () => createTemporaryObject(
                                        pitComponent, view.scene, { position: Qt.vector3d(head.x, 0, 0) }))
            fuzzyCompare(Lookup.named(pit, "Fire").scenePosition.y, 80, 0.01)
            tryCompare(pit, "isOn", data.pitAfter, 3000)
            // With the house flame out the torch's own rule lights nothing more.
            compare(houseFire.isOn, data.torch)
            compare(torch.isOn, data.torch)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
