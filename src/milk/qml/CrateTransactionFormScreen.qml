import QtQuick
import QtQuick.Controls
import Kiravo

// One crate movement for one partner: issued, returned, damaged, lost, charged or adjusted.
MilkFormShell {
    id: page
    objectName: "crateTransactionFormScreen"
    readonly property var args: Navigator.arguments
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    property var partners: MilkScreens.controller("", "PartnerController")
    property var partnerId: args && typeof args === "object" && args.partnerId !== undefined && args.partnerId !== null && args.partnerId !== ""
                            ? Number(args.partnerId) : null
    property string type: ""
    readonly property bool needsReason: type === "DAMAGE" || type === "LOSS" || type === "ADJUSTMENT"
    readonly property var choices: partners && partners.list ? partners.list.items : []
    function label(p) { return (p.name || "") + " (" + (p.partnerType || "") + ")" }
    title: "Record Crate Transaction"
    saveLabel: controller && controller.isTransactionsLoading ? "…" : "Record Transaction"
    saveName: "recordCrateTransaction"

    Component.onCompleted: if (partners) partners.loadFirstPage()
    Connections {
        target: page.controller
        function onTransactionFinished(ok) { page.finished(ok) }
    }
    validate: () => {
        partnerError.visible = partnerId === null
        typeError.visible = type === ""
        const q = quantity.validate()
        const r = !needsReason || reason.validate()
        return !partnerError.visible && !typeError.visible && q && r
    }
    onSubmit: controller.record(partnerId, type, quantity.text, needsReason ? reason.text : "", reference.text, date.text)

    MilkDropdown { width: parent.width; label: "Partner *"; namePrefix: "cratePartnerChoice"
                   choices: page.choices.map(page.label)
                   current: page.partnerId === null ? "" : (page.choices.filter((p) => p.id === page.partnerId).map(page.label)[0] || String(page.partnerId))
                   onChosen: (v) => { const p = page.choices.find((x) => page.label(x) === v); page.partnerId = p ? p.id : null; partnerError.visible = false } }
    Text { textFormat: Text.PlainText; id: partnerError; visible: false; text: "Please select a partner"; color: "#E53935" }
    MilkDropdown { width: parent.width; label: "Transaction Type *"; namePrefix: "crateType"
                   choices: ["ISSUE", "RETURN", "DAMAGE", "LOSS", "CHARGE", "ADJUSTMENT"]; current: page.type
                   onChosen: (v) => { page.type = v; reason.text = ""; typeError.visible = false } }
    Text { textFormat: Text.PlainText; id: typeError; visible: false; text: "Please select transaction type"; color: "#E53935" }
    MyTextField { id: quantity; objectName: "crateQuantity"; width: parent.width; name: "Quantity *"; hintText: "Enter quantity"; keyboardType: "number"
                  validator: (t) => t === "" ? "Quantity is required" : (!/^\d+$/.test(t.trim()) || Number(t) < 1) ? "Quantity must be greater than 0" : "" }
    MyTextField { id: reason; objectName: "crateReason"; visible: page.needsReason; width: parent.width; name: "Reason *"
                  hintText: "Enter reason for transaction"; maxLines: 3; validator: (t) => t === "" ? "Reason is required" : "" }
    MyTextField { id: reference; objectName: "crateReference"; width: parent.width; name: "Reference ID (Optional)"; hintText: "Delivery/Dispatch ID" }
    MyTextField { id: date; objectName: "crateDate"; width: parent.width; name: "Transaction Date"; readOnly: true
                  text: Qt.formatDate(new Date(), "yyyy-MM-dd") }
}
