import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The coupons tab: search by code, "Create Coupon", the paged list (rows open the edit form, the delete
// mark asks first) and the coupon form dialog.
Item {
    id: tab
    objectName: "couponsTab"
    property var c: null
    property var pendingRow: null

    function openCreate() {
        c.resetCouponForm()
        couponDialog.isEdit = false
        couponDialog.open()
    }
    function openEdit(row) {
        c.loadCouponForEdit(row)
        couponDialog.isEdit = true
        couponDialog.open()
    }
    function text(v) { return v === null || v === undefined ? "-" : String(v) }

    Connections {
        target: tab.c
        function onCouponSaveFinished(saved) { if (saved) couponDialog.close() }
    }
    DiscountConfirm {
        id: confirm
        title: LocalString.tr("Delete coupon?", LocalString.revision)
        message: LocalString.tr("This coupon will be permanently deleted.", LocalString.revision)
        confirmLabel: LocalString.tr("Delete", LocalString.revision)
        destructive: true
        onAnswered: (yes) => { if (yes && tab.pendingRow) tab.c.removeCoupon(tab.pendingRow); tab.pendingRow = null }
    }
    DiscountCouponForm { id: couponDialog; c: tab.c }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 8
            DiscountSearchField {
                Layout.fillWidth: true
                objectName: "couponSearch"
                hint: LocalString.tr("Search coupons by code…", LocalString.revision)
                text: tab.c ? tab.c.couponSearchController : ""
                onEdited: (t) => tab.c.couponSearchController = t
                onSubmitted: tab.c.reloadCoupons(true)
                onCleared: { tab.c.couponSearchController = ""; tab.c.reloadCoupons(true) }
            }
            DiscountActionButton { objectName: "createCouponButton"; visible: Utils.checkForPermission("Discount_Setting", "add"); text: LocalString.tr("Create Coupon", LocalString.revision); onClicked: tab.openCreate() }
            ToolButton { objectName: "couponsRefresh"; text: "⟳"; font.pixelSize: 18; ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Refresh", LocalString.revision)
                         onClicked: tab.c.reloadCoupons(false) }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12; Layout.rightMargin: 10
            height: 32
            DiscountHeaderCell { text: LocalString.tr("Code", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 2 }
            DiscountHeaderCell { text: LocalString.tr("Offer", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 2 }
            DiscountHeaderCell { text: LocalString.tr("Expiry", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 1 }
            DiscountHeaderCell { text: LocalString.tr("Actions", LocalString.revision); Layout.preferredWidth: 80; horizontalAlignment: Text.AlignRight }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: tab.c ? tab.c.couponsLoading : false; visible: running }
            ListView {
                id: list
                objectName: "couponsList"
                anchors.fill: parent
                clip: true
                // Kept while a reload runs: its rows and place stay.
                visible: !!tab.c && tab.c.coupons.count > 0
                model: tab.c ? tab.c.coupons : null
                delegate: Rectangle {
                    id: couponRow
                    required property var record
                    objectName: "couponRow_" + tab.text(couponRow.record.code)
                    width: list.width
                    height: 44
                    color: hover.containsMouse ? "#EAF3FE" : "white"
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F0F0F0" }
                    MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; onClicked: tab.openEdit(couponRow.record) }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12; anchors.rightMargin: 10
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; text: tab.text(couponRow.record.code); font.bold: true; font.pixelSize: 13; elide: Text.ElideRight }
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; text: tab.text(couponRow.record.discount_id); font.pixelSize: 13 }
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 1; text: tab.text(couponRow.record.expiry_date); font.pixelSize: 13; elide: Text.ElideRight }
                        Item {
                            Layout.preferredWidth: 80; height: 36
                            ToolButton { objectName: "couponDelete"; anchors.right: parent.right; visible: Utils.checkForPermission("Discount_Setting", "delete")
                                         implicitWidth: 34; implicitHeight: 34
                         contentItem: Item { KIcon { anchors.centerIn: parent; name: "delete"; size: 18; color: "#E53935" } }
                                         ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Delete", LocalString.revision)
                                         onClicked: { tab.pendingRow = couponRow.record; confirm.open() } }
                        }
                    }
                }
            }
            Column {
                objectName: "couponsEmpty"
                anchors.centerIn: parent
                visible: tab.c && !tab.c.couponsLoading && tab.c.coupons.count === 0
                spacing: 6
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "🎟"; font.pixelSize: 44; color: "#BDBDBD" }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("No coupons yet", LocalString.revision); font.pixelSize: 16; font.bold: true }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr('Click "Create Coupon" to add one', LocalString.revision); font.pixelSize: 13; color: "#828282" }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Item { Layout.fillWidth: true }
            DiscountPagButton { objectName: "couponsPrev"; label: LocalString.tr("‹ Prev", LocalString.revision); active: tab.c && tab.c.couponPage > 1; onTapped: tab.c.showPrevCouponPage() }
            Text { textFormat: Text.PlainText; objectName: "couponsPage"; text: LocalString.tr("Page ", LocalString.revision) + (tab.c ? tab.c.couponPage : 1); font.pixelSize: 13 }
            DiscountPagButton { objectName: "couponsNext"; label: LocalString.tr("Next ›", LocalString.revision); onTapped: tab.c.showNextCouponPage() }
        }
    }
}
