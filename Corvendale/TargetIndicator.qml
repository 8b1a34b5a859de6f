import QtQuick
import QtQuick3D

// The landing marker: a glow column standing on the node's origin, pulsing while visible.
Node {
    id: indicator

    property real scaleValue: 0.0

    scale: Qt.vector3d(scaleValue, 3.0, scaleValue)
    opacity: 0.0
    visible: opacity > 0.01

    function show() {
        hideAnimation.stop()
        showAnimation.start()
    }

    function hide() {
        showAnimation.stop()
        hideAnimation.start()
    }

    function moveTo(pos: vector3d) {
        position = pos
    }

    Model {
        source: "#Cylinder"
        y: 50
        materials: CustomMaterial {
            id: glow

            property real time: 0
            property vector3d indicatorColor: Qt.vector3d(0, 1, 0)

            shadingMode: CustomMaterial.Unshaded
            depthDrawMode: Material.AlwaysDepthDraw
            cullMode: Material.BackFaceCulling
            vertexShader: "media/shaders/target_indicator.vert"
            fragmentShader: "media/shaders/target_indicator.frag"
        }
    }

    // The pulse, only while the marker can be seen.
    NumberAnimation {
        target: glow
        property: "time"
        from: 0
        to: Math.PI
        duration: 500
        loops: Animation.Infinite
        running: indicator.visible
    }

    ParallelAnimation {
        id: showAnimation
        NumberAnimation {
            target: indicator
            property: "opacity"
            to: 0.99
            duration: 50
        }
        NumberAnimation {
            target: indicator
            property: "scaleValue"
            to: 0.5
            easing.type: Easing.OutBack
        }
    }

    ParallelAnimation {
        id: hideAnimation
        NumberAnimation {
            target: indicator
            property: "opacity"
            to: 0.0
            duration: 200
        }
        NumberAnimation {
            target: indicator
            property: "scaleValue"
            to: 0.0
            easing.type: Easing.OutBack
        }
    }
}
