import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Soft-deletes the chosen kinds of store data within a date range, optionally resetting the KOT and
// bill serials. Opened by a long press on the editor's save button.
Popup {
    id: dlg
    DialogKeys.onEscapePressed: dlg.close()
    objectName: "bulkDeleteDialog"
    property var store: null
    property date fromDate: new Date()
    property date toDate: new Date()
    property var kinds: []
    property bool resetSerials: true
    // [code, key of its shown name]
    readonly property var allKinds: [["EXPENSES", "Expenses"], ["ORDERS", "orders"], ["PURCHASES", "Purchases"], ["VENDALO_ORDERS", "Vendalo orders"]]
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width * 0.42 : 500
    height: parent ? parent.height * 0.65 : 500
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 12; color: "white" }

    function fmt(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    onAboutToShow: {
        const today = new Date(); today.setHours(0, 0, 0, 0)
        const from = new Date(today); from.setFullYear(today.getFullYear() - 1)
        fromDate = from; toDate = today
        kinds = allKinds.map(function(k) { return k[0] })
        resetSerials = true
    }
    function toggle(key) {
        const next = kinds.filter(function(k) { return k !== key })
        if (next.length === kinds.length) next.push(key)
        kinds = next
    }
    // From: 2000-01-01 up to the current to date; to: the current from date up to 2100-01-01.
    property bool pickingFrom: true
    function pickDate(from) {
        pickingFrom = from
        calendar.firstDate = from ? new Date(2000, 0, 1) : fromDate
        calendar.lastDate = from ? toDate : new Date(2100, 0, 1)
        calendar.selectedDate = from ? fromDate : toDate
        calendar.visibleYear = calendar.selectedDate.getFullYear()
        calendar.visibleMonth = calendar.selectedDate.getMonth()
        datePopup.open()
    }
    function run() {
        if (!store || !store.selectedStoreId) { Utils.showToast("Store not selected"); return }
        if (fromDate > toDate) { Utils.showToast("Invalid date range"); return }
        if (kinds.length === 0) { Utils.showToast("Select at least one type"); return }
        confirm.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Text { textFormat: Text.PlainText; text: LocalString.tr("store_bulk_soft_delete", LocalString.revision); font.bold: true; font.pixelSize: 18; Layout.alignment: Qt.AlignHCenter }
        Rectangle { Layout.fillWidth: true; height: 48; radius: 8; color: "#E3F2FD"
            Text { textFormat: Text.PlainText; anchors.fill: parent; anchors.margins: 8; wrapMode: Text.WordWrap; font.pixelSize: 13
                text: LocalString.tr("store_delete_expenses_orders_purchases_vendalo", LocalString.revision) } }
        Text { textFormat: Text.PlainText; text: LocalString.tr("chn_select_range", LocalString.revision); font.bold: true }
        RowLayout {
            spacing: 10
            Repeater {
                model: 2
                Rectangle { width: 150; height: 40; radius: 8; border.color: "#BDBDBD"
                    objectName: index === 0 ? "fromDateBox" : "toDateBox"
                    Row { anchors.centerIn: parent; spacing: 6
                        KIcon { name: "calendar_today"; size: 16 }
                        Text { textFormat: Text.PlainText; objectName: index === 0 ? "fromDateText" : "toDateText"; text: DateTimeUtils.shownDate(index === 0 ? dlg.fromDate : dlg.toDate, "dd MMM yyyy", LocalString.revision) } }
                    MouseArea { anchors.fill: parent; onClicked: dlg.pickDate(index === 0) } }
            }
        }
        Text { textFormat: Text.PlainText; text: LocalString.tr("store_select_data_types", LocalString.revision); font.bold: true }
        Flow {
            Layout.fillWidth: true; spacing: 8
            Repeater {
                model: dlg.allKinds
                Rectangle {
                    readonly property bool on: dlg.kinds.indexOf(modelData[0]) >= 0
                    width: chipText.width + 24; height: 32; radius: 16
                    color: on ? Theme.primary : "white"; border.color: Theme.primary
                    Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: LocalString.tr(modelData[1], LocalString.revision); color: parent.on ? "white" : "#212529" }
                    MouseArea { anchors.fill: parent; onClicked: dlg.toggle(modelData[0]) }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 48; radius: 8; border.color: "#BDBDBD"
            RowLayout { anchors.fill: parent; anchors.margins: 8
                KIcon { name: "restart_alt" }
                Text { textFormat: Text.PlainText; text: LocalString.tr("store_reset_kot_bill_serial", LocalString.revision); Layout.fillWidth: true }
                Switch { checked: dlg.resetSerials; onToggled: dlg.resetSerials = checked } } }
        Item { Layout.fillHeight: true }
        Button {
            objectName: "runBulkDelete"
            Layout.fillWidth: true; height: 54
            text: LocalString.tr("store_run_bulk_soft_delete", LocalString.revision)
            palette.button: "#D32F2F"; palette.buttonText: "white"
            onClicked: dlg.run()
        }
    }
    Popup {
        id: datePopup
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 12; color: "white" }
        contentItem: CalendarPicker {
            id: calendar
            objectName: "bulkDeleteCalendar"
            implicitWidth: 320; implicitHeight: 320
            onPicked: function(date) {
                const d = new Date(date); d.setHours(0, 0, 0, 0)
                if (dlg.pickingFrom) dlg.fromDate = d; else dlg.toDate = d
                datePopup.close()
            }
        }
    }
    Dialog {
        id: confirm
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        Text { textFormat: Text.PlainText; text: LocalString.tr("store_this_action_will_soft_delete", LocalString.revision) }
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: dlg.store.runBulkSoftDelete(dlg.fmt(dlg.fromDate), dlg.fmt(dlg.toDate), dlg.kinds, dlg.resetSerials)
    }
    Connections {
        target: dlg.store
        function onBulkSoftDeleteFinished(ok) { if (ok) dlg.close() }
    }
}
