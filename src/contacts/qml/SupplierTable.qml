import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The supplier table of one page in a card: name, mobile, purchases, due, GSTIN, address and actions.
// A tap or a long press on a row opens the supplier's details.
Rectangle {
    id: root
    property var controller: null
    property real listHeight: 400
    signal rowOpened(int index, var supplier)
    signal menuChosen(int index, var supplier, string key)
    function empty(v) { return v === undefined || v === null || String(v) === "" }
    readonly property var fixed: [180, 130, 90, 110, 150]
    readonly property real actionsWidth: 72
    readonly property real addressWidth: Math.max(80, width - fixed.reduce((s, w) => s + w, 0) - actionsWidth - 20)

    implicitHeight: header.height + listHeight + 2
    radius: 10
    color: "white"
    border.color: "#E9ECEF"
    clip: true

    // The column titles through the tables (GSTIN is shown as it is).
    readonly property var titleKeys: { "Name": "name", "Mobile": "promo_det_mobile", "Order Count": "ord_count", "Due Amount": "due_amt",
                                          "Address": "address", "Actions": "mst_actions", "Birthday": "birthday",
                                          "Created By": "created_by", "Purchases": "purchases_lbl" }
    function titleText(title, revision) { return title === "GSTIN" ? title : LocalString.tr(titleKeys[title] || title, revision) }
    Rectangle {
        id: header
        width: parent.width; height: 40; color: "#0F0E7CF4"
        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: ["Name", "Mobile", "Purchases", "Due Amount", "GSTIN", "Address", "Actions"]
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    required property int index
                    width: index < 5 ? root.fixed[index] : index === 5 ? root.addressWidth : root.actionsWidth
                    text: root.titleText(modelData, LocalString.revision); font.bold: true; font.pixelSize: 12
                    horizontalAlignment: index === 6 ? Text.AlignRight : Text.AlignLeft
                }
            }
        }
    }
    Rectangle { anchors.top: header.bottom; width: parent.width; height: 1; color: "#DEE2E6" }
    ListView {
        id: list
        objectName: "supplierRows"
        anchors.top: header.bottom
        anchors.topMargin: 1
        width: parent.width
        height: root.listHeight
        clip: true
        model: root.controller ? root.controller.suppliers : null
        delegate: Rectangle {
            id: row
            required property var record
            required property int index
            objectName: "supplierRow_" + row.index
            readonly property var s: row.record
            readonly property real due: root.empty(s.dueAmount) ? 0 : Number(s.dueAmount)
            width: list.width; height: 52
            color: hover.hovered ? "#F0F6FF" : row.index % 2 === 0 ? "#FAFAFA" : "white"
            HoverHandler { id: hover }
            // A MouseArea, not a TapHandler: a handler under the supplier's dialog took the dialog's taps too.
            MouseArea { anchors.fill: parent; onClicked: root.rowOpened(row.index, row.s); onPressAndHold: root.rowOpened(row.index, row.s) }
            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    width: root.fixed[0]; spacing: 6
                    Rectangle {
                        width: 26; height: 26; radius: 13; color: "#0E7CF4"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: "white"; font.pixelSize: 11; font.bold: true
                               text: root.empty(row.s.name) ? "U" : String(row.s.name).charAt(0).toUpperCase() }
                    }
                    Text { textFormat: Text.PlainText; objectName: "supplierName"; width: root.fixed[0] - 40; elide: Text.ElideRight; anchors.verticalCenter: parent.verticalCenter
                           text: root.empty(row.s.name) ? LocalString.tr("unknown", LocalString.revision) : row.s.name }
                }
                Text { textFormat: Text.PlainText; width: root.fixed[1]; elide: Text.ElideRight; text: "+91-" + (row.s.mobile || "") }
                Rectangle {
                    width: root.fixed[2] - 20; height: 26; radius: 6; color: "#E7F1FF"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; font.bold: true; color: "#0E7CF4"; text: root.empty(row.s.purchaseCount) ? "0" : String(row.s.purchaseCount) }
                }
                Item { width: 20; height: 1 }
                Text { textFormat: Text.PlainText; objectName: "supplierDue"; width: root.fixed[3] - 10; horizontalAlignment: Text.AlignRight; rightPadding: 10
                       text: "₹ " + Utils.twoDecimals(row.due); color: row.due > 0 ? "#2E7D32" : row.due < 0 ? "#D32F2F" : "#212529" }
                Text { textFormat: Text.PlainText; width: root.fixed[4]; horizontalAlignment: Text.AlignHCenter; text: root.empty(row.s.gst) ? "-" : row.s.gst }
                Text { textFormat: Text.PlainText; width: root.addressWidth; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; color: "#6C757D"
                       text: root.empty(row.s.addressLine1) ? "-" : row.s.addressLine1 }
                Row {
                    width: root.actionsWidth; layoutDirection: Qt.RightToLeft; spacing: 6
                    PermissionAwareWidget {
                        permission: "supplier"
                        child: Component {
                            ToolButton {
                                objectName: "supplierRowMenu"
                                text: "⋮"
                                onClicked: supplierMenu.open()
                                Menu {
                                    id: supplierMenu
                                    MenuItem { objectName: "supplierEditItem"; text: LocalString.tr("edit", LocalString.revision); onTriggered: root.menuChosen(row.index, row.s, "edit") }
                                    MenuItem { objectName: "supplierDeleteItem"; text: LocalString.tr("del", LocalString.revision); onTriggered: root.menuChosen(row.index, row.s, "delete") }
                                    MenuItem { objectName: "supplierDueItem"; text: LocalString.tr("upd_due", LocalString.revision); onTriggered: root.menuChosen(row.index, row.s, "due") }
                                }
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "✆"; color: "#25D366"; font.pixelSize: 18
                        MouseArea { anchors.fill: parent; onClicked: Utils.launchWhatsapp(row.s.mobile || "", LocalString.tr("hello", LocalString.revision) + " " + (row.s.name || "")) }
                    }
                }
            }
        }
    }
}
