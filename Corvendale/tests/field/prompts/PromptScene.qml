import QtQuick
import QtQuick3D
import EXAMPLE

Node {
    property alias prompter: prompter

    Prompter {
        id: prompter
    }

    // A running animation keeps the animation timer on the stepped driver through the
    // prompter's pause, which the timer would otherwise wait out in real time.
    QtObject {
        id: ticker
        property real value: 0
    }
    NumberAnimation {
        target: ticker
        property: "value"
        from: 0
        to: 1
        duration: 1000
        loops: Animation.Infinite
        running: true
    }
}
