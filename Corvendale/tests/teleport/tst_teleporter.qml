import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtTest
import EXAMPLE

TestCase {
    id: testCase
    name: "PhysicsbaseTeleporter"
    when: windowShown
    width: 480
    height: 360
    // A test case draws nothing by default; picks need the view to be drawn.
    visible: true

    readonly property real halfHeight: 112.5
    property var rotations: []

    View3D {
        id: view
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#182028"
        }
        PerspectiveCamera {
            id: sceneCamera
            position: Qt.vector3d(0, 500, 800)
            eulerRotation.x: -30
            clipFar: 20000
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-60, 30, 0)
        }

        // The play area with the head and the aiming hand.
        Node {
            id: origin
            Node {
                id: head
                position: Qt.vector3d(0, 170, 0)
            }
            Node {
                id: hand
                position: Qt.vector3d(20, 130, -30)
            }
        }

        // One fixed step per rendered frame, however long the frame took.
        PhysicsWorld {
            id: world
            scene: view.scene
            running: true
            gravity: Qt.vector3d(0, -981, 0)
            minimumTimestep: animationClock.physicsStep
            maximumTimestep: animationClock.physicsStep
        }

        CharacterController {
            id: body
            scale: Qt.vector3d(0.5, 1.75, 0.5)
            position: Qt.vector3d(0, 112.5, 0)
            gravity: world.gravity.times(10)
            collisionShapes: CapsuleShape {}
            Component.onCompleted: teleporter.teleportTo(Qt.vector3d(0, 0, 0))
        }

        // A floor 20 m square with its top at 0, where the body lives.
        StaticRigidBody {
            position: Qt.vector3d(0, -50, 0)
            scale: Qt.vector3d(20, 1, 20)
            collisionShapes: BoxShape {}
            Model {
                objectName: "floor"
                source: "#Cube"
                pickable: true
                materials: PrincipledMaterial { baseColor: "#56704a" }
            }
        }

        // A wall whose -x face is at x = 300, for the body to be stopped by.
        StaticRigidBody {
            id: wall
            position: Qt.vector3d(310, 150, 0)
            scale: Qt.vector3d(0.2, 3, 3)
            collisionShapes: BoxShape {}
        }

        // A platform beyond the floor that can be lowered under the body.
        DynamicRigidBody {
            id: platform
            isKinematic: true
            kinematicPosition: Qt.vector3d(-1500, -50, 0)
            scale: Qt.vector3d(3, 1, 3)
            collisionShapes: BoxShape {}
        }

        PhysicsbaseTeleporter {
            id: teleporter
            rayPicker: view
            cameraOrigin: origin
            camera: head
            beamHandle: hand
            characterController: body
            onDoTeleportation: (originPosition, bodyPosition) => {
                origin.position = originPosition
                body.teleport(bodyPosition)
            }
            onDoRotation: (originRotation, originPosition) => {
                const turn = origin.rotation.inverted().times(originRotation)
                testCase.rotations.push(2 * Math.atan2(turn.y, turn.scalar) * 180 / Math.PI)
                origin.rotation = originRotation
                origin.position = originPosition
            }
        }
    }

    // Head tracking: a tiny change of the head pose on every frame, as a tracked head has.
    FrameAnimation {
        id: ticks
        property bool raised: false
        running: true
        onTriggered: {
            raised = !raised
            head.y = raised ? 170.01 : 170
        }
    }

    Component {
        id: surfaceComponent
        Model {
            property bool invisible: false
            source: "#Cube"
            pickable: true
            materials: invisible ? [InvisibleMaterial] : [visibleMaterial]
        }
    }

    PrincipledMaterial {
        id: visibleMaterial
        baseColor: "#8090a0"
    }

    // The fader's value when each teleport was emitted.
    property var visibilityAtTeleport: []
    Connections {
        target: teleporter
        function onDoTeleportation() {
            testCase.visibilityAtTeleport.push(teleporter.screenVisibility)
        }
    }

    SignalSpy {
        id: teleportations
        target: teleporter
        signalName: "doTeleportation"
    }

    function v(x, y, z) {
        return Qt.vector3d(x, y, z)
    }
    // A property read gives a reference that follows the property; these keep the value.
    function copy(p) {
        return Qt.vector3d(p.x, p.y, p.z)
    }
    function copyRotation(q) {
        return Qt.quaternion(q.scalar, q.x, q.y, q.z)
    }

    function childWith(name) {
        for (const child of teleporter.children) {
            if (typeof child[name] === "function")
                return child
        }
        return null
    }
    function beam() { return childWith("generate") }
    function marker() { return childWith("moveTo") }

    function fuzzyVector(actual, expected, tolerance, what) {
        verify(actual.minus(expected).length() <= tolerance,
               (what || "") + " " + actual + " is not " + expected)
    }

    // Animation frames by hand, without rendering (so without physics steps), until the
    // condition holds.
    function stepUntil(condition) {
        animationClock.ticking = false
        for (let frames = 0; !condition() && frames < 1000; ++frames)
            animationClock.advanceFrames(1)
        animationClock.ticking = true
        verify(condition(), "not within 1000 frames")
    }

    function waitFrames(count) {
        const until = ticks.currentFrame + count
        tryVerify(() => ticks.currentFrame >= until)
    }

    // Waits until the body has not moved for a few rendered frames, each a physics step.
    function waitForRest() {
        let last = copy(body.scenePosition)
        let still = 0
        for (let frames = 0; still < 5 && frames < 1000; ++frames) {
            waitForRendering(view)
            const now = copy(body.scenePosition)
            still = now.minus(last).length() < 0.001 ? still + 1 : 0
            last = now
        }
        verify(still >= 5, "the body does not come to rest")
    }

    // Body on the floor at the scene origin, head above it, nothing under way.
    function init() {
        failOnWarning(/.?/)
        animationClock.ticking = true
        platform.kinematicPosition = v(-1500, -50, 0)
        teleporter.xStickValue = 0
        teleporter.yStickValue = 0
        // Short blinks, four frames each way: these cases are about poses (the fader's own test
        // times blinks), and the physics world has moved the body well before a blink ends.
        teleporter.blinkSpeed = 4 * animationClock.frameInterval
        tryVerify(() => !teleporter.teleporting, 5000)
        body.scale = v(0.5, 1.75, 0.5)
        origin.rotation = Quaternion.fromEulerAngles(0, 0, 0)
        origin.position = v(0, 0, 0)
        head.position = v(0, 170, 0)
        hand.position = v(20, 130, -30)
        hand.eulerRotation = v(0, 0, 0)
        teleporter.teleportTo(v(0, 0, 0))
        tryVerify(() => !teleporter.teleporting, 5000)
        body.movement = v(0, 0, 0)
        waitForRest()
        teleporter.targetValid = false
        rotations = []
        visibilityAtTeleport = []
        teleportations.clear()
    }

    function test_stickTurns_data() {
        return [
            { tag: "0.5 does not turn", values: [0.5], turns: [] },
            { tag: "0.51 turns right", values: [0.51], turns: [-30] },
            { tag: "held", values: [0.51, 0.9, 0.7, 0.51], turns: [-30] },
            { tag: "back to 0.5 and up again", values: [0.9, 0.5, 0.9], turns: [-30, -30] },
            { tag: "-0.5 does not turn", values: [-0.5], turns: [] },
            { tag: "-0.51 turns left", values: [-0.51], turns: [30] },
            { tag: "left held, back to -0.5, again", values: [-0.8, -1, -0.5, -0.6], turns: [30, 30] },
            { tag: "right then left", values: [0.9, 0, -0.9], turns: [-30, 30] },
            { tag: "snap of 45 degrees", values: [0.6], turns: [-45], snap: 45 }
        ]
    }

    function test_stickTurns(data) {
        teleporter.cameraSnapRotation = data.snap || 30
        for (const value of data.values)
            teleporter.xStickValue = value
        teleporter.cameraSnapRotation = 30
        compare(rotations.length, data.turns.length)
        rotations.forEach((turn, i) => fuzzyCompare(turn, data.turns[i], 1e-3))
        verify(!teleporter.rotating)
    }

    function test_aimThreshold_data() {
        return [
            { tag: "0.7 does not aim", value: 0.7, aims: false },
            { tag: "0.71 aims", value: 0.71, aims: true },
            { tag: "backwards does not aim", value: -0.9, aims: false }
        ]
    }

    function test_aimThreshold(data) {
        hand.position = v(0, 130, -60)
        hand.eulerRotation = v(-45, 0, 0)
        teleporter.yStickValue = data.value
        if (data.aims)
            tryVerify(() => teleporter.targetValid)
        else
            waitFrames(10)
        compare(teleporter.targetValid, data.aims)
        teleporter.yStickValue = 0
        if (data.aims)
            tryCompare(teleportations, "count", 1)
        compare(teleportations.count, data.aims ? 1 : 0)
    }

    // The first segment of the flattened throw curve that hits a flat floor at height 0,
    // computed here on its own.
    function expectedLanding(start, forward) {
        const change = v(2 * forward.x, -4, 2 * forward.z)
        let point = start
        let step = forward.times(50)
        for (let i = 0; i < 50; ++i) {
            const previous = point
            point = point.plus(step)
            step = step.plus(change)
            const segment = point.minus(previous)
            const direction = segment.normalized()
            if (direction.y < 0) {
                const distance = -previous.y / direction.y
                if (distance <= segment.length() + 25)
                    return { point: previous.plus(direction.times(distance)), points: i + 2 }
            }
        }
        return null
    }

    function test_aimAndRelease_data() {
        return [
            // Landing points and point counts worked out by hand from the throw's rule.
            { tag: "down ahead", hand: v(20, 130, -30), aim: v(-45, 0, 0), landing: v(20, 0, -150.819), points: 4 },
            { tag: "level", hand: v(0, 140, 0), aim: v(0, 0, 0), landing: v(0, 0, -513.75), points: 10 },
            { tag: "raised 30 degrees, turned", hand: v(-10, 120, 10), aim: v(30, 40, 0),
              landing: v(-635.755, 0, -735.745), points: 18 },
            { tag: "straight down", hand: v(30, 100, 0), aim: v(-90, 0, 0), landing: v(30, 0, 0), points: 3 },
            { tag: "origin moved and turned", hand: v(20, 130, -30), aim: v(-20, 0, 0),
              origin: v(150, 0, -100), originYaw: 60 }
        ]
    }

    // Right stick forward aims, release teleports: origin on the floor with the head's floor
    // point on the landing point, the body raised by 112.5 above it.
    function test_aimAndRelease(data) {
        if (data.origin) {
            origin.position = data.origin
            origin.eulerRotation = v(0, data.originYaw, 0)
            teleporter.teleportTo(data.origin)
            tryVerify(() => !teleporter.teleporting)
            waitForRest()
            teleportations.clear()
        }
        head.position = v(15, 170, 5)
        hand.position = data.hand
        hand.eulerRotation = data.aim
        const expected = expectedLanding(copy(hand.scenePosition), copy(hand.forward))
        verify(expected !== null)
        if (data.landing) {
            fuzzyVector(expected.point, data.landing, 0.01, "worked-out landing")
            compare(expected.points, data.points)
        }

        teleporter.yStickValue = 0.9
        tryVerify(() => teleporter.targetValid)
        tryVerify(() => marker().visible)
        compare(beam().color, Qt.color("green"))
        verify(beam().visible)
        fuzzyVector(marker().scenePosition, expected.point, 0.05, "landing point")
        compare(beam().geometry.positions.length, 4 * expected.points)

        const offset = head.scenePosition.minus(origin.scenePosition)
        teleporter.yStickValue = 0.2
        tryCompare(teleportations, "count", 1)
        const [originTarget, bodyTarget] = teleportations.signalArguments[0]
        fuzzyVector(originTarget, v(expected.point.x - offset.x, expected.point.y, expected.point.z - offset.z), 0.05, "origin")
        fuzzyVector(bodyTarget, expected.point.plus(v(0, halfHeight, 0)), 0.05, "body")
        // The head now stands over the landing point.
        fuzzyCompare(head.scenePosition.x, expected.point.x, 0.05)
        fuzzyCompare(head.scenePosition.z, expected.point.z, 0.05)
        tryVerify(() => !teleporter.teleporting)
        tryVerify(() => !beam().visible && !marker().visible)
        verify(teleporter.targetValid)
        compare(teleportations.count, 1)
    }

    // A steep target: red beam, no marker, and releasing does not teleport.
    function test_releaseOnInvalidTarget() {
        const steep = createTemporaryObject(surfaceComponent, view.scene,
                                            { position: v(0, 100, -200), scale: v(3, 2, 0.2) })
        hand.position = v(0, 130, -30)
        hand.eulerRotation = v(0, 0, 0)
        teleporter.yStickValue = 1
        tryVerify(() => beam().geometry.positions.length > 0 && beam().visible)
        waitFrames(3)
        verify(!teleporter.targetValid)
        compare(beam().color, Qt.color("red"))
        tryVerify(() => !marker().visible)
        teleporter.yStickValue = 0
        tryVerify(() => !beam().visible)
        waitFrames(10)
        compare(teleportations.count, 0)
        verify(!teleporter.teleporting)
    }

    function test_teleportTo_data() {
        return [
            { tag: "on the floor", origin: v(0, 0, 0), yaw: 0, head: v(0, 170, 0), target: v(200, 0, -100) },
            { tag: "head off centre", origin: v(0, 0, 0), yaw: 0, head: v(40, 165, -25), target: v(-300, 0, 50) },
            { tag: "turned, moved origin", origin: v(100, 0, 50), yaw: 35, head: v(40, 165, -25), target: v(-300, 0, 50) },
            { tag: "raised target", origin: v(0, 0, 0), yaw: -90, head: v(10, 160, 20), target: v(100, 40, 100) },
            { tag: "by the body", origin: v(-50, 0, 0), yaw: 10, head: v(30, 170, 0), target: v(120, 112.5, -80), byBody: true },
            // Half height 50 × 2 + 50 × 0.4 and 50 × 1 + 50 × 1.
            { tag: "taller, thinner body", origin: v(0, 0, 0), yaw: 0, head: v(0, 170, 0), target: v(200, 0, -100),
              bodyScale: v(0.4, 2, 0.4), half: 120 },
            { tag: "unscaled body, by the body", origin: v(0, 0, 0), yaw: 0, head: v(10, 170, 0), target: v(-100, 100, 50),
              bodyScale: v(1, 1, 1), half: 100, byBody: true }
        ]
    }

    // Offset, targets and half height are taken when called; the head may move during the
    // fade-out.
    function test_teleportTo(data) {
        if (data.bodyScale)
            body.scale = data.bodyScale
        const half = data.half || halfHeight
        origin.position = data.origin
        origin.eulerRotation = v(0, data.yaw, 0)
        head.position = data.head
        const offset = head.scenePosition.minus(origin.scenePosition)
        teleportations.clear()
        teleporter.teleportTo(data.target, data.byBody === true)
        verify(teleporter.teleporting)
        head.position = data.head.plus(v(25, 0, 25))
        stepUntil(() => teleportations.count === 1)
        compare(visibilityAtTeleport, [0])
        const [originTarget, bodyTarget] = teleportations.signalArguments[0]
        const originY = data.byBody ? data.target.y - half : data.target.y
        fuzzyVector(originTarget, v(data.target.x - offset.x, originY, data.target.z - offset.z), 1e-3, "origin")
        fuzzyVector(bodyTarget, data.byBody ? data.target : data.target.plus(v(0, half, 0)), 1e-3, "body")
        verify(teleporter.teleporting)
        stepUntil(() => !teleporter.teleporting)
        compare(teleporter.screenVisibility, 1)
        // The height recorded at the end is where the body was then.
        fuzzyCompare(teleporter.characterControllerLastYPosition, body.scenePosition.y, 2)
    }

    function test_rotateBy_data() {
        return [
            { tag: "right, from the start", origin: v(0, 0, 0), yaw: 0, head: v(0, 170, 0), degrees: -30 },
            { tag: "left, head off centre", origin: v(0, 0, 0), yaw: 0, head: v(40, 170, -30), degrees: 30 },
            { tag: "turned and moved origin", origin: v(120, 0, -60), yaw: 75, head: v(-35, 160, 25), degrees: 30 },
            { tag: "quarter turn", origin: v(-20, 0, 30), yaw: -20, head: v(50, 165, 10), degrees: 90 }
        ]
    }

    // The head's floor point stays where it is; the origin turns by exactly the angle about y.
    function test_rotateBy(data) {
        origin.position = data.origin
        origin.eulerRotation = v(0, data.yaw, 0)
        head.position = data.head
        const before = copy(head.scenePosition)
        const rotationBefore = copyRotation(origin.rotation)
        teleporter.rotateBy(data.degrees)
        verify(!teleporter.rotating)
        compare(rotations.length, 1)
        fuzzyCompare(rotations[0], data.degrees, 1e-3)
        fuzzyCompare(head.scenePosition.x, before.x, 1e-3)
        fuzzyCompare(head.scenePosition.z, before.z, 1e-3)
        fuzzyCompare(head.scenePosition.y, before.y, 1e-3)
        const expected = rotationBefore.times(Quaternion.fromEulerAngles(0, data.degrees, 0))
        const turned = origin.rotation
        verify(Math.abs(Math.abs(turned.dotProduct(expected)) - 1) < 1e-6, turned + " is not " + expected)
        fuzzyCompare(origin.position.y, data.origin.y, 1e-4)
        compare(teleportations.count, 0)
    }

    // One-sided squares beyond the floor, tilted about x, with the hand straight above them;
    // the scene normal of a scaled model is not of unit length.
    function test_normalRule_data() {
        const tilt = y => Math.acos(y) * 180 / Math.PI
        return [
            { tag: "level", normalY: 1, scale: v(1, 1, 1), valid: true },
            { tag: "0.91", normalY: 0.91, scale: v(1, 1, 1), valid: true },
            { tag: "0.9", normalY: 0.9, scale: v(1, 1, 1), valid: false },
            { tag: "0.91, scaled by 2", normalY: 0.91, scale: v(2, 2, 2), valid: true },
            { tag: "0.9, scaled by 0.5", normalY: 0.9, scale: v(0.5, 0.5, 0.5), valid: false },
            { tag: "0.6, scaled by 0.5", normalY: 0.6, scale: v(0.5, 0.5, 0.5), valid: false },
            { tag: "0.95, stretched", normalY: 0.95, scale: v(4, 3, 0.1), valid: true },
            { tag: "0.85, stretched", normalY: 0.85, scale: v(4, 3, 0.1), valid: false },
            // Collision-only proxies are boxes.
            { tag: "0.91, collision-only box", normalY: 0.91, scale: v(2, 0.2, 2), valid: true, box: true },
            { tag: "0.9, collision-only box", normalY: 0.9, scale: v(2, 0.2, 2), valid: false, box: true },
            { tag: "0.75, collision-only small box", normalY: 0.75, scale: v(0.4, 0.4, 0.4), valid: false, box: true },
            { tag: "level, collision-only box", normalY: 1, scale: v(3, 1, 3), valid: true, box: true }
        ].map(row => Object.assign(row, { tilt: tilt(row.normalY) }))
    }

    function test_normalRule(data) {
        // The square's normal is +z; turned by -90 degrees about x it faces up. A box's top
        // face is tilted about its centre.
        const surface = data.box
                ? createTemporaryObject(surfaceComponent, view.scene, {
                      position: v(1600, -50 * data.scale.y, 0), scale: data.scale,
                      eulerRotation: v(data.tilt, 0, 0), invisible: true })
                : createTemporaryObject(surfaceComponent, view.scene, {
                      source: "#Rectangle", position: v(1600, 0, 0), scale: data.scale,
                      eulerRotation: v(data.tilt - 90, 0, 0) })
        // Off the square's diagonal, where its two triangles meet.
        hand.position = v(1610, 60, 7)
        hand.eulerRotation = v(-90, 0, 0)
        // The surface as the picker sees it, once the view has taken it in.
        let pick = null
        tryVerify(() => {
            pick = view.rayPick(copy(hand.scenePosition), v(0, -1, 0))
            return pick.objectHit === surface && pick.sceneNormal.length() > 0
        })
        fuzzyCompare(pick.sceneNormal.normalized().y, data.normalY, 1e-5)
        compare(teleporter.updateTarget(), data.valid)
        compare(teleporter.targetValid, data.valid)
        if (data.valid) {
            tryVerify(() => marker().visible)
            fuzzyVector(marker().scenePosition, pick.scenePosition, 1e-3, "marker")
        } else {
            tryVerify(() => !marker().visible)
        }
    }

    function test_segmentTolerance_data() {
        return [
            { tag: "20 beyond the first segment", gap: 70, points: 2 },
            { tag: "24.9 beyond the first", gap: 74.9, points: 2 },
            { tag: "25.1 beyond the first", gap: 75.1, points: 3 },
            { tag: "24.9 beyond the second", gap: 128.9, points: 3 },
            { tag: "25.1 beyond the second", gap: 129.1, points: 4 }
        ]
    }

    // Straight down onto the floor: segments of 50, 54, 58 ... each hit up to 25 beyond its end.
    function test_segmentTolerance(data) {
        hand.position = v(400, data.gap, 0)
        hand.eulerRotation = v(-90, 0, 0)
        verify(teleporter.updateTarget())
        compare(beam().geometry.positions.length, 4 * data.points)
        fuzzyVector(marker().scenePosition, v(400, 0, 0), 1e-3, "marker")
    }

    function test_obstructedHand_data() {
        return [
            { tag: "wall between body and hand", wallZ: -50, obstructed: true },
            { tag: "wall 20 beyond the hand", wallZ: -120, obstructed: true },
            { tag: "wall 30 beyond the hand", wallZ: -130, obstructed: false }
        ]
    }

    // Seen from the body, a hand behind or within 25 cm of an obstacle does not aim.
    function test_obstructedHand(data) {
        // A thin wall with its face towards the body at z = wallZ.
        createTemporaryObject(surfaceComponent, view.scene,
                              { position: v(0, 150, data.wallZ - 5), scale: v(2, 3, 0.1) })
        hand.position = v(0, body.scenePosition.y, -100)
        hand.eulerRotation = v(-90, 0, 0)
        waitFrames(2)
        const result = teleporter.updateTarget()
        compare(result, !data.obstructed)
        if (data.obstructed) {
            tryVerify(() => !beam().visible)
            tryVerify(() => !marker().visible)
        } else {
            tryVerify(() => beam().visible)
            tryVerify(() => marker().visible)
        }
    }

    function test_bodyFollowsHead_data() {
        return [
            { tag: "4.9 cm", offset: v(4.9, 0, 0), walks: false },
            { tag: "5 cm", offset: v(5, 0, 0), walks: true },
            { tag: "5 cm diagonal", offset: v(-3, 0, 4), walks: true },
            { tag: "4.9 cm, head raised", offset: v(0, 30, -4.9), walks: false },
            { tag: "20 cm", offset: v(12, -10, 16), walks: true }
        ]
    }

    // The body walks after the head at 10 times the horizontal offset per second.
    function test_bodyFollowsHead(data) {
        const start = copy(body.scenePosition)
        head.position = v(start.x + data.offset.x, 170 + data.offset.y, start.z + data.offset.z)
        const flat = v(data.offset.x, 0, data.offset.z)
        fuzzyVector(body.movement, data.walks ? flat.times(10) : v(0, 0, 0), 1e-3, "movement")
        if (data.walks) {
            // It walks towards the head, and stops when the head comes back over it.
            tryVerify(() => body.scenePosition.minus(start).dotProduct(flat) > 1)
        }
        head.position = v(body.scenePosition.x, 170, body.scenePosition.z)
        fuzzyVector(body.movement, v(0, 0, 0), 1e-6, "movement")
        compare(teleportations.count, 0)
    }

    // While a teleport blinks, head moves stop the body.
    function test_noWalkingWhileTeleporting() {
        teleporter.blinkSpeed = 500
        teleporter.teleportTo(v(0, 0, 0))
        head.position = v(40, 170, 0)
        fuzzyVector(body.movement, v(0, 0, 0), 1e-6, "movement")
        tryVerify(() => !teleporter.teleporting)
    }

    // Pressed against a wall, with the head 30 cm or more beyond the body: one blink puts the
    // view back over the body.
    function test_bodyAgainstWall() {
        teleporter.teleportTo(v(250, 0, 0))
        tryVerify(() => !teleporter.teleporting)
        waitForRest()
        teleportations.clear()
        const start = copy(body.scenePosition)
        // The head 70 beyond the body, 45 beyond the wall.
        head.position = start.minus(origin.position).plus(v(70, 170 - start.y, 0))
        tryCompare(teleportations, "count", 1, 5000)
        const [originTarget, bodyTarget] = teleportations.signalArguments[0]
        tryVerify(() => !teleporter.teleporting)
        // The body did not pass the wall; its radius is 25.
        verify(bodyTarget.x < 276, bodyTarget)
        fuzzyCompare(head.scenePosition.x, bodyTarget.x, 0.01)
        fuzzyCompare(head.scenePosition.z, bodyTarget.z, 0.01)
        fuzzyCompare(originTarget.y, bodyTarget.y - halfHeight, 0.01)
        waitFrames(20)
        compare(teleportations.count, 1)
        verify(Math.abs(body.scenePosition.x - head.scenePosition.x) < 1)
    }

    function test_bodyDrops_data() {
        return [
            { tag: "10 cm", recorded: 10, blinks: false },
            { tag: "10.1 cm", recorded: 10.1, blinks: true },
            { tag: "risen 10.1 cm", recorded: -10.1, blinks: true },
            { tag: "fallen 5 cm", fall: 5, blinks: false },
            { tag: "fallen 25 cm", fall: 25, blinks: true }
        ]
    }

    // The view follows the body to another level once it stands there. Near the threshold the
    // difference from the recorded height is set up exactly, and the body walks a step.
    function test_bodyDrops(data) {
        let before
        if (data.fall) {
            // Dropped onto the platform first, so that it rests as it will after the fall.
            teleporter.teleportTo(v(-1500, 5, 0))
            tryVerify(() => !teleporter.teleporting)
            waitForRest()
            before = body.scenePosition.y + 0
            teleporter.characterControllerLastYPosition = before
            teleportations.clear()
            platform.kinematicPosition = v(-1500, -50 - data.fall, 0)
            tryVerify(() => body.scenePosition.y < before - data.fall + 1, 5000)
            waitForRest()
            fuzzyCompare(body.scenePosition.y, before - data.fall, 0.2)
        } else {
            before = body.scenePosition.y + 0
            teleporter.characterControllerLastYPosition = before + data.recorded
            head.position = v(8, 170, 0)
            tryVerify(() => body.scenePosition.x > 1 || teleportations.count > 0)
        }
        if (data.blinks) {
            tryCompare(teleportations, "count", 1)
            tryVerify(() => !teleporter.teleporting)
            fuzzyCompare(origin.position.y, body.scenePosition.y - halfHeight, 0.05)
            fuzzyCompare(teleporter.characterControllerLastYPosition, body.scenePosition.y, 0.05)
        }
        waitFrames(10)
        compare(teleportations.count, data.blinks ? 1 : 0)
    }

    // A teleport requested during another's fade-out: only the later one is emitted.
    function test_teleportDuringFadeOut() {
        teleporter.blinkSpeed = 600
        let changes = 0
        const count = () => ++changes
        teleporter.teleportingChanged.connect(count)
        teleporter.teleportTo(v(300, 0, 300))
        stepUntil(() => teleporter.screenVisibility < 0.95)
        verify(teleporter.screenVisibility > 0)
        teleporter.teleportTo(v(-200, 0, 100))
        stepUntil(() => !teleporter.teleporting)
        teleporter.teleportingChanged.disconnect(count)
        compare(teleportations.count, 1)
        fuzzyVector(teleportations.signalArguments[0][1], v(-200, halfHeight, 100), 1e-3, "body")
        compare(changes, 2)
    }
}
