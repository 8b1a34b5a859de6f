import QtQuick
import QtQuick3D
import QtTest
import EXAMPLE

Item {
    id: root
    width: 200
    height: 200

    FireVideoHolder {}

    View3D {
        id: view
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "black"
        }
        PerspectiveCamera {
            z: 300
        }
    }

    Component {
        id: fireComponent
        Fire {}
    }

    // A reference clock on the same animation driver: under load the driver may step by wall
    // time instead of one frame at a time, so durations are measured against it, not in frames.
    QtObject {
        id: referenceClock
        property real elapsed: 0
    }
    NumberAnimation {
        id: clockAnimation
        target: referenceClock
        property: "elapsed"
        from: 0
        to: 1000
        duration: 1000
    }

    TestCase {
        name: "Fire"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function makeFire() {
            const fire = createTemporaryObject(fireComponent, view.scene)
            verify(fire)
            return fire
        }

        function part(fire, name) {
            for (const child of fire.children)
                if (child.objectName === name)
                    return child
            return null
        }

        // Records every value of `life` and of the light's brightness, and `life` at the
        // moment `isOn` changed.
        function recorder(fire) {
            const record = { life: [], brightness: [], lifeWhenIsOnChanged: [] }
            fire.lifeChanged.connect(() => record.life.push(fire.life))
            part(fire, "light").brightnessChanged.connect(() => record.brightness.push(part(fire, "light").brightness))
            fire.isOnChanged.connect(() => record.lifeWhenIsOnChanged.push(fire.life))
            return record
        }

        function test_newFlameIsOut() {
            const fire = makeFire()
            compare(fire.life, 0)
            compare(fire.isOn, false)
            compare(part(fire, "blades").visible, false)
            fuzzyCompare(part(fire, "light").brightness, 0.01, 1e-6)
            compare(fire.scale, Qt.vector3d(1, 1, 1))
        }

        function test_startOvershootsAndSettles() {
            const fire = makeFire()
            const record = recorder(fire)
            const blades = part(fire, "blades")
            let maxScale = 0
            let maxOpacity = 0
            let settledAt = -1
            blades.scaleChanged.connect(() => maxScale = Math.max(maxScale, blades.scale.x))
            blades.localOpacityChanged.connect(() => maxOpacity = Math.max(maxOpacity, blades.opacity))
            fire.lifeChanged.connect(() => { if (fire.life === 1) settledAt = referenceClock.elapsed })
            fire.start()
            clockAnimation.restart()
            tryCompare(fire, "life", 1, 5000)
            // 500 ms of animation time. A busy driver may step by a few hundred milliseconds, and
            // the two animations need not begin on the same step.
            verify(settledAt >= 200 && settledAt <= 800, "settled at " + settledAt + " ms")
            verify(record.life.length > 3, record.life.length + " steps")
            // OutBack goes 10 % past the target before it settles.
            const peak = Math.max(...record.life)
            verify(peak > 1.05 && peak <= 1.1001, "peak " + peak)
            verify(maxScale > 1.05, "scale " + maxScale)
            compare(maxOpacity, 1)
            compare(record.lifeWhenIsOnChanged.length, 1)
            verify(record.lifeWhenIsOnChanged[0] > 0)
            compare(blades.visible, true)
            fuzzyCompare(part(fire, "light").brightness, 10.01, 1e-4)
        }

        function test_startWhenBurningChangesNothing() {
            const fire = makeFire()
            fire.life = 1
            tryCompare(fire, "life", 1, 2000)
            const clock = makeFire()
            const record = recorder(fire)
            fire.start()
            // A second flame's whole start animation is the time the first one would have taken.
            clock.start()
            tryCompare(clock, "life", 1, 2000)
            compare(record.life.length, 0)
            compare(record.lifeWhenIsOnChanged.length, 0)
        }

        function test_stopDipsBelowZero() {
            const fire = makeFire()
            fire.life = 1
            tryCompare(fire, "life", 1, 2000)
            const record = recorder(fire)
            fire.stop()
            tryCompare(fire, "life", 0, 2000)
            // isOn turns false where life first reaches 0, while the animation goes on.
            compare(record.lifeWhenIsOnChanged.length, 1)
            verify(record.lifeWhenIsOnChanged[0] <= 0)
            const lowest = Math.min(...record.life)
            verify(lowest < -0.05 && lowest >= -0.1001, "lowest " + lowest)
            // The light follows the same unclamped formula below zero.
            const darkest = Math.min(...record.brightness)
            // At the lowest life allowed above, -0.1001, the formula gives -0.991.
            verify(darkest < -0.5 && darkest >= -0.991, "darkest " + darkest)
            fuzzyCompare(part(fire, "light").brightness, 0.01, 1e-6)
            compare(part(fire, "blades").visible, false)
        }

        function test_stopDuringStartTurnsBack() {
            const fire = makeFire()
            fire.start()
            tryVerify(() => fire.life > 0.3, 2000)
            const reached = fire.life
            const record = recorder(fire)
            fire.stop()
            tryCompare(fire, "life", 0, 2000)
            // No jump: the way down starts from the value reached.
            verify(Math.abs(record.life[0] - reached) < 0.5, record.life[0] + " after " + reached)
            compare(record.lifeWhenIsOnChanged.length, 1)
            verify(record.lifeWhenIsOnChanged[0] <= 0)
        }

        function test_lightFormula_data() {
            return [
                { tag: "out", brightness: 10, life: 0, light: 0.01 },
                { tag: "full", brightness: 10, life: 1, light: 10.01 },
                { tag: "below zero", brightness: 10, life: -0.1, light: -0.99 },
                { tag: "own brightness", brightness: 4, life: 0.5, light: 2.01 },
            ]
        }

        function test_lightFormula(data) {
            const fire = makeFire()
            fire.brightness = data.brightness
            // Written past the animation, to see the formula alone.
            fire.life = data.life
            tryCompare(fire, "life", data.life, 2000)
            fuzzyCompare(part(fire, "light").brightness, data.light, 1e-4)
            compare(fire.isOn, data.life > 0)
        }

        function test_ownersSetTheMaterial() {
            const fire = makeFire()
            fire.windDir = Qt.vector2d(-0.2, 0.7)
            fire.windstrength = 0
            fire.baseSize = 1
            fire.fireColor = "red"
            fire.lightColor = "yellow"
            const material = part(fire, "blades").materials[0]
            compare(material.windDir, Qt.vector2d(-0.2, 0.7))
            compare(material.windstrength, 0)
            compare(material.baseSize, 1)
            compare(material.color, Qt.color("red"))
            compare(part(fire, "light").color, Qt.color("yellow"))
            // The material's clock runs from creation, burning or not.
            const time = material.time
            tryVerify(() => material.time > time, 2000)
        }

        // A burning flame shows the playing video on its blades, bright over the black clear colour.
        function test_burnsWithTheVideo() {
            const fire = makeFire()
            fire.position = Qt.vector3d(0, -50, 0)
            fire.windstrength = 0
            fire.start()
            tryCompare(fire, "life", 1, 2000)
            let brightest = 0
            tryVerify(() => {
                const image = grabImage(view)
                brightest = 0
                for (let x = 60; x < 140; x += 4)
                    for (let y = 40; y < 160; y += 4) {
                        const c = image.pixel(x, y)
                        brightest = Math.max(brightest, c.r + c.g + c.b)
                    }
                return brightest > 0.9
            }, 10000, "brightest " + brightest)
            const first = grabImage(view)
            first.save(testWork + "/burning-flame.png")
            // Without wind only the video moves the picture: it plays.
            tryVerify(() => !grabImage(view).equals(first), 10000)
        }

        function test_sharedBladeMesh() {
            const a = makeFire()
            const b = makeFire()
            const mesh = FireResources.fireMesh
            compare(part(a, "blades").geometry, mesh)
            compare(part(b, "blades").geometry, mesh)
            // 25 strips of 62 vertices and 60 triangles, in one index list: one draw.
            compare(mesh.positions.length, 25 * 62)
            compare(mesh.uv0s.length, 25 * 62)
            compare(mesh.colors.length, 25 * 62)
            compare(mesh.indexes.length, 25 * 60 * 3)
            compare(mesh.subsets.length, 0)
            compare(Math.max(...mesh.indexes), 25 * 62 - 1)
            // First and last strip: their triangles, corners, uv and blade constants.
            compare(mesh.indexes.slice(0, 6), [0, 1, 2, 2, 1, 3])
            compare(mesh.indexes.slice(-3), [1548, 1547, 1549])
            compare(mesh.positions[0], Qt.vector3d(-50, 0, 0))
            compare(mesh.positions[61], Qt.vector3d(50, 100, 0))
            compare(mesh.uv0s[61], Qt.vector2d(1, 1))
            compare(mesh.colors[0], Qt.vector4d(0, 0, 0, 0))
            const last = mesh.colors[24 * 62]
            fuzzyCompare(last.x, 0.96, 1e-6)
            fuzzyCompare(last.z, 0.8, 1e-6)
            fuzzyCompare(last.w, 0.8, 1e-6)
            // Blade 7 is column 1, row 2.
            const seventh = mesh.colors[7 * 62]
            fuzzyCompare(seventh.x, 0.28, 1e-6)
            fuzzyCompare(seventh.z, 0.2, 1e-6)
            fuzzyCompare(seventh.w, 0.4, 1e-6)
        }
    }
}
