import QtQuick
import medrith

// One row-header cell: a bordered cell with the row's name at its top left.
Rectangle {
    id: verticalViewDelegate

    required property string display
    property color textColor
    property color borderColor

    color: "transparent"
    border.width: 1 * Units.px
    border.color: verticalViewDelegate.borderColor
    implicitWidth: 91 * Units.px
    implicitHeight: 31 * Units.px

    Text {
        id: txv
        objectName: "txv"
        text: verticalViewDelegate.display
        color: verticalViewDelegate.textColor
        topPadding: 5 * Units.px
        rightPadding: 25 * Units.px
        leftPadding: 8 * Units.px
        bottomPadding: 6 * Units.px
    }
}
