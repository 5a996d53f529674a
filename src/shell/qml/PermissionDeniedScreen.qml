import QtQuick
import QtQuick.Controls
import Kiravo

// The full page shown in place of a screen the user has no right to open.
Rectangle {
    id: root
    objectName: "permissionDeniedScreen"
    property bool showAppBar: true
    color: "#F5F7FA"

    Column {
        anchors.fill: parent
        TavoToolBar {
            visible: root.showAppBar
            width: parent.width
            title: LocalString.tr("perm_deny", LocalString.revision)
            showBackButton: Navigator.depth > 1
            showNetworkSpeed: false
        }
        Item { width: 1; height: 16 }
        Rectangle {
            objectName: "permissionDeniedCard"
            x: 16
            width: parent.width - 32
            height: cardText.implicitHeight + 40
            radius: 12
            color: "#FFFFFF"
            border.color: "#E3E7EE"
            Column {
                id: cardText
                x: 20; y: 20
                width: parent.width - 40
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: LocalString.tr("no_perm", LocalString.revision)
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.bold: true
                    color: "#212529"
                    wrapMode: Text.WordWrap
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: LocalString.tr("cont_for_mo_deets", LocalString.revision)
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    color: "#6C757D"
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 10
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 32
            Repeater {
                model: [{ image: "secure", label: "perm_secure" }, { image: "easy", label: "perm_easy" }]
                Row {
                    required property var modelData
                    spacing: 6
                    // The splash's emblems, drawn blue for this light page.
                    Image {
                        objectName: "deniedBadge_" + modelData.image
                        width: 25; height: 25
                        sourceSize: Qt.size(25, 25)
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/resources/images/" + modelData.image + "_blue.svg"
                    }
                    Text { textFormat: Text.PlainText; text: LocalString.tr(modelData.label, LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: "#495057"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Text { textFormat: Text.PlainText; text: LocalString.tr("perm_made_with", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 13; color: "#495057" }
            Text { textFormat: Text.PlainText; text: "\u2764"; font.pixelSize: 13; color: "#E53935" }
            Text { textFormat: Text.PlainText; text: LocalString.tr("perm_in_india_for", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 13; color: "#495057" }
            Text { textFormat: Text.PlainText; text: "आत्मनिर्भर भारत"; font.pixelSize: 13; font.bold: true; color: "#0E7CF4" }
        }
    }
}
