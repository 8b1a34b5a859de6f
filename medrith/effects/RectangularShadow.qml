import QtQuick

// Soft shadow of the item's rectangle, reaching `blur` pixels beyond its edges.
Item {
    id: shadow

    property real blur: 10
    // Accepted for the interface's sake: the shadow is computed per pixel from its distance to
    // the rectangle, which costs no more than drawing a cached texture would, so nothing is
    // kept (a texture layer per shadow made frames with many bars several times slower).
    property bool cached: false

    ShaderEffect {
        anchors.fill: parent
        anchors.margins: -shadow.blur

        readonly property color color: "black"
        readonly property vector2d itemSize: Qt.vector2d(width, height)
        readonly property real blur: Math.max(0, shadow.blur)

        fragmentShader: "qrc:/qt/qml/MedrithEffects/shaders/rectangularshadow.frag.qsb"
    }
}
