import QtQuick
import QtQuick.Controls
import Kiravo

// Picks product category names or product names for the poster: the catalogue's categories, or its
// loaded products (a search also looks through the whole store catalogue). Names are kept, not ids.
ModalFrame {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "promoNamesSheet"
    property var builder
    property string kind: "products"
    property var selected: []
    property string query: ""
    readonly property var inventory: Registry.get("InventoryController")
    dismissable: true
    // Share of the window's height: opens at 80 % (categories) or 75 % (products); the handle drags it
    // between 30 % and 90 %.
    property real heightShare: 0.8
    readonly property real minShare: 0.3
    readonly property real maxShare: 0.9
    function dragTo(sceneY) {
        if (windowHeight <= 0) return
        heightShare = Math.max(minShare, Math.min(maxShare, (windowHeight - sceneY) / windowHeight))
    }
    width: Math.min(520, windowWidth)
    height: windowHeight * heightShare
    x: (windowWidth - width) / 2
    y: windowHeight - height
    background: Rectangle { radius: 16; color: "white" }

    function show(k) {
        kind = k
        heightShare = k === "categories" ? 0.8 : 0.75
        selected = (k === "categories" ? builder.selectedCategoryNames : builder.selectedProductNames).slice()
        search.text = ""
        query = ""
        open()
        search.forceActiveFocus()
    }
    function names() {
        const out = []
        const seen = {}
        const add = (n) => { n = n ? String(n) : ""; if (n !== "" && !seen[n]) { seen[n] = true; out.push(n) } }
        const q = query.trim().toLowerCase()
        if (kind === "categories") {
            for (const c of builder.productCategoriesForPromo) if (q === "" || String(c.name).toLowerCase().indexOf(q) >= 0) add(c.name)
        } else if (inventory) {
            for (const p of inventory.productList) if (q === "" || String(p.name).toLowerCase().indexOf(q) >= 0) add(p.name)
            if (q !== "" && inventory.catalogueMatchesQuery.toLowerCase() === q)
                for (const p of inventory.catalogueMatches) add(p.name)
        }
        return out
    }
    function toggle(name) {
        const s = selected.slice()
        const at = s.indexOf(name)
        if (at >= 0) s.splice(at, 1); else s.push(name)
        selected = s
    }
    Connections {
        target: root.visible ? root.inventory : null
        function onCatalogueMatchesChanged() { list.model = root.names() }
        function onProductListChanged() { list.model = root.names() }
    }
    onOpened: { if (kind === "products" && inventory && inventory.productList.length === 0) inventory.loadProducts(false, 0); list.model = names() }

    contentItem: Item {
        // The drag handle's strip: dragging it up or down resizes the sheet.
        MouseArea {
            objectName: "promoNamesHandle"
            width: parent.width; height: 26
            cursorShape: Qt.SizeVerCursor
            preventStealing: true
            property real grabOffset: 0
            onPressed: (mouse) => grabOffset = mapToItem(null, mouse.x, mouse.y).y - root.y
            onPositionChanged: (mouse) => { if (pressed) root.dragTo(mapToItem(null, mouse.x, mouse.y).y - grabOffset) }
        }
        Column {
            id: head
            x: 16; y: 10
            width: parent.width - 32
            spacing: 8
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 40; height: 4; radius: 2; color: "#BDBDBD" }
            Text { textFormat: Text.PlainText; text: root.kind === "categories" ? root.t("promo_select_categories") : root.t("promo_select_products"); font.bold: true; font.pixelSize: 16 }
            Flow {
                visible: root.selected.length > 0
                width: parent.width; spacing: 8
                Repeater {
                    model: root.selected
                    PromoChip { label: modelData + "  ✕"; selected: true; onTapped: root.toggle(modelData) }
                }
            }
            TextField {
                id: search
                objectName: "promoNamesSearch"
                width: parent.width
                placeholderText: root.kind === "categories" ? root.t("promo_search_categories") : root.t("promo_search_products")
                onTextChanged: {
                    root.query = text
                    if (root.kind === "products" && root.inventory && text.trim() !== "") root.inventory.searchCatalogue(text)
                    list.model = root.names()
                }
            }
        }
        ListView {
            id: list
            anchors { top: head.bottom; topMargin: 8; bottom: buttons.top; left: parent.left; right: parent.right; leftMargin: 8; rightMargin: 8 }
            clip: true
            delegate: CheckBox {
                objectName: "promoName_" + modelData
                width: list.width
                text: modelData
                checked: root.selected.indexOf(modelData) >= 0
                nextCheckState: function() { return checkState }
                onClicked: root.toggle(modelData)
            }
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: list.count === 0
                text: root.kind === "categories" ? (root.query.trim() !== "" ? root.t("promo_no_categories_match") : root.t("promo_no_categories"))
                                                  : (root.query.trim() !== "" ? root.t("promo_no_products_match") : root.t("promo_no_products"))
                color: "#828282"
            }
        }
        Row {
            id: buttons
            anchors.bottom: parent.bottom; anchors.bottomMargin: 12
            x: 16
            spacing: 8
            Button { text: root.t("promo_clear"); enabled: root.selected.length > 0; onClicked: root.selected = [] }
            Button { objectName: "promoNamesCancel"; text: root.t("canc"); onClicked: root.close() }
            Button {
                objectName: "promoNamesDone"
                text: root.selected.length === 0 ? root.t("promo_done") : root.t("promo_done") + " (" + root.selected.length + ")"
                onClicked: {
                    if (root.kind === "categories") {
                        root.builder.selectedCategoryNames = root.selected
                        root.builder.loadOptions()
                    } else {
                        root.builder.selectedProductNames = root.selected
                    }
                    root.close()
                    root.builder.loadPromptSuggestions()
                }
            }
        }
    }
}
