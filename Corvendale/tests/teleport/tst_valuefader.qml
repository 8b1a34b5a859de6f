import QtQuick
import QtTest
import EXAMPLE

TestCase {
    id: testCase
    name: "ValueFader"
    when: windowShown

    Component {
        id: faderComponent
        ValueFader {}
    }

    readonly property int frame: animationClock.frameInterval

    // Animation time stands still unless a case advances it frame by frame.
    function init() {
        failOnWarning(/.?/)
        animationClock.ticking = false
    }

    function cleanup() {
        animationClock.ticking = true
    }

    // Advances frame by frame until the condition holds; returns the frames taken.
    function framesUntil(condition) {
        let frames = 0
        while (!condition() && frames < 1000) {
            animationClock.advanceFrames(1)
            ++frames
        }
        verify(condition(), "not within 1000 frames")
        return frames
    }

    // What a blink did, in order, with the fader's value and the animation time at each call.
    function recorder(fader) {
        const calls = []
        return {
            calls: calls,
            out: tag => () => calls.push({ call: tag + " out", value: fader.value, at: animationClock.time }),
            in: tag => () => calls.push({ call: tag + " in", value: fader.value, at: animationClock.time })
        }
    }

    function test_blink_data() {
        return [
            { tag: "short", duration: 40 },
            { tag: "default teleport blink", duration: 150 },
            { tag: "slow", duration: 400 }
        ]
    }

    function test_blink(data) {
        const fader = createTemporaryObject(faderComponent, testCase)
        const log = recorder(fader)
        let lowest = 1
        fader.valueChanged.connect(() => lowest = Math.min(lowest, fader.value))
        const start = animationClock.time
        fader.blink(log.out("first"), log.in("first"), data.duration)
        framesUntil(() => log.calls.length === 2)
        compare(log.calls[0].call, "first out")
        compare(log.calls[0].value, 0)
        compare(log.calls[1].call, "first in")
        compare(log.calls[1].value, 1)
        compare(lowest, 0)
        compare(fader.value, 1)
        // Each half takes the duration: a callback comes on the first frame that reaches its
        // point, the fade-in going on from where the fade-out's last frame left it.
        compare(log.calls[0].at - start, Math.ceil(data.duration / frame) * frame)
        compare(log.calls[1].at - start, Math.ceil(2 * data.duration / frame) * frame)
        verify(!fader.blinkAnimation.running)
    }

    function test_restart_data() {
        return [
            { tag: "during the fade-out", afterDarkPoint: false },
            { tag: "after the dark point", afterDarkPoint: true }
        ]
    }

    // A second blink drops whatever the first had not called yet.
    function test_restart(data) {
        const fader = createTemporaryObject(faderComponent, testCase)
        const log = recorder(fader)
        const duration = 300
        fader.blink(log.out("first"), log.in("first"), duration)
        if (data.afterDarkPoint) {
            framesUntil(() => log.calls.length === 1)
            framesUntil(() => fader.value > 0.05)
        } else {
            framesUntil(() => fader.value < 0.9)
        }
        const restartValue = fader.value
        const restart = animationClock.time
        fader.blink(log.out("second"), log.in("second"), duration)
        // The new fade starts from the current value.
        fuzzyCompare(fader.value, restartValue, 0.001)
        framesUntil(() => !fader.blinkAnimation.running)
        const expected = data.afterDarkPoint ? ["first out", "second out", "second in"]
                                             : ["second out", "second in"]
        compare(log.calls.map(c => c.call), expected)
        const secondOut = log.calls[expected.length - 2]
        compare(secondOut.value, 0)
        // The full duration again, not what was left of the first fade.
        compare(secondOut.at - restart, Math.ceil(duration / frame) * frame)
        compare(fader.value, 1)
    }

    function test_callbacksThatAreNotFunctions_data() {
        return [
            { tag: "null", callback: null },
            { tag: "undefined", callback: undefined },
            { tag: "a number", callback: 3 }
        ]
    }

    function test_callbacksThatAreNotFunctions(data) {
        const fader = createTemporaryObject(faderComponent, testCase)
        let lowest = 1
        fader.valueChanged.connect(() => lowest = Math.min(lowest, fader.value))
        fader.blink(data.callback, data.callback, 30)
        framesUntil(() => lowest === 0 && !fader.blinkAnimation.running)
        compare(fader.value, 1)
    }

    // A dark-point callback that starts the next blink keeps that blink's callbacks.
    function test_blinkFromCallback() {
        const fader = createTemporaryObject(faderComponent, testCase)
        const log = recorder(fader)
        fader.blink(() => {
            log.out("first")()
            fader.blink(log.out("second"), log.in("second"), 30)
        }, log.in("first"), 30)
        framesUntil(() => log.calls.length === 3)
        framesUntil(() => !fader.blinkAnimation.running)
        compare(log.calls.map(c => c.call), ["first out", "second out", "second in"])
    }
}
