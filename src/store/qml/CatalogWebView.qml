import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The left half of the desktop "Store Website" page: the store status, the service types (while the
// store takes online orders), the Vendalo marketplace card and the payment and delivery cards.
Rectangle {
    id: view
    objectName: "catalogWebView"
    property var store: Registry.get("StoreController")
    property var vendalo: Registry.get("VendaloController")
    readonly property bool vendaloConnected: !!vendalo && !!vendalo.isVendaloConnected
    radius: 10
    color: "white"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // A service row by its code in the language in force; a type the tables do not know keeps the server's words.
    function serviceTitle(record) {
        return record.value ? LocalString.codeText(record.value, record.name || "", LocalString.revision) : (record.name || "")
    }
    function serviceDescription(record) {
        const key = "svc_desc_" + String(record.value || "").toLowerCase()
        const shown = record.value ? t(key) : key
        return shown !== key ? shown : (record.description || "")
    }

    UtilsWidget { id: dialogs }

    function openVendaloOrders() { Navigator.toNamed("/vendaloScreen") }
    function connectVendalo() {
        const form = Qt.createComponent("qrc:/Kiravo/marketplace/qml/DetailsWidget.qml")
        if (form.status !== Component.Ready) {
            Utils.showToast("Vendalo is not available in this build")
            return
        }
        dialogs.showTavoDialog(form, { width: view.Window.width * 0.6 })
    }
    function askDisconnect() {
        dialogs.showConfirmationDialog(function() {}, function() {
            view.vendalo.disconnectWithVendalo()
            Navigator.toNamed("/splashScreen")
        }, { message: LocalString.tr("vendalo_disconnect_q", LocalString.revision) })
    }

    // One service type: its own switch value until the list is reloaded.
    component SwitchTile: Column {
        property string title: ""
        property string description: ""
        property int typeId: 0
        property bool value: false
        width: parent ? parent.width : 300
        spacing: 12
        RowLayout {
            width: parent.width
            spacing: 16
            Column {
                Layout.fillWidth: true
                spacing: 4
                Text { textFormat: Text.PlainText; text: title; font.bold: true; font.pixelSize: 18; width: parent.width; elide: Text.ElideRight }
                Text { textFormat: Text.PlainText; visible: description !== ""; text: description; color: "#828282"; font.pixelSize: 15
                       width: parent.width; wrapMode: Text.WordWrap }
            }
            Switch {
                objectName: "serviceSwitch_" + typeId
                checked: value
                palette.highlight: "#2E7D32"
                // Without the store's edit right the switch stays as the server has it and the permission page opens.
                onToggled: {
                    if (!Utils.checkForPermission("store", "edit")) { checked = Qt.binding(() => value); Navigator.toNamed("/permissionDenied"); return }
                    value = checked; view.store.toggleShopSetting(typeId)
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 10
        contentHeight: body.height
        clip: true
        Column {
            id: body
            width: parent.width
            spacing: 10

            WebsiteCards { id: statusOnly; width: parent.width; store: view.store; part: "status"; refind: true }

            Rectangle {
                objectName: "serviceTypesCard"
                visible: view.store.isStoreActive
                width: parent.width; height: visible ? types.height + 24 : 0; radius: 10; color: "white"; border.color: "#22000000"
                Column {
                    id: types
                    x: 12; y: 12; width: parent.width - 24; spacing: 12
                    Repeater {
                        model: view.store.serviceTypes
                        SwitchTile { required property var record
                                     width: types.width; title: view.serviceTitle(record); description: view.serviceDescription(record)
                                     typeId: record.id; value: !!record.isActive }
                    }
                }
            }

            Rectangle {
                objectName: "vendaloCard"
                width: parent.width; height: 76; radius: 10; color: "white"; border.color: "#22000000"
                RowLayout {
                    anchors.fill: parent; anchors.margins: 10; spacing: 10
                    MarketplaceLogo { size: 50
                        MouseArea { anchors.fill: parent; onClicked: view.openVendaloOrders() } }
                    Column {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; text: "Vendalo"; font.bold: true; font.pixelSize: 15 }
                        Text { textFormat: Text.PlainText; text: view.t("ena_disa"); color: "#9E9E9E"; font.pixelSize: 12 }
                        TapHandler { onTapped: view.openVendaloOrders() }
                    }
                    Button {
                        objectName: view.vendaloConnected ? "vendaloConnected" : "vendaloConnect"
                        text: view.vendaloConnected ? LocalString.tr("connected_lbl", LocalString.revision) : LocalString.tr("connect_lbl", LocalString.revision)
                        palette.button: view.vendaloConnected ? "#2E7D32" : "#8B0000"
                        palette.buttonText: "white"
                        onClicked: view.vendaloConnected ? view.askDisconnect() : view.connectVendalo()
                    }
                    Switch {
                        objectName: "vendaloSwitch"
                        visible: view.vendaloConnected
                        checked: !!view.vendalo && !!view.vendalo.isVendaloEnable
                        onToggled: {
                            checked = Qt.binding(function() { return !!view.vendalo && !!view.vendalo.isVendaloEnable })
                            if (view.vendaloConnected) view.vendalo.toggleVendalo()
                        }
                    }
                }
            }

            WebsiteCards { width: parent.width; store: view.store; part: "rest"; refind: true }
        }
    }

    Component.onCompleted: {
        if (vendalo && typeof vendalo.getAllConnectionsByStoreId === "function")
            vendalo.getAllConnectionsByStoreId()
        if (store) {
            store.loadShopSettings()
            store.refreshStoreUrl()
        }
    }
}
