pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import medrith

// Titled grid of a table model's counts, with a column header, a row header and a slim
// vertical scroll bar. The model's row 0 (column names) and column 0 (row names) are not
// shown in the grid; the headers show them instead.
Item {
    id: tableviewItem

    property color borderColor
    property color primaryTextColor
    property color secondaryTextColor
    property color selectionColor: "#E3E3E3"
    property color backgroundColor: "#FCFCFC"
    property color scrollbarBackgroundColor: "#BEBEBE"
    readonly property font titleFont: {
        const font = Qt.font({
            family: "Inter",
            weight: Math.min(Math.trunc(700 * Units.px), 1000),
            pixelSize: Math.trunc(16 * Units.px),
            letterSpacing: 0 * Units.px
        })
        font.bold = false
        return font
    }

    property alias horizontalHeaderview: hHeaderView
    property alias verticalalHeaderview: vHeaderView
    property alias mainTableView: tv
    property alias tableViewModel: tv.model
    property alias horizontalHeaderViewModel: hHeaderView.model
    property alias title: titleLabel.text
    property alias dataSelectionModel: tv.selectionModel

    // Rebuilds the column header's list from the grid model's column names.
    function fillHorizontalHeaderModel(rowLength) {
        hHeaderView.model.clear()
        for (let i = 0; i < rowLength; ++i)
            hHeaderView.model.append({ display: tv.model.headerData(i, Qt.Horizontal, Qt.DisplayRole) })
    }

    // Category labels of the columns first to first + count - 1.
    function extractBarSetGategories(first, count) {
        const categories = []
        const last = first + count
        for (let i = first; i < last; ++i)
            categories.push(tv.model.headerData(i, Qt.Horizontal, Qt.DisplayRole) + " medals")
        return categories
    }

    Text {
        id: titleLabel
        anchors.top: parent.top
        anchors.left: vHeaderView.left
        anchors.leftMargin: 8 * Units.px
        anchors.right: parent.right
        anchors.rightMargin: 236 * Units.px
        width: 132 * Units.px
        height: 16 * Units.px
        verticalAlignment: Text.AlignBottom
        font: tableviewItem.titleFont
        color: tableviewItem.primaryTextColor
    }

    VerticalHeaderView {
        id: vHeaderView
        anchors.top: hHeaderView.bottom
        anchors.bottom: tv.bottom
        implicitWidth: 91 * Units.px
        implicitHeight: 320 * Units.px
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        syncView: tv
        delegate: VerticalHeaderDelegate {
            // A hidden row's cell has no height; clipped, its name does not spill into view.
            clip: true
            textColor: tableviewItem.primaryTextColor
            borderColor: tableviewItem.borderColor
        }
    }

    HorizontalHeaderView {
        id: hHeaderView
        anchors.top: titleLabel.bottom
        anchors.topMargin: 25 * Units.px
        anchors.left: vHeaderView.right
        implicitWidth: 250 * Units.px
        interactive: false
        columnWidthProvider: column => column === 0 ? 0 : tv.implicitColumnWidth(column)
        delegate: HorizontalHeaderDelegate {
            textColor: tableviewItem.secondaryTextColor
        }
    }

    TableView {
        id: tv
        anchors.top: hHeaderView.bottom
        anchors.left: vHeaderView.right
        implicitWidth: 255 * Units.px
        implicitHeight: 310 * Units.px
        clip: true
        interactive: false
        keyNavigationEnabled: false
        reuseItems: false
        selectionBehavior: TableView.SelectCells
        selectionMode: TableView.ContiguousSelection
        selectionModel: ItemSelectionModel {
            id: dataSelectionModelId
        }
        // Row 0 and column 0 hold the names, which the headers show.
        columnWidthProvider: function (column) {
            if (column === 0)
                return 0
        }
        rowHeightProvider: function (row) {
            if (row === 0)
                return 0
        }

        ScrollBar.vertical: MyScrollBar {
            parent: tableviewItem
            anchors.top: tv.top
            anchors.bottom: tv.bottom
            anchors.left: tv.right
            anchors.leftMargin: 16 * Units.px
            trackColor: tableviewItem.selectionColor
            handleColor: tableviewItem.scrollbarBackgroundColor
        }

        delegate: Rectangle {
            id: delegateRectangle

            required property bool selected
            required property string display

            implicitWidth: 63 * Units.px
            implicitHeight: 31 * Units.px
            color: selected ? tableviewItem.selectionColor : tableviewItem.backgroundColor
            border.width: 1 * Units.px
            border.color: tableviewItem.borderColor

            Text {
                objectName: "cellText"
                text: delegateRectangle.display
                color: tableviewItem.primaryTextColor
                leftPadding: 38
                topPadding: 6
                bottomPadding: 5
                rightPadding: 11
            }
        }
    }

    component MyScrollBar: ScrollBar {
        id: scrollBar

        property color trackColor
        property color handleColor

        background: Rectangle {
            implicitWidth: 8 * Units.px
            implicitHeight: 320 * Units.px
            radius: 8 * Units.px
            color: scrollBar.trackColor
        }
        contentItem: Rectangle {
            implicitWidth: 8 * Units.px
            implicitHeight: 91 * Units.px
            radius: 8 * Units.px
            color: scrollBar.handleColor
        }
    }
}
