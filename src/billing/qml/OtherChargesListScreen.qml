import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The main menu's "Charges Settings" page: the store's other charges with their switches, and the form
// that adds or edits one.
Rectangle {
    id: page
    objectName: "otherChargesListScreen"
    color: "white"
    property var charges: Registry.get("OtherChargesController")

    Component.onCompleted: if (charges) charges.load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar { Layout.fillWidth: true; title: "Other Charges"; showBackButton: false }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 12
            Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: "Charges applied to bills besides their items"; color: "grey" }
            Button { objectName: "addChargeButton"; text: "+ Add Charge"; highlighted: true; onClicked: form.openFor(null) }
        }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: page.charges && page.charges.isLoading; visible: running }
            Column {
                anchors.centerIn: parent; spacing: 8
                visible: page.charges && !page.charges.isLoading && page.charges.errorMessage !== ""
                Label { textFormat: Text.PlainText; objectName: "chargesError"; text: page.charges ? page.charges.errorMessage : ""; color: "#C62828" }
                Button { text: "Retry"; anchors.horizontalCenter: parent.horizontalCenter; onClicked: page.charges.load() }
            }
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent; text: "No other charges yet"; color: "grey"
                visible: page.charges && !page.charges.isLoading && page.charges.errorMessage === "" && page.charges.otherCharges.length === 0
            }
            ListView {
                objectName: "chargesList"
                anchors.fill: parent; anchors.margins: 12; clip: true; spacing: 8
                visible: page.charges && !page.charges.isLoading && page.charges.errorMessage === ""
                model: page.charges ? page.charges.otherCharges : []
                delegate: Rectangle {
                    objectName: "chargeCard_" + index
                    width: ListView.view.width; height: 72; radius: 8; border.color: "#E0E0E0"
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: modelData.name; font.bold: true }
                            Label {
                                textFormat: Text.PlainText
                                color: "grey"
                                text: (modelData.type === "percentage" ? AddOnScreenRules.plainDecimal(modelData.value) + "%"
                                                                       : "₹" + AddOnScreenRules.plainDecimal(modelData.value))
                                      + (modelData.isTaxable ? "  •  GST " + AddOnScreenRules.plainDecimal(modelData.taxRate) + "%" : "")
                                      + (modelData.autoApply ? "  •  Auto" : "")
                                      + (modelData.applyAccordingToCustomerType && modelData.customerTypes.length > 0
                                         ? "  •  " + modelData.customerTypes.join(", ") : "")
                            }
                        }
                        Switch {
                            objectName: "chargeEnabled"
                            checked: modelData.enabled
                            enabled: !page.charges.isTogglingStatus
                            onToggled: page.charges.setChargeEnabled(modelData.id, checked)
                        }
                        ToolButton { objectName: "editCharge"; text: "✎"; onClicked: form.openFor(modelData) }
                        ToolButton { objectName: "deleteCharge"; text: "🗑"; onClicked: { confirm.target = modelData; confirm.open() } }
                    }
                }
            }
        }
    }

    OtherChargeFormDialog { id: form; charges: page.charges }

    Dialog {
        id: confirm
        property var target: null
        anchors.centerIn: parent
        modal: true
        title: "Delete Charge"
        Label { textFormat: Text.PlainText; text: confirm.target ? "Delete \"" + confirm.target.name + "\"?" : "" }
        footer: DialogButtonBox {
            Button { text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmDeleteCharge"; text: "Delete"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.charges.removeCharge(target.id)
    }
}
