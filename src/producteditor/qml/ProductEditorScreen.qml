import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The product editor ("/addProduct"): a panel 44 % of the window wide and 95 % high over the dimmed
// page. Arguments: {isEdit, product, isFactorySynced} to edit, {syncPayload, pendingOperationId} to
// correct a queued creation that failed, nothing to add. Every field is the form's state
// (`editorForm.fields`, ProductFormState), opened and saved through ProductEditorForm.
Rectangle {
    id: root
    objectName: "productEditorScreen"
    color: "#80000000"
    property var args: null
    // Shown inside another dialog (the bill review): closing ends with `finished` instead of leaving the route.
    property bool embedded: false
    // The arguments of an embedded editor (the route's arguments otherwise).
    property var embeddedArgs: null
    property real panelWidthShare: 0.44
    property bool wasSaved: false
    readonly property alias savedProductId: editorForm.savedProductId
    readonly property alias savedProductName: editorForm.savedProductName
    signal finished(bool saved)
    function leave() { if (embedded) finished(wasSaved); else Navigator.pop() }
    readonly property var inv: editorForm.inventory
    readonly property var fields: editorForm.fields
    readonly property var listing: editorForm.listing
    readonly property var home: Registry.get("HomeController")
    readonly property bool hideAddOns: home ? home.hideAddOns === true : false
    readonly property bool hideBatch: home ? home.hideBatch === true : false
    readonly property bool hideTag: home ? home.hideTag === true : false
    readonly property bool hasVariants: fields ? fields.variantRows.count > 0 : false
    readonly property bool showAddVariant: !editorForm.isEdit || editorForm.product.haveVariant === true
    property var errors: ({})

    ProductEditorForm {
        id: editorForm
        onSaved: (ok) => { if (ok) root.wasSaved = true }
        onCloseRequested: root.leave()
    }
    StockSectionForm { id: stockForm; fields: editorForm.fields }

    Component.onCompleted: {
        args = embedded ? embeddedArgs : Navigator.arguments
        editorForm.open(args)
        nameField.focusField()
    }
    Component.onDestruction: editorForm.close()

    property bool triedSave: false
    // Every shown number field of the form checks itself (each says its own refusal under it, naming the field).
    function checkNumbers(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const c = item.children[i]
            if (!c.visible) continue
            if (typeof c.numberRule === "string" && c.numberRule !== "" && typeof c.validate === "function") c.validate()
            else checkNumbers(c)
        }
    }
    function validateAll() {
        triedSave = true
        checkNumbers(content)
        errors = editorForm.formErrors()
        return Object.keys(errors).length === 0
    }
    function submit(closeAfter) {
        validateAll()
        editorForm.submit(closeAfter)
    }
    function text(v) { return v !== undefined && v !== null ? String(v) : "" }

    MouseArea { anchors.fill: parent }   // the dimmed page takes no taps
    // Escape from any field of the editor closes it (a picker over it closes first, by its own key).
    Keys.onEscapePressed: (event) => { event.accepted = true; root.leave() }

    Rectangle {
        id: panel
        objectName: "productEditorPanel"
        width: root.width >= 600 ? root.width * root.panelWidthShare : root.width
        height: root.width >= 600 ? root.height * 0.95 : root.height
        anchors.centerIn: parent
        radius: root.width >= 600 ? 14 : 0
        color: "white"
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            TavoToolBar {
                Layout.fillWidth: true
                title: editorForm.title
                showNetworkSpeed: false
                // leave() closes the page or, embedded, the dialog: the arrow pops nothing itself.
                popsOnBack: false
                onBackRequested: root.leave()
            }
            Flickable {
                id: flick
                objectName: "productEditorForm"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: content.implicitHeight + 40
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: content
                    x: 16; y: 12
                    width: flick.width - 32
                    spacing: 10

                    ProductImagesArea { Layout.fillWidth: true; form: editorForm }

                    Rectangle {
                        objectName: "factoryNotice"
                        visible: editorForm.isFactorySynced
                        Layout.fillWidth: true; radius: 8; color: "#FFF8E1"; border.color: "#FFB300"
                        implicitHeight: notice.implicitHeight + 16
                        Text {
                            textFormat: Text.PlainText
                            id: notice; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.Wrap
                            text: "\u24D8 " + LocalString.tr("pe_synced_from_factory", LocalString.revision)
                        }
                    }

                    MyTextField {
                        id: nameField
                        objectName: "productName"
                        Layout.fillWidth: true
                        name: LocalString.tr("name", LocalString.revision); isRequired: true
                        readOnly: editorForm.isFactorySynced
                        text: root.fields ? root.fields.productNameController : ""
                        // Asked for once something was typed or a save was tried, not on merely leaving it.
                        property bool touched: false
                        validator: (t) => touched || root.triedSave ? editorForm.validateName(t) : ""
                        onEdited: (t) => { touched = true; root.fields.productNameController = t }
                    }
                    MyTextField {
                        objectName: "productDescriptionField"
                        Layout.fillWidth: true; name: LocalString.tr("Description", LocalString.revision); maxLines: 2; minLines: 2
                        text: root.fields ? root.fields.descriptionController : ""
                        onEdited: (t) => root.fields.descriptionController = t
                    }

                    // Category
                    MyTextField {
                        objectName: "productCategory"
                        Layout.fillWidth: true
                        name: LocalString.tr("category", LocalString.revision); isRequired: true; readOnly: true; opensOnEnter: true
                        text: root.fields ? root.fields.categoryNameController : ""
                        validator: (t) => editorForm.validateCategory(t)
                        // A category chosen in the picker clears its message at once.
                        onTextChanged: if (errorText !== "" || root.errors.category !== undefined) {
                            validate()
                            if (root.errors.category !== undefined) root.errors = editorForm.formErrors()
                        }
                        onTapped: categoryPicker.openPicker()
                        suffixIcon: Component { Text { textFormat: Text.PlainText; text: "\u25BE"; font.pixelSize: 16 } }
                    }
                    Text { textFormat: Text.PlainText; visible: root.errors.category !== undefined; text: root.text(root.errors.category); color: "red"; font.pixelSize: 11 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "addCategoryButton"
                        Layout.alignment: Qt.AlignRight
                        text: "+ " + LocalString.tr("add_category", LocalString.revision).toUpperCase()
                        color: "#0E7CF4"; font.bold: true
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (!Utils.checkForPermission("category", "add")) { Navigator.toNamed("/permissionDenied"); return }
                                addCategoryDialog.open()
                            }
                        }
                    }

                    // Prices of a product without variants
                    ColumnLayout {
                        objectName: "priceBlock"
                        visible: !root.hasVariants
                        Layout.fillWidth: true
                        spacing: 8
                        MyTextField {
                            id: mrpField
                            objectName: "productMrp"
                            Layout.fillWidth: true; name: LocalString.tr("bk_mrp", LocalString.revision); keyboardType: "decimal"
                            numberRule: "amountOrZero"; numberOptional: true
                            readOnly: editorForm.isFactorySynced
                            text: root.fields ? root.fields.mrpController : ""
                            validator: (t) => editorForm.validateMrp(t)
                            onEdited: (t) => { root.fields.mrpController = t; root.fields.calculateProductDiscountPercentage() }
                        }
                        MyTextField {
                            id: purchasePriceField
                            objectName: "productPurchasePrice"
                            Layout.fillWidth: true; name: LocalString.tr("bk_purchase_price", LocalString.revision); keyboardType: "decimal"
                            numberRule: "amountOrZero"; numberOptional: true
                            readOnly: editorForm.isFactorySynced
                            text: root.fields ? root.fields.purchasePriceController : ""
                            validator: (t) => editorForm.validateAmount(t)
                            onEdited: (t) => root.fields.purchasePriceController = t
                        }
                        MyTextField {
                            id: sellingPriceField
                            objectName: "productPrice"
                            Layout.fillWidth: true; name: LocalString.tr("disc_price", LocalString.revision)
                            keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true; readOnly: editorForm.isFactorySynced
                            text: root.fields ? root.fields.sellingPriceController : ""
                            validator: (t) => editorForm.validateDiscountedPrice(t, root.fields ? root.fields.mrpController : "")
                            onEdited: (t) => { root.fields.sellingPriceController = t; root.fields.calculateProductDiscountPercentage() }
                            suffixIcon: Component {
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "discountBadge"
                                    font.bold: true; color: "#2E7D32"
                                    text: root.fields ? editorForm.discountBadge(root.fields.mrpController, root.fields.sellingPriceController, 0) : ""
                                }
                            }
                        }
                        Label {
                            objectName: "priceAboveMrpWarning"
                            Layout.fillWidth: true
                            readonly property string warning: root.fields
                                ? (LocalString.revision, editorForm.mrpWarning(root.fields.sellingPriceController, root.fields.mrpController,
                                                                               root.fields.isIncludeTax, root.fields.gstRateController)) : ""
                            visible: warning !== ""
                            textFormat: Text.PlainText; wrapMode: Text.Wrap; color: "#E65100"
                            text: "⚠ " + warning
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                        Repeater {
                            model: root.inv ? (root.inv.priceCategories, editorForm.activePriceCategories()) : []
                            delegate: MyTextField {
                                objectName: "priceCategory_" + modelData.id
                                Layout.fillWidth: true; name: modelData.name || ""; keyboardType: "decimal"
                                numberRule: "amountOrZero"; numberOptional: true
                                text: editorForm.priceCategoryPrices[String(modelData.id)] !== undefined ? String(editorForm.priceCategoryPrices[String(modelData.id)]) : ""
                                validator: (t) => editorForm.validateAmount(t)
                                onEdited: (t) => editorForm.setPriceCategoryPrice(String(modelData.id), t)
                            }
                        }
                        UnitSelector {
                            objectName: "productUnit"
                            Layout.fillWidth: true
                            form: editorForm
                            selected: editorForm.selectedUnit
                            onChosen: (u) => editorForm.chooseUnit(u)
                        }
                        AddOnMappingCard {
                            visible: !root.hideAddOns
                            Layout.fillWidth: true
                            form: editorForm; row: -1
                        }
                    }

                    // Switches
                    SettingsSwitchTile {
                        objectName: "applyDiscount"
                        Layout.fillWidth: true; label: LocalString.tr("Apply Discount While Creating Order?", LocalString.revision)
                        value: root.fields ? root.fields.canOverallDiscountApply : true
                        onToggled: (v) => root.fields.canOverallDiscountApply = v
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                    SettingsSwitchTile {
                        objectName: "hideFromMenu"
                        visible: root.inv ? (root.inv.priceCategories, editorForm.hasActivePriceCategory()) : false
                        Layout.fillWidth: true; label: LocalString.tr("Hide From Main Menu ?", LocalString.revision)
                        value: root.fields ? root.fields.hideFromMainMenu : false
                        onToggled: (v) => root.fields.hideFromMainMenu = v
                    }
                    SettingsSwitchTile {
                        objectName: "dontManageStock"
                        Layout.fillWidth: true; label: LocalString.tr("Don't want to manage stock?", LocalString.revision)
                        value: root.fields ? !root.fields.wantToManageStock : false
                        onToggled: (v) => root.fields.wantToManageStock = !v
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                    SettingsSwitchTile {
                        objectName: "includeTax"
                        Layout.fillWidth: true; label: LocalString.tr("Price includes Tax?", LocalString.revision)
                        value: root.fields ? root.fields.isIncludeTax : false
                        onToggled: (v) => editorForm.setIncludeTax(v)
                    }

                    TipsBox {
                        visible: editorForm.isEdit && root.fields && root.fields.wantToManageStock
                        Layout.fillWidth: true; text: LocalString.tr("use_dash", LocalString.revision)
                    }

                    // Stock
                    ColumnLayout {
                        objectName: "stockBlock"
                        visible: root.fields ? root.fields.wantToManageStock : false
                        Layout.fillWidth: true
                        spacing: 8
                        StockEntryBlock {
                            Layout.fillWidth: true
                            form: editorForm
                            isEdit: editorForm.isEdit
                            stockIn: editorForm.isStockIn
                            inBase: root.fields ? root.fields.stockEntryInBaseUnit : false
                            unit: (editorForm.product, editorForm.selectedUnit, editorForm.stockUnit())
                            stockText: root.fields ? root.fields.currentStockController : ""
                            currentText: editorForm.isEdit ? String(Math.trunc((editorForm.product, editorForm.stockProduct, root.listing ? root.listing.stockMap : null, editorForm.currentStockValue()))) : "0"
                            fieldName: "productStock"
                            onStockInSet: (v) => editorForm.isStockIn = v
                            onInBaseSet: (v) => root.fields.stockEntryInBaseUnit = v
                            onStockEdited: (t) => root.fields.currentStockController = t
                        }
                        MyTextField {
                            objectName: "lowStockAlert"
                            Layout.fillWidth: true; name: LocalString.tr("Low Stock Alert Quantity", LocalString.revision); hintText: "0.0"
                            keyboardType: "decimal"; numberRule: "stock"; numberOptional: true
                            text: root.fields ? root.fields.lowStockAlertController : ""
                            validator: (t) => editorForm.validateLowStock(t)
                            onEdited: (t) => root.fields.lowStockAlertController = t
                        }
                        ResponsiveBatchTrackingSection {
                            visible: !root.hideBatch && root.fields !== null && root.fields.wantToManageStock
                            Layout.fillWidth: true
                            form: stockForm
                            batchController: Registry.get("BatchController")
                            product: editorForm.isEdit ? editorForm.product : null
                            isEdit: editorForm.isEdit
                        }
                        SerialNumberWarrantySection {
                            Layout.fillWidth: true
                            form: stockForm
                            product: editorForm.isEdit ? editorForm.product : null
                            isEdit: editorForm.isEdit
                        }
                    }

                    // Barcode of a product without variants
                    ColumnLayout {
                        visible: !root.hasVariants
                        Layout.fillWidth: true
                        MyTextField {
                            objectName: "productBarcode"
                            Layout.fillWidth: true; name: LocalString.tr("Barcode", LocalString.revision)
                            text: root.fields ? root.fields.barcodeController : ""
                            onEdited: (t) => root.fields.barcodeController = t
                        }
                        RowLayout {
                            Layout.alignment: Qt.AlignRight
                            Button {
                                objectName: "printBarcode"; text: LocalString.tr("Print", LocalString.revision)
                                onClicked: root.fields.barcodeController === "" ? Utils.showToast("Barcode is required") : labelDialog.openFor(-1)
                            }
                            Button { objectName: "generateBarcode"; text: LocalString.tr("lkg_generate", LocalString.revision); flat: true; onClicked: editorForm.generateBarcode(-1) }
                        }
                    }

                    // GST and HSN
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            MyTextField {
                                objectName: "gstRate"
                                Layout.fillWidth: true; name: LocalString.tr("GST Tax Rate", LocalString.revision)
                                hintText: LocalString.tr("ent_gst_sel", LocalString.revision)
                                keyboardType: "decimal"; numberRule: "percent"; numberOptional: true
                                text: root.fields ? root.fields.gstRateController : ""
                                onEdited: (t) => editorForm.setGstText(t)
                                suffixIcon: Component {
                                    Text {
                                        textFormat: Text.PlainText
                                        objectName: "gstPickerOpen"
                                        text: "\u25BE"; font.pixelSize: 16
                                        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: gstDialog.openPicker() }
                                    }
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "taxDiffers"
                                visible: root.fields ? (root.fields.selectedGst, editorForm.taxDiffersFromDefault()) : false
                                text: LocalString.tr("Tax Different from Default", LocalString.revision); color: "red"; font.bold: true; font.pixelSize: 11
                            }
                        }
                        MyTextField {
                            objectName: "hsnCode"
                            Layout.fillWidth: true; Layout.alignment: Qt.AlignTop; name: LocalString.tr("HSN Code", LocalString.revision)
                            hintText: LocalString.tr("ent_hsn_code", LocalString.revision)
                            text: root.fields ? root.fields.hsnCodeController : ""
                            onEdited: (t) => root.fields.hsnCodeController = t
                            suffixIcon: Component {
                                Text {
                                    textFormat: Text.PlainText
                                    text: "\u2315"; font.pixelSize: 18
                                    MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: hsnDialog.open() }
                                }
                            }
                        }
                    }

                    // Variant rows
                    Repeater {
                        objectName: "variantRows"
                        model: root.fields ? root.fields.variantRows : 0
                        delegate: VariantRow {
                            required property int index
                            required property var record
                            Layout.fillWidth: true
                            form: editorForm
                            rowIndex: index
                            row: record
                            hideAddOns: root.hideAddOns
                        }
                    }

                    // Tags
                    ColumnLayout {
                        objectName: "tagsBlock"
                        visible: !root.hideTag
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; text: LocalString.tr("Tags", LocalString.revision); font.bold: true; font.pixelSize: 16 }
                                Text { textFormat: Text.PlainText; text: LocalString.tr("Select applicable tags or add custom ones", LocalString.revision); font.pixelSize: 11; color: "#757575" }
                            }
                            Button { objectName: "addTag"; text: LocalString.tr("+ Add New", LocalString.revision); onClicked: tagDialog.openDialog() }
                        }
                        Flow {
                            Layout.fillWidth: true; spacing: 8
                            Repeater {
                                model: root.fields ? root.fields.foodTypeTags : []
                                delegate: Button {
                                    objectName: "foodTag_" + modelData
                                    readonly property string tagKey: "food_tag_" + String(modelData)
                                    text: LocalString.tr(tagKey, LocalString.revision).toUpperCase()
                                    checkable: true
                                    checked: root.fields.selectedTags.indexOf(modelData) >= 0
                                    onClicked: { editorForm.setFoodTag(modelData, checked); checked = Qt.binding(() => root.fields.selectedTags.indexOf(modelData) >= 0) }
                                }
                            }
                            Repeater {
                                model: root.fields ? root.fields.selectedTags.filter(t => root.fields.foodTypeTags.indexOf(t) < 0) : []
                                delegate: Button {
                                    objectName: "customTag_" + index
                                    text: modelData + "  \u2715"
                                    onClicked: editorForm.removeTag(modelData)
                                }
                            }
                        }
                    }

                    Button {
                        objectName: "addVariantInline"
                        visible: root.showAddVariant
                        Layout.fillWidth: true
                        text: LocalString.tr("add_var", LocalString.revision).toUpperCase()
                        onClicked: editorForm.addVariantRow()
                    }

                    // Perishable
                    SettingsSwitchTile {
                        objectName: "perishable"
                        Layout.fillWidth: true; label: LocalString.tr("Perishable (Milk)", LocalString.revision)
                        value: root.fields ? root.fields.isPerishable : false
                        onToggled: (v) => editorForm.setPerishable(v)
                    }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("Enable if this product expires (shelf life hours)", LocalString.revision); font.pixelSize: 11; color: "#757575" }
                    MyTextField {
                        objectName: "shelfLife"
                        visible: root.fields ? root.fields.isPerishable : false
                        Layout.fillWidth: true; name: LocalString.tr("Shelf life (hours)", LocalString.revision); isRequired: true
                        keyboardType: "number"; numberRule: "wholeQuantity"
                        text: root.fields ? root.fields.shelfLifeController : ""
                        validator: (t) => editorForm.validateShelfLife(t)
                        onEdited: (t) => root.fields.shelfLifeController = t
                    }

                    Text {
                        textFormat: Text.PlainText
                        objectName: "formErrorSummary"
                        visible: Object.keys(root.errors).length > 0
                        Layout.fillWidth: true; wrapMode: Text.Wrap; color: "red"; font.pixelSize: 12
                        text: Object.keys(root.errors).map(k => root.errors[k]).join("\n")
                    }
                    Item { Layout.preferredHeight: 20 }
                }
            }
            // The save actions, fixed at the bottom.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: saveColumn.implicitHeight + 16
                color: "white"
                Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                ColumnLayout {
                    id: saveColumn
                    x: 16; y: 8; width: parent.width - 32
                    Text {
                        textFormat: Text.PlainText
                        objectName: "saveAndContinue"
                        visible: !editorForm.isEdit
                        Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter
                        text: LocalString.tr("Save & Continue", LocalString.revision); color: "#0E7CF4"; font.bold: true
                        MouseArea { anchors.fill: parent; enabled: !editorForm.saving; onClicked: root.submit(false) }
                    }
                    CustomButtons {
                        objectName: "submitProduct"
                        Layout.fillWidth: true
                        buttonWidth: saveColumn.width - 20
                        enabled: !editorForm.saving
                        label: LocalString.tr("submit", LocalString.revision)
                        onTapped: root.submit(true)
                    }
                }
            }
        }
        RoundButton {
            objectName: "addVariantFloating"
            visible: root.showAddVariant
            anchors.right: parent.right; anchors.bottom: parent.bottom
            anchors.rightMargin: 16; anchors.bottomMargin: 90
            text: "+"; font.pixelSize: 20
            ToolTip.visible: hovered; ToolTip.text: LocalString.tr("add_var", LocalString.revision)
            onClicked: editorForm.addVariantRow()
        }
        // Enter (a scanner's too) moves to the next field in each field; saving is the buttons' alone.
        Keys.onReturnPressed: (event) => event.accepted = true
        Keys.onEnterPressed: (event) => event.accepted = true
    }

    BarcodeLabelDialog { id: labelDialog; form: editorForm }
    CategoryPickerDialog { id: categoryPicker; form: editorForm }
    GstPickerDialog { id: gstDialog; form: editorForm }
    HsnSearchDialog { id: hsnDialog; onChosen: (code) => root.fields.hsnCodeController = code }

    Popup {
        id: addCategoryDialog
        objectName: "addCategoryDialog"
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        width: Math.max(300, (parent ? parent.width : 1000) * 0.3)
        background: Rectangle { radius: 12; color: "white" }
        onOpened: { catName.text = ""; catError.text = ""; catName.focusField() }
        function submit() {
            catError.text = catName.text.trim() === "" ? LocalString.tr("ent_cat_name", LocalString.revision) : ""
            if (catError.text !== "")
                return
            editorForm.addCategory(catName.text)
            root.inv.loadPriceCategories(false)
            close()
        }
        contentItem: ColumnLayout {
            MyTextField { id: catName; objectName: "newCategoryName"; Layout.fillWidth: true; isRequired: true
                          name: LocalString.tr("cat_name", LocalString.revision); onSubmitted: addCategoryDialog.submit() }
            Text { textFormat: Text.PlainText; id: catError; visible: text !== ""; color: "red"; font.pixelSize: 11 }
            Button { objectName: "submitCategory"; Layout.fillWidth: true; text: LocalString.tr("submit", LocalString.revision); onClicked: addCategoryDialog.submit() }
        }
    }

    Popup {
        id: tagDialog
        objectName: "tagDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        width: Math.max(300, (parent ? parent.width : 1000) * 0.3)
        background: Rectangle { radius: 12; color: "white" }
        function openDialog() { tagName.text = ""; tagError.text = ""; open(); tagName.focusField() }
        function add() {
            tagError.text = editorForm.addCustomTag(tagName.text)
            if (tagError.text === "")
                close()
        }
        contentItem: ColumnLayout {
            Text { textFormat: Text.PlainText; text: LocalString.tr("Add Custom Tag", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            MyTextField { id: tagName; objectName: "tagName"; Layout.fillWidth: true; name: LocalString.tr("tag_name_lbl", LocalString.revision); hintText: LocalString.tr("enter_tag_name", LocalString.revision)
                          isRequired: true; onSubmitted: tagDialog.add() }
            Text { textFormat: Text.PlainText; id: tagError; objectName: "tagError"; visible: text !== ""; color: "red"; font.pixelSize: 11 }
            Button { objectName: "addTagButton"; Layout.fillWidth: true; text: LocalString.tr("Add", LocalString.revision); onClicked: tagDialog.add() }
        }
    }

    Rectangle {
        objectName: "aiImageLoader"
        anchors.fill: parent
        color: "#A0000000"
        readonly property var ai: Registry.get("AiController")
        visible: ai ? ai.isGenerating === true : false
        Spinner { anchors.centerIn: parent }
        MouseArea { anchors.fill: parent }
    }
}
