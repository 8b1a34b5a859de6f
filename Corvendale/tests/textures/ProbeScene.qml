import QtQuick
import QtQuick3D

// The light probe as the scene's sky, seen through a camera that the test turns.
View3D {
    id: view
    width: 200
    height: 200

    property vector3d cameraRotation: Qt.vector3d(0, 0, 0)

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.SkyBox
        lightProbe: Texture { source: "qrc:/media/textures/skydome-1024.hdr" }
        skyboxBlurAmount: 0
    }
    camera: camera

    PerspectiveCamera {
        id: camera
        eulerRotation: view.cameraRotation
        fieldOfView: 40
    }
}
