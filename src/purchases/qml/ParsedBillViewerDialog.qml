import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// What the server read from one uploaded bill: file name and status, invoice information, the lines and
// totals, the failure text of a failed bill; the eye previews the uploaded file. A completed bill offers
// "Edit & Approve", which closes the viewer and opens the editor.
Popup {
    id: root
    DialogKeys.onReturnPressed: root.close()
    DialogKeys.onEscapePressed: root.close()
    objectName: "parsedBillViewer"
    property var bill: ({})
    readonly property var data: bill && bill.parsedData ? bill.parsedData : null
    readonly property var seller: data && data.seller ? data.seller : null
    signal editRequested(string billId)
    function t(s) { return LocalString.tr(s, LocalString.revision) }
    function money(v) { return "₹" + Number(v || 0).toFixed(2) }
    function showBill(b) { bill = b; open() }
    function formatDate(s) {
        const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(s))
        if (!m) return String(s)
        const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]))
        return isNaN(d.getTime()) ? String(s) : DateTimeUtils.shownDate(d, "dd MMM yyyy", LocalString.revision)
    }
    function previewFile() {
        if (!bill.filePath) { Utils.showToast(t("pai_preview_unavailable") + ": " + t("pai_file_not_available")); return }
        const name = String(bill.fileName || "")
        preview.show({ file: name, type: name.toLowerCase().endsWith(".pdf") ? "pdf" : "image", previewPath: "", fileName: name },
                     Utils.getImageUrl(bill.filePath))
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 0
    width: (parent ? parent.width : 1000) * 0.7
    height: (parent ? parent.height : 800) * 0.9
    background: Rectangle { radius: 12; color: "white" }

    FilePreviewDialog { id: preview }

    component Section: Text { textFormat: Text.PlainText; font.bold: true; font.pixelSize: 16; topPadding: 8 }
    component InfoRow: RowLayout {
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; Layout.preferredWidth: 140; text: root.t(parent.label); color: "#555" }
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: parent.value; font.bold: true; elide: Text.ElideRight }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Flickable {
            Layout.fillWidth: true; Layout.fillHeight: true
            contentHeight: body.implicitHeight + 24
            clip: true
            ColumnLayout {
                id: body
                x: 16; y: 16; width: parent.width - 32
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; objectName: "viewerFileName"; Layout.fillWidth: true; text: root.bill.fileName || ""; font.bold: true; font.pixelSize: 20; elide: Text.ElideRight }
                        StatusBadge { status: root.bill.statusKey || "pending" }
                    }
                    ToolButton { objectName: "previewBillFile"; text: "👁"; ToolTip.text: root.t("pai_preview_file"); ToolTip.visible: hovered; onClicked: root.previewFile() }
                }
                Section { visible: !!root.data; text: root.t("pai_invoice_info") }
                Rectangle {
                    visible: !!root.data
                    Layout.fillWidth: true; implicitHeight: info.implicitHeight + 20; radius: 8; color: "#F8F9FA"
                    ColumnLayout {
                        id: info
                        x: 10; y: 10; width: parent.width - 20
                        InfoRow { label: "pai_invoice_number"; value: root.data && root.data.invoice_number ? root.data.invoice_number : root.t("pai_not_available") }
                        InfoRow { visible: !!(root.data && root.data.invoice_date); label: "pai_invoice_date"; value: root.data && root.data.invoice_date ? root.formatDate(root.data.invoice_date) : "" }
                        InfoRow { visible: !!root.seller; label: "pai_seller"; value: root.seller && root.seller.name ? root.seller.name : root.t("pai_not_available") }
                        InfoRow { visible: !!root.seller; label: "pai_contact_no"; value: root.seller && root.seller.contact ? String(root.seller.contact) : root.t("pai_not_available") }
                    }
                }
                Section { visible: !!root.data && root.data.items.length > 0; text: root.t("items") }
                Rectangle {
                    visible: !!root.data && root.data.items.length > 0
                    Layout.fillWidth: true; implicitHeight: items.implicitHeight + 2; radius: 8; border.color: "#E0E0E0"
                    ColumnLayout {
                        id: items
                        width: parent.width; spacing: 0
                        Rectangle { Layout.fillWidth: true; height: 34; color: "#F1F3F5"; radius: 8
                            RowLayout { anchors.fill: parent; anchors.leftMargin: 10; anchors.rightMargin: 10
                                Repeater { model: [["pai_col_item_name", 3], ["pai_col_qty", 2], ["price", 2], ["pai_col_tax", 2], ["pai_col_total", 2]]
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: modelData[1]; text: root.t(modelData[0]); font.bold: true
                                        horizontalAlignment: index === 4 ? Text.AlignRight : Text.AlignLeft } } } }
                        Repeater {
                            model: root.data ? root.data.items : []
                            ColumnLayout {
                                objectName: "viewerItem_" + index
                                Layout.fillWidth: true; spacing: 0
                                RowLayout { Layout.fillWidth: true; Layout.margins: 10
                                    Column { Layout.fillWidth: true; Layout.preferredWidth: 3
                                        Text { textFormat: Text.PlainText; width: parent.width; text: modelData.name; wrapMode: Text.Wrap }
                                        Text { textFormat: Text.PlainText; visible: !!modelData.hsn_sac; text: root.t("pai_hsn_sac").arg(modelData.hsn_sac || ""); color: "grey"; font.pixelSize: 11 } }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; text: Number(modelData.quantity).toFixed(Number(modelData.quantity) % 1 === 0 ? 1 : 2) }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; text: root.money(modelData.unit_price) }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; text: Number(modelData.tax_rate).toFixed(2) + "%" }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; horizontalAlignment: Text.AlignRight
                                        text: root.money(root.bill.itemTotals ? root.bill.itemTotals[index] : 0) } }
                                Rectangle { Layout.fillWidth: true; height: 1; color: "#EEEEEE"; visible: index < root.data.items.length - 1 }
                            }
                        }
                    }
                }
                Section { visible: !!root.data; text: root.t("pai_totals") }
                ColumnLayout {
                    visible: !!root.data
                    Layout.fillWidth: true
                    InfoRow { label: "pai_taxable_amount"; value: root.money(root.data ? root.data.totals.total_taxable_amount : 0) }
                    InfoRow { label: "pai_tax_amount"; value: root.money(root.data ? root.data.totals.total_tax_amount : 0) }
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                    RowLayout { Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.t("grand_total"); font.bold: true; font.pixelSize: 17 }
                        Text { textFormat: Text.PlainText; objectName: "viewerGrandTotal"; text: root.money(root.data ? root.data.totals.total_amount : 0); font.bold: true; font.pixelSize: 17 } }
                }
                Rectangle {
                    visible: root.bill.statusKey === "failed" && !!root.bill.errorMessage
                    Layout.fillWidth: true; implicitHeight: failText.implicitHeight + 20; radius: 8; color: "#FFEBEE"; border.color: "#EF9A9A"
                    Text { textFormat: Text.PlainText; id: failText; x: 10; y: 10; width: parent.width - 20; wrapMode: Text.Wrap
                        text: "⚠ " + (root.bill.errorMessage || ""); color: "#C62828" }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 12; spacing: 10
            Item { Layout.fillWidth: true }
            Button { objectName: "viewerClose"; text: root.t("close"); onClicked: root.close() }
            Button { objectName: "editAndApprove"; visible: root.bill.statusKey === "completed"; text: "✎ " + root.t("pai_edit_approve").split("&").join("&&")
                palette.button: "#0E7CF4"; palette.buttonText: "white"
                onClicked: { const id = String(root.bill.id); root.close(); root.editRequested(id) } }
        }
    }
}
