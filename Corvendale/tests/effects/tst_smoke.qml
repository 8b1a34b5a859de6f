import QtQuick
import QtQuick3D
import QtQuick3D.Particles3D
import QtTest
import EXAMPLE

Item {
    width: 200
    height: 200

    View3D {
        id: view
        anchors.fill: parent
        PerspectiveCamera {
            z: 600
        }
        Node {
            id: sceneRoot
        }
    }

    Component {
        id: smokeComponent
        Smoke {}
    }

    TestCase {
        name: "Smoke"
        when: windowShown

        function emitterOf(smoke) {
            for (const child of smoke.children)
                if (child.objectName === "emitter")
                    return child
            return null
        }

        function init() {
            failOnWarning(/.?/)
        }

        function initTestCase() {
            ParticleResources.system.logging = true
            ParticleResources.init(sceneRoot)
        }

        function test_initHangsTheSystemIntoTheScene() {
            compare(ParticleResources.system.parent, sceneRoot)
        }

        function test_oneSharedSystem() {
            const a = createTemporaryObject(smokeComponent, sceneRoot)
            const b = createTemporaryObject(smokeComponent, sceneRoot, { size: 4, color: "black", colorVariation: 0 })
            compare(emitterOf(a).system, ParticleResources.system)
            compare(emitterOf(b).system, ParticleResources.system)
            verify(emitterOf(a).particle !== emitterOf(b).particle)
            compare(emitterOf(a).particle.sprite, ParticleResources.smokeSpriteTexture)
        }

        function test_sizeScalesEveryParticle_data() {
            return [
                { tag: "torch", size: 0.5 },
                { tag: "pit", size: 1 },
                { tag: "creature", size: 4 },
                { tag: "none", size: 0 },
            ]
        }

        function test_sizeScalesEveryParticle(data) {
            const smoke = createTemporaryObject(smokeComponent, sceneRoot, { size: data.size })
            const emitter = emitterOf(smoke)
            compare(emitter.particleScale, 25 * data.size)
            compare(emitter.particleScaleVariation, 10 * data.size)
            compare(emitter.particleEndScale, 35 * data.size)
            compare(emitter.particleEndScaleVariation, 15 * data.size)
        }

        // The emitter's and the particle's fixed settings, whatever the size and colour.
        function test_settings_data() {
            return [
                { tag: "emit rate", of: "emitter", name: "emitRate", value: 30 },
                { tag: "life span", of: "emitter", name: "lifeSpan", value: 2000 },
                { tag: "life span variation", of: "emitter", name: "lifeSpanVariation", value: 1000 },
                { tag: "rotation variation", of: "emitter", name: "particleRotationVariation", value: Qt.vector3d(0, 0, 180) },
                { tag: "rotation speed variation", of: "emitter", name: "particleRotationVelocityVariation",
                  value: Qt.vector3d(0, 0, 40) },
                { tag: "drift", of: "velocity", name: "direction", value: Qt.vector3d(50, 70, -50) },
                { tag: "drift variation", of: "velocity", name: "directionVariation", value: Qt.vector3d(10, 10, 10) },
                { tag: "fade-out by opacity", of: "particle", name: "fadeOutEffect", value: Particle3D.FadeOpacity },
                { tag: "fade-out duration", of: "particle", name: "fadeOutDuration", value: 2000 },
                { tag: "fade-in at the default", of: "particle", name: "fadeInEffect", value: Particle3D.FadeOpacity },
                { tag: "fade-in duration at the default", of: "particle", name: "fadeInDuration", value: 250 },
                { tag: "pool", of: "particle", name: "maxAmount", value: 200 },
                { tag: "billboard", of: "particle", name: "billboard", value: true },
                { tag: "sprite frames", of: "sequence", name: "frameCount", value: 15 },
                { tag: "sprite frames blended", of: "sequence", name: "interpolate", value: true },
            ]
        }

        function test_settings(data) {
            const smoke = createTemporaryObject(smokeComponent, sceneRoot, { size: 3, color: "black", colorVariation: 0 })
            const emitter = emitterOf(smoke)
            const of = { emitter: emitter, velocity: emitter.velocity, particle: emitter.particle,
                         sequence: emitter.particle.spriteSequence }[data.of]
            compare(of[data.name], data.value)
        }

        // 30 a second, each living 1 to 3 s: about 60 alive once the first have died, never
        // more than 90. (The count is the system's log, updated now and then.)
        function test_steadyEmission() {
            const smoke = createTemporaryObject(smokeComponent, sceneRoot)
            const start = ParticleResources.system.time
            tryVerify(() => ParticleResources.system.time - start >= 5000, 20000)
            const alive = ParticleResources.system.loggingData.particlesUsed
            verify(alive >= 45 && alive <= 75, alive)
        }

        function test_colourVariation() {
            const smoke = createTemporaryObject(smokeComponent, sceneRoot, { color: "black", colorVariation: 0 })
            const particle = emitterOf(smoke).particle
            compare(particle.color, Qt.color("black"))
            // No variation of the colour, but alpha still varies.
            compare(particle.colorVariation, Qt.vector4d(0, 0, 0, 0.2))
            compare(particle.unifiedColorVariation, true)
        }

        function test_emitsOnlyWhileVisible() {
            const smoke = createTemporaryObject(smokeComponent, sceneRoot)
            const emitter = emitterOf(smoke)
            compare(emitter.enabled, true)
            tryVerify(() => ParticleResources.system.loggingData.particlesUsed > 0, 5000)
            smoke.visible = false
            compare(emitter.enabled, false)
            // Those alive finish their life of at most 3 s, and no new ones come.
            tryCompare(ParticleResources.system.loggingData, "particlesUsed", 0, 6000)
            smoke.visible = true
            tryVerify(() => ParticleResources.system.loggingData.particlesUsed > 0, 5000)
        }
    }
}
