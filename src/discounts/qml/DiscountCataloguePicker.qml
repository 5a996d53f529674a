import QtQuick
import QtQuick.Controls
import Kiravo

// Picks products, variants or categories from what the inventory controller holds (it asks the
// controller for its first list when that is empty and for its next product page at the end of the
// list; it sends no request of its own). A search also looks through the whole store catalogue (the
// controller's `searchCatalogue`, the store database), so products on pages not loaded yet are found;
// a replaced list (a completed pull reloads its first page) refills the picker. The rows, what is
// revealed (30 items at a time) and what is picked are `rows` (CataloguePickerRows). `chosen(ids, labels)`
// answers with the picked ids in picking order and their labels; held ids show ticked and cannot be picked.
ModalFrame {
    id: root
    objectName: "cataloguePicker"
    property string type: "PRODUCT"
    property bool singleSelect: false
    signal chosen(var ids, var labels)

    property var inventory: Registry.get("InventoryController")
    readonly property var catalogListing: Registry.get("CatalogListing")
    property bool loading: true
    property string error: ""

    CataloguePickerRows {
        id: rows
        type: root.type
        // Only an open picker follows the controller's lists.
        source: !root.visible || !root.inventory ? null
                : root.type === "CATEGORY" ? root.inventory.categoryPickerList : root.inventory.productList
        matches: root.visible && root.inventory && root.type !== "CATEGORY" ? root.inventory.catalogueMatches : null
        matchesQuery: root.inventory ? root.inventory.catalogueMatchesQuery : ""
        onShownChanged: {
            if (root.loading && total > 0) root.loading = false
            if (!root.loading && !loadingMore && !awaiting) waitTimer.stop()
        }
    }

    dismissable: true
    dimColor: "#52000000"
    width: Math.min(480, windowWidth - 40)
    height: Math.min(580, windowHeight - 40)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 14; color: "white" }

    readonly property string title: type === "CATEGORY" ? LocalString.tr("Select Categories", LocalString.revision) : type === "VARIANT" ? LocalString.tr("Select Variants", LocalString.revision) : LocalString.tr("Select Products", LocalString.revision)
    readonly property string hint: type === "CATEGORY" ? LocalString.tr("Search categories…", LocalString.revision) : type === "VARIANT" ? LocalString.tr("Search products or variants…", LocalString.revision) : LocalString.tr("Search products…", LocalString.revision)

    function show(kind, held, single) {
        type = kind
        singleSelect = !!single
        error = ""
        search.text = ""
        rows.held = (held || []).map((id) => String(id))
        rows.reset()
        open()
        search.forceActiveFocus()
        firstLoad()
    }
    function firstLoad() {
        loading = true
        if (!inventory) { error = LocalString.tr("The catalogue is not available", LocalString.revision); loading = false; return }
        if (rows.total === 0) {
            waitTimer.restart()
            type === "CATEGORY" ? inventory.loadCategories(false) : inventory.loadProducts(false, 0)
            return
        }
        loading = false
    }
    function loadMore() {
        if (rows.loadingMore || loading || search.text !== "" || rows.revealMore())
            return
        if (type === "CATEGORY" || !catalogListing || catalogListing.currentPage >= catalogListing.totalPages)
            return
        rows.loadingMore = true
        waitTimer.restart()
        inventory.loadProducts(false, catalogListing.currentPage + 1)
    }
    function pick(row) {
        if (row.held)
            return
        if (singleSelect) {
            const labels = {}
            labels[row.id] = row.name
            chosen([row.id], labels)
            close()
            return
        }
        rows.toggle(row.id, row.name)
    }
    Timer {
        id: waitTimer; interval: 4000
        onTriggered: {
            root.loading = false
            if (rows.awaiting) rows.settle()
            rows.loadingMore = false
        }
    }

    contentItem: Item {
        Rectangle {
            id: header
            width: parent.width; height: 48; radius: 14; color: "#F3F8FE"
            Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: "⌕  " + root.title; font.pixelSize: 16; font.bold: true; color: "#212529" }
            ToolButton { objectName: "pickerClose"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "×"; onClicked: root.close() }
        }
        TextField {
            id: search
            objectName: "pickerSearch"
            anchors.top: header.bottom; anchors.topMargin: 8
            x: 12; width: parent.width - 24
            placeholderText: root.hint
            onTextChanged: {
                rows.query = text
                if (root.type !== "CATEGORY" && root.inventory && text.trim() !== "")
                    root.inventory.searchCatalogue(text)
            }
        }
        Item {
            id: body
            anchors.top: search.bottom; anchors.topMargin: 8
            anchors.bottom: footer.top
            width: parent.width
            BusyIndicator { anchors.centerIn: parent; running: root.loading; visible: running }
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !root.loading && root.error !== ""; text: root.error; color: "#E53935" }
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !root.loading && root.error === "" && rows.shownItems === 0
                   text: LocalString.tr("No results found", LocalString.revision); color: "#828282" }
            ListView {
                id: list
                objectName: "pickerList"
                anchors.fill: parent
                clip: true
                visible: !root.loading && root.error === "" && rows.shownItems > 0
                header: Item {
                    width: list.width
                    height: selectAll.visible ? 40 : 0
                    CheckBox {
                        id: selectAll
                        objectName: "pickerSelectAll"
                        visible: !root.singleSelect && root.type !== "VARIANT"
                        x: 8
                        tristate: true
                        text: LocalString.tr("Select All (", LocalString.revision) + rows.poolCount + ")"
                        checkState: rows.poolPicked === 0 ? Qt.Unchecked : rows.poolPicked === rows.poolCount ? Qt.Checked : Qt.PartiallyChecked
                        nextCheckState: function() { return checkState }
                        onClicked: rows.toggleAll()
                    }
                }
                model: rows
                onContentYChanged: if (contentHeight > height && contentY + height >= contentHeight - 120) root.loadMore()
                delegate: Item {
                    id: line
                    // The one role, read as `model.record` (a `modelData` does not follow a changed row).
                    readonly property var row: model.record
                    readonly property bool choice: row.kind === "item" || row.kind === "variant"
                    width: list.width
                    height: row.kind === "spinner" ? 36 : 40
                    BusyIndicator { visible: line.row.kind === "spinner"; running: visible; anchors.centerIn: parent; width: 24; height: 24 }
                    CheckBox {
                        visible: line.choice
                        objectName: visible ? "pickItem_" + line.row.name : ""
                        x: line.row.kind === "variant" ? 36 : 8
                        width: parent.width - x - 8
                        text: visible ? line.row.text : ""
                        enabled: visible && !line.row.held
                        checked: visible && (line.row.picked || line.row.held)
                        nextCheckState: function() { return checkState }
                        onClicked: root.pick(line.row)
                    }
                    Row {
                        visible: line.row.kind === "header"
                        x: 8; spacing: 8
                        anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: line.row.open ? "▾" : "▸"; font.pixelSize: 14 }
                        Text { textFormat: Text.PlainText; text: line.row.kind === "header" ? line.row.text : ""; font.pixelSize: 13; font.bold: true }
                        Text { textFormat: Text.PlainText; visible: line.row.kind === "header" && line.row.count > 0; color: "#0E7CF4"
                               text: line.row.kind === "header" ? line.row.count + "/" + line.row.total : "" }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: line.row.kind === "header"
                        onClicked: rows.toggleOpen(line.row.id)
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F0F0F0" }
                }
            }
        }
        Item {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width; height: 56
            Column {
                visible: !root.singleSelect
                x: 12; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; objectName: "pickerSelectedCount"; visible: rows.pickedIds.length > 0; text: rows.pickedIds.length + LocalString.tr(" selected", LocalString.revision); font.pixelSize: 12; font.bold: true }
                Text { textFormat: Text.PlainText; objectName: "pickerShowing"; font.pixelSize: 12; color: "#828282"
                       text: rows.query !== "" ? rows.shownItems + LocalString.tr(" match(es)", LocalString.revision) : LocalString.tr("Showing ", LocalString.revision) + rows.revealed + LocalString.tr(" of ", LocalString.revision) + rows.total }
            }
            Row {
                anchors.right: parent.right; anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Button { objectName: "pickerCancel"; text: LocalString.tr("Cancel", LocalString.revision); onClicked: root.close() }
                Button {
                    objectName: "pickerAdd"
                    visible: !root.singleSelect
                    text: LocalString.tr("Add Selected", LocalString.revision)
                    enabled: rows.pickedIds.length > 0
                    onClicked: { root.chosen(rows.pickedIds, rows.pickedLabels); root.close() }
                }
            }
        }
    }
}
