import QtQuick
import Kiravo

// A dashboard section's title after a short bar in the app's blue.
Row {
    property string title: ""
    spacing: 8
    height: 28
    Rectangle { width: 4; height: 20; radius: 2; color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter }
    Text { textFormat: Text.PlainText; text: parent.title; font.pixelSize: 16; font.bold: true; color: "#212121"; anchors.verticalCenter: parent.verticalCenter }
}
