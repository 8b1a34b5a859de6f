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
