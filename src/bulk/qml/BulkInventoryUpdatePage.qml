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

    // The guides open in the window's shared dialogs; they close with the page, which may be left
    // by a shortcut or a route while one is open.
    property var guideDialog: null
    Component.onDestruction: if (guideDialog) guideDialog.close()
    function showGuide() {
        dialogs.showTavoStickyButtonDialogBox(gotItBar, guideBody, { height: winH * 0.8, width: Math.min(winW * 0.6, 760) })
        guideDialog = dialogs.lastOpened
    }
    function showTaxGuide() {
        dialogs.showTavoStickyButtonDialogBox(gotItBar, taxGuideBody, { height: winH * 0.85, width: Math.min(winW * 0.6, 760) })
        guideDialog = dialogs.lastOpened
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: "📦 " + root.t("bk_title")
            subtitle: root.t("bk_subtitle")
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
                        // The icon keeps its place at the start; the text begins after it.
                        leftPadding: searchIcon.x + searchIcon.width + 6
                        placeholderText: root.t("bk_search")
                        text: form.searchText
                        onTextEdited: form.searchText = text
                        KIcon { id: searchIcon; objectName: "bulkSearchIcon"; name: "search"; size: 16; color: "#868E96"
                                x: 8; anchors.verticalCenter: parent.verticalCenter }
                    }
                    ToolButton { objectName: "bulkSearchClear"; visible: form.searchText !== ""; text: "✕"; onClicked: form.searchText = "" }
                    CheckBox {
                        objectName: "bulkSelectAll"
                        visible: form.selectedCategoryId === 0
                        text: root.t("bk_select_all")
                        checked: form.selectAll
                        onToggled: form.setSelectAllChip(checked)
                    }
                    Button {
                        objectName: "bulkClear"
                        // Kept in the row (a RowLayout child shown later was left unplaced); hidden by opacity.
                        readonly property bool shown: form.selectAll || form.selectedCount > 0
                        opacity: shown ? 1 : 0
                        enabled: shown
                        text: root.t("bk_clear")
                        onClicked: form.clearSelection()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: "🏷 " + root.t("bk_category") }
                    KComboBox {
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
                        text: "⦸ " + root.t("bk_no_products")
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
                        // Rows scrolled away are kept and given the next rows (their values are required properties).
                        reuseItems: true
                        ScrollBar.vertical: ScrollBar {}
                        delegate: BulkRow { width: rows.width }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                RowLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; objectName: "bulkShownCount"; text: root.t("bk_n_products_shown").arg(form.loadedCount); color: "#616161" }
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "bulkPrev"
                        text: root.t("bk_prev")
                        enabled: form.currentPage > 1 && !form.loading
                        opacity: enabled ? 1 : 0.35
                        onClicked: form.prevPage()
                    }
                    Text { textFormat: Text.PlainText; objectName: "bulkPageText"; text: root.t("bk_page_of").arg(form.currentPage).arg(form.totalPages) }
                    Button {
                        objectName: "bulkNext"
                        text: root.t("bk_next")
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
                        Text { textFormat: Text.PlainText; text: "⚡ " + root.t("bk_actions"); font.bold: true; font.pixelSize: 16 }
                        Text { textFormat: Text.PlainText; text: root.t("bk_actions_sub"); color: "#757575" }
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
                            Button { objectName: "bulkSyncAgain"; text: root.t("bk_sync_again"); enabled: !form.busy; onClicked: form.syncAgain() }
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
                                    Text { textFormat: Text.PlainText; text: root.t("bk_gst_tax"); font.bold: true }
                                    Text { textFormat: Text.PlainText; text: root.t("bk_tax_toggle"); color: "#757575" }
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
                                    text: form.taxStatus ? "✔ " + root.t("bk_tax_enabled") : "✖ " + root.t("bk_tax_disabled")
                                    color: form.taxStatus ? "green" : "#E65100"
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                TextField {
                                    objectName: "bulkTaxRate"
                                    Layout.fillWidth: true
                                    placeholderText: root.t("bk_tax_rate_hint")
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                                    readonly property string shownName: root.t("bk_f_tax_rate")
                                    readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "percent"))
                                    readonly property string errorText: text === "" ? "" : numberError
                                    function validate() { return numberError === "" }
                                    text: form.taxRateText
                                    onTextEdited: form.taxRateText = text
                                }
                                Text { textFormat: Text.PlainText; text: "%" }
                            }
                            Text { textFormat: Text.PlainText; text: root.t("bk_price_tax_storage"); font.bold: true }
                            OptionSwitch {
                                objectName: "bulkIncludeTax"
                                title: root.t("bk_incl_tax")
                                note: root.t("bk_incl_tax_note")
                                on: form.isIncludeTax
                                onToggled: (v) => form.setIsIncludeTax(v)
                            }
                            OptionSwitch {
                                objectName: "bulkConvert"
                                visible: form.isIncludeTax
                                title: root.t("bk_convert")
                                note: root.t("bk_convert_note")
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
                                        text: "ⓘ " + root.t("bk_tax_notice")
                                    }
                                    Button { objectName: "bulkTaxLearnMore"; flat: true; text: root.t("bk_learn_more"); onClicked: root.showTaxGuide() }
                                }
                            }
                            Button {
                                objectName: "bulkApplyTax"
                                Layout.fillWidth: true
                                text: "⟳ " + root.t("bk_apply_tax")
                                onClicked: form.applyTax()
                            }
                        }
                    }
                    // Summary card
                    Card {
                        color: "#F1F4F8"
                        ColumnLayout {
                            width: parent.width
                            Text { textFormat: Text.PlainText; text: root.t("bk_sel_summary"); font.bold: true }
                            SummaryRow { objectName: "summaryProducts"; label: root.t("bk_products_selected"); value: form.selectAll ? root.t("bk_all_caps") : String(form.selectedCount); tint: form.selectAll || form.selectedCount > 0 ? "#1976D2" : "#212121" }
                            SummaryRow { objectName: "summaryVariants"; label: root.t("bk_variant_overrides"); value: String(form.variantKeyCount); tint: form.variantKeyCount > 0 ? "#1976D2" : "#212121" }
                            SummaryRow { label: root.t("bk_tax_status"); value: form.taxStatus ? root.t("bk_enabled") : root.t("bk_disabled"); tint: form.taxStatus ? "green" : "#FFA000" }
                            SummaryRow { label: root.t("bk_incl_bulk"); value: form.isIncludeTax ? root.t("bk_yes") : root.t("bk_no") }
                            SummaryRow { label: root.t("bk_convert_excl"); value: form.isIncludeTax ? (form.convertToExclusive ? root.t("bk_yes") : root.t("bk_no")) : "—" }
                            SummaryRow { label: root.t("bk_fields_update"); value: form.fieldsText }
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
                                    Text { textFormat: Text.PlainText; text: root.t("bk_update_prices"); font.bold: true }
                                    Text { textFormat: Text.PlainText; text: root.t("bk_apply_easily"); color: "#757575" }
                                }
                            }
                            RowLayout {
                                Text { textFormat: Text.PlainText; text: root.t("bk_apply_to"); Layout.preferredWidth: 110 }
                                KComboBox {
                                    objectName: "bulkScope"
                                    Layout.fillWidth: true
                                    model: ["bk_scope_selected", "bk_scope_products", "bk_scope_variants", "bk_scope_store"]
                                    currentIndex: form.scope
                                    displayText: root.t(currentText)
                                    delegate: ItemDelegate { required property string modelData; required property int index; width: ListView.view ? ListView.view.width : 200; text: root.t(modelData); objectName: "scope_" + index }
                                    onActivated: (i) => form.chooseScope(i)
                                }
                            }
                            RowLayout {
                                Text { textFormat: Text.PlainText; text: root.t("bk_change_type"); Layout.preferredWidth: 110 }
                                KComboBox {
                                    objectName: "bulkMode"
                                    Layout.fillWidth: true
                                    model: ["bk_mode_fixed", "bk_mode_pct", "bk_mode_amt"]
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
                                text: root.t(["bk_mode_fixed_hint", "bk_mode_pct_hint", "bk_mode_amt_hint"][form.mode])
                            }
                            PriceRow {
                                visible: form.mode === 0
                                name: "SellingPrice"; label: root.t("bk_selling_price")
                                on: form.updateSellingPrice; onToggled: (v) => form.updateSellingPrice = v
                                value: form.sellingPriceText; onEdited: (v) => form.sellingPriceText = v
                            }
                            PriceRow {
                                visible: form.mode === 0
                                name: "Mrp"; label: root.t("bk_mrp")
                                on: form.updateMrp; onToggled: (v) => form.updateMrp = v
                                value: form.mrpText; onEdited: (v) => form.mrpText = v
                            }
                            PriceRow {
                                visible: form.mode === 0
                                name: "PurchasePrice"; label: root.t("bk_purchase_price")
                                on: form.updatePurchasePrice; onToggled: (v) => form.updatePurchasePrice = v
                                value: form.purchasePriceText; onEdited: (v) => form.purchasePriceText = v
                            }
                            RowLayout {
                                visible: form.mode !== 0
                                Layout.fillWidth: true
                                TextField {
                                    objectName: "bulkAdjustment"
                                    Layout.fillWidth: true
                                    placeholderText: form.mode === 1 ? root.t("bk_enter_pct") : root.t("bk_enter_amt")
                                    text: form.adjustmentText
                                    onTextEdited: form.adjustmentText = text
                                }
                                Text { textFormat: Text.PlainText; text: form.mode === 1 ? "%" : "₹" }
                            }
                            Button {
                                objectName: "bulkApplyPrices"
                                Layout.fillWidth: true
                                text: "✔ " + root.t("bk_apply_changes")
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
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 3; text: root.t("bk_product_variant"); font.bold: true }
        Repeater {
            model: ["bk_col_price", "bk_mrp", "bk_col_tax", "bk_col_purchase"]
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
            text: root.t("bk_got_it")
            onClicked: if (dialog) dialog.closeWith(true)
        }
    }
    Component {
        id: guideBody
        ColumnLayout {
            width: Math.min(root.winW * 0.6, 760) - 40
            spacing: 10
            Text { textFormat: Text.PlainText; text: root.t("bk_guide_title"); font.bold: true; font.pixelSize: 18 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Repeater {
                        model: [
                            ["bk_step1", "bk_step1_body"],
                            ["bk_step2", "bk_step2_body"],
                            ["bk_step3", "bk_step3_body"],
                            ["bk_step4", "bk_step4_body"],
                            ["bk_step5", "bk_step5_body"]
                        ]
                        ColumnLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: root.t(modelData[0]); font.bold: true }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: root.t(modelData[1]); color: "#424242" }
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
                        text: root.t("bk_examples")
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
            Text { textFormat: Text.PlainText; text: "🧾 " + root.t("bk_tax_guide_title"); font.bold: true; font.pixelSize: 18 }
            Repeater {
                model: [
                    ["bk_basics", "bk_basics_body"],
                    ["bk_conv_switch", "bk_conv_switch_body"],
                    ["bk_watch_out", "bk_watch_out_body"]
                ]
                ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: root.t(modelData[0]); font.bold: true }
                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: root.t(modelData[1]) }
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
                    text: root.t("bk_faq")
                }
            }
        }
    }
}
