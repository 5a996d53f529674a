import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kiravo

// The self-update's dialogs, shown over every page while an update call runs:
// the download progress and the install confirmation. Neither closes on a click outside. The
// controller's texts are table keys, shown in the chosen language.
//     UpdateDownloadOverlay { anchors.fill: parent; z: 950 }
Item {
    id: overlay
    property var controller: UpdateInstaller.controller
    readonly property color green: "#2E9E48"

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    // A number that cross-fades to its new value.
    component FadingText: Item {
        id: fading
        property string text
        property font font
        property color color
        implicitWidth: Math.max(front.implicitWidth, back.implicitWidth)
        implicitHeight: front.implicitHeight
        onTextChanged: {
            back.text = front.text
            back.opacity = front.opacity
            front.text = text
            front.opacity = 0
            swap.restart()
        }
        Text { textFormat: Text.PlainText; id: back; anchors.centerIn: parent; font: fading.font; color: fading.color; opacity: 0 }
        Text { textFormat: Text.PlainText; id: front; anchors.centerIn: parent; font: fading.font; color: fading.color }
        ParallelAnimation {
            id: swap
            NumberAnimation { target: front; property: "opacity"; to: 1; duration: 300 }
            NumberAnimation { target: back; property: "opacity"; to: 0; duration: 300 }
        }
    }

    Popup {
        id: progressDialog
        DialogKeys.onEscapePressed: if (overlay.controller && overlay.controller.downloading) overlay.controller.cancelDownload()
        objectName: "updateProgressDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: !!overlay.controller && overlay.controller.progressDialogOpen
        width: Math.min(380, (parent ? parent.width : 400) - 40)
        padding: 28
        background: Rectangle { radius: 15; color: "#FFFFFF" }
        T.Overlay.modal: Rectangle { color: "#66000000" }

        contentItem: Column {
            spacing: 16

            StartIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 40
                name: "download"
                color: overlay.green
            }
            StartLogo {
                anchors.horizontalCenter: parent.horizontalCenter
                height: Math.min(56, Math.max(28, overlay.Window.height * 0.08))
            }
            Text {
                textFormat: Text.PlainText
                objectName: "updateStatusText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: overlay.controller ? LocalString.tr(overlay.controller.statusText, LocalString.revision) : ""
                color: Theme.darkText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
            }
            Rectangle {
                objectName: "updateProgressTrack"
                width: parent.width
                height: 10
                radius: 5
                color: "#E0E0E0"
                Rectangle {
                    objectName: "updateProgressBar"
                    width: parent.width * (overlay.controller ? overlay.controller.progress : 0)
                    height: parent.height
                    radius: 5
                    color: overlay.green
                }
            }
            FadingText {
                objectName: "updatePercentText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.controller ? overlay.controller.percentText : "0%"
                color: Theme.darkText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.bold: true
            }
            Button {
                id: cancel
                objectName: "cancelUpdateButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !!overlay.controller && overlay.controller.downloading
                flat: true
                onClicked: overlay.controller.cancelDownload()
                background: Rectangle { radius: 8; color: cancel.pressed ? "#F1F3F5" : "transparent" }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: overlay.t("cancel", "Cancel")
                    color: "#6C757D"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Popup {
        id: confirmDialog
        DialogKeys.onReturnPressed: overlay.controller.answer(true)
        DialogKeys.onEscapePressed: {} // the install is the only way on
        objectName: "updateConfirmDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: !!overlay.controller && overlay.controller.confirmationOpen
        width: Math.min(420, (parent ? parent.width : 440) - 40)
        padding: 24
        background: Rectangle { radius: 15; color: "#FFFFFF" }
        T.Overlay.modal: Rectangle { color: "#66000000" }

        contentItem: Column {
            spacing: 14
            Text {
                textFormat: Text.PlainText
                objectName: "updateConfirmTitle"
                width: parent.width
                text: overlay.controller ? LocalString.tr(overlay.controller.confirmationTitle, LocalString.revision) : ""
                wrapMode: Text.WordWrap
                color: Theme.darkText
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                objectName: "updateConfirmText"
                width: parent.width
                text: overlay.controller ? LocalString.tr(overlay.controller.confirmationText, LocalString.revision) : ""
                wrapMode: Text.WordWrap
                color: "#495057"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.2
            }
            Item { width: 1; height: 4 }
            Button {
                id: install
                objectName: "installNowButton"
                anchors.right: parent.right
                height: 44
                leftPadding: 22
                rightPadding: 22
                onClicked: overlay.controller.answer(true)
                background: Rectangle {
                    radius: 10
                    color: install.pressed ? Qt.darker(Theme.primary, 1.15) : Theme.primary
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: overlay.controller ? LocalString.tr(overlay.controller.confirmationButton, LocalString.revision) : ""
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "#FFFFFF"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
            }
        }
    }
}
