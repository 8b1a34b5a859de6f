import QtQuick

Window {
    width: 1200
    height: 720
    visible: true
    color: "#FCFCFC"
}
