import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQml.Models
import QtGraphs
import medrith

Window {
    id: mainWindow

    property var seriesBaseColors: ["#99A500", "#361EAB", "#1F9B5D", "#BC7A19",
                                    "#B00F36", "#5A1FAA", "#077947", "#4B523C"]
    property var allSeriesColors: ["#99A500", "#361EAB", "#1F9B5D", "#BC7A19",
                                   "#B00F36", "#5A1FAA", "#077947", "#4B523C"]
    property var activeTheme: themes.lightTheme
    // The desktop's scheme as the start-up learnt it, for a platform that reports none itself.
    property int desktopColorScheme: Qt.ColorScheme.Unknown

    width: 1200
    height: 720
    // Below 646 the legend (70 × px under the table block, whose content needs 40 + 382 × px)
    // would cover the grid. The width holds the 400 × px left pane and a graph pane of
    // 600 × px, whose plot (inside 114 × px of margins and the value axis's labels) gives each
    // of four categories room for its label, "Bronze medals" at 14 × px being the widest, and
    // for ten bars. A taller window scales all of it by height / width, so width² ≥ 1000 × height.
    minimumHeight: 646
    minimumWidth: Math.max(1000, Math.ceil(Math.sqrt(1000 * height)))
    visible: true
    title: qsTr("Medrith Demo")

    Binding {
        target: Units
        property: "window"
        value: mainWindow
    }

    Item {
        id: themes

        property alias lightTheme: lightTheme
        property alias darkTheme: darkTheme

        Item {
            id: lightTheme

            property color primaryTextColor: "#2D2D2D"
            property color secondaryTextColor: "#595959"
            property color backgroundColor: "#FCFCFC"
            property color selectionColor: "#E3E3E3"
            property color borderColor: "#CDCDCD"
            property color legendLabelTextColor: "#FCFCFC"
            property alias graphsTheme: graphsLightTheme

            GraphsTheme {
                id: graphsLightTheme
                backgroundColor: "transparent"
                colorScheme: GraphsTheme.ColorScheme.Light
                labelTextColor: lightTheme.primaryTextColor
            }
        }

        Item {
            id: darkTheme

            property color primaryTextColor: "#F2F2F2"
            property color secondaryTextColor: "#AEAEAE"
            property color backgroundColor: "#1F1F1F"
            property color selectionColor: "#353535"
            property color borderColor: "#3F3F3F"
            property color legendLabelTextColor: "#FCFCFC"
            property alias graphsTheme: graphsDarkTheme

            GraphsTheme {
                id: graphsDarkTheme
                backgroundColor: "transparent"
                colorScheme: GraphsTheme.ColorScheme.Dark
                labelTextColor: darkTheme.primaryTextColor
            }
        }

        // Five blocks of eight: base, lighter, darker, lighter twice, darker twice.
        Component.onCompleted: {
            const colors = mainWindow.allSeriesColors.slice()
            for (let i = 0; i < 8; ++i) {
                const base = mainWindow.seriesBaseColors[i]
                colors[i + 8] = Qt.lighter(base)
                colors[i + 16] = Qt.darker(base)
                colors[i + 24] = Qt.lighter(Qt.lighter(base))
                colors[i + 32] = Qt.darker(Qt.darker(base))
            }
            mainWindow.allSeriesColors = colors
            graphsDarkTheme.seriesColors = colors
            graphsLightTheme.seriesColors = colors
        }
    }

    Rectangle {
        id: background

        property alias dataModel: dataView.dataModel

        anchors.fill: parent
        color: mainWindow.activeTheme.backgroundColor

        Item {
            id: dataView

            property alias dataModel: dataModel

            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            implicitWidth: 400 * Units.px
            width: implicitWidth

            CustomTableView {
                id: customTableView

                anchors.top: parent.top
                anchors.topMargin: 40
                anchors.left: parent.left
                anchors.leftMargin: 24 * Units.px
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 294 * Units.px

                tableViewModel: dataModel
                horizontalHeaderViewModel: hHeaderModel
                title: qsTr("Medals")
                selectionColor: mainWindow.activeTheme.selectionColor
                backgroundColor: mainWindow.activeTheme.backgroundColor
                primaryTextColor: mainWindow.activeTheme.primaryTextColor
                secondaryTextColor: mainWindow.activeTheme.secondaryTextColor
                borderColor: mainWindow.activeTheme.borderColor

                Connections {
                    target: customTableView.dataSelectionModel

                    // The selection is one rectangle; its rows become bar sets, its columns
                    // categories.
                    function onSelectionChanged(selected, deselected) {
                        const indexes = customTableView.dataSelectionModel.selectedIndexes
                        if (indexes.length === 0) {
                            graphsItem.clearGraph()
                            return
                        }
                        const first = customTableView.mainTableView.cellAtIndex(indexes[0])
                        const last = customTableView.mainTableView.cellAtIndex(indexes[indexes.length - 1])
                        graphsItem.updateModelMapper(first, last)
                        graphsItem.categoryAxis.categories = customTableView.extractBarSetGategories(
                                    graphsItem.modelMapper.first, graphsItem.modelMapper.count)
                    }
                }
            }

            SelectionRectangle {
                id: selectionRectangle
                target: customTableView.mainTableView
            }

            ListModel {
                id: hHeaderModel
            }

            LegendItem {
                id: legendItem
                anchors.top: customTableView.bottom
                anchors.topMargin: 70 * Units.px
                anchors.left: parent.left
                anchors.leftMargin: 24 * Units.px
                labelTextColor: mainWindow.activeTheme.legendLabelTextColor
                titleTextColor: mainWindow.activeTheme.secondaryTextColor
                series: graphView.graphsItem.series
            }

            CsvDataModel {
                id: dataModel

                onModelReset: {
                    graphsItem.categoryAxis.categories = customTableView.extractBarSetGategories(
                                graphsItem.modelMapper.first, graphsItem.modelMapper.count)
                    customTableView.fillHorizontalHeaderModel(dataModel.columnCount())
                }
                Component.onCompleted: dataModel.readCsv("qrc:/data/medals.csv")
            }
        }

        Item {
            id: graphView

            property alias graphsItem: graphsItem

            anchors.left: dataView.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom

            Graph {
                id: graphsItem
                anchors.fill: parent
                chartView.marginLeft: 71 * Units.px
                chartView.marginRight: 43 * Units.px
                chartView.marginTop: 47 * Units.px
                chartView.marginBottom: 80 * Units.px
                theme: mainWindow.activeTheme.graphsTheme
                labelDelegateTextColor: mainWindow.activeTheme.secondaryTextColor
            }
        }
    }

    // The theme is chosen once, from the desktop's colour scheme at start.
    Component.onCompleted: {
        const scheme = Application.styleHints.colorScheme !== Qt.ColorScheme.Unknown
                ? Application.styleHints.colorScheme : mainWindow.desktopColorScheme
        if (scheme === Qt.Light)
            mainWindow.activeTheme = themes.lightTheme
        else if (scheme === Qt.Dark)
            mainWindow.activeTheme = themes.darkTheme
        graphsItem.modelMapper.model = background.dataModel
    }
}
