import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQml.Models
import QtGraphs

// The baseline of the start-up benchmark: the toolkit modules that appmedrith's window uses,
// and one line of text.
Window {
    width: 1200
    height: 720
    visible: true
    color: "#FCFCFC"
    title: "Medrith Demo"

    Text {
        x: 24
        y: 40
        text: "Medals"
    }
}
