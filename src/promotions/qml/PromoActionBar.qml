import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Share, WhatsApp and Download, all off while there is no poster.
Item {
    id: root
    property bool enabled: true
    property string prefix: "promo"
    signal shareClicked()
    signal whatsAppClicked()
    signal downloadClicked()
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    implicitHeight: 52
    height: implicitHeight
    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 10
        Button {
            objectName: root.prefix + "Share"
            Layout.fillWidth: true; Layout.preferredHeight: 44
            enabled: root.enabled
            text: "⇪ " + root.t("share")
            onClicked: root.shareClicked()
        }
        Button {
            objectName: root.prefix + "WhatsApp"
            Layout.fillWidth: true; Layout.preferredHeight: 44
            enabled: root.enabled
            onClicked: root.whatsAppClicked()
            background: Rectangle { radius: 6; color: "#43A047"; opacity: parent.enabled ? 1 : 0.4 }
            contentItem: Text { textFormat: Text.PlainText; text: root.t("wa"); color: "white"; font.bold: true; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        }
        Button {
            objectName: root.prefix + "Download"
            Layout.fillWidth: true; Layout.preferredHeight: 44
            enabled: root.enabled
            onClicked: root.downloadClicked()
            background: Rectangle { radius: 6; color: parent.enabled ? "#0E7CF4" : "#330E7CF4" }
            contentItem: Text { textFormat: Text.PlainText; text: "⭳ " + root.t("download"); color: parent.enabled ? "white" : "#B3FFFFFF"; font.bold: true; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        }
    }
}
