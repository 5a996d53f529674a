import QtQuick
import QtQuick.Controls
import Kiravo

// Picks product category names or product names for the poster, page by page from the server (products
// of the first chosen category, searched on the server 400 ms after the last keystroke; categories searched
// among those loaded). Names are kept, not ids.
ModalFrame {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "promoNamesSheet"
    property var builder
    property string kind: "products"
    property var selected: []
    property string query: ""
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
        const store = Registry.get("StoreController") ? Registry.get("StoreController").selectedStore : null
        const storeId = store && store.id ? String(store.id) : ""
        if (k === "products" && storeId === "") return
        kind = k
        heightShare = k === "categories" ? 0.8 : 0.75
        selected = (k === "categories" ? builder.selectedCategoryNames : builder.selectedProductNames).slice()
        const ids = []
        if (k === "products")
            for (let i = 0; i < builder.productCategoriesForPromo.count; ++i) {
                const c = builder.productCategoriesForPromo.get(i)
                if (builder.selectedCategoryNames.indexOf(c.name || "") >= 0) ids.push(c.id)
            }
        pager.kind = k
        pager.storeId = storeId
        pager.categoryIds = ids
        search.text = ""
        query = ""
        open()
        search.forceActiveFocus()
        pager.start()
    }
    PromoNamesPager { id: pager }
    onClosed: pager.stop()
    function toggle(name) {
        const s = selected.slice()
        const at = s.indexOf(name)
        if (at >= 0) s.splice(at, 1); else s.push(name)
        selected = s
    }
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
                leftPadding: searchIcon.x + searchIcon.width + 6
                rightPadding: clearSearch.visible ? clearSearch.width + 8 : 8
                onTextChanged: {
                    root.query = text
                    pager.onSearchChanged(text)
                }
                KIcon { id: searchIcon; name: "search"; size: 16; color: "#828282"; x: 8; anchors.verticalCenter: parent.verticalCenter }
                Text { id: clearSearch; objectName: "promoNamesSearchClear"; textFormat: Text.PlainText; text: "✕"; color: "#828282"
                    visible: search.text.trim() !== ""; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                    TapHandler { onTapped: search.text = "" } }
            }
        }
        ListView {
            id: list
            anchors { top: head.bottom; topMargin: 8; bottom: buttons.top; left: parent.left; right: parent.right; leftMargin: 8; rightMargin: 8 }
            clip: true
            model: pager.names
            // Within 80 pixels of the end: the next page.
            onContentYChanged: if (contentHeight > height && contentY + height >= contentHeight - 80) pager.loadMore()
            footer: Item {
                width: list.width
                height: pager.isLoadingMore || pager.page < pager.totalPages ? 44 : 0
                BusyIndicator { anchors.centerIn: parent; running: visible; visible: pager.isLoadingMore; height: 32 }
                Button { objectName: "promoNamesLoadMore"; anchors.centerIn: parent; flat: true
                    visible: !pager.isLoadingMore && pager.page < pager.totalPages && !pager.isLoading
                    text: root.t("promo_load_more"); onClicked: pager.loadPage(pager.page + 1) }
            }
            BusyIndicator { objectName: "promoNamesLoading"; anchors.centerIn: parent; running: visible; visible: pager.isLoading }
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
                visible: list.count === 0 && !pager.isLoading
                text: root.kind === "categories" ? (pager.hasRecords ? root.t("promo_no_categories_match") : root.t("promo_no_categories"))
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
