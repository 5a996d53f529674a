import QtQuick
import QtQuick.Controls
import Kiravo

// "Choose poster colour": a palette of 30 colours or a typed code; OK gives the code in lower case.
ModalFrame {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "promoColorDialog"
    signal picked(string hex)
    property color pickedColor: "#0E7CF4"
    readonly property var palette: ["#2E7D32", "#0e7cf4", "#1565C0", "#C62828", "#E65100", "#6A1B9A", "#00695C", "#263238", "#0D47A1",
        "#00838F", "#558B2F", "#F9A825", "#D84315", "#AD1457", "#37474F", "#455A64", "#FFFFFF", "#ECEFF1", "#FFEB3B", "#4CAF50",
        "#2196F3", "#FF5722", "#9C27B0", "#00BCD4", "#795548", "#607D8B", "#FF9800", "#E91E63", "#3F51B5", "#009688"]
    dismissable: true
    width: Math.min(420, windowWidth - 40)
    x: (windowWidth - width) / 2
    y: Math.max(20, (windowHeight - height) / 2)
    background: Rectangle { radius: 12; color: "white" }

    function toHex(c) {
        const two = (f) => { const v = Math.max(0, Math.min(255, Math.round(f * 255))); return (v < 16 ? "0" : "") + v.toString(16) }
        return "#" + two(c.r) + two(c.g) + two(c.b)
    }
    function show(colour) {
        pickedColor = colour
        code.text = root.toHex(colour)
        open()
    }
    function applyHex(text) {
        let t = text.trim()
        if (!t.startsWith("#")) t = "#" + t
        if (t.length !== 7 || !/^#[0-9a-fA-F]{6}$/.test(t)) return
        pickedColor = t
        code.text = t
    }

    contentItem: Column {
        spacing: 10
        padding: 16
        Text { textFormat: Text.PlainText; text: root.t("promo_choose_colour"); font.bold: true; font.pixelSize: 16 }
        Rectangle { width: root.width - 32; height: 52; radius: 8; color: root.pickedColor; border.color: "#BDBDBD" }
        Text { textFormat: Text.PlainText; text: root.t("promo_from_palette") }
        Flow {
            width: root.width - 32; spacing: 8
            Repeater {
                model: root.palette
                Rectangle {
                    objectName: "swatch_" + modelData
                    width: 36; height: 36; radius: 6
                    color: modelData
                    border.width: Qt.colorEqual(root.pickedColor, modelData) ? 3 : 1
                    border.color: Qt.colorEqual(root.pickedColor, modelData) ? "#0E7CF4" : "#BDBDBD"
                    MouseArea { anchors.fill: parent; onClicked: { root.pickedColor = modelData; code.text = modelData } }
                }
            }
        }
        Text { textFormat: Text.PlainText; text: root.t("promo_enter_colour") }
        TextField {
            id: code
            objectName: "promoColorCode"
            width: root.width - 32
            placeholderText: root.t("promo_colour_eg")
            onTextEdited: if (text.length === 7 && text.startsWith("#")) root.applyHex(text)
            onAccepted: root.applyHex(text)
        }
        Row {
            spacing: 8
            anchors.right: parent.right; anchors.rightMargin: 16
            Button { objectName: "promoColorCancel"; text: root.t("canc"); onClicked: root.close() }
            Button { objectName: "promoColorOk"; text: root.t("promo_ok"); onClicked: { root.picked(root.toHex(root.pickedColor)); root.close() } }
        }
    }
}
