import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Selling by weight or by amount: presets add or take off, the custom fields type either side, the
// price per selected unit keeps both consistent. Enter runs Update, Esc closes without writing.
Popup {
    id: dialog
    objectName: "weightDialog"
    DialogFocus.firstField: true
    property var d: null
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.min(windowWidth * 0.6, 760)
    height: Math.min(windowHeight * 0.8, 640)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 12

    function openWith(model) {
        d = model
        weightField.typed = false; amountField.typed = false; priceField.typed = false
        tabs.currentIndex = 0
        // Open at once on the desktop: the keyboard types the weight without a tap on the banner first.
        d.customShown = true
        open()
        weightField.forceActiveFocus()
        weightField.selectAll()
    }
    // The model belongs to the C++ object that made it (its parent frees it): the dialog only lets go.
    onClosed: d = null
    Connections {
        target: dialog.d
        function onFinished() { dialog.close() }
        function onAddOnPickerRequested(picker) { const who = dialog.d; dialog.d = null; dialog.close(); addOnDialog.openWith(picker, who) }
    }
    AddOnPickerDialog { id: addOnDialog }

    // The custom value of a tab, added to what is there (the tab's custom button then shows it).
    Popup {
        id: customPricePopup
        objectName: "customPricePopup"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        modal: true
        closePolicy: Popup.CloseOnEscape
        width: Math.max(260, dialog.windowWidth * 0.2)
        x: (dialog.windowWidth - width) / 2
        y: (dialog.windowHeight - height) / 2
        function openFor() { customPriceField.text = "0.0"; customPriceField.typed = false; open(); customPriceField.forceActiveFocus() }
        // A text the rule refuses keeps the popup open with its words (the dialog says them too).
        function add() { customPriceField.typed = true; if (dialog.d && dialog.d.addCustomPrice(customPriceField.text)) close() }
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                Label { textFormat: Text.PlainText; text: LocalString.tr("add_custom_price", LocalString.revision); font.bold: true; Layout.fillWidth: true }
                ToolButton { text: "✕"; focusPolicy: Qt.NoFocus; onClicked: customPricePopup.close() }
            }
            Label { textFormat: Text.PlainText; text: LocalString.tr("ent_price", LocalString.revision) + " *" }
            AmountField {
                id: customPriceField
                objectName: "customPriceField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                property bool typed: false
                readonly property string shownName: LocalString.tr("ent_price", LocalString.revision)
                readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                readonly property string errorText: typed ? numberError : ""
                onTextEdited: typed = true
                onAccepted: customPricePopup.add()
            }
            Label { textFormat: Text.PlainText; objectName: "customPriceError"; visible: text !== ""; text: customPriceField.errorText
                    color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
            Button {
                objectName: "customPriceAdd"
                Layout.fillWidth: true
                text: LocalString.tr("add_caps_btn", LocalString.revision)
                palette.button: "#0E7CF4"; palette.buttonText: "white"
                onClicked: customPricePopup.add()
            }
        }
    }
    Popup {
        id: customWeightPopup
        objectName: "customWeightPopup"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        modal: true
        closePolicy: Popup.CloseOnEscape
        width: Math.max(300, dialog.windowWidth * 0.2)
        x: (dialog.windowWidth - width) / 2
        y: (dialog.windowHeight - height) / 2
        function openFor() { customWeightInput.text = "0.0"; customWeightInput.typed = false; open(); customWeightInput.forceActiveFocus() }
        function add() { customWeightInput.typed = true; if (dialog.d && dialog.d.addCustomWeight(customWeightInput.text)) close() }
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                Label { textFormat: Text.PlainText; text: LocalString.tr("add_custom_weight", LocalString.revision); font.bold: true; Layout.fillWidth: true }
                ToolButton { text: "✕"; focusPolicy: Qt.NoFocus; onClicked: customWeightPopup.close() }
            }
            Label { textFormat: Text.PlainText; text: LocalString.tr("enter_weight", LocalString.revision) + " *" }
            RowLayout {
                Layout.fillWidth: true
                AmountField {
                    id: customWeightInput
                    objectName: "customWeightInput"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    property bool typed: false
                    readonly property string shownName: LocalString.tr("enter_weight", LocalString.revision)
                    readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "quantity"))
                    readonly property string errorText: typed ? numberError : ""
                    onTextEdited: typed = true
                    onAccepted: customWeightPopup.add()
                }
                KComboBox {
                    objectName: "customWeightUnit"
                    implicitWidth: 90
                    model: dialog.d ? dialog.d.unitOptions : []
                    currentIndex: dialog.d ? Math.max(0, dialog.d.unitOptions.indexOf(dialog.d.selectedUnit)) : 0
                    onActivated: i => dialog.d.changeUnit(dialog.d.unitOptions[i])
                }
            }
            Label { textFormat: Text.PlainText; objectName: "customWeightError"; visible: text !== ""; text: customWeightInput.errorText
                    color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
            Button {
                objectName: "customWeightAdd"
                Layout.fillWidth: true
                text: LocalString.tr("add_caps_btn", LocalString.revision)
                palette.button: "#0E7CF4"; palette.buttonText: "white"
                onClicked: customWeightPopup.add()
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 6
        // Return in any of its fields lands here (a text field passes the key on after its own "accepted"):
        // one Update, so one answer.
        Keys.onReturnPressed: if (dialog.d) dialog.d.submit(false)
        Keys.onEnterPressed: if (dialog.d) dialog.d.submit(false)
        Keys.onEscapePressed: dialog.close()
        RowLayout {
            Label { textFormat: Text.PlainText; text: LocalString.tr("add_edit_weight", LocalString.revision); font.bold: true; Layout.fillWidth: true }
            Label { textFormat: Text.PlainText; text: dialog.d ? dialog.d.productName : ""; color: "grey"; elide: Text.ElideRight; Layout.maximumWidth: 260 }
            ToolButton { objectName: "weightDialogClose"; text: "✕"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        Rectangle {
            Layout.fillWidth: true; Layout.preferredHeight: 44; radius: 8; color: "#E8F5E9"
            Label {
                textFormat: Text.PlainText
                objectName: "weightBanner"
                anchors.centerIn: parent
                text: dialog.d ? dialog.d.bannerText : ""
                color: "#2E7D32"; font.bold: true; font.pixelSize: 22
            }
            MouseArea { anchors.fill: parent; onClicked: if (dialog.d) dialog.d.customShown = !dialog.d.customShown }
        }
        TabBar {
            id: tabs
            Layout.fillWidth: true
            TabButton { objectName: "byWeightTab"; text: LocalString.tr("by_weight", LocalString.revision); Keys.onReturnPressed: tabs.currentIndex = 0 }
            TabButton { objectName: "byAmountTab"; text: LocalString.tr("by_amount", LocalString.revision); Keys.onReturnPressed: tabs.currentIndex = 1 }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: dialog.windowHeight * 0.25
            currentIndex: tabs.currentIndex
            Flickable {
                id: weightFlick
                objectName: "weightTabFlick"
                clip: true
                contentHeight: weightTab.implicitHeight
                ColumnLayout {
                    id: weightTab
                    width: weightFlick.width
                    spacing: 8
                    Label { textFormat: Text.PlainText; objectName: "addWeightHeading"; text: LocalString.tr("add_weight", LocalString.revision); font.bold: true }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: dialog.d && dialog.d.weightPresetsShown ? dialog.d.weightPresets : []
                            PresetButton {
                                objectName: "weightPreset_" + modelData.key
                                label: modelData.label
                                badge: dialog.d ? (dialog.d.weightCounts[modelData.key] || 0) : 0
                                onPlus: dialog.d.addWeight(modelData.value, modelData.key)
                                onMinus: dialog.d.addWeight(-modelData.value, modelData.key)
                            }
                        }
                        PresetButton {
                            objectName: "customWeightButton"
                            isCustom: true
                            label: !dialog.d ? "" : dialog.d.customWeightLabel.toLowerCase() === "custom"
                                   ? LocalString.tr("custom", LocalString.revision).toUpperCase() : dialog.d.customWeightLabel.toUpperCase()
                            onPlus: customWeightPopup.openFor()
                        }
                    }
                }
            }
            Flickable {
                id: amountFlick
                objectName: "amountTabFlick"
                clip: true
                contentHeight: amountTab.implicitHeight
                ColumnLayout {
                    id: amountTab
                    width: amountFlick.width
                    spacing: 8
                    Label { textFormat: Text.PlainText; objectName: "addAmountHeading"; text: LocalString.tr("add_amount", LocalString.revision); font.bold: true }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: dialog.d ? dialog.d.amountPresets : []
                            PresetButton {
                                objectName: "amountPreset_" + modelData.key
                                label: modelData.label
                                badge: dialog.d ? (dialog.d.amountCounts[modelData.key] || 0) : 0
                                onPlus: dialog.d.addPrice(modelData.value, modelData.key)
                                onMinus: dialog.d.addPrice(-modelData.value, modelData.key)
                            }
                        }
                        PresetButton {
                            objectName: "customAmountButton"
                            isCustom: true
                            label: !dialog.d ? "" : dialog.d.customAmountLabel.toLowerCase() === "custom"
                                   ? LocalString.tr("custom", LocalString.revision).toUpperCase() : "₹" + dialog.d.customAmountLabel
                            onPlus: customPricePopup.openFor()
                        }
                    }
                }
            }
        }
        TipsBox {
            objectName: "weightCustomTip"
            Layout.fillWidth: true
            visible: dialog.d ? dialog.d.customShown && dialog.d.showTip : false
            text: LocalString.tr("weight_custom_tip", LocalString.revision)
        }
        GridLayout {
            objectName: "weightCustomSection"
            visible: dialog.d ? dialog.d.customShown : false
            columns: 3
            Layout.fillWidth: true
            Label { textFormat: Text.PlainText; text: LocalString.tr("custom_weight_req", LocalString.revision) }
            Label { textFormat: Text.PlainText; text: LocalString.tr("tot_amt", LocalString.revision) }
            Label { textFormat: Text.PlainText; text: dialog.d ? dialog.d.priceLabel + " *" : "" }
            RowLayout {
                AmountField {
                    id: weightField
                    objectName: "customWeightField"
                    Layout.fillWidth: true
                    text: dialog.d ? dialog.d.weightText : ""
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // On the shared rule: every key is taken (a key filter lets a paste by), the rule's words below.
                    property bool typed: false
                    readonly property string shownName: LocalString.tr("custom_weight_req", LocalString.revision).replace(/ \*$/, "")
                    readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "quantity"))
                    readonly property string errorText: typed ? numberError : ""
                    onTextEdited: { typed = true; dialog.d.typeWeight(text) }
                    KeyNavigation.tab: weightUnit
                }
                KComboBox {
                    id: weightUnit
                    objectName: "weightUnit"
                    KeyNavigation.tab: amountField
                    model: dialog.d ? dialog.d.unitOptions : []
                    currentIndex: dialog.d ? Math.max(0, dialog.d.unitOptions.indexOf(dialog.d.selectedUnit)) : 0
                    onActivated: i => dialog.d.changeUnit(dialog.d.unitOptions[i])
                    implicitWidth: 90
                }
            }
            AmountField {
                id: amountField
                objectName: "totalAmountField"
                Layout.fillWidth: true
                text: dialog.d ? dialog.d.amountText : ""
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                property bool typed: false
                readonly property string shownName: LocalString.tr("tot_amt", LocalString.revision)
                readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                readonly property string errorText: typed ? numberError : ""
                    onTextEdited: { typed = true; dialog.d.typeAmount(text) }
                KeyNavigation.tab: priceField
            }
            AmountField {
                id: priceField
                objectName: "weightPriceField"
                Layout.fillWidth: true
                readOnly: !Utils.hasPermission("product", "edit", Utils.permissionRevision)
                text: dialog.d ? dialog.d.priceText : ""
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                property bool typed: false
                readonly property string shownName: dialog.d ? dialog.d.priceLabel : ""
                readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amount"))
                readonly property string errorText: typed ? numberError : ""
                    onTextEdited: { typed = true; dialog.d.typePrice(text) }
                KeyNavigation.tab: remarkField
            }
            // Each under its own field: an empty one keeps its cell, with no height.
            Label { textFormat: Text.PlainText; objectName: "customWeightFieldError"; Layout.preferredHeight: text === "" ? 0 : implicitHeight; text: weightField.errorText
                    color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
            Label { textFormat: Text.PlainText; objectName: "totalAmountFieldError"; Layout.preferredHeight: text === "" ? 0 : implicitHeight; text: amountField.errorText
                    color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
            Label { textFormat: Text.PlainText; objectName: "weightPriceFieldError"; Layout.preferredHeight: text === "" ? 0 : implicitHeight; text: priceField.errorText
                    color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
        }
        TextField {
            id: remarkField
            objectName: "weightRemarkField"
            Layout.fillWidth: true
            placeholderText: LocalString.tr("special_instruction", LocalString.revision)
            text: dialog.d ? dialog.d.remarkText : ""
            onTextEdited: dialog.d.remarkText = text
            KeyNavigation.tab: weightUpdate
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                id: weightUpdate
                objectName: "weightUpdateButton"
                Layout.fillWidth: true; Layout.preferredHeight: 55
                text: LocalString.tr("update_caps", LocalString.revision)
                palette.button: dialog.d && dialog.d.canUpdate ? "#0E7CF4" : "#BDBDBD"; palette.buttonText: "white"
                onClicked: dialog.d.submit(false)
            }
            Button {
                visible: dialog.d ? dialog.d.showSelectAddons : false
                Layout.fillWidth: true; Layout.preferredHeight: 55
                objectName: "weightAddonsButton"
                text: LocalString.tr("select_addons_caps", LocalString.revision)
                Keys.onReturnPressed: dialog.d.submit(true)
                Keys.onEnterPressed: dialog.d.submit(true)
                palette.button: dialog.d && dialog.d.canUpdate ? "#FB8C00" : "#BDBDBD"; palette.buttonText: "white"
                onClicked: dialog.d.submit(true)
            }
        }
    }
}
