import QtQuick
import QtQuick3D
import QtQuick3D.Xr
import EXAMPLE

// The ground and the field under the scene's dusk light and fog, seen from the house's door
// toward the field, with a prompt hanging before the eyes.
XrView {
    id: xrView
    referenceSpace: XrView.ReferenceSpaceStage
    xrOrigin: origin

    // The scene's environment less the extended one's post-processing, whose tone-mapping
    // pass does not compile for the two-eye views here.
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: theFog.color
        lightProbe: Texture {
            source: "qrc:/media/textures/skydome-1024.hdr"
        }
        probeExposure: 0.7
        specularAAEnabled: true
        tonemapMode: SceneEnvironment.TonemapModeLinear
        fog: Fog {
            id: theFog
            color: "gray"
            enabled: true
            depthEnabled: true
            depthNear: 1500
            depthFar: 3000
        }
    }

    XrOrigin {
        id: origin
        z: -300
        camera: head
        XrCamera {
            id: head
            objectName: "head"
            Prompter {
                objectName: "prompter"
                Component.onCompleted: prompt = Prompter.DarknessFalling
            }
        }
    }

    Ground {}
    Grass {
        z: -1200
    }
}
