import QtQuick

Window {
    visible: true
    title: "Medrith Demo"

    TypeThatDoesNotExist {
    }
}
