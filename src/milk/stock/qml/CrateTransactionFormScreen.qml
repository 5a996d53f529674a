import QtQuick
import QtQuick.Controls
import Kiravo

// One crate movement for one partner: issued, returned, damaged, lost, charged or adjusted.
MilkFormShell {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "crateTransactionFormScreen"
    readonly property var args: Navigator.arguments
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    property var partners: MilkScreens.controller("", "PartnerController")
    property var partnerId: args && typeof args === "object" && args.partnerId !== undefined && args.partnerId !== null && args.partnerId !== ""
                            ? Number(args.partnerId) : null
    property string type: ""
    readonly property bool needsReason: type === "DAMAGE" || type === "LOSS" || type === "ADJUSTMENT"
    readonly property var choices: partners && partners.list ? partners.list.items : []
    function label(p) { return (p.name || "") + " (" + MilkScreens.codeText(p.partnerType || "", LocalString.revision) + ")" }
    title: tt("mst_record_crate_transaction")
    saveLabel: controller && ctl().isTransactionsLoading ? "…" : tt("mst_record_transaction")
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
    onSubmit: ctl().record(partnerId, type, quantity.text, needsReason ? reason.text : "", reference.text, date.day)

    MilkDropdown { width: parent.width; label: tt("mst_partner_2"); namePrefix: "cratePartnerChoice"
                   choices: page.choices.map(page.label)
                   current: page.partnerId === null ? "" : (page.choices.filter((p) => p.id === page.partnerId).map(page.label)[0] || String(page.partnerId))
                   onChosen: (v) => { const p = page.choices.find((x) => page.label(x) === v); page.partnerId = p ? p.id : null; partnerError.visible = false } }
    Text { textFormat: Text.PlainText; id: partnerError; visible: false; text: tt("mst_please_select_a_partner"); color: "#E53935" }
    MilkDropdown { width: parent.width; label: tt("mst_transaction_type"); namePrefix: "crateType"
                   codes: true; choices: ["ISSUE", "RETURN", "DAMAGE", "LOSS", "CHARGE", "ADJUSTMENT"]; current: page.type
                   onChosen: (v) => { page.type = v; reason.text = ""; typeError.visible = false } }
    Text { textFormat: Text.PlainText; id: typeError; visible: false; text: tt("mst_please_select_transaction_type"); color: "#E53935" }
    MyTextField { id: quantity; objectName: "crateQuantity"; numberRule: "wholeQuantity"; validatesUntouched: false; width: parent.width; name: tt("mst_quantity_3"); hintText: tt("mst_enter_quantity"); keyboardType: "number"
                  validator: (t) => t === "" ? tt("mst_quantity_is_required") : (!/^\d+$/.test(t.trim()) || Number(t) < 1) ? tt("mst_quantity_must_be_greater_than_0") : "" }
    MyTextField { id: reason; objectName: "crateReason"; visible: page.needsReason; width: parent.width; name: tt("mst_reason_2")
                  hintText: tt("mst_enter_reason_for_transaction"); maxLines: 3; validator: (t) => t === "" ? tt("mst_reason_is_required") : "" }
    MyTextField { id: reference; objectName: "crateReference"; width: parent.width; name: tt("mst_reference_id_optional"); hintText: tt("mst_delivery_dispatch_id") }
    MyTextField { id: date; objectName: "crateDate"; width: parent.width; name: tt("mst_transaction_date"); readOnly: true
                  property string day: Qt.formatDate(new Date(), "yyyy-MM-dd")
                  text: MilkScreens.dateTime(day, LocalString.revision)
                  // The picker opens on today and offers the last 365 days up to today.
                  onTapped: datePick.openAt("") }
    MilkDatePicker { id: datePick; firstDate: new Date(Date.now() - 365 * 24 * 3600 * 1000); lastDate: new Date()
                     onPicked: (day) => { date.day = day } }
}
