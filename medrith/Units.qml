pragma Singleton
import QtQuick

QtObject {
    property Window window
    readonly property real px: 1
}
