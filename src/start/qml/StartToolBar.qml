import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// Top bar of the start screens: back arrow, bold title, help badge, slight shadow.
//     StartToolBar { title: "Legal Info"; backAction: function() { Navigator.pop() } }
Item {
    id: bar
    property string title
    property bool showBack: true
    property bool showHelp: true
    property string backObjectName: "toolbarBack"
    property string helpObjectName: "toolbarHelp"
    // What the back arrow and the help badge do.
    property var backAction: function() { Navigator.pop() }
    property var helpAction: function() { Navigator.toNamed("/contacts") }

    implicitHeight: 60
    z: 10

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }
    // Shadow under the bar.
    Rectangle {
        anchors.top: parent.bottom
        width: parent.width
        height: 6
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1F000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }
    }

    AbstractButton {
        id: back
        objectName: bar.backObjectName
        visible: bar.showBack
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        onClicked: bar.backAction()
        background: Rectangle {
            radius: width / 2
            color: back.pressed ? "#E9ECEF" : back.hovered ? "#F1F3F5" : "transparent"
        }
        contentItem: StartIcon {
            name: "back"
            color: Theme.darkText
            anchors.centerIn: parent
            width: 22
            height: 22
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "toolbarTitle"
        anchors.left: bar.showBack ? back.right : parent.left
        anchors.leftMargin: bar.showBack ? 8 : 20
        anchors.right: help.visible ? help.left : parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        elide: Text.ElideRight
        color: "#000000"
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.bold: true
    }

    AbstractButton {
        id: help
        objectName: bar.helpObjectName
        visible: bar.showHelp
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        onClicked: bar.helpAction()
        background: Rectangle {
            radius: width / 2
            color: help.pressed ? "#DEE2E6" : "#EEEEEE"
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: "?"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
    }
}
