import QtQuick
import medrith

// One column-header cell: its label sits in the cell's lower right corner.
Rectangle {
    id: horizontalHeaderViewDelegate

    property color textColor
    required property string display
    readonly property font horizontalTitleFont: {
        const font = Qt.font({
            family: "Inter",
            weight: Math.min(Math.trunc(600 * Units.px), 1000),
            pixelSize: Math.trunc(12 * Units.px),
            letterSpacing: 0 * Units.px
        })
        font.bold = false
        return font
    }

    color: "transparent"
    implicitWidth: 63 * Units.px
    implicitHeight: 31 * Units.px

    Text {
        id: txv
        objectName: "txv"
        anchors.right: parent.right
        anchors.rightMargin: 2 * Units.px
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10 * Units.px
        text: horizontalHeaderViewDelegate.display
        color: horizontalHeaderViewDelegate.textColor
        font: horizontalHeaderViewDelegate.horizontalTitleFont
        horizontalAlignment: Text.AlignRight
    }
}
