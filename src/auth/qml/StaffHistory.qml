import QtQuick
import QtQuick.Controls
import Kiravo

// One member in a dialog: status with block, unblock, edit and delete, the period's sales total and
// order count, and the orders by day, loaded page by page.
Rectangle {
    id: root
    objectName: "staffHistory"
    color: "white"
    property var dialog: null
    property string staffType: ""
    property int staffId: 0
    property string staffName: ""
    property string staffMobile: ""
    property var users: Registry.get("UserController")
    property var dateRange: Registry.get("DateRangeController")
    // The listed record: its status decides the animation, the chip and the block entry.
    readonly property var record: users ? (users.groupCount, users.memberMap(staffType, staffId)) : ({})
    readonly property string status: record && record.status ? String(record.status) : ""
    readonly property bool blocked: status === "BLOCKED"

    UtilsWidget { id: dialogs }

    Component.onCompleted: if (users) users.loadOrderPage(staffId, 1)
    Component.onDestruction: {
        if (!users)
            return
        users.reloadFromFirstPage("")
        users.clearOrderData()
    }

    function openEditor() {
        if (!Utils.hasPermission("staff", "edit", Utils.permissionRevision)) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        users.fillForm(staffType, staffId, true)
        users.nameController = staffName
        users.mobileController = staffMobile
        users.selectedUserType = staffType
        dialogs.showWebDialog(editor, { title: "", width: root.width * 0.9, height: root.height * 0.95 })
            .then(value => { if (value === "closeAll" && root.dialog) root.dialog.closeWith(undefined) })
    }
    Component {
        id: editor
        StaffEditorScreen { edit: true; staffId: root.staffId; implicitHeight: root.height * 0.9 }
    }

    function confirmDelete() {
        if (!Utils.hasPermission("staff", "delete", Utils.permissionRevision)) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        dialogs.showConfirmationDialog2(LocalString.tr("del_conf", LocalString.revision), null, null).then(yes => {
            if (!yes)
                return
            users.deleteStaff(staffId)
            users.reloadFromFirstPage("")
        })
    }

    function confirmBlock() {
        if (!Utils.hasPermission("staff", "delete", Utils.permissionRevision)) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        const wasBlocked = blocked
        dialogs.showConfirmationDialog2((wasBlocked ? LocalString.tr("auth_unblock_staff_ask", LocalString.revision) : LocalString.tr("auth_block_staff_ask", LocalString.revision)),
                                        null, null).then(yes => {
            if (!yes)
                return
            if (wasBlocked)
                users.unBlockStaff(staffId)
            else
                users.blockStaff(staffId)
            users.reloadFromFirstPage("")
        })
    }

    TavoToolBar {
        id: bar
        width: parent.width
        showBackButton: false
        leading: Component {
            Row {
                spacing: 10
                Rectangle {
                    width: 40; height: 40; radius: 20; color: Qt.rgba(0.05, 0.49, 0.96, 0.8)
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: root.staffName.length ? root.staffName.charAt(0).toUpperCase() : "U"
                        color: "white"; font.pixelSize: 18; font.bold: true
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; text: root.staffName; color: Theme.primary; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "historySubtitle"
                        text: root.staffType + " \u2022 " + (root.staffMobile.length ? root.staffMobile : LocalString.tr("auth_no_mobile", LocalString.revision))
                        font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D"
                    }
                }
            }
        }
        Rectangle {
            width: periodText.implicitWidth + 24; height: 32; radius: 8; color: "#E7F1FF"
            Text {
                textFormat: Text.PlainText
                id: periodText; anchors.centerIn: parent
                text: root.dateRange ? LocalString.tr(root.dateRange.periodLabels[root.dateRange.selectedPeriodIndex] || "", LocalString.revision) : ""
                color: Theme.primary; font.pixelSize: 13
            }
            TapHandler {
                onTapped: dialogs.showTavoDialog(periodList, { width: root.width * 0.5, barrier: true })
                    .then(v => { if (v !== undefined) root.users.loadOrderPage(root.staffId, 1) })
            }
        }
    }
    Component { id: periodList; StaffPeriodList { width: root.width * 0.5 - 40 } }

    Spinner {
        visible: root.users && root.users.isOrdersLoading && !root.users.hasOrderData
        anchors.centerIn: parent; width: 40; height: 40
    }

    ListView {
        id: days
        objectName: "historyDays"
        visible: !(root.users && root.users.isOrdersLoading && !root.users.hasOrderData)
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: parent.width - 32
        x: 16
        spacing: 8
        clip: true
        model: root.users ? root.users.staffOrderDays : null
        onAtYEndChanged: {
            if (atYEnd && root.users && !root.users.isOrdersLoadingMore
                    && root.users.orderCurrentPage < root.users.orderTotalPages)
                root.users.loadOrderPage(root.staffId, root.users.orderCurrentPage + 1)
        }
        header: Column {
            width: days.width
            spacing: 12
            bottomPadding: 12
            Item {
                width: parent.width; height: 40
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle { width: 14; height: 14; radius: 7; color: root.status === "ACTIVE" ? "#198754" : "#DC3545"; anchors.verticalCenter: parent.verticalCenter }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("auth_staff_status_label", LocalString.revision).toUpperCase(); font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle {
                        objectName: "historyStatusChip"
                        width: statusText.implicitWidth + 16; height: 24; radius: 12
                        border.color: root.status === "ACTIVE" ? "#198754" : "#DC3545"
                        Text { textFormat: Text.PlainText; id: statusText; anchors.centerIn: parent; text: root.status; color: parent.border.color; font.pixelSize: 11; font.bold: true }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "historyMenu"
                        text: "\u22EE"; font.pixelSize: 22
                        TapHandler { onTapped: historyMenu.popup() }
                        Menu {
                            id: historyMenu
                            MenuItem { text: LocalString.tr("edit", LocalString.revision); onTriggered: root.openEditor() }
                            MenuItem { text: LocalString.tr("del", LocalString.revision); onTriggered: root.confirmDelete() }
                            MenuItem { objectName: "blockEntry"; text: root.blocked ? LocalString.tr("auth_unblock", LocalString.revision) : LocalString.tr("auth_block", LocalString.revision); onTriggered: root.confirmBlock() }
                        }
                    }
                }
            }
            Row {
                spacing: 12
                Repeater {
                    model: [
                        { title: LocalString.tr("tot_sales", LocalString.revision),
                          value: root.users && root.users.hasOrderData ? Utils.formatCurrency(root.users.totalSalesResult) : Utils.formatCurrency(0) },
                        { title: LocalString.tr("Total Order", LocalString.revision),
                          value: root.users && root.users.hasOrderData ? String(root.users.totalOrderItems) : "0" }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        width: (days.width - 12) / 2; height: 70; radius: 10; color: "#F1F6FE"
                        Column {
                            anchors.centerIn: parent
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: parent.parent.modelData.title; font.pixelSize: 12; color: "#6C757D" }
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: parent.parent.modelData.value; font.pixelSize: 18; font.bold: true; color: Theme.darkText }
                        }
                    }
                }
            }
            EmptyState {
                visible: !root.users || !root.users.hasOrderData || root.users.staffOrderDays.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
        delegate: Column {
            id: day
            required property var record
            width: days.width
            spacing: 5
            Rectangle {
                width: parent.width; height: 30; color: "#E9ECEF"; radius: 4
                Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; text: DateTimeUtils.formattedDateInEnglish(day.record.day); font.bold: true; font.pixelSize: 13 }
            }
            Repeater {
                model: day.record.orders
                delegate: Rectangle {
                    required property var modelData
                    width: day.width; height: 48; radius: 8; border.color: "#E9ECEF"
                    Text { textFormat: Text.PlainText; x: 12; anchors.verticalCenter: parent.verticalCenter; text: "#" + (parent.modelData.orderId || parent.modelData.id); font.pixelSize: 13; font.bold: true }
                    Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; anchors.verticalCenter: parent.verticalCenter; text: parent.modelData.orderStatus || ""; font.pixelSize: 12; color: "#6C757D" }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: Utils.formatCurrency(parent.modelData.totalAmount || 0); font.pixelSize: 13 }
                }
            }
        }
        footer: Item {
            width: days.width; height: 100
            Spinner { visible: root.users && root.users.isOrdersLoadingMore; anchors.horizontalCenter: parent.horizontalCenter; width: 28; height: 28 }
        }
    }
}
