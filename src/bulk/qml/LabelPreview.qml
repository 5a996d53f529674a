import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The label at scale (mm × 3.78), zoomable and pannable: the controller's fields in the printed order,
// each drawn from `textOf(field)`; "Barcode" is a Code 128 of `barcodeText` with the text under it.
Rectangle {
    id: frame
    objectName: "labelPreview"
    property var controller
    property var textOf: function(field) { return "" }
    property string barcodeText: ""
    property string barcodeCaption: ""
    readonly property real ppm: controller ? controller.pixelsPerMm : 3.78
    readonly property real base: (controller ? controller.fontSize : 8) * 1.26
    color: "#EEEEEE"
    clip: true

    function styleOf(field) {
        switch (field) {
        case "Store Name": return { size: base + 1, bold: true }
        case "Price": return { size: base + 2, bold: true }
        case "Product Name": return { size: base, weight: Font.DemiBold }
        case "MRP": return { size: base, strike: true }
        default: return { size: base }
        }
    }

    Text { textFormat: Text.PlainText; x: 8; y: 6; text: LocalString.tr("bk_preview_hint", LocalString.revision); color: "#757575"; z: 2 }

    Flickable {
        id: view
        anchors.fill: parent
        anchors.topMargin: 24
        contentWidth: Math.max(width, label.width * label.scale + 80)
        contentHeight: Math.max(height, label.height * label.scale + 80)
        clip: true
        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            onWheel: (e) => { if (frame.controller) (e.angleDelta.y > 0 ? frame.controller.zoomIn() : frame.controller.zoomOut()) }
        }
        PinchHandler { target: null; onScaleChanged: (delta) => { if (frame.controller) frame.controller.zoomBy(delta) } }
        Rectangle {
            id: label
            objectName: "labelBox"
            width: (frame.controller ? frame.controller.labelWidth : 50) * frame.ppm
            height: (frame.controller ? frame.controller.labelHeight : 25) * frame.ppm
            scale: frame.controller ? frame.controller.zoom : 1
            x: (view.contentWidth - width) / 2
            y: (view.contentHeight - height) / 2
            color: "white"
            border.color: "black"
            border.width: 1
            Rectangle { z: -1; anchors.fill: parent; anchors.margins: -3; radius: 4; color: "#22000000" }
            Column {
                id: fields
                objectName: "labelFields"
                anchors.centerIn: parent
                width: parent.width - 4
                Repeater {
                    model: frame.controller ? frame.controller.previewFields : []
                    Item {
                        id: cell
                        required property string modelData
                        objectName: "labelField_" + modelData
                        readonly property real gap: (frame.controller ? frame.controller.spacing : 2) / 2
                        width: fields.width
                        height: (modelData === "Barcode" ? bars.height + code.implicitHeight : txt.implicitHeight) + gap * 2
                        Text {
                            id: txt
                            textFormat: Text.PlainText
                            objectName: "labelText_" + cell.modelData
                            visible: cell.modelData !== "Barcode"
                            y: cell.gap
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            text: visible ? frame.textOf(cell.modelData) : ""
                            readonly property var st: frame.styleOf(cell.modelData)
                            font.pixelSize: Math.max(1, st.size)
                            font.bold: st.bold === true
                            font.weight: st.weight !== undefined ? st.weight : (st.bold === true ? Font.Bold : Font.Normal)
                            font.strikeout: st.strike === true
                        }
                        BarcodeImage {
                            id: bars
                            objectName: "labelBarcode"
                            visible: cell.modelData === "Barcode"
                            y: cell.gap
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: (frame.controller ? frame.controller.barcodeWidth : 35) * frame.ppm
                            height: visible ? (frame.controller ? frame.controller.barcodeHeight : 12) * frame.ppm : 0
                            text: frame.barcodeText
                        }
                        Text {
                            id: code
                            textFormat: Text.PlainText
                            visible: cell.modelData === "Barcode"
                            anchors.top: bars.bottom
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: frame.barcodeCaption
                            font.pixelSize: Math.max(1, frame.base - 2)
                            font.letterSpacing: 1.5
                        }
                    }
                }
            }
        }
    }
    Column {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 6
        z: 3
        Repeater {
            model: [["+", "zoomIn"], ["−", "zoomOut"], ["⟲", "resetZoom"]]
            RoundButton {
                required property var modelData
                objectName: "label_" + modelData[1]
                width: 40; height: 40
                text: modelData[0]
                onClicked: frame.controller[modelData[1]]()
            }
        }
    }
}
