import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The customer table of one page: name, mobile, orders, due (green to collect, red to pay), GSTIN,
// address, actions, birthday, created and edited by. A tap or a long press on a row opens its history.
Rectangle {
    id: root
    property var controller: null
    signal rowOpened(int index)
    signal menuChosen(int index, string key)

    readonly property var columns: [
        { title: "Name", width: 200 }, { title: "Mobile", width: 120 }, { title: "Order Count", width: 100 },
        { title: "Due Amount", width: 120 }, { title: "GSTIN", width: 190 }, { title: "Address", width: 180 },
        { title: "Actions", width: 90 }, { title: "Birthday", width: 110 }, { title: "Created By", width: 130 },
        { title: "Edited By", width: 130 }
    ]
    readonly property real tableWidth: columns.reduce((s, c) => s + c.width, 0)
    // The column titles through the tables (GSTIN is shown as it is).
    readonly property var titleKeys: { "Name": "name", "Mobile": "promo_det_mobile", "Order Count": "ord_count", "Due Amount": "due_amt",
                                          "Address": "address", "Actions": "mst_actions", "Birthday": "birthday",
                                          "Created By": "created_by", "Purchases": "purchases_lbl" }
    function titleText(title, revision) { return title === "GSTIN" ? title : LocalString.tr(titleKeys[title] || title, revision) }
    function empty(v) { return v === undefined || v === null || String(v) === "" }

    implicitHeight: list.implicitHeight + header.height + 2
    radius: 10
    border.color: "#DEE2E6"
    clip: true

    Flickable {
        anchors.fill: parent
        contentWidth: root.tableWidth
        flickableDirection: Flickable.HorizontalFlick
        ScrollBar.horizontal: ScrollBar {}
        Column {
            width: root.tableWidth
            Rectangle {
                id: header
                width: parent.width; height: 40; color: "#1A0E7CF4"
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: root.columns
                        delegate: Text {
                            textFormat: Text.PlainText
                            required property var modelData
                            width: modelData.width; leftPadding: 10
                            text: root.titleText(modelData.title, LocalString.revision); font.bold: true; font.pixelSize: 12
                        }
                    }
                }
            }
            Column {
                id: list
                objectName: "customerRows"
                width: parent.width
                Repeater {
                model: root.controller ? root.controller.customerList : null
                delegate: Rectangle {
                    id: row
                    required property var record
                    required property int index
                    objectName: "customerRow_" + row.index
                    readonly property var c: row.record
                    readonly property real due: root.empty(c.dueAmount) ? 0 : Number(c.dueAmount)
                    width: root.tableWidth; height: 48
                    color: row.index % 2 === 0 ? "white" : "#FAFBFC"
                    TapHandler { onTapped: root.rowOpened(row.index); onLongPressed: root.rowOpened(row.index) }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            width: root.columns[0].width; leftPadding: 10; spacing: 6
                            Rectangle {
                                width: 26; height: 26; radius: 13; color: "#0E7CF4"
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: "white"; font.pixelSize: 11; font.bold: true
                                       text: root.empty(row.c.name) ? "U" : String(row.c.name).charAt(0).toUpperCase() }
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "customerName"
                                width: root.columns[0].width - 48; elide: Text.ElideRight
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.empty(row.c.name) ? LocalString.tr("unknown", LocalString.revision) : row.c.name
                            }
                        }
                        Text { textFormat: Text.PlainText; width: root.columns[1].width; leftPadding: 10; text: root.empty(row.c.mobile) ? "-" : row.c.mobile }
                        Text { textFormat: Text.PlainText; width: root.columns[2].width; leftPadding: 10; text: root.empty(row.c.orderCount) ? "0" : String(row.c.orderCount) }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "customerDue"
                            width: root.columns[3].width; leftPadding: 10
                            text: "₹ " + Utils.twoDecimals(row.due)
                            color: row.due > 0 ? "#2E7D32" : row.due < 0 ? "#D32F2F" : "black"
                        }
                        Text { textFormat: Text.PlainText; objectName: "gstCell"; width: root.columns[4].width; leftPadding: 10; rightPadding: 10
                               elide: Text.ElideRight; text: root.empty(row.c.gstNumber) ? "" : row.c.gstNumber }
                        Text { textFormat: Text.PlainText; width: root.columns[5].width; leftPadding: 10; elide: Text.ElideRight
                               text: root.empty(row.c.addressLine1) ? "-" : row.c.addressLine1 }
                        Row {
                            width: root.columns[6].width; leftPadding: 10; spacing: 8
                            Text {
                                textFormat: Text.PlainText
                                objectName: "whatsappButton"
                                text: "✆"; color: "#25D366"; font.pixelSize: 18
                                TapHandler {
                                    onTapped: Utils.launchWhatsapp(row.c.mobile || "", LocalString.tr("hello", LocalString.revision)
                                                                   + " " + (row.c.name || ""))
                                }
                            }
                            PermissionAwareWidget {
                                permission: "contacts"
                                child: Component {
                                    ToolButton {
                                        objectName: "customerRowMenu"
                                        text: "⋮"
                                        onClicked: rowMenu.open()
                                        Menu {
                                            id: rowMenu
                                            MenuItem { objectName: "customerDueItem"; text: LocalString.tr("upd_due", LocalString.revision); onTriggered: root.menuChosen(row.index, "due") }
                                            MenuItem { objectName: "customerEditItem"; text: LocalString.tr("edit", LocalString.revision); onTriggered: root.menuChosen(row.index, "edit") }
                                            MenuItem { objectName: "customerDeleteItem"; text: LocalString.tr("del", LocalString.revision); onTriggered: root.menuChosen(row.index, "delete") }
                                        }
                                    }
                                }
                            }
                        }
                        Text { textFormat: Text.PlainText; width: root.columns[7].width; leftPadding: 10; color: "#0E7CF4"
                               text: root.empty(row.c.birthday) ? "-" : DateTimeUtils.shownText(row.c.birthday, "dd MMM yyyy", LocalString.revision) }
                        Item {
                            width: root.columns[8].width; height: 24
                            Text { textFormat: Text.PlainText; visible: root.empty(row.c.createdByName); x: 10; text: "-" }
                            StatusChip { visible: !root.empty(row.c.createdByName); x: 10; color: "#0E7CF4"; icon: "person"
                                         label: Utils.capitalizeFirstChar(row.c.createdByName || ""); size: 14; maximumWidth: 110 }
                        }
                        Item {
                            width: root.columns[9].width; height: 24
                            Text { textFormat: Text.PlainText; visible: root.empty(row.c.editedByName); x: 10; text: "-" }
                            StatusChip { visible: !root.empty(row.c.editedByName); x: 10; color: "#FD7E14"; icon: "edit"
                                         label: Utils.capitalizeFirstChar(row.c.editedByName || ""); size: 14; maximumWidth: 110 }
                        }
                    }
                }
                }
            }
        }
    }
}
