import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Kiravo"
    width: 1280
    height: 800
    visible: false
}
