pragma ComponentBehavior: Bound
import QtQuick
import QtGraphs
import MedrithEffects
import medrith

// Bar graph of a rectangular block of a table model: every row of the block is one bar set,
// every column one category.
Item {
    id: graphsItem

    property alias series: graphsView.barSeries
    property alias chartView: graphsView
    property alias modelMapper: graphsView.modelMapper
    property alias categoryAxis: graphsView.categoryAxis
    property alias theme: graphsView.theme
    property alias labelDelegateTextColor: graphsView.labelTextColor
    readonly property font graphCategoryFont: {
        const font = Qt.font({
            family: "Inter",
            weight: Math.min(Math.trunc(600 * Units.px), 1000),
            pixelSize: Math.trunc(14 * Units.px),
            letterSpacing: 0 * Units.px
        })
        font.bold = false
        return font
    }

    // Maps the block from cell first (top left) to cell last (bottom right); x is the model
    // column, y the model row.
    function updateModelMapper(first, last) {
        chartView.modelMapper.firstBarSetSection = first.y
        chartView.modelMapper.lastBarSetSection = last.y
        chartView.modelMapper.first = first.x
        chartView.modelMapper.count = (last.x - first.x) + 1
    }

    function clearGraph() {
        series.clear()
        categoryAxis.clear()
    }

    GraphsView {
        id: graphsView

        property alias modelMapper: barModelMapper
        property alias barSeries: barSeries
        property alias categoryAxis: barCategoryAxis
        property alias barRadius: barSeries.radius
        property alias barBlur: barSeries.blur
        property alias opa: barSeries.opa
        property alias sizeFactor: barSeries.sizeFactor
        property color labelTextColor: "green"

        anchors.fill: parent
        marginLeft: 71 * Units.px
        marginRight: 43 * Units.px
        marginTop: 47 * Units.px
        marginBottom: 80 * Units.px

        axisX: BarCategoryAxis {
            id: barCategoryAxis

            property color labelDelegateTextColor: graphsView.labelTextColor

            subGridVisible: false
            labelDelegate: Item {
                id: labelItem

                property string text
                property color labelTextColor: barCategoryAxis.labelDelegateTextColor

                Text {
                    id: labelDelegate
                    anchors.centerIn: parent
                    font: graphsItem.graphCategoryFont
                    text: labelItem.text
                    color: labelItem.labelTextColor
                }
            }
        }

        axisY: ValueAxis {
            id: axisY
            min: 0
            max: 35
            tickInterval: 5
            subTickCount: 4
        }

        BarSeries {
            id: barSeries

            property real radius: 20 * Units.px
            property real blur: 15
            property real sizeFactor: 0.6
            property real opa: 0.4

            barDelegate: Item {
                id: customBar

                property color barColor

                // Placed by bindings rather than anchors, which would cost every one of the
                // many bars an anchor object per item.
                RectangularShadow {
                    id: shadowEffect
                    objectName: "shadowEffect"
                    // Centred under the bar on whole pixels, bottom on the bar's bottom.
                    x: Math.round((barRectangle.width - width) / 2)
                    y: barRectangle.height - height
                    width: barSeries.sizeFactor * barRectangle.width * Units.px
                    height: 0.9 * Math.min(barRectangle.height, 600) * Units.px
                    blur: barSeries.blur
                    opacity: barSeries.opa
                    cached: true
                }

                Rectangle {
                    id: barRectangle
                    objectName: "barRectangle"
                    width: customBar.width
                    height: customBar.height
                    color: customBar.barColor
                    opacity: 0.9
                    topLeftRadius: barSeries.radius
                    topRightRadius: barSeries.radius
                }
            }
        }

        BarModelMapper {
            id: barModelMapper
            series: barSeries
            firstBarSetSection: -1
            lastBarSetSection: -1
            first: -1
            count: -1
            orientation: Qt.Horizontal
        }
    }
}
