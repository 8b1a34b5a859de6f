import QtQuick
import medrith

Window {
    id: mainWindow
    width: 1200
    height: 720
    visible: true
    title: qsTr("Medrith Demo")

    CsvDataModel {
        id: dataModel
        Component.onCompleted: readCsv("qrc:/data/medals.csv")
    }
}
