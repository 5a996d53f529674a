import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The main menu's "Additional Settings" page: default tax rate and unit, the seven visibility switches,
// the allowed customer types and the order of the checkout panel's sections. Nothing is stored until
// "Save Changes".
Rectangle {
    id: page
    // A key's text in the language in force, or `fallback` where the tables have none.
    function shownLabel(key, fallback, revision) {
        const shown = LocalString.tr(key, revision)
        return shown === key ? fallback : shown
    }
    objectName: "cartSettingScreen"
    color: "#F5F6FA"
    property var controller: Registry.get("CartSettingController")
    property var home: Registry.get("HomeController")
    property var inventory: Registry.get("InventoryController")
    property bool needsRestart: false
    property var units: []
    readonly property var settings: controller ? controller.settings : ({})
    readonly property bool hasSettings: controller ? controller.hasSettings : false

    Component.onCompleted: {
        taxField.text = hasSettings ? AddOnScreenRules.plainDecimal(settings.defaultTaxRate) : ""
        if (inventory) {
            readUnits()
            inventory.loadUnits(true)
        }
    }
    // The store's units as the inventory holds them, again once its read lands (a unit saved as the default
    // is found in them).
    function readUnits() {
        const rows = inventory.unitList
        const list = []
        for (let i = 0; i < rows.count; ++i) list.push(rows.get(i))
        units = list
    }
    Connections {
        target: page.inventory
        function onUnitListChanged() { page.readUnits() }
    }

    // The drop-down's entry of the default unit: "None" (0) for none, as it was chosen and saved; the hint
    // only for a unit the store's list does not hold.
    function unitIndex() {
        if (!hasSettings) return -1
        const unit = settings.defaultUnit
        if (!unit) return 0
        if (unit.id === undefined || unit.id === null) return -1
        for (let i = 0; i < units.length; ++i) if (String(units[i].id) === String(unit.id)) return i + 1
        return -1
    }
    // The restart is offered once the save is confirmed; a failed save keeps the form as it is.
    property bool restartAfterSave: false
    ScaleLabelSettings { id: scale }
    function handleSave() {
        page.forceActiveFocus()
        if (!taxField.validate()) {
            Utils.showToast(taxField.errorText)
            return
        }
        if (!scale.save()) {
            Utils.showToast(scale.error)
            return
        }
        restartAfterSave = needsRestart
        controller.save()
    }
    Connections {
        target: page.controller
        function onSaveFinished(ok) {
            // The restart question is asked at every save of the page once such a change was made.
            if (ok && page.restartAfterSave)
                restartDialog.open()
            page.restartAfterSave = false
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: LocalString.tr("additional_settings", LocalString.revision)
            showBackButton: false
            Button {
                objectName: "resetToDefault"
                text: LocalString.tr("reset_to_default_btn", LocalString.revision)
                palette.button: "#E53935"; palette.buttonText: "white"
                onClicked: resetDialog.open()
            }
        }
        BusyIndicator { Layout.alignment: Qt.AlignCenter; running: !page.hasSettings; visible: running }
        ScrollView {
            id: scroll
            Layout.fillWidth: true; Layout.fillHeight: true
            visible: page.hasSettings
            contentWidth: availableWidth
            ColumnLayout {
                width: Math.min(scroll.availableWidth - 24, 800)
                x: (scroll.availableWidth - width) / 2
                spacing: 8
                Label { textFormat: Text.PlainText; text: LocalString.tr("defaults_caps", LocalString.revision); font.bold: true; color: "grey"; Layout.topMargin: 12 }
                Pane {
                    Layout.fillWidth: true
                    background: Rectangle { radius: 10; color: "white" }
                    RowLayout {
                        anchors.fill: parent
                        ColumnLayout {
                            Label { textFormat: Text.PlainText; text: LocalString.tr("default_tax_rate", LocalString.revision) }
                            TextField {
                                id: taxField
                                objectName: "defaultTaxRate"
                                Layout.fillWidth: true
                                placeholderText: "0.0"
                                focus: true
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                                readonly property string shownName: LocalString.tr("default_tax_rate", LocalString.revision)
                                readonly property string numberError: text.trim() === "" ? "" : (LocalString.revision, NumberRules.error(text, shownName, "percent"))
                                property bool checked: false
                                readonly property string errorText: checked ? numberError : ""
                                function validate() { checked = true; return numberError === "" }
                                onTextEdited: { checked = false; page.controller.typeDefaultTaxRate(text) }
                                onAccepted: page.handleSave()
                            }
                            Label {
                                objectName: "defaultTaxRateError"; textFormat: Text.PlainText; visible: taxField.errorText !== ""
                                text: taxField.errorText; color: "#D32F2F"; Layout.fillWidth: true; wrapMode: Text.Wrap
                            }
                        }
                        ColumnLayout {
                            Label { textFormat: Text.PlainText; text: LocalString.tr("default_unit", LocalString.revision) }
                            KComboBox {
                                objectName: "defaultUnit"
                                Layout.fillWidth: true
                                model: [LocalString.tr("none_lbl", LocalString.revision)].concat(page.units.map(u => u.unit_name || "-"))
                                currentIndex: page.unitIndex()
                                displayText: currentIndex < 0 ? LocalString.tr("select_unit_lbl", LocalString.revision) : currentText
                                onActivated: (i) => page.controller.updateDefaultUnit(i === 0 ? null : page.units[i - 1])
                            }
                        }
                    }
                }
                // Weighing-scale labels: "<prefix><item code><weight or price><check digit>".
                Label { textFormat: Text.PlainText; text: LocalString.tr("weighing_scale_labels", LocalString.revision); font.bold: true; color: "grey"; Layout.topMargin: 8 }
                Pane {
                    objectName: "scaleLabelSettings"
                    Layout.fillWidth: true
                    background: Rectangle { radius: 10; color: "white" }
                    GridLayout {
                        anchors.fill: parent
                        columns: 4
                        Label { textFormat: Text.PlainText; text: LocalString.tr("prefix_lbl", LocalString.revision) }
                        Label { textFormat: Text.PlainText; text: LocalString.tr("item_code_length", LocalString.revision) }
                        Label { textFormat: Text.PlainText; text: LocalString.tr("value_length", LocalString.revision) }
                        Label { textFormat: Text.PlainText; text: LocalString.tr("value_lbl", LocalString.revision) }
                        TextField {
                            objectName: "scalePrefix"
                            Layout.fillWidth: true
                            placeholderText: "e.g. 21"
                            text: scale.prefix
                            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                            onTextEdited: scale.prefix = text
                        }
                        SpinBox { objectName: "scaleItemCodeLength"; from: 1; to: 11; value: scale.itemCodeLength; editable: true
                            onValueModified: scale.itemCodeLength = value }
                        SpinBox { objectName: "scaleValueLength"; from: 1; to: 11; value: scale.valueLength; editable: true
                            onValueModified: scale.valueLength = value }
                        KComboBox { objectName: "scaleValueType"; model: [LocalString.tr("weight_grams", LocalString.revision), LocalString.tr("price_paise", LocalString.revision)]
                            currentIndex: scale.valueIsPrice ? 1 : 0
                            onActivated: (i) => scale.valueIsPrice = i === 1 }
                        Label {
                            textFormat: Text.PlainText
                            Layout.columnSpan: 4
                            visible: scale.error !== ""
                            text: scale.error; color: "#D32F2F"
                        }
                    }
                }
                Label { textFormat: Text.PlainText; text: LocalString.tr("visibility_controls", LocalString.revision); font.bold: true; color: "grey"; Layout.topMargin: 8 }
                Pane {
                    Layout.fillWidth: true
                    background: Rectangle { radius: 10; color: "white" }
                    ColumnLayout {
                        anchors.fill: parent
                        Repeater {
                            model: [
                                { key: "hideAddOns", title: "hide_addons_lbl", subtitle: "hide_addons_sub", restart: true, fn: "toggleHideAddOns" },
                                { key: "hidePriceCategory", title: "hide_price_cat_lbl", subtitle: "hide_price_cat_sub", restart: true, fn: "toggleHidePriceCategory" },
                                { key: "hideOrderEditedAt", title: "hide_timestamps_lbl", subtitle: "hide_timestamps_sub", restart: false, fn: "toggleHideOrderEditedAt" },
                                { key: "hideTable", title: "hide_table_sel_lbl", subtitle: "hide_table_sel_sub", restart: true, fn: "toggleHideTable" },
                                { key: "hideBatch", title: "hide_batch_lbl", subtitle: "", restart: false, fn: "toggleHideBatch" },
                                { key: "hideTag", title: "hide_tags_lbl", subtitle: "", restart: false, fn: "toggleHideTag" },
                                { key: "hideSerial", title: "hide_serial_lbl", subtitle: "", restart: false, fn: "toggleHideSerial" }
                            ]
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true; spacing: 0
                                    Label { textFormat: Text.PlainText; text: LocalString.tr(modelData.title, LocalString.revision) }
                                    Label { textFormat: Text.PlainText; visible: modelData.subtitle !== ""; text: LocalString.tr(modelData.subtitle, LocalString.revision); color: "grey"; font.pixelSize: 11 }
                                }
                                Switch {
                                    objectName: "switch_" + modelData.key
                                    checked: page.settings[modelData.key] === true
                                    onToggled: {
                                        page.controller[modelData.fn](checked)
                                        if (modelData.restart) page.needsRestart = true
                                    }
                                }
                            }
                        }
                    }
                }
                Label { textFormat: Text.PlainText; text: LocalString.tr("allowed_customer_types", LocalString.revision); font.bold: true; color: "grey"; Layout.topMargin: 8 }
                Pane {
                    Layout.fillWidth: true
                    background: Rectangle { radius: 10; color: "white" }
                    ColumnLayout {
                        anchors.fill: parent
                        Flow {
                            Layout.fillWidth: true; spacing: 6
                            Repeater {
                                model: page.controller ? page.controller.masterCustomerTypes : []
                                Button {
                                    objectName: "type_" + modelData
                                    // The type's own label, else the type's name in the tables ("dine_in"), else its code.
                                    text: page.shownLabel("ct_" + modelData.toLowerCase(),
                                                          page.shownLabel(modelData.toLowerCase(), modelData.replace(/_/g, " "), LocalString.revision),
                                                          LocalString.revision)
                                    checkable: true
                                    checked: page.controller.selectedCustomerTypes.indexOf(modelData) >= 0
                                    onClicked: page.controller.toggleCustomerType(modelData)
                                }
                            }
                        }
                        RowLayout {
                            Button { objectName: "selectAllTypes"; text: LocalString.tr("select_all_lbl", LocalString.revision); flat: true; onClicked: page.controller.selectAllCustomerTypes() }
                            Button { objectName: "clearAllTypes"; text: LocalString.tr("clear_all_lbl", LocalString.revision); flat: true; palette.buttonText: "#C62828"; onClicked: page.controller.deselectAllCustomerTypes() }
                        }
                    }
                }
                Label { textFormat: Text.PlainText; text: LocalString.tr("order_page_sequence", LocalString.revision); font.bold: true; color: "grey"; Layout.topMargin: 8 }
                Label { textFormat: Text.PlainText; text: LocalString.tr("drag_reorder_sales", LocalString.revision); color: "grey"; font.pixelSize: 11 }
                Pane {
                    Layout.fillWidth: true; Layout.bottomMargin: 80
                    background: Rectangle { radius: 10; color: "white" }
                    ColumnLayout {
                        anchors.fill: parent
                        BusyIndicator { visible: !(page.controller && page.controller.isLoaded); running: visible }
                        Repeater {
                            model: page.controller ? page.controller.layoutOrder : []
                            RowLayout {
                                objectName: "section_" + modelData
                                Layout.fillWidth: true
                                Label {
                                    textFormat: Text.PlainText
                                    text: index + 1; color: "white"; padding: 4
                                    background: Rectangle { radius: 10; color: "#1E88E5" }
                                }
                                Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: page.shownLabel("layout_" + modelData, page.controller.layoutLabels[modelData] || modelData, LocalString.revision) }
                                ToolButton {
                                    objectName: "moveUp_" + modelData; text: "▲"; enabled: index > 0
                                    onClicked: page.controller.reorderLayoutItem(index, index - 1)
                                }
                                ToolButton {
                                    objectName: "moveDown_" + modelData; text: "▼"
                                    enabled: index < page.controller.layoutOrder.length - 1
                                    onClicked: page.controller.reorderLayoutItem(index, index + 2)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Button {
        objectName: "saveChanges"
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 20
        text: LocalString.tr("save_changes_btn", LocalString.revision)
        highlighted: true
        enabled: page.controller && page.controller.isLoaded && !page.controller.isSaving
        onClicked: page.handleSave()
    }
    Dialog {
        id: resetDialog
        DialogKeys.onReturnPressed: resetDialog.accept()
        DialogKeys.onEscapePressed: resetDialog.reject()
        objectName: "resetDialog"
        anchors.centerIn: parent; modal: true
        Label { textFormat: Text.PlainText; text: LocalString.tr("reset_all_settings_q", LocalString.revision) }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("no", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "resetYes"; text: LocalString.tr("yes", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: { page.controller.resetToDefaults(); taxField.text = "0.0"; page.needsRestart = true }
    }
    Dialog {
        id: restartDialog
        DialogKeys.onReturnPressed: restartDialog.accept()
        DialogKeys.onEscapePressed: restartDialog.reject()
        objectName: "restartDialog"
        anchors.centerIn: parent; modal: true
        Label { textFormat: Text.PlainText; objectName: "restartText"; text: LocalString.tr("restart_required_q", LocalString.revision) }
        footer: DialogButtonBox {
            Button { objectName: "restartNo"; text: LocalString.tr("no", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "restartYes"; text: LocalString.tr("yes", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: { if (page.home) page.home.selectedBottomIndex = 0; Navigator.offAll("/splashScreen") }
    }
}
