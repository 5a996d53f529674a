import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One condition draft: its type, operator and the value input of its type. Every change is written into
// the draft at once; the card keeps only the typed text and the tags' labels.
Rectangle {
    id: card
    objectName: "conditionCard_" + (index + 1)
    property var c: null
    property int index: 0
    property var editor: null
    // The draft's row of the controller's model.
    property var draft: ({})
    readonly property string type: draft.condition_type ? String(draft.condition_type) : "PRODUCT"
    readonly property var ops: c ? c.operatorsFor(type) : ["IN", "NOT_IN"]
    readonly property string op: ops.indexOf(String(draft.operator || "IN")) >= 0 ? String(draft.operator || "IN") : ops[0]
    property string valueText: ""
    property var tagValues: []
    property var tagLabels: ({})

    readonly property var types: ["PRODUCT", "CATEGORY", "VARIANT", "CUSTOMER_TYPE", "TIME", "DAY", "BILL_AMOUNT", "QUANTITY"]
    readonly property var typeNames: [LocalString.tr("Product", LocalString.revision), LocalString.tr("Category", LocalString.revision), LocalString.tr("Variant", LocalString.revision), LocalString.tr("Customer Type", LocalString.revision), LocalString.tr("Time", LocalString.revision), LocalString.tr("Day", LocalString.revision), LocalString.tr("Bill Amount", LocalString.revision), LocalString.tr("Quantity", LocalString.revision)]
    readonly property var typeColours: ({ "PRODUCT": "#3B82F6", "CATEGORY": "#8B5CF6", "VARIANT": "#6366F1", "CUSTOMER_TYPE": "#10B981",
                                          "TIME": "#F59E0B", "DAY": "#EC4899", "BILL_AMOUNT": "#EF4444", "QUANTITY": "#14B8A6" })
    readonly property var customerTypes: ["PICKUP", "DINE_IN", "DELIVERY", "ZOMATO", "SWIGGY", "ZOMATO_DINE_IN", "SWIGGY_DINE_IN",
                                          "APPOINTMENT", "RETAIL", "WHOLESALE", "IN_STORE", "HOME_VISIT", "CONSULTATION", "OTHERS"]
    readonly property var days: ["MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"]
    readonly property bool tagType: ["PRODUCT", "CATEGORY", "VARIANT"].indexOf(type) >= 0 || types.indexOf(type) < 0
    readonly property bool chipType: type === "CUSTOMER_TYPE" || type === "DAY"
    readonly property var chosen: c ? c.toStringList(draft.value) : []

    function opLabel(o) { return o === "NOT_IN" ? LocalString.tr("NOT IN", LocalString.revision) : o === ">=" ? LocalString.tr("≥ (min)", LocalString.revision) : o === "<=" ? LocalString.tr("≤ (max)", LocalString.revision) : o }
    function setType(t) {
        c.setConditionType(index, t)
        valueText = ""
        tagValues = []
    }
    // A keyed record model's records, in order.
    function rowsOf(model) {
        const out = []
        for (let i = 0; model && i < model.count; ++i) out.push(model.get(i))
        return out
    }
    // Labels of the tags from what the inventory controller holds.
    function resolveLabels() {
        const inv = Registry.get("InventoryController")
        if (!inv || tagValues.length === 0)
            return
        const labels = Object.assign({}, tagLabels)
        const list = rowsOf(type === "CATEGORY" ? inv.categoryPickerList : inv.productList)
        for (const tag of tagValues) {
            for (const p of list) {
                if (type === "VARIANT") {
                    for (const v of (p.variants || []))
                        if (String(v.id) === tag)
                            labels[tag] = (p.name || "") + " — " + (v.name ? v.name : "Variant " + v.id)
                } else if (String(p.id) === tag) {
                    labels[tag] = p.name ? p.name : tag
                    break
                }
            }
        }
        // Products beyond the loaded pages: by name when known, else read from the store once.
        if (type === "PRODUCT") {
            const unknown = []
            for (const tag of tagValues) {
                if (labels[tag] !== undefined && labels[tag] !== tag)
                    continue
                const name = inv.productLabel(tag)
                if (name !== "") labels[tag] = name
                else if (!lookedUp) unknown.push(tag)
            }
            if (unknown.length > 0) { lookedUp = true; inv.lookUpProducts(unknown) }
        }
        tagLabels = labels
    }
    property bool lookedUp: false
    Connections {
        target: Registry.get("InventoryController")
        function onProductLabelsChanged() { resolveLabels() }
    }
    Component.onCompleted: {
        const v = draft.value
        valueText = Array.isArray(v) ? v.join(",") : (v === null || v === undefined ? "" : String(v))
        tagValues = c.toStringList(v)
        if (tagType && tagValues.length > 0)
            Qt.callLater(resolveLabels)
        if (String(draft.operator || "IN") !== op)
            Qt.callLater(() => c.setConditionOperator(index, op))
    }

    radius: 8
    border.color: "#E5E7EB"
    color: "#FAFAFA"
    height: col.implicitHeight + 20

    DiscountCataloguePicker {
        id: picker
        onChosen: (ids, labels) => {
            const values = card.tagValues.slice()
            const merged = Object.assign({}, card.tagLabels)
            for (const id of ids) { if (values.indexOf(id) < 0) values.push(id); merged[id] = labels[id] }
            card.tagValues = values
            card.tagLabels = merged
            card.c.setConditionValues(card.index, values)
        }
    }

    Column {
        id: col
        x: 10; y: 10
        width: parent.width - 20
        spacing: 8
        Row {
            spacing: 8
            width: parent.width
            Rectangle { width: badge.implicitWidth + 12; height: 22; radius: 6; color: "#E5E7EB"
                        Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; text: LocalString.tr("Condition ", LocalString.revision) + (card.index + 1); font.pixelSize: 11; font.bold: true } }
            Rectangle { width: pill.implicitWidth + 14; height: 22; radius: 11; color: card.typeColours[card.type] || "#676767"
                        Text { textFormat: Text.PlainText; id: pill; objectName: "conditionPill"; anchors.centerIn: parent; text: card.type.replace(/_/g, " "); color: "white"; font.pixelSize: 11; font.bold: true } }
            Item { width: parent.width - 260; height: 1 }
            ToolButton { objectName: "conditionRemove"; implicitWidth: 34; implicitHeight: 34
                         contentItem: Item { KIcon { anchors.centerIn: parent; name: "delete"; size: 18; color: "#E53935" } }
                         ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Remove", LocalString.revision); onClicked: card.c.removeConditionDraft(card.index) }
        }
        Row {
            spacing: 10
            width: parent.width
            Column {
                width: (parent.width - 10) / 2
                Text { textFormat: Text.PlainText; text: LocalString.tr("Condition Type", LocalString.revision); font.pixelSize: 12; font.bold: true }
                KComboBox {
                    objectName: "conditionType"
                    width: parent.width
                    model: card.typeNames
                    currentIndex: card.types.indexOf(card.type)
                    onActivated: (i) => card.setType(card.types[i])
                }
            }
            Column {
                width: (parent.width - 10) / 2
                Text { textFormat: Text.PlainText; text: LocalString.tr("Operator", LocalString.revision); font.pixelSize: 12; font.bold: true }
                KComboBox {
                    objectName: "conditionOperator"
                    width: parent.width
                    model: card.ops.map(card.opLabel)
                    currentIndex: card.ops.indexOf(card.op)
                    onActivated: (i) => card.c.setConditionOperator(card.index, card.ops[i])
                }
            }
        }
        // Tags from the catalogue picker.
        Column {
            visible: card.tagType
            width: parent.width
            spacing: 6
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: card.tagValues
                    Rectangle {
                        objectName: "conditionTag_" + modelData
                        height: 26; radius: 13; color: "#EAF3FE"
                        width: tagText.implicitWidth + 34
                        Text { textFormat: Text.PlainText; id: tagText; x: 10; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12
                               text: card.tagLabels[modelData] !== undefined ? card.tagLabels[modelData] : modelData }
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "×"
                               MouseArea { anchors.fill: parent; anchors.margins: -4
                                           onClicked: { const v = card.tagValues.filter((x) => x !== modelData); const l = Object.assign({}, card.tagLabels)
                                                        delete l[modelData]; card.tagValues = v; card.tagLabels = l; card.c.setConditionValues(card.index, v) } } }
                    }
                }
            }
            Button {
                objectName: "conditionAddTag"
                text: LocalString.tr("Add ", LocalString.revision) + (card.type === "PRODUCT" ? LocalString.tr("Product", LocalString.revision) : card.type === "CATEGORY" ? LocalString.tr("Category", LocalString.revision) : LocalString.tr("Variant", LocalString.revision))
                onClicked: picker.show(card.type === "PRODUCT" || card.type === "CATEGORY" ? card.type : "VARIANT", card.tagValues, false)
            }
        }
        // Chips for customer types and days.
        Flow {
            visible: card.chipType
            width: parent.width
            spacing: 6
            Repeater {
                model: card.type === "DAY" ? card.days : card.type === "CUSTOMER_TYPE" ? card.customerTypes : []
                Rectangle {
                    objectName: "conditionChip_" + modelData
                    readonly property bool selected: card.chosen.indexOf(modelData) >= 0
                    height: 28; radius: 14
                    width: chipText.implicitWidth + 20
                    color: selected ? "#0E7CF4" : "white"
                    border.color: selected ? "#0E7CF4" : "#D1D5DB"
                    Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; font.pixelSize: 12; color: parent.selected ? "white" : "#212529"
                           text: card.type === "DAY" ? modelData.substring(0, 3) : modelData }
                    MouseArea { anchors.fill: parent; onClicked: card.c.toggleConditionValue(card.index, modelData) }
                }
            }
        }
        // One typed value: a time, an amount or a quantity.
        Row {
            visible: !card.tagType && !card.chipType
            width: parent.width
            spacing: 6
            DiscountField {
                id: single
                objectName: "conditionValue"
                width: parent.width - (clock.visible ? clock.width + 6 : 0)
                label: card.type === "TIME" ? (card.op === ">=" ? LocalString.tr("After time (HH:mm:ss)", LocalString.revision) : LocalString.tr("Before time (HH:mm:ss)", LocalString.revision))
                       : card.type === "QUANTITY" ? LocalString.tr("Quantity", LocalString.revision) : LocalString.tr("Bill Amount", LocalString.revision)
                hint: card.type === "TIME" ? "09:00:00" : card.op === ">=" ? LocalString.tr("Minimum value (e.g. 500)", LocalString.revision) : LocalString.tr("Maximum value (e.g. 1000)", LocalString.revision)
                numeric: card.type !== "TIME"
                numberRule: card.type === "QUANTITY" ? "quantity" : card.type === "TIME" ? "" : "amountOrZero"
                text: card.valueText
                onEdited: (t) => { card.valueText = t; card.c.applyConditionInput(card.index, t, card.op) }
            }
            ToolButton {
                id: clock
                objectName: "conditionPickTime"
                visible: card.type === "TIME"
                anchors.bottom: single.bottom
                text: "🕒"
                ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Pick time", LocalString.revision)
                onClicked: card.editor.pickTime(card.valueText, (t) => { card.valueText = t; card.c.applyConditionInput(card.index, t, card.op) })
            }
        }
    }
}
