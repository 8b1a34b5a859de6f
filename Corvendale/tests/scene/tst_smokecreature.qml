import QtQuick
import QtTest
import "qrc:/smokecreature.js" as SmokeCreature

// The creature's flight, one frame at a time, as a function of what it sees.
TestCase {
    name: "SmokeCreature"

    function init() {
        failOnWarning(/.?/)
    }

    readonly property vector3d field: Qt.vector3d(0, 0, -1200)

    function input(overrides) {
        const values = {
            position: Qt.vector3d(0, 300, -1000),
            fieldPosition: field,
            cameraPosition: Qt.vector3d(100, 170, 300),
            inTheHouse: false,
            torchIsOn: false,
            torchPosition: Qt.vector3d(0, 350, -300),
            run: false,
            frameTime: 0.016,
            maxY: 5000
        }
        for (const key in overrides)
            values[key] = overrides[key]
        return values
    }

    function state(fieldEncounterTime, time) {
        return { time: time || 0, fieldEncounterTime: fieldEncounterTime }
    }

    // The first frame's target, from the rule: the creature moves 20 (or 5) towards it.
    function direction(next, from) {
        return next.position.minus(from).normalized()
    }

    function test_chase_data() {
        return [
            { tag: "0.99 exactly does not chase", exposure: 0.99, inTheHouse: false, run: false, chasing: false },
            { tag: "above 0.99 outdoors chases", exposure: 0.9901, inTheHouse: false, run: false, chasing: true },
            { tag: "in the house no chase", exposure: 1, inTheHouse: true, run: false, chasing: false },
            { tag: "run ends the chase", exposure: 1, inTheHouse: false, run: true, chasing: false },
        ]
    }

    function test_chase(data) {
        const from = input({}).position
        const next = SmokeCreature.step(state(data.exposure), input({ inTheHouse: data.inTheHouse, run: data.run }))
        compare(next.chasing, data.chasing)
        fuzzyCompare(next.position.minus(from).length(), data.chasing ? 5 : 20, 1e-4)
        if (data.chasing) {
            // Exposure frozen, tint untouched; aiming at the head's circle of radius 20.
            compare(next.fieldEncounterTime, data.exposure)
            compare(next.darkening, undefined)
            const target = Qt.vector3d(100 + Math.cos(0.008) * 20, 170 + Math.abs(Math.cos(0.008)) * 100,
                                       300 + Math.sin(0.008) * 20)
            verify(direction(next, from).fuzzyEquals(target.minus(from).normalized(), 1e-4))
        } else {
            verify(next.darkening !== undefined)
        }
    }

    function test_exposure_data() {
        return [
            { tag: "near the field rises", distance: 499, before: 0.5, after: 0.5 + 0.02 * 0.5 },
            { tag: "500 counts as away", distance: 500, before: 0.5, after: 0.5 - 0.01 * 0.5 },
            { tag: "clamped at 1", distance: 10, before: 1, after: 1 },
            { tag: "clamped at 0", distance: 3000, before: 0, after: 0 },
        ]
    }

    function test_exposure(data) {
        const position = field.plus(Qt.vector3d(data.distance, 0, 0))
        // In the house, so that a full exposure does not start the chase.
        const next = SmokeCreature.step(state(data.before), input({ position: position, frameTime: 0.5, inTheHouse: true }))
        fuzzyCompare(next.fieldEncounterTime, data.after, 1e-9)
        fuzzyCompare(next.darkening, Math.exp(data.after), 1e-9)
        // At full exposure the grass is white darkened by the factor e.
        if (data.after === 1)
            compare(Qt.darker("white", next.darkening), Qt.darker("white", Math.E))
    }

    // From (0, 300, -3000) at time 0 the target is (500, 100, -1200), raised by the torch's
    // push: (500 - distance) cubed. `next` is the creature's position after the frame, worked
    // out by hand: 20 towards the target.
    function test_torchPush_data() {
        return [
            { tag: "burning at 500 adds nothing", on: true, distance: 500, steep: false,
              next: Qt.vector3d(5.3225, 297.8710, -2980.8391) },
            { tag: "burning at 490 adds 1000", on: true, distance: 490, steep: false,
              next: Qt.vector3d(4.9207, 307.8731, -2982.2856) },
            { tag: "burning at 480 adds 8000", on: true, distance: 480,
              next: Qt.vector3d(1.2468, 319.4499, -2995.5116) },
            { tag: "burning at 450 adds 125000", on: true, distance: 450, steep: true,
              next: Qt.vector3d(0.0801, 319.9978, -2999.7116) },
            { tag: "burning at 400 pushes up", on: true, distance: 400, steep: true,
              next: Qt.vector3d(0.0100, 320.0000, -2999.9640) },
            { tag: "out at 100 adds nothing", on: false, distance: 100, steep: false,
              next: Qt.vector3d(5.3225, 297.8710, -2980.8391) },
        ]
    }

    function test_torchPush(data) {
        const from = Qt.vector3d(0, 300, -3000)
        const torchPosition = from.plus(Qt.vector3d(0, 0, data.distance))
        const next = SmokeCreature.step(state(0), input({ position: from, torchIsOn: data.on, torchPosition: torchPosition,
                                                          frameTime: 0 }))
        const up = direction(next, from).y
        // 100³ = 1,000,000 above a target some thousands away: almost straight up.
        if (data.steep === true)
            verify(up > 0.99, "up " + up)
        else if (data.steep === false)
            verify(up < 0.5, "up " + up)
        verify(next.position.fuzzyEquals(data.next, 1e-3), "at " + next.position)
    }

    function test_runAimsHigher() {
        const from = Qt.vector3d(0, 300, -1000)
        const next = SmokeCreature.step(state(0.5, 1), input({ run: true, frameTime: 0 }))
        const time = 1
        const radius = 300 / 5000 * 5000 + 200
        const target = Qt.vector3d(Math.cos(time) * radius, Math.abs(Math.cos(time)) * 100 + 5000,
                                   -1200 + Math.sin(time) * radius)
        verify(direction(next, from).fuzzyEquals(target.minus(from).normalized(), 1e-4))
    }

    function test_zeroFrameTimeStillMoves() {
        const from = input({}).position
        const next = SmokeCreature.step(state(0.3, 2), input({ frameTime: 0 }))
        fuzzyCompare(next.position.minus(from).length(), 20, 1e-4)
        compare(next.time, 2)
        compare(next.fieldEncounterTime, 0.3)
    }

    function test_spiralRadiusFollowsHeight() {
        // From its start height the creature aims at a circle of radius 40200 around the field.
        const from = Qt.vector3d(0, 40000, 0)
        const next = SmokeCreature.step(state(0), input({ position: from, frameTime: 0 }))
        const target = Qt.vector3d(40200, 100, -1200)
        verify(direction(next, from).fuzzyEquals(target.minus(from).normalized(), 1e-4))
    }
}
