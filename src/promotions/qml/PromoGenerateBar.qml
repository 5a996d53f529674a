import QtQuick
import QtQuick.Controls
import Kiravo

// The note on how posters are made, and the generate button ("Queued…" / "Generating…" while a job runs).
Column {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var builder
    spacing: 14
    Rectangle {
        width: parent.width
        height: info.implicitHeight + 16
        radius: 8
        color: "#0F0E7CF4"
        border.color: "#330E7CF4"
        Text {
            id: info
            textFormat: Text.PlainText
            x: 10; y: 8; width: parent.width - 20
            wrapMode: Text.Wrap
            text: "✦ " + root.t("promo_ai_note")
            font.pixelSize: 10; lineHeight: 1.35; color: "#212529"
        }
    }
    Button {
        id: generate
        objectName: "generatePosterButton"
        width: parent.width
        height: 40
        enabled: !root.builder.isGenerating
        onClicked: root.builder.generatePoster()
        background: Rectangle { radius: 8; color: "#C80E7CF4"; opacity: generate.enabled ? 1 : 0.7 }
        contentItem: Row {
            spacing: 8
            anchors.centerIn: parent
            BusyIndicator { visible: root.builder.isGenerating; running: visible; width: 20; height: 20 }
            Text {
                textFormat: Text.PlainText
                objectName: "generateLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: (root.builder.isGenerating ? "" : "✦ ") + root.builder.generateButtonLabel
                color: "white"; font.bold: true
            }
        }
    }
}
