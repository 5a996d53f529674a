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
    // "all", "status" (the status card only) or "rest" (the cards after it)
    property string part: "all"
    property var delivery: StoreScreens.deliveryController()
    readonly property bool hasDelivery: delivery !== null && delivery !== undefined
    // Cards of a shell page outlive any route: when the controller they hold closes (it belonged to a route
    // that was open when they were built), they find the one registered now. The cards of a route's page
    // leave it empty: they close with that route.
    property bool refind: false
    onDeliveryChanged: if (!delivery && refind) Qt.callLater(function() { if (!cards.delivery) cards.delivery = StoreScreens.deliveryController() })
    spacing: 10
    UtilsWidget { id: dialogs }
    readonly property string storeId: store ? store.selectedStoreId : ""

    function openChargeEditor() { return dialogs.showWebDialog(chargeEditor, { title: "" }) }
    // The map dialog; resolves true when a position was taken into the store controller.
    function pickLocation(withStore) {
        const s = cards.store.selectedStore
        const props = withStore ? { address: s.mapAddress || "",
                                    position: { latitude: Number(s.addressLat) || 0, longitude: Number(s.addressLng) || 0 } }
                                : { address: "", position: null }
        pickerProps = props
        return dialogs.showWebDialog(locationPicker, { title: LocalString.tr("appt_pick_delivery_address", LocalString.revision), width: cards.Window.width * 0.5,
                                                      height: cards.Window.height * 0.7 })
            .then(function(picked) { return cards.store.applyPickedLocation(picked) })
    }
    property var pickerProps: ({})
    function editLocation() {
        if (!allowed()) return
        pickLocation(true).then(function(taken) {
            if (cards.store.addressLat !== "" && cards.store.addressLng !== "") {
                cards.store.saveStoreMap()
                if (cards.hasDelivery) cards.delivery.getStoreSettings(cards.storeId)
            }
        })
    }
    function switchDelivery(v) {
        if (!allowed() || !hasDelivery) return
        if (store.storeHasLocation()) {
            delivery.saveDeliverySwitch(v, storeId)
            return
        }
        // No location yet: the position first; the switch follows only when one was picked.
        pickLocation(false).then(function(taken) {
            if (taken && cards.hasDelivery && cards.store.addressLat !== "" && cards.store.addressLng !== "") {
                cards.delivery.saveDeliverySwitch(v, cards.storeId)
                cards.store.saveStoreMap()
            }
        })
        if (store.selfDeliveryCharge === "")
            openChargeEditor()
    }
    Connections {
        target: cards.hasDelivery ? cards.delivery : null
        function onDeliverySwitchSaved() {
            if (cards.store.selfDeliveryCharge === "" && cards.store.storeHasLocation()) cards.openChargeEditor()
        }
    }
    Component {
        id: locationPicker
        DeliveryAddressPickerWindows { initialAddress: cards.pickerProps.address; initialLocation: cards.pickerProps.position }
    }
    Component {
        id: chargeEditor
        Item {
            property var dialog: null
            SelfDeliveryEditScreen { anchors.fill: parent; inDialog: true; delivery: cards.delivery
                                     onClosed: if (parent.dialog) parent.dialog.closeWith(true) }
        }
    }
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // Without the right the permission page opens. The store's status is the store's own right as well.
    function allowed(module) {
        if (Utils.checkForPermission("website", "edit") && (!module || Utils.checkForPermission(module, "edit"))) return true
        Navigator.toNamed("/permissionDenied")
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
            Text { textFormat: Text.PlainText; text: title; font.bold: true; font.pixelSize: 15; elide: Text.ElideRight; width: parent.width }
            Text { textFormat: Text.PlainText; text: subtitle; font.pixelSize: 12; color: "#828282"; elide: Text.ElideRight; width: parent.width } }
        CheckBox { objectName: parent.objectName !== "" ? parent.objectName + "Check" : ""; visible: isCheckBox; checked: checkValue; onToggled: changed(checked) }
        Text { textFormat: Text.PlainText; visible: !isCheckBox; text: "₹ " + price; font.bold: true; font.pixelSize: 15 }
    }

    Card {
        objectName: "storeStatusCard"
        visible: cards.part !== "rest"
        RowLayout {
            width: parent.width
            Column { Layout.fillWidth: true; spacing: 4
                Text { textFormat: Text.PlainText; text: cards.t("onl_ord"); font.bold: true; font.pixelSize: 18 }
                Text { textFormat: Text.PlainText; text: cards.t("on_off_ord"); color: "#828282"; font.pixelSize: 12; wrapMode: Text.WordWrap; width: parent.width } }
            Rectangle { objectName: "storeStatusBadge"; radius: 8; height: 22; width: badge.width + 14; color: cards.store.isStoreActive ? "#2E7D32" : "#D32F2F"
                Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; color: "white"; font.pixelSize: 12
                    text: cards.store.isStoreActive ? cards.t("onl") : cards.t("offl") } }
            BusyIndicator { visible: cards.store.isStatusUpdating; running: visible; implicitWidth: 30; implicitHeight: 30 }
            Switch {
                objectName: "storeStatusSwitch"
                visible: !cards.store.isStatusUpdating
                checked: cards.store.isStoreActive
                onToggled: { const v = checked; checked = Qt.binding(function() { return cards.store.isStoreActive })
                             if (cards.allowed("store")) cards.store.setStoreActive(v) }
            }
        }
        Text { textFormat: Text.PlainText; visible: cards.knowMore; text: cards.t("click_sha_link"); color: Theme.primary }
    }
    Card {
        objectName: "paymentCard"
        visible: cards.part !== "status"
        Text { textFormat: Text.PlainText; text: cards.t("pay_metd"); font.bold: true; font.pixelSize: 18 }
        Text { textFormat: Text.PlainText; text: cards.t("ena_pay_metd_fo_sto"); color: "#828282"; font.pixelSize: 15 }
        SettingTile { title: cards.t("cash_on_del"); subtitle: cards.t("ena_cash_on_del"); isCheckBox: true
            checkValue: { cards.store.settingsRevision; return cards.store.storeSettingFlag("enableCashOnDelivery", true) }
            onChanged: function(v) { if (cards.allowed()) cards.store.saveStoreSettingFlag("enableCashOnDelivery", v) } }
        SettingTile { objectName: "onlinePaymentTile"; title: cards.t("onl_pay"); subtitle: cards.t("ena_upi_wall_card"); isCheckBox: true
            checkValue: { cards.store.settingsRevision; return cards.store.storeSettingFlag("enableOnlinePayment", false) }
            onChanged: function(v) { if (cards.allowed()) cards.store.setOnlinePayment(v) } }
        Text { textFormat: Text.PlainText; objectName: "bankLink"; text: cards.store.ownerBankCount > 0 ? LocalString.tr("Edit Bank Details", LocalString.revision) : " " + LocalString.tr("Add Bank Details", LocalString.revision); color: Theme.primary; font.pixelSize: 10
            MouseArea { anchors.fill: parent; onClicked: if (cards.allowed()) cards.store.openBankDetails() } }
    }
    Card {
        objectName: "selfDeliveryCard"
        visible: cards.part !== "status"
        RowLayout {
            width: parent.width
            KIcon { name: "local_shipping"; color: Theme.primary }
            Column {
                id: locationTitle
                Text { textFormat: Text.PlainText; text: LocalString.tr("Self Delivery", LocalString.revision); font.bold: true; font.pixelSize: 18 }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Edit Store Location", LocalString.revision); font.pixelSize: 15 }
                TapHandler { onTapped: cards.editLocation() } }
            Item { Layout.fillWidth: true }
            Rectangle { objectName: "editStoreLocation"; width: 32; height: 32; radius: 16; color: "#EEEEEE"
                KIcon { anchors.centerIn: parent; name: "map"; color: Theme.primary; size: 18 }
                MouseArea { anchors.fill: parent; onClicked: cards.editLocation() } }
            Item { Layout.fillWidth: true }
            Switch { objectName: "deliverySwitch"; implicitHeight: 30; checked: cards.hasDelivery ? cards.delivery.isDeliveryEnable : false
                     onToggled: { const v = checked; checked = Qt.binding(function() { return cards.hasDelivery ? cards.delivery.isDeliveryEnable : false }); cards.switchDelivery(v) } }
            Item { width: 30 }
            Rectangle { objectName: "editDeliveryCharges"; width: 36; height: 36; radius: 18; color: "#EEEEEE"
                KIcon { anchors.centerIn: parent; name: "edit"; color: Theme.primary }
                MouseArea { anchors.fill: parent; onClicked: if (cards.allowed()) cards.openChargeEditor() } }
        }
        SettingTile { title: LocalString.tr("Delivery Charges", LocalString.revision); subtitle: LocalString.tr("Inclusive of all taxes", LocalString.revision); price: cards.store.selfDeliveryCharge }
        SettingTile { title: LocalString.trFill("Delivery Charges above %s KM", String(cards.store.extraChargesAboveKM), LocalString.revision); subtitle: LocalString.tr("Further dist counted separately", LocalString.revision)
            price: cards.store.extraChargesAboveValue }
        SettingTile { title: LocalString.tr("Free Delivery Charges above", LocalString.revision); subtitle: LocalString.tr("You got a free delivery", LocalString.revision); price: cards.store.freeDeliveryAbove }
    }
    Card {
        objectName: "dunzoCard"
        visible: cards.part !== "status"
        RowLayout {
            width: parent.width
            KIcon { name: "delivery_dining"; size: 30 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Dunzo Delivery", LocalString.revision); font.bold: true; font.pixelSize: 20; Layout.fillWidth: true }
            Rectangle { radius: 6; color: "#FFC107"; width: soon.width + 12; height: 22
                Text { textFormat: Text.PlainText; id: soon; anchors.centerIn: parent; text: cards.t("coming_soon"); font.bold: true; font.pixelSize: 12 } }
        }
    }
}
