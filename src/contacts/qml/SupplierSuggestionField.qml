import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The purchase form's supplier chooser: type to search (the shared supplier page), pick a card, or add
// a supplier. The choice is written to the purchase controller's selectedSupplier / selectedSupplierId.
Item {
    id: root
    objectName: "supplierSuggestionField"
    // The purchase controller (looked up once); anything with selectedSupplier and selectedSupplierId.
    property var purchase: Registry.get("PurchaseController")
    property var suppliers: ContactsBook.suppliers()
    readonly property var chosen: purchase && purchase.selectedSupplier ? purchase.selectedSupplier : null
    readonly property bool isChosen: !!chosen && chosen.id !== undefined && chosen.id !== null && String(chosen.id) !== ""
    readonly property bool mobile: Window.width > 0 && Window.width < 600

    implicitWidth: 560
    implicitHeight: column.implicitHeight

    UtilsWidget { id: dialogs }

    // The shared supplier list may be let go (with the route that made it) while this field is open:
    // the registry's current one is asked for then.
    function list() { return suppliers ? suppliers : ContactsBook.suppliers() }
    function clearShared() {
        const s = list()
        if (!s)
            return
        s.searchController = ""
        s.clearSearchText()
    }
    Component.onCompleted: Qt.callLater(clearShared)
    Component.onDestruction: if (suppliers) { suppliers.searchController = ""; suppliers.clearSearchText() }

    // The suggestions shown for the typed search; the keys move the highlight and Return takes it.
    readonly property bool suggesting: !isChosen && list().searchQuery.trim() !== "" && !list().isLoading
                                       && list().suppliers.count > 0
    function suggestionKey(event) {
        if (!suggesting || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier)))
            return false
        const n = list().suppliers.count
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            const at = grid.currentIndex < 0 ? 0 : grid.currentIndex + (event.key === Qt.Key_Down ? 1 : -1)
            grid.currentIndex = Math.max(0, Math.min(n - 1, at))
            grid.positionViewAtIndex(grid.currentIndex, GridView.Contain)
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            const row = list().suppliers.get(Math.max(0, Math.min(n - 1, grid.currentIndex)))
            if (row.id === undefined)
                return false
            // The search row hides with the choice: the keys go on to the form's next field.
            const next = search.inputItem.nextItemInFocusChain(true)
            choose(row)
            if (next && next !== search.inputItem)
                next.forceActiveFocus(Qt.TabFocusReason)
            return true
        }
        return false
    }
    onSuggestingChanged: grid.currentIndex = suggesting ? 0 : -1

    function choose(s) {
        if (!purchase)
            return
        purchase.selectedSupplier = s
        purchase.selectedSupplierId = s && s.id !== undefined ? String(s.id) : null
        clearShared()
    }
    function dueCaption(s) { return Number(s.dueAmount || 0) < 0 ? LocalString.tr("to_coll", LocalString.revision) : LocalString.tr("sup_to_paid", LocalString.revision) }
    function dueColor(s) { return Number(s.dueAmount || 0) > 0 ? "#D32F2F" : "#2E7D32" }
    function dueText(s) { return Utils.formatCurrency(Math.abs(Number(s.dueAmount || 0))) }

    Component {
        id: addPage
        AddSupplierPage { isEdit: false }
    }

    component SupplierCard: Rectangle {
        id: card
        property var supplier: ({})
        property bool highlighted: false
        radius: 8
        color: highlighted ? "#E7F1FF" : "white"
        border.color: highlighted ? "#0E7CF4" : "#DEE2E6"
        border.width: highlighted ? 2 : 1
        RowLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 8
            Rectangle {
                width: 32; height: 32; radius: 16; color: "#E7F1FF"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: String(card.supplier.name || "").charAt(0); color: "#0E7CF4"; font.bold: true }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: card.supplier.name || ""; font.bold: true; elide: Text.ElideRight; font.pixelSize: 12 }
                Text { textFormat: Text.PlainText; text: LocalString.tr("sup_phone", LocalString.revision) + (card.supplier.mobile || ""); font.pixelSize: 10; color: "#6C757D" }
            }
            ColumnLayout {
                spacing: 0
                Text { textFormat: Text.PlainText; objectName: "dueCaption"; Layout.alignment: Qt.AlignRight; text: root.dueCaption(card.supplier); font.pixelSize: 10 }
                Text { textFormat: Text.PlainText; objectName: "dueValue"; Layout.alignment: Qt.AlignRight; text: root.dueText(card.supplier)
                       color: root.dueColor(card.supplier); font.bold: true; font.pixelSize: 12 }
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 6
        RowLayout {
            visible: !root.isChosen
            Layout.fillWidth: true
            MyTextField {
                id: search
                objectName: "supplierSearch"
                Layout.fillWidth: true
                name: LocalString.tr("supplier_lbl", LocalString.revision)
                isRequired: true
                keyHandler: root.suggestionKey
                text: root.list().searchController
                onEdited: v => {
                    root.list().searchController = v
                    root.list().onSearchChanged(v, true)
                    grid.currentIndex = root.suggesting ? 0 : -1
                }
                suffixIcon: Component {
                    Text {
                        textFormat: Text.PlainText
                        visible: root.list().searchQuery !== ""
                        text: "✕"; font.pixelSize: 14; color: "#6C757D"
                        TapHandler { onTapped: root.list().clearSearch() }
                    }
                }
            }
            Rectangle {
                objectName: "addSupplierButton"
                width: 40; height: 40; radius: 20; color: "#0E7CF4"
                Layout.alignment: Qt.AlignBottom
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "+"; color: "white"; font.pixelSize: 22 }
                TapHandler {
                    onTapped: dialogs.showWebDialog(addPage, { height: root.Window.height * 0.9 })
                        .then(() => root.list().loadSuppliers(false, false))
                }
            }
        }
        SupplierCard {
            objectName: "chosenSupplierCard"
            visible: root.isChosen
            supplier: root.chosen || ({})
            Layout.fillWidth: true
            implicitHeight: 52
            Rectangle {
                objectName: "clearChoice"
                anchors.right: parent.right; anchors.top: parent.top; anchors.margins: -6
                width: 20; height: 20; radius: 10; color: "#D32F2F"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✕"; color: "white"; font.pixelSize: 10 }
                TapHandler { onTapped: root.choose(null) }
            }
        }
        // suggestions
        Item {
            visible: !root.isChosen && root.list().searchQuery.trim() !== ""
            Layout.fillWidth: true
            implicitHeight: root.list().isLoading ? 30 : root.list().suppliers.count === 0 ? 24 : Math.min(150, grid.contentHeight)
            Spinner { visible: root.list().isLoading; width: 22; height: 22; anchors.centerIn: parent }
            Text {
                textFormat: Text.PlainText
                objectName: "noSuppliers"
                visible: !root.list().isLoading && root.list().suppliers.count === 0
                text: ("⚠️ " + LocalString.tr("contacts_no_suppliers_found", LocalString.revision))
            }
            GridView {
                id: grid
                objectName: "supplierSuggestions"
                visible: !root.list().isLoading && root.list().suppliers.count > 0
                anchors.fill: parent
                clip: true
                readonly property int columns: root.mobile ? 1 : 2
                cellWidth: width / columns
                cellHeight: cellWidth / 5 + 4
                model: root.list().suppliers
                delegate: SupplierCard {
                    id: card
                    required property var record
                    required property int index
                    objectName: "suggestionCard"
                    supplier: card.record
                    highlighted: card.index === grid.currentIndex
                    width: grid.cellWidth - 4
                    height: grid.cellHeight - 4
                    TapHandler { onTapped: root.choose(card.record) }
                }
            }
        }
    }
}
