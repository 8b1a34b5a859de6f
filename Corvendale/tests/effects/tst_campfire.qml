import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtTest
import EXAMPLE
import "SceneLookup.js" as Lookup
import "Picture.js" as Picture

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
            clearColor: "#202428"
        }
        PerspectiveCamera {
            id: camera
            position: Qt.vector3d(0, 300, 700)
            eulerRotation.x: -12
        }
        DirectionalLight {
            eulerRotation.x: -40
            brightness: 0.6
        }
    }

    // One fixed step per rendered frame, however long the frame took.
    PhysicsWorld {
        scene: view.scene
        gravity: Qt.vector3d(0, -981, 0)
        running: true
        minimumTimestep: animationClock.physicsStep
        maximumTimestep: animationClock.physicsStep
    }

    Component {
        id: pitComponent
        Campfire {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Campfire"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function makePit(properties) {
            const pit = createTemporaryObject(pitComponent, view.scene, properties || {})
            verify(pit)
            return pit
        }

        function flameOf(pit) {
            return Lookup.find(pit, o => o.windDir !== undefined && o.life !== undefined)
        }

        function smokeOf(pit) {
            return Lookup.find(pit, o => o.colorVariation !== undefined)
        }

        function test_newPitIsUnlit() {
            const spy = spyComponent.createObject(this, { signalName: "isOnChanged" })
            const pit = pitComponent.createObject(view.scene)
            spy.target = pit
            compare(pit.isOn, false)
            compare(smokeOf(pit).visible, false)
            compare(Lookup.named(pit, "burnTimer").running, false)
            compare(pit.fireColor, Qt.color("white"))
            compare(pit.lightColor, Qt.color("orange"))
            waitForRendering(view)
            compare(spy.count, 0)
            pit.destroy()
            spy.destroy()
        }

        function test_intervalsDrawnOnce() {
            const intervals = []
            for (let i = 0; i < 4; ++i) {
                const interval = Lookup.named(makePit(), "burnTimer").interval
                verify(interval >= 60000 && interval < 120000 && interval === Math.floor(interval), interval)
                intervals.push(interval)
            }
            verify(new Set(intervals).size > 1, "four pits drew the same interval " + intervals)
        }

        function test_burnsOutAndStaysOut() {
            const pit = makePit()
            const timer = Lookup.named(pit, "burnTimer")
            timer.interval = 300
            pit.startFire()
            tryCompare(pit, "isOn", true)
            compare(timer.running, true)
            compare(smokeOf(pit).visible, true)
            tryCompare(pit, "isOn", false, 5000)
            compare(timer.running, false)
            compare(smokeOf(pit).visible, false)
            tryCompare(flameOf(pit), "life", 0)
            compare(timer.interval, 300)
        }

        function test_startWhileBurningKeepsTheTimer() {
            const pit = makePit()
            const timer = Lookup.named(pit, "burnTimer")
            pit.startFire()
            tryCompare(flameOf(pit), "life", 1)
            const spy = spyComponent.createObject(this, { target: timer, signalName: "runningChanged" })
            const isOnSpy = spyComponent.createObject(this, { target: pit, signalName: "isOnChanged" })
            pit.startFire()
            waitForRendering(view)
            compare(spy.count, 0)
            compare(isOnSpy.count, 0)
            spy.destroy()
            isOnSpy.destroy()
        }

        function test_stopWhenUnlitChangesNothing() {
            const pit = makePit()
            const spy = spyComponent.createObject(this, { target: flameOf(pit), signalName: "lifeChanged" })
            pit.stopFire()
            waitForRendering(view)
            compare(spy.count, 0)
            compare(pit.isOn, false)
            spy.destroy()
        }

        // Lit again during the fade of a burn-out, the pit burns on with no timer running.
        function test_startDuringTheFade() {
            const pit = makePit()
            const timer = Lookup.named(pit, "burnTimer")
            const flame = flameOf(pit)
            // Long enough for the start animation to settle first.
            timer.interval = 1000
            pit.startFire()
            tryCompare(flame, "life", 1)
            // Lit again at the first step of the fade that follows the burn-out.
            let relitAt = -1
            const relight = () => {
                if (relitAt < 0 && !timer.running && flame.life < 1) {
                    relitAt = flame.life
                    // The timer stopped itself when it fired; isOn, which it follows, is still true.
                    pit.startFire()
                }
            }
            flame.lifeChanged.connect(relight)
            tryVerify(() => relitAt >= 0, 10000)
            flame.lifeChanged.disconnect(relight)
            verify(relitAt > 0, relitAt)
            const isOnSpy = spyComponent.createObject(this, { target: pit, signalName: "isOnChanged" })
            tryCompare(flame, "life", 1, 5000)
            compare(isOnSpy.count, 0)
            compare(pit.isOn, true)
            isOnSpy.destroy()
            compare(timer.running, false)
        }

        function test_bodiesAndPickProxy() {
            const pit = makePit({ position: Qt.vector3d(0, 0, 0) })
            const fire = Lookup.named(pit, "Fire")
            verify(fire.sendTriggerReports)
            fuzzyCompare(fire.scenePosition.y, 80, 0.01)
            // The beam stops at the invisible cone, never at the detailed meshes.
            waitForRendering(view)
            const hit = view.rayPick(Qt.vector3d(0, 500, 0), Qt.vector3d(0, -1, 0))
            compare(hit.objectHit ? hit.objectHit.objectName : "", "pickProxy")
            compare(Lookup.named(pit, "pickProxy").materials[0], InvisibleMaterial)
        }

        function test_meshesShareTheMaterial_data() {
            return [
                "Cylinder_low_campfire_0", "Cube_low_campfire_0", "Cylinder.002_low_campfire_0",
                "Cube.004_low_campfire_0", "Cube.005_low_campfire_0", "Cube.006_low_campfire_0",
                "Cube.007_low_campfire_0", "Cube.003_low_campfire_0", "Cube21_low_campfire_0",
                "Cube.0012_low_campfire_0", "Cube.0022_low_campfire_0", "Cube.0032_low_campfire_0",
            ].map(name => ({ tag: name, name: name }))
        }

        function test_meshesShareTheMaterial(data) {
            const pit = makePit()
            const model = Lookup.named(pit, data.name)
            verify(model)
            compare(model.materials.length, 1)
            compare(model.materials[0], CampfireMaterial)
            compare(model.pickable, false)
            verify(model.source.toString().endsWith(".mesh"))
        }

        function test_materialChannels() {
            compare(CampfireMaterial.metalnessChannel, Material.R)
            compare(CampfireMaterial.roughnessChannel, Material.G)
            compare(CampfireMaterial.occlusionChannel, Material.B)
            compare(CampfireMaterial.metalnessMap, CampfireMaterial.roughnessMap)
            compare(CampfireMaterial.metalnessMap, CampfireMaterial.occlusionMap)
            compare(CampfireMaterial.metalness, 1)
            compare(CampfireMaterial.roughness, 1)
        }

        // A burning pit with its smoke, kept for a look.
        // The pit, its flame and, up and to the right, its smoke: 2.5 s of animation time lets
        // the smoke rise, drifting 50 to the right, 70 up and 50 away per second.
        function test_burningPitPicture() {
            ParticleResources.init(view.scene)
            const pit = makePit()
            pit.startFire()
            tryCompare(flameOf(pit), "life", 1)
            const start = animationClock.time
            while (animationClock.time - start < 2500)
                waitForRendering(view)
            const image = grabImage(view)
            image.save(testWork + "/burning-pit.png")
            const background = { r: 0x20 / 255, g: 0x24 / 255, b: 0x28 / 255 }
            const smokeSource = smokeOf(pit).scenePosition
            const sky = Picture.mean(image, 10, 10, 5)
            const pitColour = Picture.meanAt(view, image, pit.scenePosition.plus(Qt.vector3d(0, 20, 0)), 3)
            const smoke = Picture.meanAt(view, image, smokeSource.plus(Qt.vector3d(75, 105, -75)), 12)
            const beside = Picture.meanAt(view, image, smokeSource.plus(Qt.vector3d(-150, 105, 0)), 12)
            const texts = "sky " + Picture.text(sky) + " pit " + Picture.text(pitColour) + " smoke " + Picture.text(smoke)
                    + " beside " + Picture.text(beside)
            verify(Picture.difference(sky, background) < 0.02, texts)
            verify(Picture.difference(beside, background) < 0.02, texts)
            verify(Picture.difference(pitColour, background) > 0.05 && pitColour.r > pitColour.b, texts)
            // Grey smoke: lighter than the background in all three channels alike.
            verify(smoke.r > background.r + 0.1 && Math.abs(smoke.r - smoke.b) < 0.06, texts)
        }
    }
}
