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

    header: TabBar {
        id: tabs
        objectName: "printerTabs"
        TabButton { text: "Saved Printers"; objectName: "savedTab" }
        TabButton { text: "Scan && Discover"; objectName: "scanTab" }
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
                visible: screen.manager && screen.manager.isLoading && screen.manager.savedPrinters.length === 0
            }
            Label {
                textFormat: Text.PlainText
                objectName: "noSavedPrinters"
                anchors.centerIn: parent
                visible: screen.manager && !screen.manager.isLoading && screen.manager.savedPrinters.length === 0
                horizontalAlignment: Text.AlignHCenter
                color: "grey"
                text: "No saved printers found.\nGo to \"Scan & Discover\" tab to add one."
            }
            ListView {
                id: savedList
                objectName: "savedPrinterList"
                anchors.fill: parent
                anchors.margins: 12
                anchors.topMargin: failures.visible ? failures.height + 24 : 12
                spacing: 8
                clip: true
                model: screen.manager ? screen.manager.savedPrinters : []
                delegate: Frame {
                    required property var modelData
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
                                color: modelData.connected ? "green" : "red"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; objectName: "savedTitle"; text: modelData.title; font.bold: true }
                            Label {
                                textFormat: Text.PlainText
                                text: (modelData.type ? modelData.type.toUpperCase() : "") + " • " + (modelData.address || "")
                                      + "\nStatus: " + (modelData.connected ? "Connected" : "Disconnected")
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
                                    text: modelData.connected ? "Already Connected" : "Connect"
                                    enabled: !modelData.connected
                                    onTriggered: screen.manager.connectSaved(index)
                                }
                                MenuItem { text: "Test Print"; onTriggered: screen.manager.testSaved(index) }
                                MenuItem { text: "Edit"; onTriggered: screen.openDialog(true, index, -1) }
                                MenuItem {
                                    text: "<font color='red'>Delete</font>"
                                    onTriggered: {
                                        confirm.savedIndex = index
                                        confirm.message = "Are you sure you want to delete " + (modelData.name || "") + "?"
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
                text: screen.scanning ? "Scanning for devices..." : "Scan Nearby Printers"
                icon.name: "bluetooth-searching"
                onClicked: screen.manager.scan()
                BusyIndicator { visible: screen.scanning; height: parent.height * 0.7; width: height; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
            }
            // A LAN printer by its address and raw port.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                spacing: 8
                Label { textFormat: Text.PlainText; text: "Network printer"; font.bold: true }
                TextField {
                    id: networkAddress
                    objectName: "networkAddressField"
                    Layout.fillWidth: true
                    placeholderText: "IP address, e.g. 192.168.1.50"
                    inputMethodHints: Qt.ImhPreferNumbers
                    onAccepted: networkPort.forceActiveFocus()
                }
                TextField {
                    id: networkPort
                    objectName: "networkPortField"
                    Layout.preferredWidth: 110
                    placeholderText: "Port"
                    text: "9100"
                    validator: IntValidator { bottom: 1; top: 65535 }
                    onAccepted: addNetwork.clicked()
                }
                Button {
                    id: addNetwork
                    objectName: "addNetworkPrinterButton"
                    text: "Add"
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
                    visible: !screen.manager || screen.manager.foundDevices.length === 0
                    horizontalAlignment: Text.AlignHCenter
                    color: "grey"
                    text: "No printers found.\nTap the scan button to start discovery."
                }
                ListView {
                    id: foundList
                    objectName: "foundDeviceList"
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    clip: true
                    model: screen.manager ? screen.manager.foundDevices : []
                    delegate: Frame {
                        required property var modelData
                        required property int index
                        width: foundList.width
                        RowLayout {
                            anchors.fill: parent
                            spacing: 12
                            Item {
                                width: 36; height: 36
                                KIcon { anchors.centerIn: parent; name: "bluetooth"; color: modelData.isConnected ? "blue" : "grey" }
                                Rectangle {
                                    visible: modelData.isConnected
                                    width: 10; height: 10; radius: 5; color: "green"
                                    anchors.right: parent.right; anchors.bottom: parent.bottom
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { textFormat: Text.PlainText; text: modelData.name || "Unnamed Device"; font.bold: true }
                                Label { textFormat: Text.PlainText; text: modelData.address || "No address"; color: "#555555" }
                            }
                            Button {
                                objectName: "testFoundButton"
                                visible: modelData.isConnected
                                text: "Test"
                                onClicked: screen.manager.testFound(index)
                            }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "savedBadge"
                                visible: modelData.saved
                                text: "Saved"
                                color: "white"
                                padding: 6
                                background: Rectangle { color: "green"; radius: 4 }
                            }
                            Button {
                                objectName: "saveFoundButton"
                                visible: !modelData.saved
                                text: "Save"
                                onClicked: screen.openDialog(false, -1, index)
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
            text: "Printer Setup Guide"
            icon.name: "video"
            onClicked: Qt.openUrlExternally(screen.guideLink)
        }
        Button {
            objectName: "scanConnectButton"
            enabled: !screen.scanning
            text: screen.scanning ? "Scanning..." : "Scan && Auto-Connect"
            ToolTip.visible: hovered
            ToolTip.text: screen.scanning ? "Scan in progress..." : "Scan and connect to all saved printers"
            onClicked: screen.manager.scanAndConnect()
        }
    }

    function openDialog(isEdit, savedIndex, foundIndex) {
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
