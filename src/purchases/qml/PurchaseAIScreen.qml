import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The supplier bills read by the server: search, status filter, one card per bill (a tap opens the
// viewer, a failed bill offers RETRY, the bin asks before deleting), "Upload Purchase" and the list's next
// page at its end. Approving a bill in the editor closes the editor and viewer and shows "Sync Required".
Page {
    id: screen
    objectName: "purchaseAIScreen"
    property var ai: PurchaseScreens.purchaseAIController()
    readonly property var statuses: [["", "pai_all_bills"], ["PENDING", "pai_st_pending"], ["PROCESSING", "pai_st_processing"], ["COMPLETED", "pai_st_completed"],
                                     ["FAILED", "pai_st_failed"], ["APPROVED", "pai_st_approved"], ["REJECTED", "pai_st_rejected"]]
    readonly property var colours: ({ pending: "#FF9800", processing: "#2196F3", completed: "#4CAF50", failed: "#F44336",
                                      approved: "#9C27B0", rejected: "#9E9E9E" })
    readonly property var icons: ({ pending: "◷", processing: "⧗", completed: "✔", failed: "⚠",
                                    approved: "★", rejected: "✖" })
    function t(s) { return LocalString.tr(s, LocalString.revision) }
    function filterLabel() {
        for (let i = 0; i < statuses.length; ++i) if (statuses[i][0] === ai.statusFilter) return t(statuses[i][1])
        return t("pai_all_bills")
    }
    function openUpload() {
        if (!Utils.checkForPermission("purchase", "add")) { Navigator.toNamed("/permissionDenied"); return }
        uploadDialog.open()
    }
    function openBill(b) {
        ai.selectBill(String(b.id))
        viewer.showBill(b)
    }

    UtilsWidget { id: dialogs }
    Connections {
        target: screen.ai
        function onPurchaseCreated() { viewer.close(); syncDialog.open() }
        function onParsedBillsChanged() {
            // The viewer follows the listed bill's new status.
            if (!viewer.visible) return
            const list = screen.ai.parsedBills
            for (let i = 0; i < list.count; ++i) if (String(list.get(i).id) === String(viewer.bill.id)) { viewer.bill = list.get(i); return }
        }
    }

    header: TavoToolBar { title: screen.t("pai_title"); showBackButton: false }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            MyTextField {
                id: search
                objectName: "billSearch"
                Layout.fillWidth: true
                hintText: screen.t("pai_search_bills")
                onEdited: (t) => screen.ai.onSearchChanged(t)
            }
            Button { objectName: "billSearchClear"; visible: screen.ai.searchQuery !== ""; text: "✕"
                onClicked: { search.text = ""; screen.ai.clearSearch() } }
            Button {
                objectName: "uploadPurchaseButton"
                visible: Utils.hasPermission("purchase", "add", Utils.permissionRevision)
                implicitHeight: 45
                text: "⬆ " + screen.t("pai_upload_purchase")
                palette.button: "#0E7CF4"; palette.buttonText: "white"; font.bold: true
                onClicked: screen.openUpload()
            }
            Rectangle {
                objectName: "billStatusFilter"
                implicitWidth: filterText.implicitWidth + 40; height: 45; radius: 22; border.width: 1.5; border.color: "#0E7CF4"
                Text { textFormat: Text.PlainText; id: filterText; anchors.centerIn: parent; text: "☰ " + screen.filterLabel(); color: "#0E7CF4"; font.bold: true }
                MouseArea { anchors.fill: parent; onClicked: filterMenu.popup() }
                Menu {
                    id: filterMenu
                    Repeater {
                        model: screen.statuses.length
                        MenuItem { objectName: "billFilter_" + (screen.statuses[index][0] || "ALL")
                            text: screen.t(screen.statuses[index][1]); onTriggered: screen.ai.setStatusFilterText(screen.statuses[index][0]) }
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: visible; visible: screen.ai.isLoading && screen.ai.parsedBills.count === 0 }
            Column {
                objectName: "noParsedBills"
                anchors.centerIn: parent
                spacing: 8
                visible: !screen.ai.isLoading && screen.ai.parsedBills.count === 0
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "▤"; font.pixelSize: 48; color: "#BDBDBD" }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: screen.t("pai_no_bills"); font.pixelSize: 16; font.bold: true }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; color: "grey"
                    text: screen.t(screen.ai.searchQuery !== "" ? "pai_no_match" : "pai_click_upload") }
                Button { anchors.horizontalCenter: parent.horizontalCenter; visible: screen.ai.searchQuery !== ""; text: "✕ " + screen.t("pai_clear_search")
                    onClicked: { search.text = ""; screen.ai.clearSearch() } }
            }
            ListView {
                id: list
                objectName: "parsedBillList"
                anchors.fill: parent
                clip: true
                spacing: 8
                model: screen.ai.parsedBills
                footer: Item { width: 1; height: screen.ai.isLoadingMore ? 60 : 10
                    BusyIndicator { anchors.centerIn: parent; running: visible; visible: screen.ai.isLoadingMore } }
                onContentYChanged: if (contentHeight > height && contentY + height >= contentHeight - 100) screen.ai.loadMore()
                onAtYEndChanged: if (atYEnd && contentHeight > height) screen.ai.loadMore()
                // Pulled down past its top and let go: the bills are read again from their first page.
                boundsBehavior: Flickable.DragOverBounds
                flickableDirection: Flickable.VerticalFlick
                onDragEnded: if (verticalOvershoot < -60) screen.ai.reload()
                delegate: Rectangle {
                    id: bill
                    required property var record
                    objectName: "parsedBillCard_" + bill.record.id
                    readonly property string key: bill.record.statusKey
                    readonly property color tint: screen.colours[key] || "#9E9E9E"
                    width: ListView.view.width; height: 66; radius: 8; color: "white"; border.color: "#E0E0E0"
                    MouseArea { anchors.fill: parent; onClicked: screen.openBill(bill.record) }
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 10; spacing: 10
                        Rectangle { width: 36; height: 36; radius: 8; color: Qt.rgba(parent.parent.tint.r, parent.parent.tint.g, parent.parent.tint.b, 0.1)
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: screen.icons[parent.parent.parent.key] || "◷"; font.pixelSize: 17; color: parent.parent.parent.tint } }
                        ColumnLayout { Layout.fillWidth: true; spacing: 2
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: bill.record.fileName; font.bold: true; elide: Text.ElideRight }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; color: "grey"; font.pixelSize: 12; elide: Text.ElideRight
                                text: bill.record.createdText + (bill.record.parsedData && bill.record.parsedData.invoice_number ? " • #" + bill.record.parsedData.invoice_number : "") } }
                        ColumnLayout {
                            visible: bill.record.hasParsedData; spacing: 0
                            Text { textFormat: Text.PlainText; objectName: "billTotal_" + bill.record.id; Layout.alignment: Qt.AlignRight; text: "₹" + Number(bill.record.totalAmount).toFixed(2); font.bold: true }
                            Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignRight; text: screen.t("pai_n_items").arg(bill.record.itemCount); color: "grey"; font.pixelSize: 11 } }
                        Text { textFormat: Text.PlainText; objectName: "billRetry_" + bill.record.id; visible: !bill.record.hasParsedData && parent.parent.key === "failed"
                            text: screen.t("pai_retry"); font.bold: true; color: parent.parent.tint
                            MouseArea { anchors.fill: parent; onClicked: screen.ai.retryProcessing(String(bill.record.id)) } }
                        StatusBadge { objectName: "billStatus_" + bill.record.id; visible: !bill.record.hasParsedData && parent.parent.key !== "failed"; status: parent.parent.key }
                        Text { textFormat: Text.PlainText; objectName: "billDelete_" + bill.record.id
                            visible: ["approved", "rejected", "processing"].indexOf(parent.parent.key) < 0; text: "🗑"; color: "red"
                            MouseArea { anchors.fill: parent
                                onClicked: dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.ai.deleteBill(String(bill.record.id)) },
                                    { title: screen.t("pai_delete_bill"), message: screen.t("pai_delete_bill_q").arg(bill.record.fileName), confirmText: screen.t("del") }) } }
                    }
                }
            }
        }
    }

    UploadBillDialog { id: uploadDialog; ai: screen.ai }
    ParsedBillViewerDialog { id: viewer; onEditRequested: (id) => editorDialog.openFor(id) }
    ParsedBillEditorDialog { id: editorDialog; ai: screen.ai }
    SyncRequiredDialog { id: syncDialog }
}
