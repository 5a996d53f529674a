import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's GST rates as a grid; a tap chooses the rate for the product.
Popup {
    id: root
    DialogKeys.onEscapePressed: root.close()
    objectName: "gstPicker"
    property ProductEditorForm form
    readonly property var hsn: Registry.get("HSNController")
    parent: Overlay.overlay; modal: true; anchors.centerIn: parent
    width: (parent ? parent.width : 1000) * 0.45; height: (parent ? parent.height : 700) * 0.45
    background: Rectangle { radius: 12; color: "white" }
    readonly property bool landscape: (parent ? parent.width : 1000) >= (parent ? parent.height : 700)
    readonly property real avail: width - 24
    readonly property int columns: avail < 600 ? (landscape ? 4 : 3) : (avail < 1024 ? (landscape ? 5 : 4) : 4)
    readonly property real ratio: avail < 600 ? (landscape ? 5.0 : 2.0) : (avail < 1024 ? (landscape ? 4.5 : 3.0) : 4.5)
    function openPicker() { if (hsn) hsn.loadGst(false); open() }
    contentItem: ColumnLayout {
        Text { textFormat: Text.PlainText; text: LocalString.tr("sel_gst_val", LocalString.revision); font.bold: true; font.pixelSize: 16 }
        GridView {
            id: grid
            objectName: "gstGrid"
            Layout.fillWidth: true; Layout.fillHeight: true; clip: true
            cellWidth: width / root.columns; cellHeight: Math.max(70, cellWidth / root.ratio)
            model: root.hsn ? root.hsn.gstList : null
            delegate: Item {
                id: rate
                required property var record
                required property int index
                width: grid.cellWidth; height: grid.cellHeight
                Rectangle {
                    objectName: "gst_" + rate.index
                    anchors.fill: parent; anchors.margins: 5; radius: 8; border.color: "#90CAF9"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: rate.record.gst_name || ("GST " + rate.record.gst_value); font.bold: true }
                    MouseArea { anchors.fill: parent; onClicked: { root.form.chooseGst(rate.record); root.close() } }
                }
            }
        }
    }
}
