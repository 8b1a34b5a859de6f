pragma ComponentBehavior: Bound
import QtQuick
import QtGraphs
import medrith

// "Selected" title over one coloured chip per bar set of a bar series.
Item {
    id: legendItem

    property BarSeries series: null
    property color labelTextColor
    property color titleTextColor
    readonly property font titleFont: {
        const font = Qt.font({
            family: "Inter",
            weight: Math.min(Math.trunc(600 * Units.px), 1000),
            pixelSize: Math.trunc(12 * Units.px),
            letterSpacing: 0 * Units.px
        })
        font.bold = false
        return font
    }
    readonly property font labelFont: {
        const font = Qt.font({
            family: "Inter",
            weight: Math.min(Math.trunc(600 * Units.px), 1000),
            pixelSize: Math.trunc(10 * Units.px),
            letterSpacing: 0 * Units.px
        })
        font.bold = false
        return font
    }

    Column {
        id: topLayout
        spacing: 15 * Units.px

        Text {
            id: title
            text: qsTr("Selected")
            color: legendItem.titleTextColor
            font: legendItem.titleFont
            verticalAlignment: Text.AlignVCenter
        }

        Flickable {
            id: selectionFlickable
            width: contentWidth
            height: 200 * Units.px
            contentWidth: selectionLabels.width
            contentHeight: selectionLabels.height
            clip: true

            Flow {
                id: selectionLabels
                spacing: 12 * Units.px
                width: 240 * Units.px

                Repeater {
                    id: labelRepeater
                    // The toolkit declares no QML type for the entries of legendData.
                    model: legendItem.series ? legendItem.series.legendData.length : 0 // qmllint disable unresolved-type

                    delegate: Rectangle {
                        id: legend1

                        required property int index

                        height: 20 * Units.px
                        width: text1.width * Units.px
                        radius: 4 * Units.px
                        color: legendItem.series.legendData[index].color // qmllint disable unresolved-type

                        Text {
                            id: text1
                            objectName: "text1"
                            topPadding: 4 * Units.px
                            bottomPadding: 4 * Units.px
                            leftPadding: 6 * Units.px
                            rightPadding: 6 * Units.px
                            horizontalAlignment: Text.AlignHCenter
                            color: legendItem.labelTextColor
                            font: legendItem.labelFont
                            text: legendItem.series.legendData[legend1.index].label // qmllint disable unresolved-type
                        }
                    }
                }
            }
        }
    }
}
