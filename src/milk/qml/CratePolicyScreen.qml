import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's crate policy: deposit, aging days, damage penalty, auto-charge days and the return
// policy, checked and confirmed before it is saved.
Page {
    id: page
    objectName: "cratePolicyScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    property string returnPolicy: "STRICT"
    function num(t) { const s = String(t).trim(); return s !== "" && isFinite(Number(s)) ? Number(s) : NaN }
    function whole(t) { return /^-?\d+$/.test(String(t).trim()) ? Number(String(t).trim()) : NaN }
    function decimalText(v, def) { return v === null || v === undefined ? def : MilkScreens.realText(Number(v)) }
    function fill() {
        const p = controller.policy
        deposit.text = decimalText(p.depositAmount, "50")
        aging.text = p.agingDays === null || p.agingDays === undefined ? "30" : String(p.agingDays)
        penalty.text = decimalText(p.damagePenalty, "20")
        autoCharge.text = p.autoChargeAfter === null || p.autoChargeAfter === undefined ? "35" : String(p.autoChargeAfter)
        returnPolicy = p.returnPolicy || "STRICT"
    }
    function save() {
        const a = deposit.validate(), b = aging.validate(), c = penalty.validate(), d = autoCharge.validate()
        if (!(a && b && c && d)) return
        const dep = num(deposit.text), days = whole(aging.text), pen = num(penalty.text), after = whole(autoCharge.text)
        if (!(dep >= 0 && dep <= 10000)) { Toasts.toastRequested("Deposit amount must be between 0 and 10,000"); return }
        if (!(days >= 1 && days <= 365)) { Toasts.toastRequested("Aging days must be between 1 and 365"); return }
        if (!(pen >= 0 && pen <= 5000)) { Toasts.toastRequested("Damage penalty must be between 0 and 5,000"); return }
        if (!(after > days && after < 400)) { Toasts.toastRequested("Auto-charge after must be greater than aging days and less than 400"); return }
        confirm.open()
    }
    Component.onCompleted: if (controller) { if (controller.hasPolicy) fill(); controller.loadPolicy() }
    Connections {
        target: page.controller
        function onPolicyChanged() { if (page.controller.hasPolicy) page.fill() }
        function onPolicySaved(ok) { if (ok) Navigator.pop() }
    }

    header: MilkAppBar { title: "Crate Policy Settings" }

    BusyIndicator { anchors.centerIn: parent; running: page.controller.isPolicyLoading && !page.controller.hasPolicy; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: page.controller.policyError !== "" && !page.controller.hasPolicy && !page.controller.isPolicyLoading
        Text { textFormat: Text.PlainText; text: page.controller.policyError; color: "#E53935" }
        CustomButtons { label: "Retry"; buttonWidth: 140; onTapped: page.controller.loadPolicy() }
    }
    Flickable {
        anchors.fill: parent
        visible: !(page.controller.isPolicyLoading && !page.controller.hasPolicy) && !(page.controller.policyError !== "" && !page.controller.hasPolicy)
        contentHeight: form.height + 40; clip: true
        Column {
            id: form
            x: 16; y: 16; width: Math.min(page.width - 32, 640); spacing: 12
            MyTextField { id: deposit; objectName: "policyDeposit"; width: parent.width; name: "Deposit Amount (₹)"; hintText: "50"; keyboardType: "decimal"
                          validator: (t) => t === "" ? "Deposit amount is required" : !(page.num(t) >= 0 && page.num(t) <= 10000) ? "Amount must be between 0 and 10,000" : "" }
            MyTextField { id: aging; objectName: "policyAgingDays"; width: parent.width; name: "Aging Days"; hintText: "30"; keyboardType: "number"
                          validator: (t) => t === "" ? "Aging days is required" : !(page.whole(t) >= 1 && page.whole(t) <= 365) ? "Days must be between 1 and 365" : "" }
            MyTextField { id: penalty; objectName: "policyPenalty"; width: parent.width; name: "Damage Penalty (₹)"; hintText: "20"; keyboardType: "decimal"
                          validator: (t) => t === "" ? "Damage penalty is required" : !(page.num(t) >= 0 && page.num(t) <= 5000) ? "Penalty must be between 0 and 5,000" : "" }
            MyTextField { id: autoCharge; objectName: "policyAutoCharge"; width: parent.width; name: "Auto-Charge After (days)"; hintText: "35"; keyboardType: "number"
                          validator: (t) => {
                              if (t === "") return "Auto-charge days is required"
                              const days = isNaN(page.whole(aging.text)) ? 30 : page.whole(aging.text)
                              return !(page.whole(t) > days && page.whole(t) < 400) ? "Must be greater than aging days and less than 400" : ""
                          } }
            Text { textFormat: Text.PlainText; text: "Must be greater than aging days"; color: "grey"; font.pixelSize: 12 }
            MilkDropdown { width: parent.width; label: "Return Policy"; namePrefix: "policyReturn"; choices: ["STRICT", "LENIENT", "AUTO"]
                           current: page.returnPolicy; onChosen: (v) => page.returnPolicy = v }
            CustomButtons { objectName: "savePolicy"; label: page.controller.isPolicyLoading ? "…" : "Save Policy"; buttonWidth: parent.width
                            color: page.controller.isPolicyLoading ? "#9E9E9E" : "#0E7CF4"; onTapped: if (!page.controller.isPolicyLoading) page.save() }
        }
    }

    Dialog {
        id: confirm
        objectName: "confirmPolicyDialog"
        title: "Confirm Policy Update"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        Text { textFormat: Text.PlainText; text: "Are you sure you want to update the crate policy?"; width: parent.width; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { text: "Cancel"; flat: true; onClicked: confirm.close() }
            Button { objectName: "confirmPolicy"; text: "Confirm"; flat: true
                     onClicked: { confirm.close()
                                  page.controller.savePolicy({ depositAmount: page.num(deposit.text), agingDays: page.whole(aging.text),
                                                               damagePenalty: page.num(penalty.text), autoChargeAfter: page.whole(autoCharge.text),
                                                               returnPolicy: page.returnPolicy }) } }
        }
    }
}
