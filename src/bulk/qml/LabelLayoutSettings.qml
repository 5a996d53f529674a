import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The layout controls of a label: page size, barcode size, text size, item gap and the fields to print
// (at most four; "Barcode" always).
ColumnLayout {
    id: box
    property var controller
    property var chips: ["Barcode", "Product Name", "MRP", "Price", "Unit", "Tax Rate", "Store Name", "Store Mobile"]
    property string pageTitle: "1. Page Size"
    property string sizeTitle: "2. Barcode Size"
    property string adjustTitle: "3. Layout Adjustments"
    property string contentTitle: "4. Content (Max 4)"
    property bool showFontValue: true
    property bool showCounter: true
    property real gapMax: 20
    spacing: 8
    function t(text) { return LocalString.tr(text, LocalString.revision) }

    Text { textFormat: Text.PlainText; text: box.t(box.pageTitle); font.bold: true; visible: box.pageTitle !== "" }
    ComboBox {
        objectName: "labelPreset"
        Layout.fillWidth: true
        model: box.controller ? box.controller.presetNames : []
        currentIndex: box.controller ? box.controller.presetNames.indexOf(box.controller.selectedPreset) : -1
        onActivated: (i) => box.controller.updatePreset(model[i])
    }
    Text { textFormat: Text.PlainText; text: box.t(box.sizeTitle); font.bold: true }
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; text: box.t("Width (mm)") }
            TextField {
                objectName: "labelBarWidth"
                Layout.fillWidth: true
                text: box.controller ? box.controller.widthInput : ""
                onTextEdited: box.controller.updateBarcodeWidth(text)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; text: box.t("Height (mm)") }
            TextField {
                objectName: "labelBarHeight"
                Layout.fillWidth: true
                text: box.controller ? box.controller.heightInput : ""
                onTextEdited: box.controller.updateBarcodeHeight(text)
            }
        }
    }
    Text { textFormat: Text.PlainText; text: box.t(box.adjustTitle); font.bold: true; visible: box.adjustTitle !== "" }
    Text {
        textFormat: Text.PlainText
        objectName: "labelFontValue"
        text: box.showFontValue ? box.t("Text Size:") + " " + Math.floor(box.controller ? box.controller.fontSize : 8) + " pts" : box.t("Text Size")
    }
    Slider {
        objectName: "labelFontSlider"
        Layout.fillWidth: true
        from: 4; to: 16; stepSize: 1
        value: box.controller ? box.controller.fontSize : 8
        onMoved: box.controller.fontSize = value
    }
    Text { textFormat: Text.PlainText; objectName: "labelGapValue"; text: box.t("Item Gap:") + " " + Math.floor(box.controller ? box.controller.spacing : 2) + " px" }
    Slider {
        objectName: "labelGapSlider"
        Layout.fillWidth: true
        from: 0; to: box.gapMax; stepSize: box.gapMax / 20
        value: box.controller ? box.controller.spacing : 2
        onMoved: box.controller.spacing = value
    }
    Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
    RowLayout {
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: box.t(box.contentTitle); font.bold: true }
        Text {
            textFormat: Text.PlainText
            objectName: "labelFieldCounter"
            visible: box.showCounter
            readonly property int n: box.controller ? box.controller.selectedItems.length : 0
            text: n + "/4"
            color: n >= 4 ? "red" : "green"
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: box.chips
            Button {
                required property string modelData
                objectName: "labelChip_" + modelData
                readonly property bool chosen: box.controller ? box.controller.selectedItems.indexOf(modelData) >= 0 : false
                checkable: false
                highlighted: chosen && modelData !== "Barcode"
                text: (chosen ? "✓ " : "") + box.t(modelData)
                palette.buttonText: modelData === "Barcode" ? "#757575" : (chosen ? "white" : "#212121")
                onClicked: box.controller.toggleItem(modelData)
            }
        }
    }
}
