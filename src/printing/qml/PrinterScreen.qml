import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's printers: the saved ones with their connection state and actions, and the scan for
// printers nearby with saving a found one.
Page {
    id: screen
    objectName: "printerScreen"
    property var manager: Registry.get("PrinterManagerController")
    property var help: Registry.get("HelpSupportController")
    readonly property string guideLink: help && help.printerConnectionYoutubeLink ? help.printerConnectionYoutubeLink : ""
    readonly property bool scanning: manager ? manager.isScanning : false
    // The title bar's text; the main menu's page names the USB printers.
    property string pageTitle: LocalString.tr("print_settings", LocalString.revision)
    // The store's saved printers are read when the screen opens, not only at start (where a machine without
    // Bluetooth never read them).
    Component.onCompleted: if (manager) manager.fetchPrinters(true)

    // The page's title bar over its two tabs.
    header: Column {
        TavoToolBar {
            objectName: "printerTitleBar"
            width: parent.width
            title: screen.pageTitle
            showBackButton: Navigator.currentRoute === "/printer_settings"
        }
        TabBar {
            id: tabs
            objectName: "printerTabs"
            width: parent.width
            TabButton { text: LocalString.tr("saved_printers", LocalString.revision); objectName: "savedTab" }
            // A button reads "&" as a mnemonic mark and draws "&&" as the sign itself.
            TabButton { text: LocalString.tr("scan_discover", LocalString.revision).replace(/&/g, "&&"); objectName: "scanTab" }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex

        // Saved printers
        Item {
            PrintFailures {
                id: failures
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                z: 1
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: screen.manager && screen.manager.isLoading && screen.manager.savedPrinters.count === 0
            }
            Label {
                textFormat: Text.PlainText
                objectName: "noSavedPrinters"
                anchors.centerIn: parent
                visible: screen.manager && !screen.manager.isLoading && screen.manager.savedPrinters.count === 0
                horizontalAlignment: Text.AlignHCenter
                color: "grey"
                text: LocalString.tr("no_saved_printers", LocalString.revision) + "\n"
                      + LocalString.trFill("no_saved_printers_go", LocalString.tr("scan_discover", LocalString.revision), LocalString.revision)
            }
            ListView {
                id: savedList
                objectName: "savedPrinterList"
                anchors.fill: parent
                anchors.margins: 12
                anchors.topMargin: failures.visible ? failures.height + 24 : 12
                spacing: 8
                clip: true
                model: screen.manager ? screen.manager.savedPrinters : null
                delegate: Frame {
                    id: saved
                    required property var record
                    required property int index
                    width: savedList.width
                    RowLayout {
                        anchors.fill: parent
                        spacing: 12
                        Item {
                            width: 36; height: 36
                            KIcon { anchors.centerIn: parent; name: "print" }
                            Rectangle {
                                width: 10; height: 10; radius: 5
                                anchors.right: parent.right; anchors.bottom: parent.bottom
                                color: saved.record.connected ? "green" : "red"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; objectName: "savedTitle"; text: saved.record.title || LocalString.tr("Unknown Printer", LocalString.revision); font.bold: true }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "savedDetail"
                                text: (saved.record.kind ? LocalString.codeText(saved.record.kind, saved.record.kind, LocalString.revision) : "") + " • " + (saved.record.address || "")
                                      + LocalString.tr("status_colon_nl", LocalString.revision) + (saved.record.connected ? LocalString.tr("connected_lbl", LocalString.revision) : LocalString.tr("disconnected_lbl", LocalString.revision))
                                color: "#555555"
                            }
                        }
                        ToolButton {
                            objectName: "savedMenuButton"
                            text: "⋮"
                            onClicked: menu.open()
                            Menu {
                                id: menu
                                MenuItem {
                                    objectName: "connectItem"
                                    text: saved.record.connected ? LocalString.tr("already_connected", LocalString.revision) : LocalString.tr("connect_lbl", LocalString.revision)
                                    enabled: !saved.record.connected
                                    onTriggered: screen.manager.connectSaved(saved.index)
                                }
                                MenuItem { text: LocalString.tr("test_print", LocalString.revision); onTriggered: screen.manager.testSaved(saved.index) }
                                // Edit and Delete are offered to those whose rights let them change the printers.
                                MenuItem { objectName: "editSavedItem"; visible: screen.may("edit"); height: visible ? implicitHeight : 0
                                           text: LocalString.tr("edit", LocalString.revision); onTriggered: screen.openDialog(true, saved.index, -1) }
                                MenuItem {
                                    objectName: "deleteSavedItem"
                                    visible: screen.may("delete") || screen.may("edit"); height: visible ? implicitHeight : 0
                                    text: LocalString.tr("del", LocalString.revision)
                                    onTriggered: {
                                        confirm.savedIndex = saved.index
                                        confirm.message = LocalString.tr("del_sure_prefix", LocalString.revision) + (saved.record.name || "") + "?"
                                        confirm.open()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Scan & discover
        ColumnLayout {
            spacing: 8
            Button {
                objectName: "scanNearbyButton"
                Layout.fillWidth: true
                Layout.margins: 12
                enabled: !screen.scanning
                text: screen.scanning ? LocalString.tr("scanning_devices", LocalString.revision) : LocalString.tr("scan_nearby_printers", LocalString.revision)
                icon.name: "bluetooth-searching"
                onClicked: screen.manager.scan()
                BusyIndicator { visible: screen.scanning; height: parent.height * 0.7; width: height; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
            }
            // A LAN printer by its address and raw port: offered to those whose rights let them save a printer.
            RowLayout {
                objectName: "networkPrinterRow"
                visible: screen.may("add") || screen.may("edit")
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                spacing: 8
                Label { textFormat: Text.PlainText; text: LocalString.tr("network_printer", LocalString.revision); font.bold: true }
                TextField {
                    id: networkAddress
                    objectName: "networkAddressField"
                    Layout.fillWidth: true
                    placeholderText: LocalString.tr("ip_address_hint", LocalString.revision)
                    inputMethodHints: Qt.ImhPreferNumbers
                    onAccepted: networkPort.forceActiveFocus()
                }
                TextField {
                    id: networkPort
                    objectName: "networkPortField"
                    Layout.preferredWidth: 110
                    placeholderText: LocalString.tr("port_lbl", LocalString.revision)
                    text: "9100"
                    validator: IntValidator { bottom: 1; top: 65535 }
                    onAccepted: addNetwork.clicked()
                }
                Button {
                    id: addNetwork
                    objectName: "addNetworkPrinterButton"
                    text: LocalString.tr("add_lbl", LocalString.revision)
                    onClicked: {
                        const found = screen.manager.addNetworkDevice(networkAddress.text, networkPort.text)
                        if (found >= 0)
                            screen.openDialog(false, -1, found)
                    }
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label {
                    textFormat: Text.PlainText
                    objectName: "noFoundPrinters"
                    anchors.centerIn: parent
                    visible: !screen.manager || screen.manager.foundDevices.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    color: "grey"
                    text: LocalString.tr("no_printers_found", LocalString.revision) + "\n" + LocalString.tr("tap_scan_to_discover", LocalString.revision)
                }
                ListView {
                    id: foundList
                    objectName: "foundDeviceList"
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    clip: true
                    model: screen.manager ? screen.manager.foundDevices : null
                    delegate: Frame {
                        id: device
                        required property var record
                        required property int index
                        width: foundList.width
                        RowLayout {
                            anchors.fill: parent
                            spacing: 12
                            Item {
                                width: 36; height: 36
                                KIcon { anchors.centerIn: parent; name: "bluetooth"; color: device.record.isConnected ? "blue" : "grey" }
                                Rectangle {
                                    visible: device.record.isConnected
                                    width: 10; height: 10; radius: 5; color: "green"
                                    anchors.right: parent.right; anchors.bottom: parent.bottom
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { textFormat: Text.PlainText; objectName: "foundName"; text: device.record.name || LocalString.tr("unnamed_device", LocalString.revision); font.bold: true }
                                Label { textFormat: Text.PlainText; objectName: "foundAddress"; text: device.record.address || LocalString.tr("no_address", LocalString.revision); color: "#555555" }
                            }
                            Button {
                                objectName: "testFoundButton"
                                visible: device.record.isConnected
                                text: LocalString.tr("test_lbl", LocalString.revision)
                                onClicked: screen.manager.testFound(device.index)
                            }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "savedBadge"
                                visible: device.record.saved
                                text: LocalString.tr("saved_lbl", LocalString.revision)
                                color: "white"
                                padding: 6
                                background: Rectangle { color: "green"; radius: 4 }
                            }
                            Button {
                                objectName: "saveFoundButton"
                                visible: !device.record.saved && (screen.may("add") || screen.may("edit"))
                                text: LocalString.tr("save", LocalString.revision)
                                onClicked: screen.openDialog(false, -1, device.index)
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        Button {
            objectName: "guideButton"
            visible: screen.guideLink !== ""
            text: LocalString.tr("printer_setup_guide", LocalString.revision)
            icon.name: "video"
            onClicked: Qt.openUrlExternally(screen.guideLink)
        }
        Button {
            objectName: "scanConnectButton"
            enabled: !screen.scanning
            text: screen.scanning ? LocalString.tr("scanning_dots", LocalString.revision) : LocalString.tr("scan_auto_connect", LocalString.revision).replace(/&/g, "&&")
            ToolTip.visible: hovered
            ToolTip.text: screen.scanning ? LocalString.tr("scan_in_progress", LocalString.revision) : LocalString.tr("scan_connect_saved", LocalString.revision)
            onClicked: screen.manager.scanAndConnect()
            // The small progress ring while a scan runs, as on "Scan Nearby Printers".
            BusyIndicator { objectName: "scanConnectRing"; visible: screen.scanning; running: visible; height: parent.height * 0.7; width: height
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    // The user's printer right, read where it is used (it follows a change of user or rights); only managers
    // and staff members hold a rights map.
    function may(action) {
        const restricted = Utils.userType === "STAFF" || Utils.userType === "MANAGER"
        return !restricted || Utils.hasPermission("printerSetting", action, Utils.permissionRevision)
    }

    function openDialog(isEdit, savedIndex, foundIndex) {
        if (!(isEdit ? may("edit") : may("add") || may("edit"))) { Navigator.toNamed("/permissionDenied"); return }
        dialog.isEdit = isEdit
        dialog.savedIndex = savedIndex
        dialog.foundIndex = foundIndex
        dialog.load()
        dialog.open()
    }

    PrinterTypeDialog {
        id: dialog
        manager: screen.manager
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        objectName: "deleteConfirmation"
        property int savedIndex: -1
        property string message: ""
        modal: true
        anchors.centerIn: parent
        title: LocalString.tr("confirmation", LocalString.revision)
        Label { textFormat: Text.PlainText; text: confirm.message }
        footer: DialogButtonBox {
            Button {
                text: LocalString.tr("no", LocalString.revision)
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmYes"
                text: LocalString.tr("yes", LocalString.revision)
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: screen.manager.deleteSaved(savedIndex)
    }
}
