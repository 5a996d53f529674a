import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Selling in a chosen unit: quantity, price per unit and total, each recomputing the others.
// Enter runs Update, Esc closes without writing, +/- buttons step the quantity.
Popup {
    id: dialog
    objectName: "unitDialog"
    DialogFocus.firstField: true
    property var d: null
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.max(380, windowWidth * 0.5)
    height: Math.min(windowHeight * 0.65, 480)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 12

    // The fields' checks show once typed in (cleared on each opening).
    function openWith(model) { d = model; qty.typed = false; price.typed = false; total.typed = false; open(); qty.forceActiveFocus(); qty.selectAll() }
    // The model belongs to the C++ object that made it (its parent frees it): the dialog only lets go.
    onClosed: d = null
    Connections {
        target: dialog.d
        function onFinished() { dialog.close() }
        function onAddOnPickerRequested(picker) { const who = dialog.d; dialog.d = null; dialog.close(); addOnDialog.openWith(picker, who) }
    }
    AddOnPickerDialog { id: addOnDialog }

    contentItem: ColumnLayout {
        spacing: 8
        // Return in any of its fields lands here (a text field passes the key on after its own "accepted"):
        // one Update, so one answer.
        Keys.onReturnPressed: if (dialog.d) dialog.d.submit(false)
        Keys.onEnterPressed: if (dialog.d) dialog.d.submit(false)
        Keys.onEscapePressed: dialog.close()
        RowLayout {
            Label { textFormat: Text.PlainText; text: dialog.d ? dialog.d.title : ""; font.bold: true; font.pixelSize: 16; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
            ToolButton { objectName: "unitDialogClose"; text: "✕"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        Label { textFormat: Text.PlainText; text: dialog.d ? dialog.d.productName : ""; color: "grey" }
        RowLayout {
            objectName: "unitBar"
            visible: dialog.d && dialog.d.unitChoices.length > 0
            Layout.fillWidth: true
            spacing: 2
            Repeater {
                model: dialog.d ? dialog.d.unitChoices : []
                Rectangle {
                    objectName: "unitChoice_" + modelData
                    Layout.fillWidth: true; height: 34; radius: 6
                    color: dialog.d && dialog.d.selectedUnit === modelData ? "#0E7CF4" : "#EEEEEE"
                    border.color: "#212529"; border.width: activeFocus ? 2 : 0
                    // Tab reaches each unit; Enter or Space picks it.
                    activeFocusOnTab: dialog.d ? dialog.d.unitsTappable : false
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                            dialog.d.changeUnit(modelData); event.accepted = true
                        }
                    }
                    Behavior on color { ColorAnimation { duration: 200 } }
                    Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData; color: dialog.d && dialog.d.selectedUnit === modelData ? "white" : "#212529" }
                    MouseArea { anchors.fill: parent; enabled: dialog.d && dialog.d.unitsTappable; onClicked: dialog.d.changeUnit(modelData) }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button { objectName: "unitMinus"; text: "−"; focusPolicy: Qt.NoFocus; onClicked: dialog.d.minus() }
            AmountField {
                id: qty
                objectName: "unitQuantityField"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                placeholderText: LocalString.tr("quantity_lbl", LocalString.revision)
                text: dialog.d ? dialog.d.quantityText : ""
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                // On the shared rule: every key is taken (a key filter lets a paste by), the rule's words under the field.
                property bool typed: false
                readonly property string shownName: LocalString.tr("quantity_lbl", LocalString.revision)
                readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "quantity"))
                readonly property string errorText: typed ? numberError : ""
                onTextEdited: { typed = true; dialog.d.typeQuantity(text) }
                Keys.onPressed: event => {
                    if (event.text === "+") { dialog.d.plus(); event.accepted = true }
                    else if (event.text === "-") { dialog.d.minus(); event.accepted = true }
                }
                KeyNavigation.tab: price
            }
            Button { objectName: "unitPlus"; text: "+"; focusPolicy: Qt.NoFocus; onClicked: dialog.d.plus() }
            Rectangle {
                radius: 6; color: "#E3F2FD"
                implicitWidth: badge.implicitWidth + 16; implicitHeight: 34
                Label { textFormat: Text.PlainText; id: badge; objectName: "unitBadge"; anchors.centerIn: parent; text: dialog.d ? dialog.d.badgeText : ""; font.bold: true }
            }
        }
        Label { textFormat: Text.PlainText; objectName: "unitQuantityError"; visible: text !== ""; text: qty.errorText
                color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
        Label { textFormat: Text.PlainText; visible: dialog.d && dialog.d.convertPreview !== ""; text: dialog.d ? dialog.d.convertPreview : ""; color: "grey" }
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: LocalString.tr("price_per_unit_req", LocalString.revision); font.pixelSize: 11 }
                AmountField {
                    id: price
                    objectName: "unitPriceField"
                    Layout.fillWidth: true
                    // A price is the product editor's right.
                    readOnly: !Utils.hasPermission("product", "edit", Utils.permissionRevision)
                    text: dialog.d ? dialog.d.priceText : ""
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    property bool typed: false
                    readonly property string shownName: LocalString.tr("price_per_unit_req", LocalString.revision).replace(/ \*$/, "")
                    readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                    readonly property string errorText: typed ? numberError : ""
                    onTextEdited: { typed = true; dialog.d.typePrice(text) }
                    KeyNavigation.tab: total
                }
                Label { textFormat: Text.PlainText; objectName: "unitPriceError"; visible: text !== ""; text: price.errorText
                        color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: LocalString.tr("total_req", LocalString.revision); font.pixelSize: 11 }
                AmountField {
                    id: total
                    objectName: "unitTotalField"
                    Layout.fillWidth: true
                    // A price is the product editor's right.
                    readOnly: !Utils.hasPermission("product", "edit", Utils.permissionRevision)
                    text: dialog.d ? dialog.d.totalText : ""
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    property bool typed: false
                    readonly property string shownName: LocalString.tr("total_req", LocalString.revision).replace(/ \*$/, "")
                    readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                    readonly property string errorText: typed ? numberError : ""
                    onTextEdited: { typed = true; dialog.d.typeTotal(text) }
                    KeyNavigation.tab: remark
                }
                Label { textFormat: Text.PlainText; objectName: "unitTotalError"; visible: text !== ""; text: total.errorText
                        color: "#E53935"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
            }
        }
        TextField {
            id: remark
            Layout.fillWidth: true
            placeholderText: LocalString.tr("special_instruction", LocalString.revision)
            text: dialog.d ? dialog.d.remarkText : ""
            onTextEdited: dialog.d.remarkText = text
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Button {
                visible: dialog.d ? dialog.d.showAddons : false
                objectName: "unitAddonsButton"
                Layout.fillWidth: true; text: LocalString.tr("addons_caps", LocalString.revision)
                onClicked: dialog.d.submit(true)
                Keys.onReturnPressed: dialog.d.submit(true)
                Keys.onEnterPressed: dialog.d.submit(true)
            }
            Button {
                objectName: "unitUpdateButton"
                Layout.fillWidth: true; text: LocalString.tr("update_caps", LocalString.revision); highlighted: true
                onClicked: dialog.d.submit(false)
            }
        }
    }
}
