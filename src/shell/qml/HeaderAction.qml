import QtQuick
import QtQuick.Controls
import Kiravo

// A control of a menu entry's header actions, by name: the refresh buttons and the store-table switch.
Item {
    id: root
    property string action: ""
    implicitWidth: action === "tableOrderingToggle" ? toggle.implicitWidth : refresh.implicitWidth
    implicitHeight: Math.max(toggle.implicitHeight, refresh.implicitHeight)
    property var store: Registry.get("StoreController")
    property bool busy: false

    RoundButton {
        id: refresh
        objectName: "refresh_" + root.action
        visible: root.action !== "tableOrderingToggle"
        text: "\u21BB"
        enabled: !root.busy
        palette.buttonText: "#0E7CF4"
        onClicked: {
            switch (root.action) {
            case "dashboardRefresh": root.busy = true; ShellActions.refreshDashboard(); break
            case "printerRefresh": ShellActions.refreshPrinters(); break
            case "invoiceRefresh": root.busy = true; ShellActions.refreshInvoiceSettings(); break
            }
        }
    }
    Switch {
        id: toggle
        objectName: "tableOrderingSwitch"
        visible: root.action === "tableOrderingToggle"
        checked: root.store ? root.store.enableTableOrdering === true : false
        // A refused change puts the switch back on the store's value.
        onToggled: {
            ShellActions.handleTableOrderingToggle(checked)
            checked = Qt.binding(() => root.store ? root.store.enableTableOrdering === true : false)
        }
    }
    Connections {
        target: ShellActions
        function onDashboardRefreshFinished() { if (root.action === "dashboardRefresh") root.busy = false }
        function onInvoiceSettingsRefreshed() { if (root.action === "invoiceRefresh") root.busy = false }
    }
}
