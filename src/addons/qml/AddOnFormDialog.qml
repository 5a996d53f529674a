import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Add New Add-On" / "Edit Add-On": the add-on's fields, its category, stock (the edit takes a stock
// change in or out) and its price-category prices. Saving waits for the controller, then closes on
// success.
Dialog {
    id: dialog
    objectName: "addOnFormDialog"
    DialogFocus.firstField: true
    property var addOns
    property var inventory
    property var editing: null
    property bool isStockIn: true
    property var errors: ({})
    property var priceCategories: inventory ? inventory.priceCategories : null // a keyed record model
    readonly property int priceCategoryCount: priceCategories ? priceCategories.count : 0
    function offered(c) { return c.status === undefined || c.status === "ACTIVE" }
    readonly property bool anyOffered: {
        for (let i = 0; i < priceCategoryCount; ++i) if (offered(priceCategories.get(i))) return true
        return false
    }
    property var priceTexts: []
    property bool waiting: false
    signal saved(var editedId)

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width * 0.6 : 600, 640)
    height: parent ? parent.height * 0.9 : 600
    title: editing ? LocalString.tr("aof_edit_title", LocalString.revision) : LocalString.tr("aof_add_title", LocalString.revision)

    function openFor(addOn) {
        editing = addOn
        // Each opening starts from "In Stock".
        isStockIn = true
        errors = ({})
        addOns.selectedImage = ""
        nameField.text = addOn ? (addOn.name || "") : ""
        priceField.text = addOn ? AddOnScreenRules.editPriceText(addOn) : ""
        hsnField.text = addOn ? (addOn.hsnCode || "") : ""
        taxField.text = addOn && addOn.taxRate !== null && addOn.taxRate !== undefined ? Number(addOn.taxRate).toFixed(2) : ""
        minField.text = addOn && addOn.minQty !== null && addOn.minQty !== undefined ? String(addOn.minQty) : "0"
        maxField.text = addOn && addOn.maxQty !== null && addOn.maxQty !== undefined ? String(addOn.maxQty) : "1"
        stockField.text = addOn ? "" : "0"
        lowField.text = addOn && addOn.lowStockAlertQty !== null && addOn.lowStockAlertQty !== undefined
                ? AddOnScreenRules.plainDecimal(addOn.lowStockAlertQty) : "0"
        includeTax.checked = addOn ? addOn.isIncludeTax === true : false
        manageStock.checked = addOn ? addOn.wantToManageStock === true : false
        const cats = addOns.addOnCategories
        let index = 0
        if (addOn && addOn.addOnCategoryId)
            for (let i = 0; i < cats.count; ++i) if (cats.get(i).id === addOn.addOnCategoryId) index = i + 1
        categoryBox.currentIndex = index
        priceTexts = addOn ? AddOnScreenRules.loadPriceCategories(addOn, priceCategories)
                           : Array(priceCategoryCount).fill("")
        open()
        nameField.forceActiveFocus()
    }

    function currentStock() {
        if (!editing) return 0
        const c = Number(editing.currentStockCount || 0)
        return c !== 0 ? c : Number(editing.stockQty || 0)
    }

    function formValues() {
        const cats = addOns.addOnCategories
        return {
            name: nameField.text.trim(), price: priceField.text.trim(), hsnCode: hsnField.text.trim(),
            taxRate: taxField.text.trim() === "" ? "0" : taxField.text.trim(),
            minQty: minField.text.trim() === "" ? "0" : minField.text.trim(),
            maxQty: maxField.text.trim() === "" ? "1" : maxField.text.trim(),
            stockQty: stockField.text.trim(), lowStockAlertQty: lowField.text.trim() === "" ? "0" : lowField.text.trim(),
            isIncludeTax: includeTax.checked, wantToManageStock: manageStock.checked,
            addOnCategoryId: categoryBox.currentIndex > 0 ? cats.get(categoryBox.currentIndex - 1).id : null,
            currentStock: currentStock(), priceCategoryPrices: priceTexts
        }
    }

    function submit() {
        if (waiting || addOns.isLoading) return
        const form = formValues()
        const raw = Object.assign({}, form, { minQty: minField.text, maxQty: maxField.text, taxRate: taxField.text,
                                              lowStockAlertQty: lowField.text })
        errors = AddOnScreenRules.validate(raw, editing !== null, priceCategories)
        priceField.validate()
        if (Object.keys(errors).length > 0) return
        form.additionalPriceCategory = AddOnScreenRules.preparePriceCategories(priceTexts, priceCategories,
                                                                               form.isIncludeTax, Number(form.taxRate) || 0)
        addOns.errorMessage = ""
        waiting = true
        if (editing) {
            form.stockQty = AddOnScreenRules.stockChange(stockField.text, isStockIn)
            addOns.submitEditAddOn(String(editing.id), form, addOns.selectedImage !== "")
        } else {
            if (form.stockQty === "") form.stockQty = "0"
            addOns.submitAddOn(form)
        }
        poll.start()
    }

    Timer {
        id: poll
        interval: 50; repeat: true
        onTriggered: {
            if (dialog.addOns.isLoading) return
            stop()
            dialog.waiting = false
            if (dialog.addOns.errorMessage === "") {
                const id = dialog.editing ? dialog.editing.id : null
                dialog.close()
                dialog.saved(id)
            }
        }
    }

    ImagePickDialog { id: imagePick; onPicked: (path) => dialog.addOns.selectedImage = path }

    component FieldError: Label { textFormat: Text.PlainText; color: "#C62828"; font.pixelSize: 11; visible: text !== "" }

    contentItem: ScrollView {
        clip: true
        ColumnLayout {
            width: dialog.availableWidth
            spacing: 6
            Keys.onReturnPressed: dialog.submit()
            Keys.onEnterPressed: dialog.submit()
            // The add-on's picture: a tap offers camera and gallery; the file is uploaded with the save.
            RowLayout {
                spacing: 10
                Rectangle {
                    objectName: "addOnImageTile"
                    width: 80; height: 80; radius: 8; border.color: "#BDBDBD"
                    readonly property string stored: dialog.editing && dialog.editing.addOnImage ? String(dialog.editing.addOnImage) : ""
                    Image {
                        anchors.fill: parent; anchors.margins: 3; fillMode: Image.PreserveAspectFit
                        source: dialog.addOns.selectedImage !== "" ? "file://" + dialog.addOns.selectedImage
                              : (parent.stored !== "" ? Utils.getImageUrl(parent.stored) : "")
                    }
                    Label { textFormat: Text.PlainText; anchors.centerIn: parent; visible: dialog.addOns.selectedImage === "" && parent.stored === ""; text: "+"; font.pixelSize: 22 }
                    MouseArea { anchors.fill: parent; onClicked: imagePick.open() }
                }
                Label { textFormat: Text.PlainText; text: dialog.addOns.selectedImage !== "" ? LocalString.tr("addons_image_selected", LocalString.revision) : LocalString.tr("sel_img", LocalString.revision); color: "#616161" }
            }
            Label { textFormat: Text.PlainText; text: LocalString.tr("aof_name", LocalString.revision) + " *" }
            TextField { id: nameField; objectName: "addOnNameField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
            FieldError { text: dialog.errors.name || "" }
            RowLayout {
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: LocalString.tr("price", LocalString.revision) + " *" }
                    TextField { id: priceField; objectName: "addOnPriceField"; Layout.fillWidth: true; inputMethodHints: Qt.ImhFormattedNumbersOnly; onAccepted: dialog.submit()
                        // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                        readonly property string shownName: LocalString.tr("price", LocalString.revision)
                        readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                        property bool checked: false
                        readonly property string errorText: checked ? numberError : ""
                        function validate() { checked = true; return numberError === "" }
                        onTextEdited: checked = false }
                    FieldError { text: priceField.errorText !== "" ? priceField.errorText : (dialog.errors.price || "") }
                }
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: LocalString.tr("aof_hsn", LocalString.revision) }
                    TextField { id: hsnField; objectName: "addOnHsnField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
                    FieldError { text: dialog.errors.hsnCode || "" }
                }
            }
            RowLayout {
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: LocalString.tr("oc_tax_rate", LocalString.revision) }
                    TextField { id: taxField; objectName: "addOnTaxField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
                    FieldError { text: dialog.errors.taxRate || "" }
                }
                CheckBox { id: includeTax; objectName: "addOnIncludeTax"; text: LocalString.tr("aof_include_tax", LocalString.revision) }
            }
            KComboBox {
                id: categoryBox
                objectName: "addOnCategoryBox"
                Layout.fillWidth: true
                enabled: dialog.addOns && dialog.addOns.addOnCategories.count > 0
                displayText: count <= 1 ? (dialog.editing ? LocalString.tr("aof_no_category", LocalString.revision) : LocalString.tr("aof_loading_categories", LocalString.revision))
                           : (currentIndex <= 0 ? LocalString.tr("aof_select_category", LocalString.revision) : choiceName(currentIndex))
                // "No category", then the categories.
                readonly property var rows: dialog.addOns ? dialog.addOns.addOnCategories : null
                function choiceName(i) { return i === 0 ? LocalString.tr("aof_no_category", LocalString.revision) : (rows.get(i - 1).name || "") }
                model: (rows ? rows.count : 0) + 1
                delegate: ItemDelegate {
                    required property int index
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: categoryBox.choiceName(index); highlighted: categoryBox.highlightedIndex === index
                }
            }
            RowLayout {
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: LocalString.tr("aof_min_qty", LocalString.revision) + " *" }
                    TextField { id: minField; objectName: "addOnMinField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
                    FieldError { text: dialog.errors.minQty || "" }
                }
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: LocalString.tr("aof_max_qty", LocalString.revision) + " *" }
                    TextField { id: maxField; objectName: "addOnMaxField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
                    FieldError { text: dialog.errors.maxQty || "" }
                }
            }
            CheckBox { id: manageStock; objectName: "addOnManageStock"; text: LocalString.tr("aof_manage_stock", LocalString.revision) }
            RowLayout {
                visible: manageStock.checked && dialog.editing !== null
                Button { objectName: "stockIn"; text: "✔ " + LocalString.tr("in_stock", LocalString.revision); checkable: true; checked: dialog.isStockIn; onClicked: dialog.isStockIn = true }
                Button { objectName: "stockOut"; text: "⊖ " + LocalString.tr("out_of_stock", LocalString.revision); checkable: true; checked: !dialog.isStockIn; onClicked: dialog.isStockIn = false }
                Label { textFormat: Text.PlainText; text: LocalString.tr("aof_current_stock", LocalString.revision) + " : " + AddOnScreenRules.plainDecimal(dialog.currentStock()) }
            }
            RowLayout {
                visible: manageStock.checked
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: dialog.editing ? LocalString.tr("aof_update_qty", LocalString.revision) : LocalString.tr("aof_stock_qty", LocalString.revision) + " *" }
                    TextField { id: stockField; objectName: "addOnStockField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
                    FieldError { text: dialog.errors.stockQty || "" }
                }
                ColumnLayout {
                    Label { textFormat: Text.PlainText; text: LocalString.tr("aof_low_stock", LocalString.revision) }
                    TextField { id: lowField; objectName: "addOnLowField"; Layout.fillWidth: true; onAccepted: dialog.submit() }
                    FieldError { text: dialog.errors.lowStockAlertQty || "" }
                }
            }
            Label { textFormat: Text.PlainText; visible: dialog.anyOffered; text: LocalString.tr("aof_price_categories", LocalString.revision); font.bold: true; Layout.alignment: Qt.AlignHCenter }
            // Every category keeps its price; only the active ones are offered.
            Repeater {
                model: dialog.priceCategories
                ColumnLayout {
                    required property var record
                    required property int index
                    objectName: "addOnPriceCategory_" + (record.id || "")
                    visible: dialog.offered(record)
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: record.name || "" }
                    TextField {
                        Layout.fillWidth: true
                        text: dialog.priceTexts[index] || ""
                        onTextEdited: { const t = dialog.priceTexts.slice(); t[index] = text; dialog.priceTexts = t }
                        onAccepted: dialog.submit()
                    }
                    FieldError { text: dialog.errors["pc_" + index] || "" }
                }
            }
        }
    }
    footer: RowLayout {
        BusyIndicator { running: dialog.addOns && dialog.addOns.isLoading; visible: running; Layout.alignment: Qt.AlignRight }
        Item { Layout.fillWidth: true }
        Button { text: LocalString.tr("cancel", LocalString.revision); onClicked: dialog.close() }
        Button {
            objectName: "addOnSubmit"
            visible: !(dialog.addOns && dialog.addOns.isLoading)
            text: (dialog.editing ? LocalString.tr("edit", LocalString.revision) : LocalString.tr("add_lbl", LocalString.revision)).toUpperCase()
            onClicked: dialog.submit()
        }
    }
}
