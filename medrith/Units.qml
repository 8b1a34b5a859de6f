pragma Singleton
import QtQuick

// Scale factor of the interface: 1 for a landscape or square window, height/width for a tall one.
Item {
    property var window
    readonly property real px: window === undefined || window === null || !(window.width > 0)
                               ? 1 : Math.max(window.width, window.height) / window.width
}
