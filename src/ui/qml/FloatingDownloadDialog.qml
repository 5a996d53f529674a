import QtQuick
import QtQuick.Controls
import Kiravo

// The floating download card in the window's top-right corner, driven by a DownloadController:
// fetching and downloading (with "Later"), completed (with "View File" and "Close"), failed ("Close").
// Takes no space while the controller's card is hidden.
Item {
    id: root
    objectName: "downloadCard"

    property var controller: null

    readonly property bool shown: !!controller && controller.isCardVisible
    readonly property int status: controller ? controller.downloadState : DownloadController.Fetching
    readonly property real progress: controller ? Math.max(0, Math.min(1, controller.downloadProgress)) : 0
    readonly property real windowWidth: Window.window ? Window.window.width : 1024
    readonly property real textScale: windowWidth < 600 ? 0.85 : windowWidth < 1024 ? 0.95 : 1
    readonly property real statusSize: 10 * textScale
    readonly property real buttonSize: 15 * textScale
    readonly property string statusText: {
        switch (status) {
        case DownloadController.Fetching: return LocalString.tr("Fetching file...", LocalString.revision)
        case DownloadController.Downloading:
            return LocalString.trFill("Downloading... %s%", String(Math.round(progress * 100)), LocalString.revision)
        case DownloadController.Complete: return LocalString.tr("Download Completed", LocalString.revision)
        default: return LocalString.tr("Download Failed", LocalString.revision)
        }
    }

    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.topMargin: 20
    anchors.rightMargin: 20
    z: 900
    visible: shown
    width: shown ? 240 : 0
    height: shown ? card.height : 0

    component ActionButton: AbstractButton {
        id: button
        property color fill: "#757575"
        focusPolicy: Qt.NoFocus
        leftPadding: 16
        rightPadding: 16
        topPadding: 10
        bottomPadding: 10
        contentItem: Text {
            textFormat: Text.PlainText
            text: button.text
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: root.buttonSize
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: button.pressed ? Qt.darker(button.fill, 1.15) : button.fill
            Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 2; radius: 8; color: "#30000000" }
        }
    }

    Rectangle {
        id: shadow
        anchors.fill: card
        anchors.margins: -2
        anchors.topMargin: 0
        anchors.bottomMargin: -4
        radius: 18
        color: "#33000000"
        opacity: 0.6
    }

    Rectangle {
        id: card
        width: parent.width
        height: body.implicitHeight + 24
        radius: 16
        color: "white"
        Behavior on height { NumberAnimation { duration: 200 } }

        Column {
            id: body
            x: 2
            y: 12
            width: parent.width - 4
            spacing: 0

            Rectangle {
                objectName: "downloadLogo"
                width: 60; height: 60; radius: 14
                anchors.horizontalCenter: parent.horizontalCenter
                color: "#0E7CF4"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "K"; color: "white"; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 34 }
            }
            Item { width: 1; height: 5 }

            // Status content.
            Column {
                id: statusColumn
                width: parent.width
                spacing: 0

                Spinner {
                    visible: root.status === DownloadController.Fetching
                    width: 28; height: 28; strokeWidth: 3
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Rectangle {
                    objectName: "downloadProgressBar"
                    visible: root.status === DownloadController.Downloading
                    width: parent.width - 32; height: 6; radius: 3
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: "#E0E0E0"
                    Rectangle { width: parent.width * root.progress; height: parent.height; radius: 3; color: "#0E7CF4" }
                }
                Canvas {
                    id: statusIcon
                    visible: root.status === DownloadController.Complete || root.status === DownloadController.Error
                    width: 24; height: 24
                    anchors.horizontalCenter: parent.horizontalCenter
                    property bool ok: root.status === DownloadController.Complete
                    onOkChanged: requestPaint()
                    onPaint: {
                        const c = getContext("2d")
                        c.reset()
                        c.fillStyle = ok ? "#4CAF50" : "#F44336"
                        c.beginPath(); c.arc(12, 12, 11, 0, Math.PI * 2); c.fill()
                        c.strokeStyle = "white"; c.lineWidth = 2.4; c.lineCap = "round"
                        c.beginPath()
                        if (ok) { c.moveTo(7, 12.5); c.lineTo(10.5, 16); c.lineTo(17, 8.5) }
                        else { c.moveTo(12, 6.5); c.lineTo(12, 13.5); c.moveTo(12, 17.3); c.lineTo(12, 17.5) }
                        c.stroke()
                    }
                }
                Item {
                    width: 1
                    height: root.status === DownloadController.Downloading ? 12
                          : root.status === DownloadController.Complete ? 16 : 8
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "downloadStatusText"
                    width: parent.width - 16
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: root.statusText
                    color: "#212529"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.statusSize
                    font.bold: root.status === DownloadController.Complete || root.status === DownloadController.Error
                }
                Item {
                    width: 1; height: 8
                    visible: root.status === DownloadController.Complete || root.status === DownloadController.Error
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "downloadDetailText"
                    visible: root.status === DownloadController.Complete || root.status === DownloadController.Error
                    width: parent.width - 16
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: root.status === DownloadController.Complete
                          ? LocalString.trFill("Saved to Desktop → %s", root.controller ? String(root.controller.savedFolderText) : "",
                                               LocalString.revision)
                          : LocalString.tr("Please try again later", LocalString.revision)
                    color: root.status === DownloadController.Complete ? "#616161" : "#757575"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.statusSize
                }
            }
            Item { width: 1; height: 10 }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                ActionButton {
                    objectName: "downloadViewButton"
                    visible: root.status === DownloadController.Complete
                    text: LocalString.tr("appt_view_file", LocalString.revision)
                    fill: "#4CAF50"
                    onClicked: if (root.controller && root.controller.savedFilePath !== "") root.controller.viewFile()
                }
                ActionButton {
                    objectName: "downloadCloseButton"
                    visible: root.status === DownloadController.Complete || root.status === DownloadController.Error
                    text: LocalString.tr("close", LocalString.revision)
                    fill: "#F44336"
                    onClicked: if (root.controller) root.controller.dismiss()
                }
                ActionButton {
                    objectName: "downloadLaterButton"
                    visible: root.status === DownloadController.Fetching || root.status === DownloadController.Downloading
                    text: LocalString.tr("sync_later", LocalString.revision)
                    fill: "#757575"
                    onClicked: if (root.controller) root.controller.dismiss()
                }
            }
        }
    }
}
