import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One product's serial numbers and batches: add, generate, link, unlink and delete them.
Rectangle {
    id: root
    objectName: "serialNumberManagementScreen"
    property var dialog
    property var product: ({})
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property real winW: Window.window ? Window.window.width : width
    readonly property real winH: Window.window ? Window.window.height : height
    property var focusSerial: null
    property var focusBatch: null
    implicitWidth: 900
    implicitHeight: 700
    color: "white"

    UtilsWidget { id: ownDialogs }
    SerialNumberScreen {
        id: screen
        productId: root.product && root.product.id !== undefined ? root.product.id : 0
        productName: root.product && root.product.name ? root.product.name : ""
    }
    Component.onCompleted: Qt.callLater(() => screen.load())

    function confirm(message, yes) { dialogs.showConfirmationDialog2(message, null, yes) }
    function serialAction(value, serial) {
        if (value === "edit") Toasts.toastRequested("Edit serial functionality - coming soon")
        else if (value === "link") {
            focusSerial = serial
            if (screen.linkCandidates(serial).length > 0)
                dialogs.showTavoDialog(linkOne, { width: winW * 0.35 })
        } else if (value === "unlink") unlinkConfirm(serial)
        else if (value === "delete")
            confirm("Are you sure you want to delete serial \"" + serial.serialNumber + "\"?", () => screen.deleteSerial(serial.id))
    }
    function unlinkConfirm(serial) {
        confirm("Unlink serial \"" + serial.serialNumber + "\" from its batch? The serial will remain available but no longer associated with any batch.",
                () => screen.unlinkSerial(serial.id))
    }
    function batchAction(value, batch) {
        if (value === "edit") Toasts.toastRequested("Edit batch functionality - coming soon")
        else if (value === "view_serials") { focusBatch = batch; screen.focusBatchId = batch.id; dialogs.showTavoDialog(batchSerials, { width: winW * 0.4 }) }
        else if (value === "delete" && batch.id !== undefined && batch.id !== null)
            confirm("Are you sure you want to delete batch \"" + (batch.batchNumber || "") + "\"?\n\nThis will unlink all associated serial numbers.",
                    () => screen.deleteBatch(batch.id))
    }
    function openLinkMany() {
        if (screen.serialNumbers.count === 0) { Toasts.toastRequested("No serial numbers to link."); return }
        if (screen.batches.count === 0) { Toasts.toastRequested("No batches available. Add a batch first."); return }
        dialogs.showTavoDialog(linkMany, { width: winW * 0.45 })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: LocalString.tr("Serial Number Management", LocalString.revision)
            subtitle: screen.productName
            onBackRequested: if (root.dialog) root.dialog.closeWith(undefined)
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: screen.isLoading; visible: running }
            Flickable {
                anchors.fill: parent
                visible: !screen.isLoading
                contentHeight: sections.implicitHeight + 80
                clip: true
                ColumnLayout {
                    id: sections
                    x: 14; y: 10; width: parent.width - 28
                    spacing: 12
                    Rectangle {
                        Layout.fillWidth: true; radius: 10; color: "#F8F9FA"
                        implicitHeight: header.implicitHeight + 20
                        RowLayout {
                            id: header
                            x: 10; y: 10; width: parent.width - 20
                            ColumnLayout {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; text: LocalString.tr("products_product_information", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                                Text { textFormat: Text.PlainText; text: (LocalString.tr("Product", LocalString.revision) + ": ") + screen.productName }
                                Text { textFormat: Text.PlainText; text: (LocalString.tr("Serial Numbers", LocalString.revision) + ": ") + (root.product.requiresSerialNumber === true ? ("✔ " + LocalString.tr("pai_required", LocalString.revision)) : ("✖ " + LocalString.tr("products_not_required", LocalString.revision)))
                                       color: root.product.requiresSerialNumber === true ? "#43A047" : "#E53935" }
                            }
                            Button { objectName: "generateBulkSerials"; text: LocalString.tr("products_generate_bulk_serial_numbers", LocalString.revision)
                                     onClicked: root.dialogs.showTavoStickyButtonDialogBox(generateBar, generateBody, { width: root.winW * 0.4, height: root.winH * 0.4 }) }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; text: LocalString.tr("Serial Numbers", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                        Rectangle { radius: 9; color: "#0E7CF4"; implicitWidth: sc.implicitWidth + 12; implicitHeight: 20
                                    Text { textFormat: Text.PlainText; id: sc; anchors.centerIn: parent; color: "white"; text: String(screen.serialNumbers.count) } }
                        Item { Layout.fillWidth: true }
                        Button { objectName: "linkToBatch"; text: LocalString.tr("products_link_to_batch", LocalString.revision); onClicked: root.openLinkMany() }
                    }
                    Rectangle {
                        Layout.fillWidth: true; implicitHeight: 50; radius: 8; color: "#EEEEEE"
                        visible: screen.serialNumbers.count === 0
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: LocalString.tr("products_no_serial_numbers_added_yet", LocalString.revision); color: "grey" }
                    }
                    // Repeated tiles sit in plain positioners: a layout must not rebuild delegates while it arranges them.
                    Grid {
                        id: serialGrid
                        Layout.fillWidth: true
                        columns: 2
                        spacing: 8
                        visible: screen.serialNumbers.count > 0
                        Repeater {
                            model: screen.serialNumbers
                            Rectangle {
                                required property var record
                                readonly property bool linked: record.batchId !== undefined && record.batchId !== null
                                objectName: "serialTile"
                                width: (serialGrid.width - 8) / 2
                                implicitHeight: tile.implicitHeight + 16
                                radius: 8; border.color: linked ? "#43A047" : "#FB8C00"
                                RowLayout {
                                    id: tile
                                    x: 8; y: 8; width: parent.width - 16
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: record.serialNumber || ""; font.bold: true; elide: Text.ElideRight }
                                        Text { textFormat: Text.PlainText; visible: !!record.imei; text: "IMEI: " + (record.imei || "") }
                                        Text { textFormat: Text.PlainText; visible: !!record.macAddress; text: "MAC: " + (record.macAddress || "") }
                                        Text { textFormat: Text.PlainText; text: parent.parent.parent.linked ? LocalString.tr("pai_linked", LocalString.revision) : LocalString.tr("products_unlinked", LocalString.revision); color: parent.parent.parent.linked ? "#43A047" : "#FB8C00" }
                                    }
                                    ToolButton {
                                        text: "⋮"
                                        onClicked: serialMenu.popup()
                                        Menu {
                                            id: serialMenu
                                            MenuItem { text: LocalString.tr("edit", LocalString.revision); onTriggered: root.serialAction("edit", record) }
                                            MenuItem { text: LocalString.tr("products_link_to_batch", LocalString.revision); onTriggered: root.serialAction("link", record) }
                                            MenuItem { text: LocalString.tr("products_unlink_from_batch", LocalString.revision); onTriggered: root.serialAction("unlink", record) }
                                            MenuItem { text: LocalString.tr("del", LocalString.revision); onTriggered: root.serialAction("delete", record) }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; text: (LocalString.tr("mst_batches", LocalString.revision) + " (") + screen.batches.count + ")"; font.bold: true; font.pixelSize: 15 }
                        Item { Layout.fillWidth: true }
                        Button { objectName: "addBatchFromSerials"; text: LocalString.tr("Add Batch", LocalString.revision); onClicked: root.dialogs.showTavoDialog(addBatch, { width: root.winW * 0.5 }) }
                    }
                    Text { textFormat: Text.PlainText; visible: screen.batches.count === 0; text: LocalString.tr("products_no_batches_created_yet", LocalString.revision); color: "grey" }
                    Column {
                        id: batchColumn
                        Layout.fillWidth: true
                        spacing: 8
                    Repeater {
                        model: screen.batches
                        Rectangle {
                            required property var record
                            objectName: "serialBatchCard"
                            width: batchColumn.width
                            implicitHeight: bcol.implicitHeight + 16
                            radius: 8; border.color: "#E0E0E0"
                            RowLayout {
                                id: bcol
                                x: 8; y: 8; width: parent.width - 16
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Text { textFormat: Text.PlainText; text: record.batchNumber || ""; font.bold: true }
                                    Text { textFormat: Text.PlainText; text: (LocalString.tr("chn_available", LocalString.revision) + ": ") + Utils.shortestNumber(Number(record.availableQuantity || 0)) + (" " + LocalString.tr("products_units", LocalString.revision)) }
                                    Text { textFormat: Text.PlainText; text: (LocalString.tr("products_linked_serials", LocalString.revision) + ": ") + record.linkedSerials }
                                    Text { textFormat: Text.PlainText; visible: !!record.expiryDate; text: (LocalString.tr("products_expires", LocalString.revision) + ": ") + DateTimeUtils.shownText(String(record.expiryDate || "").substring(0, 10), "dd MMM yyyy", LocalString.revision) }
                                }
                                ToolButton {
                                    text: "⋮"
                                    onClicked: batchMenu.popup()
                                    Menu {
                                        id: batchMenu
                                        MenuItem { text: LocalString.tr("edit", LocalString.revision); onTriggered: root.batchAction("edit", record) }
                                        MenuItem { text: LocalString.tr("products_view_linked_serials", LocalString.revision); onTriggered: root.batchAction("view_serials", record) }
                                        MenuItem { text: LocalString.tr("del", LocalString.revision); onTriggered: root.batchAction("delete", record) }
                                    }
                                }
                            }
                        }
                    }
                    }
                }
            }
            RoundButton {
                objectName: "addSerialOptions"
                anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16
                text: "+"
                font.pixelSize: 22
                onClicked: root.dialogs.showTavoDialog(addOptions, { width: root.winW * 0.38 })
            }
        }
    }

    Component {
        id: addOptions
        Column {
            property var dialog
            width: root.winW * 0.38 - 40
            Text { textFormat: Text.PlainText; text: LocalString.tr("products_add_new_item", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            Repeater {
                model: [["Add Serial Numbers", "Add individual serial numbers manually", "serial"],
                        ["Add Batch", "Create and manage a new product batch", "batch"],
                        ["Generate Serial Numbers", "Automatically generate multiple serials", "generate"]]
                ItemDelegate {
                    width: parent.width
                    text: modelData[0] + "\n" + modelData[1] + "  ›"
                    onClicked: {
                        parent.dialog.closeWith(modelData[2])
                        if (modelData[2] === "serial") root.dialogs.showTavoDialog(addSerial, { width: root.winW * 0.5 })
                        else if (modelData[2] === "batch") root.dialogs.showTavoDialog(addBatch, { width: root.winW * 0.5 })
                        else root.dialogs.showTavoStickyButtonDialogBox(generateBar, generateBody, { width: root.winW * 0.4, height: root.winH * 0.4 })
                    }
                }
            }
        }
    }
    Component {
        id: addSerial
        AddSerialDialog { product: root.product; onAdd: (values) => screen.addSerialNumber(values) }
    }
    Component {
        id: addBatch
        AddBatchDialog { onAdd: (values) => screen.addBatch(values) }
    }
    property string generatePrefix: "SN-"
    property string generateCount: ""
    Component {
        id: generateBody
        ColumnLayout {
            width: root.winW * 0.4 - 40
            Component.onCompleted: root.generatePrefix = screen.defaultPrefix(screen.productName)
            Text { textFormat: Text.PlainText; text: LocalString.tr("products_generate_serial_numbers", LocalString.revision); font.bold: true }
            MyTextField { Layout.fillWidth: true; name: LocalString.tr("prefix_lbl", LocalString.revision); hintText: LocalString.tr("serial_prefix_eg", LocalString.revision); text: root.generatePrefix; onEdited: (t) => root.generatePrefix = t }
            MyTextField { objectName: "serialCount"; Layout.fillWidth: true; name: LocalString.tr("num_of_serials", LocalString.revision); isRequired: true; keyboardType: "number"; autofocus: true
                          numberRule: "wholeQuantity"
                          onEdited: (t) => root.generateCount = t }
        }
    }
    Component {
        id: generateBar
        Button {
            property var dialog
            objectName: "generateSerials"
            text: LocalString.tr("lkg_generate", LocalString.revision)
            width: root.winW * 0.4 - 40
            onClicked: if (screen.generate(root.generatePrefix, root.generateCount) && dialog) dialog.closeWith(true)
        }
    }
    Component {
        id: linkOne
        Column {
            property var dialog
            width: root.winW * 0.35 - 40
            Text { textFormat: Text.PlainText; text: LocalString.tr("products_link_to_batch", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; text: (LocalString.tr("products_assigning_batch_for", LocalString.revision) + ": ") + (root.focusSerial ? root.focusSerial.serialNumber : "") }
            Repeater {
                model: root.focusSerial ? screen.linkCandidates(root.focusSerial) : []
                ItemDelegate {
                    width: parent.width
                    text: "▤ " + (modelData.batchNumber || ((LocalString.tr("od_batch", LocalString.revision) + " ") + modelData.id)) + (modelData.expiryDate ? ("  " + LocalString.tr("products_expires", LocalString.revision) + ": ") + DateTimeUtils.shownText(String(modelData.expiryDate).substring(0, 10), "dd MMM yyyy", LocalString.revision) : "") + "  ›"
                    onClicked: { parent.dialog.closeWith(true); screen.linkSerials([root.focusSerial.id], modelData.id) }
                }
            }
        }
    }
    Component {
        id: linkMany
        ColumnLayout {
            id: linkManyBox
            property var dialog
            property var chosen: []
            property var batchId: null
            width: root.winW * 0.45 - 40
            Text { textFormat: Text.PlainText; text: (LocalString.tr("products_link_serials_to_batch", LocalString.revision) + " — ") + parent.chosen.length + (" " + LocalString.tr("Selected", LocalString.revision)); font.bold: true }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Select Serials", LocalString.revision) }
            Column {
            Repeater {
                model: screen.serialNumbers
                CheckBox {
                    required property var record
                    text: record.serialNumber + (record.batchId !== undefined && record.batchId !== null ? ("  " + LocalString.tr("products_currently_linked_to_batch", LocalString.revision) + " ") + record.batchId : "")
                    onToggled: {
                        const list = linkManyBox.chosen.filter(id => id !== record.id)
                        if (checked) list.push(record.id)
                        linkManyBox.chosen = list
                    }
                }
            }
            }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Select Batch", LocalString.revision) }
            KComboBox {
                Layout.fillWidth: true
                id: batchBox
                function label(b) { return b.batchNumber || ("Batch " + b.id) }
                displayText: currentIndex < 0 ? "Choose batch" : label(screen.batches.get(currentIndex))
                currentIndex: -1
                model: screen.batches
                delegate: ItemDelegate {
                    required property var record
                    required property int index
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: batchBox.label(record); highlighted: batchBox.highlightedIndex === index
                }
                onActivated: (i) => parent.batchId = screen.batches.get(i).id
            }
            Button {
                Layout.fillWidth: true
                text: LocalString.tr("products_link_selected_serials", LocalString.revision)
                onClicked: {
                    const ids = screen.idsToLink(parent.chosen, parent.batchId)
                    if (ids.length === 0) return
                    parent.dialog.closeWith(true)
                    screen.linkSerials(ids, parent.batchId)
                }
            }
        }
    }
    Component {
        id: batchSerials
        Column {
            property var dialog
            width: root.winW * 0.4 - 40
            readonly property var linked: screen.focusSerials
            Text { textFormat: Text.PlainText; text: (LocalString.tr("products_serial_numbers_in", LocalString.revision) + " ") + (root.focusBatch && root.focusBatch.batchNumber ? root.focusBatch.batchNumber : LocalString.tr("products_batch", LocalString.revision)); font.bold: true }
            Text { textFormat: Text.PlainText; visible: parent.linked.count === 0; text: LocalString.tr("products_no_serials_linked_to_this", LocalString.revision) }
            Repeater {
                model: parent.linked
                RowLayout {
                    required property var record
                    width: parent.width
                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: record.serialNumber }
                    Button { text: LocalString.tr("Unlink", LocalString.revision); onClicked: { parent.parent.dialog.closeWith(true); root.unlinkConfirm(record) } }
                }
            }
            Button { anchors.right: parent.right; text: LocalString.tr("close", LocalString.revision); onClicked: parent.dialog.closeWith(undefined) }
        }
    }
}
