import QtQuick
import QtQuick3D
import QtTest
import EXAMPLE

TestCase {
    id: testCase
    name: "TargetIndicator"
    when: windowShown
    width: 320
    height: 240
    visible: true

    function init() {
        failOnWarning(/.?/)
        animationClock.ticking = true
    }

    function cleanup() {
        animationClock.ticking = true
    }

    // Animation frames by hand until the condition holds.
    function stepUntil(condition) {
        animationClock.ticking = false
        for (let frames = 0; !condition() && frames < 1000; ++frames)
            animationClock.advanceFrames(1)
        verify(condition(), "not within 1000 frames")
    }

    View3D {
        id: view
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "black"
        }
        PerspectiveCamera {
            position: Qt.vector3d(0, 150, 400)
        }
    }

    Component {
        id: indicatorComponent
        TargetIndicator {}
    }

    // Counts animation ticks, which go on as long as any animation runs.
    FrameAnimation {
        id: ticks
        running: true
    }

    function createIndicator() {
        return createTemporaryObject(indicatorComponent, view.scene)
    }

    function glowOf(indicator) {
        for (const child of indicator.children) {
            if (child.materials !== undefined)
                return child.materials[0]
        }
        return null
    }

    // Times (ms after start) at which each property first reached its end value, with the
    // extremes passed on the way.
    function follow(indicator, endOpacity, endScale) {
        const start = animationClock.time
        const track = { opacityAt: -1, scaleAt: -1, minScale: indicator.scaleValue, maxScale: indicator.scaleValue,
                        minOpacity: indicator.opacity, maxOpacity: indicator.opacity }
        indicator.localOpacityChanged.connect(() => {
            track.minOpacity = Math.min(track.minOpacity, indicator.opacity)
            track.maxOpacity = Math.max(track.maxOpacity, indicator.opacity)
            if (track.opacityAt < 0 && Math.abs(indicator.opacity - endOpacity) < 1e-6)
                track.opacityAt = animationClock.time - start
        })
        indicator.scaleValueChanged.connect(() => {
            track.minScale = Math.min(track.minScale, indicator.scaleValue)
            track.maxScale = Math.max(track.maxScale, indicator.scaleValue)
            if (track.scaleAt < 0 && indicator.scaleValue === endScale)
                track.scaleAt = animationClock.time - start
        })
        return track
    }

    function test_initial() {
        const indicator = createIndicator()
        compare(indicator.opacity, 0)
        compare(indicator.scaleValue, 0)
        compare(indicator.scale, Qt.vector3d(0, 3, 0))
        verify(!indicator.visible)
        const glow = glowOf(indicator)
        compare(glow.indicatorColor, Qt.vector3d(0, 1, 0))
        compare(glow.shadingMode, CustomMaterial.Unshaded)
        compare(glow.depthDrawMode, Material.AlwaysDepthDraw)
        compare(glow.cullMode, Material.BackFaceCulling)
    }

    function test_showAndHide() {
        const indicator = createIndicator()
        indicator.moveTo(Qt.vector3d(20, 0, -30))
        compare(indicator.position, Qt.vector3d(20, 0, -30))

        let track = follow(indicator, 0.99, 0.5)
        indicator.show()
        stepUntil(() => track.opacityAt >= 0 && track.scaleAt >= 0)
        verify(indicator.visible)
        compare(indicator.scale, Qt.vector3d(0.5, 3, 0.5))
        // Opacity in 50 ms, the width in 250 ms with an overshoot (out-back): each ends on
        // the first frame at or past its time.
        compare(track.opacityAt, 64)
        compare(track.scaleAt, 256)
        verify(track.maxScale > 0.5, track.maxScale)
        fuzzyCompare(track.maxOpacity, 0.99, 1e-6)

        track = follow(indicator, 0, 0)
        indicator.hide()
        stepUntil(() => track.opacityAt >= 0 && track.scaleAt >= 0)
        verify(!indicator.visible)
        compare(track.opacityAt, 208)
        compare(track.scaleAt, 256)
        verify(track.minScale < 0, track.minScale)
    }

    // Show while hiding: the hide stops and the marker grows back from where it is.
    function test_showWhileHiding() {
        const indicator = createIndicator()
        indicator.show()
        tryVerify(() => Math.abs(indicator.opacity - 0.99) < 1e-6 && indicator.scaleValue === 0.5)
        let reversed = null
        indicator.localOpacityChanged.connect(() => {
            if (!reversed && indicator.opacity < 0.6) {
                reversed = { opacity: indicator.opacity, scale: indicator.scaleValue }
                indicator.show()
            }
        })
        indicator.hide()
        stepUntil(() => reversed !== null)
        const track = follow(indicator, 0.99, 0.5)
        stepUntil(() => track.opacityAt >= 0 && track.scaleAt >= 0)
        verify(track.minOpacity >= reversed.opacity, track.minOpacity)
        verify(track.minScale >= Math.min(reversed.scale, 0.5) - 1e-6, track.minScale)
        verify(indicator.visible)
    }

    // Calls every frame, as the teleporter makes them, do not restart a running animation.
    function test_repeatedShow() {
        const indicator = createIndicator()
        const track = follow(indicator, 0.99, 0.5)
        let calls = 0
        const again = () => { indicator.show(); ++calls }
        ticks.triggered.connect(again)
        stepUntil(() => track.scaleAt >= 0)
        ticks.triggered.disconnect(again)
        verify(calls > 3, calls)
        // The first call comes with the first frame: 250 ms from there, not restarted.
        compare(track.scaleAt, 16 + 256)
        compare(indicator.scaleValue, 0.5)
    }

    // The pulse runs 0 to pi while the marker is visible, and stands still otherwise.
    function test_pulse() {
        const indicator = createIndicator()
        const glow = glowOf(indicator)
        const seen = []
        glow.timeChanged.connect(() => seen.push(glow.time))
        let frames = ticks.currentFrame
        tryVerify(() => ticks.currentFrame > frames + 10)
        compare(seen.length, 0)

        indicator.show()
        // At least one full cycle: the value wraps from near pi back to near 0.
        tryVerify(() => seen.some((t, i) => i > 0 && t < seen[i - 1]), 3000)
        verify(seen.every(t => t >= 0 && t <= Math.PI), seen)

        indicator.hide()
        tryVerify(() => !indicator.visible)
        const stopped = seen.length
        frames = ticks.currentFrame
        tryVerify(() => ticks.currentFrame > frames + 10)
        compare(seen.length, stopped)
    }
}
