import QtQuick
import QtQuick.Controls
import Kiravo

// One rule draft shown as "Qty Rule", "BOGO" or "Combo". The kind only chooses the fields; the draft
// always holds the four keys. Every change is written at once.
Rectangle {
    id: card
    objectName: "ruleCard_" + (index + 1)
    property var c: null
    property int index: 0
    property var editor: null
    // The draft's row of the controller's model.
    property var draft: ({})
    property string buyText: "1"
    property string getText: "1"
    property string displayType: "quantity"
    property string freeProductId: ""
    property string freeProductLabel: ""
    property var comboIds: []
    property var comboLabels: ({})

    function resolveLabels() {
        const inv = Registry.get("InventoryController")
        if (!inv)
            return
        const list = inv.productList
        const labels = Object.assign({}, comboLabels)
        for (let i = 0; i < list.count; ++i) {
            const p = list.get(i)
            const id = String(p.id)
            if (id === freeProductId && p.name)
                freeProductLabel = p.name
            if (comboIds.indexOf(id) >= 0)
                labels[id] = p.name ? p.name : id
        }
        // Products beyond the loaded pages: by name when known, else read from the store once.
        const unknown = []
        for (const id of [freeProductId].concat(comboIds)) {
            const shown = id === freeProductId ? freeProductLabel : labels[id]
            if (id === "" || (shown !== undefined && shown !== "" && shown !== id && shown !== "Product #" + id))
                continue
            const name = inv.productLabel(id)
            if (name !== "") {
                if (id === freeProductId) freeProductLabel = name
                if (comboIds.indexOf(id) >= 0) labels[id] = name
            } else if (!lookedUp) {
                unknown.push(id)
            }
        }
        comboLabels = labels
        if (unknown.length > 0) { lookedUp = true; inv.lookUpProducts(unknown) }
    }
    property bool lookedUp: false
    Connections {
        target: Registry.get("InventoryController")
        function onProductLabelsChanged() { resolveLabels() }
    }
    Component.onCompleted: {
        const d = draft
        buyText = d.buy_qty === null || d.buy_qty === undefined ? "1" : String(d.buy_qty)
        getText = d.get_qty === null || d.get_qty === undefined ? "1" : String(d.get_qty)
        const free = d.free_product_id
        if (free !== null && free !== undefined && String(free) !== "" && String(free) !== "null") {
            freeProductId = String(free)
            freeProductLabel = "Product #" + freeProductId
        }
        if (Array.isArray(d.combo_product_ids)) {
            comboIds = d.combo_product_ids.map((x) => String(x))
            const l = {}
            for (const id of comboIds) l[id] = "Product #" + id
            comboLabels = l
        }
        displayType = freeProductId !== "" ? "bogo" : comboIds.length > 0 ? "combo" : "quantity"
        if (freeProductId !== "" || comboIds.length > 0)
            Qt.callLater(resolveLabels)
    }

    radius: 8
    border.color: "#E5E7EB"
    color: "#FAFAFA"
    height: col.implicitHeight + 20

    DiscountCataloguePicker {
        id: picker
        property string purpose: "free"
        onChosen: (ids, labels) => {
            if (ids.length === 0)
                return
            if (purpose === "free") {
                card.freeProductId = ids[0]
                card.freeProductLabel = labels[ids[0]] || ids[0]
                card.c.setRuleFreeProduct(card.index, ids[0])
                return
            }
            const values = card.comboIds.slice()
            const merged = Object.assign({}, card.comboLabels)
            for (const id of ids) { if (values.indexOf(id) < 0) values.push(id); merged[id] = labels[id] }
            card.comboIds = values
            card.comboLabels = merged
            card.c.setRuleComboProducts(card.index, values)
        }
    }

    Column {
        id: col
        x: 10; y: 10
        width: parent.width - 20
        spacing: 8
        Row {
            width: parent.width
            Rectangle { width: badge.implicitWidth + 12; height: 22; radius: 6; color: "#E5E7EB"
                        Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; text: LocalString.tr("Rule ", LocalString.revision) + (card.index + 1); font.pixelSize: 11; font.bold: true } }
            Item { width: parent.width - 110; height: 1 }
            ToolButton { objectName: "ruleRemove"; implicitWidth: 34; implicitHeight: 34
                         contentItem: Item { KIcon { anchors.centerIn: parent; name: "delete"; size: 18; color: "#E53935" } }
                         ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Remove", LocalString.revision); onClicked: card.c.removeRuleDraft(card.index) }
        }
        Text { textFormat: Text.PlainText; text: LocalString.tr("Rule Type", LocalString.revision); font.pixelSize: 12; font.bold: true }
        Row {
            spacing: 6
            Repeater {
                model: [["quantity", LocalString.tr("Qty Rule", LocalString.revision)], ["bogo", "BOGO"], ["combo", LocalString.tr("Combo", LocalString.revision)]]
                Rectangle {
                    objectName: "ruleKind_" + modelData[1]
                    readonly property bool selected: card.displayType === modelData[0]
                    width: kindText.implicitWidth + 24; height: 30; radius: 6
                    color: selected ? "#0E7CF4" : "white"
                    border.color: selected ? "#0E7CF4" : "#D1D5DB"
                    Text { textFormat: Text.PlainText; id: kindText; anchors.centerIn: parent; text: modelData[1]; font.pixelSize: 12; color: parent.selected ? "white" : "#212529" }
                    MouseArea { anchors.fill: parent; onClicked: card.displayType = modelData[0] }
                }
            }
        }
        Row {
            visible: card.displayType !== "combo"
            width: parent.width
            spacing: 10
            Column {
                width: (parent.width - 10) / 2
                DiscountField { objectName: "ruleBuyQty"; width: parent.width; label: LocalString.tr("Buy Qty", LocalString.revision); numberRule: "wholeQuantity"; text: card.buyText
                                onEdited: (t) => { card.buyText = t; card.c.setRuleNumber(card.index, "buy_qty", t) } }
                Text { textFormat: Text.PlainText; text: card.displayType === "bogo" ? LocalString.tr("Items customer pays for", LocalString.revision) : LocalString.tr("Min items customer must buy", LocalString.revision); font.pixelSize: 11; color: "#828282" }
            }
            Column {
                width: (parent.width - 10) / 2
                DiscountField { objectName: "ruleGetQty"; width: parent.width; label: card.displayType === "bogo" ? LocalString.tr("Get Qty (Free)", LocalString.revision) : LocalString.tr("Get Qty", LocalString.revision)
                                numberRule: "wholeQuantity"; text: card.getText
                                onEdited: (t) => { card.getText = t; card.c.setRuleNumber(card.index, "get_qty", t, label) } }
                Text { textFormat: Text.PlainText; text: card.displayType === "bogo" ? LocalString.tr("Items given for free", LocalString.revision) : LocalString.tr("Items receiving the discount", LocalString.revision); font.pixelSize: 11; color: "#828282" }
            }
        }
        Column {
            visible: card.displayType === "bogo"
            width: parent.width
            spacing: 6
            Text { textFormat: Text.PlainText; text: LocalString.tr("Free Product", LocalString.revision); font.pixelSize: 12; font.bold: true }
            Button {
                objectName: "ruleSelectFreeProduct"
                visible: card.freeProductId === ""
                text: LocalString.tr("Select Free Product", LocalString.revision)
                onClicked: { picker.purpose = "free"; picker.show("PRODUCT", [], true) }
            }
            Rectangle {
                objectName: "ruleFreeProductChip"
                visible: card.freeProductId !== ""
                height: 26; radius: 13; color: "#FEF3C7"
                width: freeText.implicitWidth + 34
                Text { textFormat: Text.PlainText; id: freeText; x: 10; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12
                       text: card.freeProductLabel !== "" ? card.freeProductLabel : card.freeProductId }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "×"
                       MouseArea { objectName: "ruleFreeProductClear"; anchors.fill: parent; anchors.margins: -4
                                   onClicked: { card.freeProductId = ""; card.freeProductLabel = ""; card.c.setRuleFreeProduct(card.index, "") } } }
            }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Leave empty to give the same product for free", LocalString.revision); font.pixelSize: 11; color: "#828282" }
        }
        Column {
            visible: card.displayType === "combo"
            width: parent.width
            spacing: 6
            Text { textFormat: Text.PlainText; text: LocalString.tr("Combo Products", LocalString.revision); font.pixelSize: 12; font.bold: true }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: card.comboIds
                    Rectangle {
                        height: 26; radius: 13; color: "#EAF3FE"
                        width: comboText.implicitWidth + 34
                        Text { textFormat: Text.PlainText; id: comboText; x: 10; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12
                               text: card.comboLabels[modelData] !== undefined ? card.comboLabels[modelData] : modelData }
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "×"
                               MouseArea { anchors.fill: parent; anchors.margins: -4
                                           onClicked: { const v = card.comboIds.filter((x) => x !== modelData); const l = Object.assign({}, card.comboLabels)
                                                        delete l[modelData]; card.comboIds = v; card.comboLabels = l; card.c.setRuleComboProducts(card.index, v) } } }
                    }
                }
            }
            Button { objectName: "ruleAddCombo"; text: LocalString.tr("Add Product", LocalString.revision); onClicked: { picker.purpose = "combo"; picker.show("PRODUCT", card.comboIds, false) } }
            DiscountField { objectName: "ruleComboMin"; width: parent.width / 2; label: LocalString.tr("Min Qty from Combo", LocalString.revision); numberRule: "wholeQuantity"; text: card.buyText
                            onEdited: (t) => { card.buyText = t; card.c.setRuleNumber(card.index, "buy_qty", t, label) } }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Minimum items customer must pick from the combo", LocalString.revision); font.pixelSize: 11; color: "#828282" }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "ruleInfo"
            visible: card.displayType !== "combo"
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: "#374151"
            text: card.displayType === "bogo"
                  ? LocalString.tr("🎁 Buy ", LocalString.revision) + card.buyText + LocalString.tr(", get ", LocalString.revision) + card.getText + LocalString.tr(" free", LocalString.revision)
                    + (card.freeProductId === "" ? LocalString.tr(" (same product)", LocalString.revision) : " (" + (card.freeProductLabel || card.freeProductId) + ")") + "."
                  : LocalString.tr("ⓘ Customer buys ", LocalString.revision) + card.buyText + LocalString.tr(" item(s) and gets ", LocalString.revision) + card.getText + LocalString.tr(" at discounted price.", LocalString.revision)
        }
    }
}
