import QtQuick
import QtQuick.Controls
import Kiravo

// The update offer: optional (Later, a tap outside) or mandatory (only UPDATE NOW). The content follows
// the announcement while shown.
Popup {
    id: root
    DialogKeys.onReturnPressed: updateNowButton.clicked()
    DialogKeys.onEscapePressed: if (!root.mandatory) root.close()
    objectName: "updateDialog"
    property var announcement: null
    property bool mandatoryAtOpen: false
    readonly property bool mandatory: announcement ? announcement.windowsForceUpdate : false
    readonly property string latest: announcement ? announcement.latestVersion : ""
    readonly property string installed: announcement ? announcement.runningVersion : ""

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    padding: 0
    width: Math.min((parent ? parent.width : 800) * 0.45, 480)
    closePolicy: mandatoryAtOpen ? Popup.NoAutoClose : (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
    onAboutToShow: mandatoryAtOpen = mandatory
    background: Rectangle { radius: 14; color: "#FFFFFF"; clip: true }

    contentItem: Column {
        width: root.width
        visible: root.latest !== root.installed
        Rectangle {
            objectName: "updateHeader"
            width: parent.width
            height: 44
            radius: 14
            color: root.mandatory ? "#E53935" : "#0E7CF4"
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.mandatory ? ("⚠️ " + LocalString.tr("shell_mandatory_update_required", LocalString.revision)) : ("🚀 " + LocalString.tr("shell_new_update_available", LocalString.revision))
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
            }
        }
        Item { width: 1; height: 14 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 90; height: 90; radius: 45
            color: "#E7F1FE"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "K"; font.pixelSize: 44; font.bold: true; color: "#0E7CF4" }
        }
        Item { width: 1; height: 14 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 18
            Repeater {
                model: [
                    { label: "Installed", version: root.installed, color: "#6C757D" },
                    { label: "", version: "", color: "" },
                    { label: "Latest", version: root.latest, color: "#0E7CF4" }
                ]
                Column {
                    required property var modelData
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        visible: modelData.label === ""
                        text: "⇆"
                        font.pixelSize: 22
                        color: "#6C757D"
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: modelData.label !== ""
                        text: LocalString.tr(modelData.label, LocalString.revision).toUpperCase()
                        font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D"
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: modelData.label === "Latest" ? "latestVersionText" : ""
                        visible: modelData.label !== ""
                        text: "v" + modelData.version
                        font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: modelData.color || "#000"
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Rectangle {
            objectName: "releaseNotes"
            visible: root.announcement !== null && root.announcement.releaseMessage !== ""
            x: 16
            width: parent.width - 32
            height: notes.implicitHeight + 20
            radius: 8
            color: "#F1F3F5"
            Column {
                id: notes
                x: 10; y: 10
                width: parent.width - 20
                Repeater {
                    model: root.announcement ? root.announcement.releaseItems : []
                    Text {
                        required property string modelData
                        width: notes.width
                        text: "• " + modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily; font.pixelSize: 13; color: "#343A40"
                    }
                }
            }
        }
        Item { width: 1; height: 14 }
        Row {
            x: 16
            width: parent.width - 32
            spacing: 10
            Button {
                objectName: "updateLater"
                visible: !root.mandatory
                width: (parent.width - 10) / 3
                text: LocalString.tr("sync_later", LocalString.revision)
                flat: true
                onClicked: root.close()
            }
            Button {
                id: updateNowButton
                objectName: "updateNow"
                width: root.mandatory ? parent.width : (parent.width - 10) * 2 / 3
                text: LocalString.tr("shell_update_now", LocalString.revision)
                palette.button: "#0E7CF4"
                palette.buttonText: "#FFFFFF"
                onClicked: {
                    if (!root.mandatory)
                        root.close()
                    if (root.announcement)
                        root.announcement.handleAppDownload()
                }
            }
        }
        Item { width: 1; height: 10 }
        Rectangle { width: parent.width; height: 1; color: "#E9ECEF" }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            padding: 8
            Repeater {
                model: ["Kiravo", "Make in India", "Startup India"]
                Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    width: 60
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily; font.pixelSize: 9; color: "#6C757D"
                }
            }
        }
    }
}
