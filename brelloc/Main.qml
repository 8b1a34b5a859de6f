import QtQuick

Window {
    id: root

    property alias calendarWindow: calendar.window
    property int contentsMargins: 20

    title: "Qt Quick"
    color: "#2CDE85"
    minimumWidth: calendarWindow.minimumWidth + contentsMargins * 2
    minimumHeight: calendarWindow.minimumHeight + contentsMargins * 2

    WindowContainer {
        id: calendar

        width: window.minimumWidth
        height: window.minimumHeight
        anchors.centerIn: parent
    }
}
