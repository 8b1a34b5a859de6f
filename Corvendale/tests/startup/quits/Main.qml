import QtQuick

// A root document that loads and ends the run with a normal quit.
QtObject {
    Component.onCompleted: Qt.callLater(Qt.quit)
}
