import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "/bulkInventoryUpdate": the product table (one listing page at a time, the selection kept across
// pages) on the left, the tax card, the selection summary and the prices card on the right.
Rectangle {
    id: root
    objectName: "bulkUpdatePage"
    color: "#F7F8FA"
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property real winH: Window.window ? Window.window.height : height
    readonly property real winW: Window.window ? Window.window.width : width

    function t(text) { return LocalString.tr(text, LocalString.revision) }

    UtilsWidget { id: ownDialogs }
    BulkUpdatePage { id: form }

    Component.onCompleted: Qt.callLater(function() {
        root.showGuide()
        form.open()
    })

    function showGuide() {
        dialogs.showTavoStickyButtonDialogBox(gotItBar, guideBody, { height: winH * 0.8, width: Math.min(winW * 0.6, 760) })
    }
    function showTaxGuide() {
        dialogs.showTavoStickyButtonDialogBox(gotItBar, taxGuideBody, { height: winH * 0.85, width: Math.min(winW * 0.6, 760) })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: "📦 " + root.t("Bulk Inventory Update")
            subtitle: root.t("Select products and apply changes in bulk")
            Rectangle {
                objectName: "bulkBadge"
                readonly property bool lit: form.selectAll || form.selectedCount > 0
                implicitWidth: badgeText.implicitWidth + 20
                implicitHeight: 28
                radius: 14
                color: lit ? "#E3F2FD" : "#F5F5F5"
                border.color: lit ? "#1976D2" : "#BDBDBD"
                Text { id: badgeText; textFormat: Text.PlainText; anchors.centerIn: parent; text: form.badgeText; color: parent.lit ? "#1976D2" : "#616161" }
            }
            ToolButton { objectName: "bulkHelp"; text: "?"; onClicked: root.showGuide() }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            // ---- product table ----
            ColumnLayout {
                Layout.preferredWidth: root.width * 0.55 - 16
                Layout.fillHeight: true
                Layout.margins: 8
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        id: search
                        objectName: "bulkSearch"
                        Layout.fillWidth: true
                        placeholderText: "🔍 " + root.t("Search products or variants…")
                        text: form.searchText
                        onTextEdited: form.searchText = text
                    }
                    ToolButton { objectName: "bulkSearchClear"; visible: form.searchText !== ""; text: "✕"; onClicked: form.searchText = "" }
                    CheckBox {
                        objectName: "bulkSelectAll"
                        visible: form.selectedCategoryId === 0
                        text: root.t("Select All")
                        checked: form.selectAll
                        onToggled: form.setSelectAllChip(checked)
                    }
                    Button {
                        objectName: "bulkClear"
                        // Kept in the row (a RowLayout child shown later was left unplaced); hidden by opacity.
                        readonly property bool shown: form.selectAll || form.selectedCount > 0
                        opacity: shown ? 1 : 0
                        enabled: shown
                        text: root.t("Clear")
                        onClicked: form.clearSelection()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: "🏷 " + root.t("Category:") }
                    ComboBox {
                        objectName: "bulkCategory"
                        Layout.preferredWidth: 240
                        model: form.categories
                        textRole: "name"
                        valueRole: "id"
                        onActivated: form.chooseCategory(currentValue)
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                TableHeader { Layout.fillWidth: true }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    BusyIndicator { anchors.centerIn: parent; running: form.loading; visible: form.loading }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "bulkNoProducts"
                        anchors.centerIn: parent
                        visible: !form.loading && rows.count === 0
                        text: "⦸ " + root.t("No products found")
                        color: "#757575"
                    }
                    ListView {
                        id: rows
                        objectName: "bulkRows"
                        anchors.fill: parent
                        visible: !form.loading
                        clip: true
                        model: form.rows
                        cacheBuffer: 200
                        ScrollBar.vertical: ScrollBar {}
                        delegate: BulkRow { width: rows.width }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                RowLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; objectName: "bulkShownCount"; text: form.loadedCount + root.t(" products shown"); color: "#616161" }
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "bulkPrev"
                        text: root.t("Prev")
                        enabled: form.currentPage > 1 && !form.loading
                        opacity: enabled ? 1 : 0.35
                        onClicked: form.prevPage()
                    }
                    Text { textFormat: Text.PlainText; objectName: "bulkPageText"; text: root.t("Page ") + form.currentPage + " / " + form.totalPages }
                    Button {
                        objectName: "bulkNext"
                        text: root.t("Next")
                        enabled: form.currentPage < form.totalPages && !form.loading
                        opacity: enabled ? 1 : 0.35
                        onClicked: form.nextPage()
                    }
                }
            }
            Rectangle { Layout.fillHeight: true; width: 1; color: "#BDBDBD" }
            // ---- action panel ----
            ScrollView {
                id: panel
                objectName: "bulkPanel"
                Layout.preferredWidth: root.width * 0.45 - 1
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                ColumnLayout {
                    width: panel.availableWidth - 16
                    x: 8
                    spacing: 10
                    ColumnLayout {
                        Layout.topMargin: 8
                        spacing: 0
                        Text { textFormat: Text.PlainText; text: "⚡ " + root.t("Bulk Actions"); font.bold: true; font.pixelSize: 16 }
                        Text { textFormat: Text.PlainText; text: root.t("Changes apply to all selected items"); color: "#757575" }
                    }
                    Rectangle {
                        objectName: "bulkSyncFailed"
                        visible: form.syncFailed
                        Layout.fillWidth: true
                        implicitHeight: syncRow.implicitHeight + 16
                        radius: 8
                        color: "#FFF3E0"
                        border.color: "#FB8C00"
                        RowLayout {
                            id: syncRow
                            anchors.fill: parent
                            anchors.margins: 8
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: form.lastMessage }
                            Button { objectName: "bulkSyncAgain"; text: root.t("Sync again"); enabled: !form.busy; onClicked: form.syncAgain() }
                        }
                    }
                    // Tax card
                    Card {
                        ColumnLayout {
                            width: parent.width
                            RowLayout {
                                Text { textFormat: Text.PlainText; text: "🧾"; color: form.taxStatus ? "green" : "#FFA000"; font.pixelSize: 20 }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Text { textFormat: Text.PlainText; text: root.t("GST / Tax"); font.bold: true }
                                    Text { textFormat: Text.PlainText; text: root.t("Toggle tax status for selected items"); color: "#757575" }
                                }
                                Switch { objectName: "bulkTaxSwitch"; checked: form.taxStatus; onToggled: form.taxStatus = checked }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: pill.implicitHeight + 10
                                radius: 12
                                color: form.taxStatus ? "#E8F5E9" : "#FFF8E1"
                                Text {
                                    id: pill
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: form.taxStatus ? "✔ " + root.t("Tax ENABLED on selected products") : "✖ " + root.t("Tax DISABLED on selected products")
                                    color: form.taxStatus ? "green" : "#E65100"
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                TextField {
                                    objectName: "bulkTaxRate"
                                    Layout.fillWidth: true
                                    placeholderText: root.t("Tax rate % (e.g. 0, 5 or 18)")
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    text: form.taxRateText
                                    onTextEdited: form.taxRateText = text
                                }
                                Text { textFormat: Text.PlainText; text: "%" }
                            }
                            Text { textFormat: Text.PlainText; text: root.t("Price & tax storage"); font.bold: true }
                            OptionSwitch {
                                objectName: "bulkIncludeTax"
                                title: root.t("Prices include tax (isIncludeTax)")
                                note: root.t("On = your saved prices include GST. Unlocks the conversion option below.")
                                on: form.isIncludeTax
                                onToggled: (v) => form.setIsIncludeTax(v)
                            }
                            OptionSwitch {
                                objectName: "bulkConvert"
                                visible: form.isIncludeTax
                                title: root.t("Convert MRP & selling price to tax-exclusive amounts")
                                note: root.t("Only for items already saved as inclusive with GST > 0%. Others keep the same numbers; only tax rules update. Leave off if you just want to change GST % or inclusive on/off.")
                                on: form.convertToExclusive
                                onToggled: (v) => form.convertToExclusive = v
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: noticeCol.implicitHeight + 12
                                radius: 8
                                color: "#FFF8E1"
                                ColumnLayout {
                                    id: noticeCol
                                    anchors.fill: parent
                                    anchors.margins: 6
                                    Text {
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                        wrapMode: Text.WordWrap
                                        text: "ⓘ " + root.t("May change MRP/selling price. Recalculation runs only if conversion is on and the item was already tax-inclusive with a rate above 0. Otherwise only tax settings change. Check a few products on the bill afterward.")
                                    }
                                    Button { objectName: "bulkTaxLearnMore"; flat: true; text: root.t("Learn more"); onClicked: root.showTaxGuide() }
                                }
                            }
                            Button {
                                objectName: "bulkApplyTax"
                                Layout.fillWidth: true
                                text: "⟳ " + root.t("Apply Tax Update")
                                onClicked: form.applyTax()
                            }
                        }
                    }
                    // Summary card
                    Card {
                        color: "#F1F4F8"
                        ColumnLayout {
                            width: parent.width
                            Text { textFormat: Text.PlainText; text: root.t("Selection Summary"); font.bold: true }
                            SummaryRow { objectName: "summaryProducts"; label: root.t("Products selected"); value: form.selectAll ? "ALL" : String(form.selectedCount); tint: form.selectAll || form.selectedCount > 0 ? "#1976D2" : "#212121" }
                            SummaryRow { objectName: "summaryVariants"; label: root.t("Variant overrides"); value: String(form.variantKeyCount); tint: form.variantKeyCount > 0 ? "#1976D2" : "#212121" }
                            SummaryRow { label: root.t("Tax status"); value: form.taxStatus ? root.t("Enabled") : root.t("Disabled"); tint: form.taxStatus ? "green" : "#FFA000" }
                            SummaryRow { label: root.t("isIncludeTax (bulk)"); value: form.isIncludeTax ? root.t("Yes") : root.t("No") }
                            SummaryRow { label: root.t("Convert to exclusive"); value: form.isIncludeTax ? (form.convertToExclusive ? root.t("Yes") : root.t("No")) : "—" }
                            SummaryRow { label: root.t("Fields to update"); value: form.fieldsText }
                        }
                    }
                    // Prices card
                    Card {
                        ColumnLayout {
                            width: parent.width
                            RowLayout {
                                Text { textFormat: Text.PlainText; text: "₹"; font.pixelSize: 20; color: "#1976D2" }
                                ColumnLayout {
                                    spacing: 0
                                    Text { textFormat: Text.PlainText; text: root.t("Update Prices"); font.bold: true }
                                    Text { textFormat: Text.PlainText; text: root.t("Apply bulk changes easily"); color: "#757575" }
                                }
                            }
                            RowLayout {
                                Text { textFormat: Text.PlainText; text: root.t("Apply To:"); Layout.preferredWidth: 110 }
                                ComboBox {
                                    objectName: "bulkScope"
                                    Layout.fillWidth: true
                                    model: ["Selected Items", "All Products", "All Variants", "Entire Store"]
                                    currentIndex: form.scope
                                    displayText: root.t(currentText)
                                    delegate: ItemDelegate { required property string modelData; required property int index; width: ListView.view ? ListView.view.width : 200; text: root.t(modelData); objectName: "scope_" + index }
                                    onActivated: (i) => form.chooseScope(i)
                                }
                            }
                            RowLayout {
                                Text { textFormat: Text.PlainText; text: root.t("Change Type:"); Layout.preferredWidth: 110 }
                                ComboBox {
                                    objectName: "bulkMode"
                                    Layout.fillWidth: true
                                    model: ["Set Fixed Price", "Increase / Decrease (%)", "Increase / Decrease (₹)"]
                                    currentIndex: form.mode
                                    displayText: root.t(currentText)
                                    delegate: ItemDelegate { required property string modelData; required property int index; width: ListView.view ? ListView.view.width : 200; text: root.t(modelData); objectName: "mode_" + index }
                                    onActivated: (i) => form.mode = i
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                color: "#757575"
                                text: root.t(["Set exact price (old value will be replaced)", "Use +10 to increase 10%, -10 to decrease 10%", "Use +10 to increase ₹10, -10 to decrease ₹10"][form.mode])
                            }
                            PriceRow {
                                visible: form.mode === 0
                                name: "SellingPrice"; label: root.t("Selling Price")
                                on: form.updateSellingPrice; onToggled: (v) => form.updateSellingPrice = v
                                value: form.sellingPriceText; onEdited: (v) => form.sellingPriceText = v
                            }
                            PriceRow {
                                visible: form.mode === 0
                                name: "Mrp"; label: root.t("MRP")
                                on: form.updateMrp; onToggled: (v) => form.updateMrp = v
                                value: form.mrpText; onEdited: (v) => form.mrpText = v
                            }
                            PriceRow {
                                visible: form.mode === 0
                                name: "PurchasePrice"; label: root.t("Purchase Price")
                                on: form.updatePurchasePrice; onToggled: (v) => form.updatePurchasePrice = v
                                value: form.purchasePriceText; onEdited: (v) => form.purchasePriceText = v
                            }
                            RowLayout {
                                visible: form.mode !== 0
                                Layout.fillWidth: true
                                TextField {
                                    objectName: "bulkAdjustment"
                                    Layout.fillWidth: true
                                    placeholderText: form.mode === 1 ? root.t("Enter % (e.g. 10 or -5)") : root.t("Enter amount (e.g. 10 or -5)")
                                    text: form.adjustmentText
                                    onTextEdited: form.adjustmentText = text
                                }
                                Text { textFormat: Text.PlainText; text: form.mode === 1 ? "%" : "₹" }
                            }
                            Button {
                                objectName: "bulkApplyPrices"
                                Layout.fillWidth: true
                                text: "✔ " + root.t("Apply Changes")
                                onClicked: form.applyPrices()
                            }
                        }
                    }
                    Item { Layout.preferredHeight: 20 }
                }
            }
        }
    }

    // A white box around one ColumnLayout child (its height follows the child's implicit height).
    component Card: Rectangle {
        default property alias body: inner.data
        Layout.fillWidth: true
        implicitHeight: (inner.children.length > 0 ? inner.children[0].implicitHeight : 0) + 24
        radius: 10
        color: "white"
        border.color: "#E0E0E0"
        Item { id: inner; x: 12; y: 12; width: parent.width - 24; height: parent.height - 24 }
    }
    component SummaryRow: RowLayout {
        property string label
        property string value
        property color tint: "#212121"
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: parent.label; color: "#616161" }
        Text { textFormat: Text.PlainText; text: parent.value; font.bold: true; color: parent.tint }
    }
    component OptionSwitch: RowLayout {
        id: opt
        property string title
        property string note
        property bool on
        signal toggled(bool value)
        Layout.fillWidth: true
        Switch { objectName: opt.objectName + "Switch"; checked: opt.on; onToggled: opt.toggled(checked) }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: opt.title; font.bold: true }
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: opt.note; color: "#757575" }
        }
    }
    component PriceRow: RowLayout {
        id: pr
        property string name
        property string label
        property bool on
        property string value
        signal toggled(bool value)
        signal edited(string value)
        Layout.fillWidth: true
        CheckBox { objectName: "bulkCheck" + pr.name; checked: pr.on; onToggled: pr.toggled(checked) }
        TextField {
            objectName: "bulk" + pr.name
            Layout.fillWidth: true
            enabled: pr.on
            opacity: pr.on ? 1 : 0.45
            Behavior on opacity { NumberAnimation { duration: 200 } }
            placeholderText: pr.label
            text: pr.value
            onTextEdited: pr.edited(text)
        }
        Text { textFormat: Text.PlainText; text: "₹" }
    }
    component TableHeader: RowLayout {
        spacing: 4
        Item { Layout.preferredWidth: 40 }
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 3; text: root.t("Product / Variant"); font.bold: true }
        Repeater {
            model: ["Price", "MRP", "Tax", "Purchase"]
            Text { textFormat: Text.PlainText; required property string modelData; Layout.fillWidth: true; Layout.preferredWidth: 1; text: root.t(modelData); font.bold: true }
        }
    }
    component BulkRow: Rectangle {
        id: row
        required property string kind
        required property var productId
        required property var variantId
        required property string name
        required property string price
        required property string mrp
        required property string tax
        required property string purchase
        required property bool selected
        required property int variantCount
        required property bool blockSelected
        readonly property bool isVariant: kind === "variant"
        objectName: isVariant ? "bulkRow_" + productId + "_" + variantId : "bulkRow_" + productId
        implicitHeight: 40
        color: (isVariant ? selected : blockSelected) ? "#E3F2FD" : (isVariant ? "#FAFAFA" : "white")
        Rectangle { visible: !row.isVariant && row.blockSelected; width: 3; height: parent.height; color: "#1976D2" }
        MouseArea {
            anchors.fill: parent
            onClicked: row.isVariant ? form.toggleVariant(row.productId, row.variantId) : form.toggleProduct(row.productId)
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: row.isVariant ? 20 : 4
            spacing: 4
            CheckBox {
                objectName: "bulkCheck_" + row.productId + (row.isVariant ? "_" + row.variantId : "")
                Layout.preferredWidth: 36
                checked: row.selected
                onClicked: {
                    checked = Qt.binding(function() { return row.selected })
                    row.isVariant ? form.toggleVariant(row.productId, row.variantId) : form.toggleProduct(row.productId)
                }
            }
            Rectangle { visible: !row.isVariant; width: 6; height: 6; radius: 3; color: "#1976D2" }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.preferredWidth: 3
                text: (row.isVariant ? "↳ " : "") + row.name
                font.bold: !row.isVariant
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.WordWrap
            }
            Rectangle {
                visible: !row.isVariant && row.variantCount > 0
                radius: 8
                color: "#EDE7F6"
                implicitWidth: vc.implicitWidth + 10
                implicitHeight: 18
                Text { id: vc; textFormat: Text.PlainText; anchors.centerIn: parent; text: "≡ " + row.variantCount; font.pixelSize: 11 }
            }
            Text { textFormat: Text.PlainText; objectName: "bulkPrice_" + row.productId + (row.isVariant ? "_" + row.variantId : ""); Layout.fillWidth: true; Layout.preferredWidth: 1; text: row.price }
            Text { textFormat: Text.PlainText; objectName: "bulkMrp_" + row.productId + (row.isVariant ? "_" + row.variantId : ""); Layout.fillWidth: true; Layout.preferredWidth: 1; text: row.mrp }
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 1; text: row.tax }
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 1; text: row.purchase }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
    }

    Component {
        id: gotItBar
        Button {
            objectName: "bulkGuideGotIt"
            property var dialog
            width: Math.min(root.winW * 0.6, 760) - 40
            text: root.t("Got it")
            onClicked: if (dialog) dialog.closeWith(true)
        }
    }
    Component {
        id: guideBody
        ColumnLayout {
            width: Math.min(root.winW * 0.6, 760) - 40
            spacing: 10
            Text { textFormat: Text.PlainText; text: root.t("Bulk Price Update Guide"); font.bold: true; font.pixelSize: 18 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Repeater {
                        model: [
                            ["1. Select Products", "Tick the checkbox to select products or variants.\nUse 'Select All' for bulk selection."],
                            ["2. Choose Scope", "Selected → Only selected rows\nAll Products → Entire list\nAll Variants → Only variants\nEntire Store → Everything"],
                            ["3. Choose Change Type", "Set Fixed Price → Replace price\nIncrease/Decrease (%) → e.g. +10 or -5\nIncrease/Decrease (₹) → e.g. +10 or -20"],
                            ["4. Enter Values", "Enter values based on mode.\nLeave blank fields to skip."],
                            ["5. Apply Changes", "Click 'Apply Changes' to instantly update prices."]
                        ]
                        ColumnLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: root.t(modelData[0]); font.bold: true }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: modelData[1].split("\n").map(root.t).join("\n"); color: "#424242" }
                        }
                    }
                }
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 220
                    implicitHeight: examples.implicitHeight + 16
                    radius: 8
                    color: "#E3F2FD"
                    Text {
                        id: examples
                        textFormat: Text.PlainText
                        x: 8; y: 8; width: parent.width - 16
                        wrapMode: Text.WordWrap
                        text: [root.t("Examples"), "• +10% → Price increases by 10%", "• -20% → 20% discount", "• +10 ₹ → Add ₹10", "• Set 100 → Price becomes ₹100"].map(root.t).join("\n")
                    }
                }
            }
        }
    }
    Component {
        id: taxGuideBody
        ColumnLayout {
            width: Math.min(root.winW * 0.6, 760) - 40
            spacing: 10
            Text { textFormat: Text.PlainText; text: "🧾 " + root.t("Bulk tax — quick guide"); font.bold: true; font.pixelSize: 18 }
            Repeater {
                model: [
                    ["Basics", ["This can change stored MRP and selling price.", "Numbers are recalculated only if you turn on “Convert MRP & selling price to tax-exclusive amounts” and that product was already saved as tax-inclusive with a tax rate greater than 0.", "If it was not inclusive, had 0% tax, or no price—only the tax settings you set here change; figures usually stay the same.", "After a bulk run, check a few products on the bill/POS."]],
                    ["Conversion switch", ["On: inclusive prices in the system should become tax-exclusive in storage (typical when you then turn “prices include tax” off).", "Off: use when you only want to change GST %, tax on/off, or inclusive/exclusive—without touching stored amounts."]],
                    ["Watch out", ["Avoid conversion + “prices include tax” both on unless you intend it—billing can be wrong.", "Variants follow the parent’s tax; conversion affects their prices the same way."]]
                ]
                ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: root.t(modelData[0]); font.bold: true }
                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: modelData[1].map(root.t).join("\n\n") }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: faq.implicitHeight + 16
                radius: 8
                color: "#E3F2FD"
                Text {
                    id: faq
                    textFormat: Text.PlainText
                    x: 8; y: 8; width: parent.width - 16
                    wrapMode: Text.WordWrap
                    text: [root.t("FAQ"), root.t("Q: I turned on conversion but prices didn’t change."), root.t("A: That item wasn’t already inclusive (or had no rate). Only tax fields updated—that’s expected.")].join("\n")
                }
            }
        }
    }
}
