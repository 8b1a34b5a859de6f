import QtQuick
import QtQuick3D
import QtQuick3D.Physics
import QtQuick3D.Xr
import EXAMPLE

// Everything that burns at once: the house fire, a burning torch before the eyes and four
// burning fire pits in a row ahead, all with their smoke; the house stands behind the user.
XrView {
    id: view

    // The most particles alive at once in the shared system so far.
    property int peakParticles: 0

    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: origin

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "gray"
    }

    Component.onCompleted: {
        ParticleResources.init(view)
        ParticleResources.system.logging = true
    }
    Component.onDestruction: FireResources.fireVideo.parent = null

    Connections {
        target: ParticleResources.system.loggingData
        function onParticlesUsedChanged() {
            view.peakParticles = Math.max(view.peakParticles, ParticleResources.system.loggingData.particlesUsed)
        }
    }

    XrOrigin {
        id: origin
        camera: head
        XrCamera {
            id: head
        }
    }

    DirectionalLight {
        eulerRotation: Qt.vector3d(-40, -30, 0)
        brightness: 0.3
    }

    House {
        id: house
        z: 1500
    }

    Torch {
        position: Qt.vector3d(20, 120, -80)
        houseFire: house.fire
        Component.onCompleted: startFire()
    }

    Campfire {
        x: -300
        z: -500
        Component.onCompleted: startFire()
    }
    Campfire {
        x: -100
        z: -500
        Component.onCompleted: startFire()
    }
    Campfire {
        x: 100
        z: -500
        Component.onCompleted: startFire()
    }
    Campfire {
        x: 300
        z: -500
        Component.onCompleted: startFire()
    }
}
