import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The online-store cards: store status, payment methods, self delivery and the delivery partner.
// Every change needs the right "website"/"edit".
Column {
    id: cards
    property var store: Registry.get("StoreController")
    property bool knowMore: false
    spacing: 10
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function allowed() {
        if (Utils.checkForPermission("website", "edit")) return true
        Utils.showToast("Permission Denied")
        return false
    }

    component Card: Rectangle {
        default property alias content: inner.data
        width: cards.width; height: inner.implicitHeight + 24; radius: 10; color: "white"; border.color: "#22000000"
        Column { id: inner; x: 12; y: 12; width: parent.width - 24; spacing: 8 }
    }
    component SettingTile: RowLayout {
        property string title: ""
        property string subtitle: ""
        property bool isCheckBox: false
        property bool checkValue: false
        property string price: ""
        signal changed(bool value)
        width: parent ? parent.width : 300
        Column { Layout.fillWidth: true; spacing: 4
            Text { text: title; font.bold: true; font.pixelSize: 15; elide: Text.ElideRight; width: parent.width }
            Text { text: subtitle; font.pixelSize: 12; color: "#828282"; elide: Text.ElideRight; width: parent.width } }
        CheckBox { visible: isCheckBox; checked: checkValue; onToggled: changed(checked) }
        Text { visible: !isCheckBox; text: "₹ " + price; font.bold: true; font.pixelSize: 15 }
    }

    Card {
        objectName: "storeStatusCard"
        RowLayout {
            width: parent.width
            Column { Layout.fillWidth: true; spacing: 4
                Text { text: cards.t("onl_ord"); font.bold: true; font.pixelSize: 18 }
                Text { text: cards.t("on_off_ord"); color: "#828282"; font.pixelSize: 12; wrapMode: Text.WordWrap; width: parent.width } }
            Rectangle { radius: 8; height: 22; width: badge.width + 14; color: cards.store.isStoreActive ? "#2E7D32" : "#9E9E9E"
                Text { id: badge; anchors.centerIn: parent; color: "white"; font.pixelSize: 11
                    text: cards.store.isStoreActive ? cards.t("onl") : "Offline" } }
            BusyIndicator { visible: cards.store.isStatusUpdating; running: visible; implicitWidth: 30; implicitHeight: 30 }
            Switch {
                objectName: "storeStatusSwitch"
                visible: !cards.store.isStatusUpdating
                checked: cards.store.isStoreActive
                onToggled: { const v = checked; checked = Qt.binding(function() { return cards.store.isStoreActive })
                             if (cards.allowed()) cards.store.setStoreActive(v) }
            }
        }
        Text { visible: cards.knowMore; text: cards.t("click_sha_link"); color: Theme.primary }
    }
    Card {
        objectName: "paymentCard"
        Text { text: cards.t("pay_metd"); font.bold: true; font.pixelSize: 18 }
        Text { text: cards.t("ena_pay_metd_fo_sto"); color: "#828282"; font.pixelSize: 15 }
        SettingTile { title: cards.t("cash_on_del"); subtitle: cards.t("ena_cash_on_del"); isCheckBox: true
            checkValue: { cards.store.settingsRevision; return cards.store.storeSettingFlag("enableCashOnDelivery", true) }
            onChanged: function(v) { if (cards.allowed()) cards.store.saveStoreSettingFlag("enableCashOnDelivery", v) } }
        SettingTile { title: cards.t("onl_pay"); subtitle: cards.t("ena_upi_wall_card"); isCheckBox: true
            checkValue: { cards.store.settingsRevision; return cards.store.storeSettingFlag("enableOnlinePayment", false) }
            onChanged: function(v) { if (cards.allowed()) cards.store.saveStoreSettingFlag("enableOnlinePayment", v) } }
        Text { text: " Add Bank Details"; color: Theme.primary; font.pixelSize: 10
            MouseArea { anchors.fill: parent; onClicked: if (cards.allowed()) Navigator.toNamed("/bankDetails") } }
    }
    Card {
        objectName: "selfDeliveryCard"
        RowLayout {
            width: parent.width
            KIcon { name: "local_shipping"; color: Theme.primary }
            Column { Layout.fillWidth: true
                Text { text: "Self Delivery"; font.bold: true; font.pixelSize: 18 }
                Text { text: "Edit Store Location"; font.pixelSize: 15 } }
            Rectangle { width: 36; height: 36; radius: 18; color: "#EEEEEE"
                KIcon { anchors.centerIn: parent; name: "edit"; color: Theme.primary }
                MouseArea { anchors.fill: parent; onClicked: if (cards.allowed()) Navigator.toNamed("/editSelfDeliveryScreen") } }
        }
        SettingTile { title: "Delivery Charges"; subtitle: "Inclusive of all taxes"; price: cards.store.selfDeliveryCharge }
        SettingTile { title: "Delivery Charges above " + cards.store.extraChargesAboveKM + " KM"; subtitle: "Further dist counted separately"
            price: cards.store.extraChargesAboveValue }
        SettingTile { title: "Free Delivery Charges above"; subtitle: "You got a free delivery"; price: cards.store.freeDeliveryAbove }
    }
    Card {
        RowLayout {
            width: parent.width
            KIcon { name: "delivery_dining"; size: 30 }
            Text { text: "Dunzo Delivery"; font.bold: true; font.pixelSize: 20; Layout.fillWidth: true }
            Rectangle { radius: 6; color: "#FFC107"; width: soon.width + 12; height: 22
                Text { id: soon; anchors.centerIn: parent; text: cards.t("coming_soon"); font.bold: true; font.pixelSize: 12 } }
        }
    }
}
