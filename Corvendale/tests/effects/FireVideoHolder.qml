import QtQuick
import EXAMPLE

// Holds the flames' shared video item in the test's window, and lets it go before the window
// goes. A flame's texture would otherwise hang the parentless item into the window itself,
// and the item, which outlives every test window, would be torn down later against a window
// that is gone.
Item {
    Component.onCompleted: FireResources.fireVideo.parent = this
    Component.onDestruction: FireResources.fireVideo.parent = null
}
