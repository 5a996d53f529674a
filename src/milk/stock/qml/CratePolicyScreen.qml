import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's crate policy: deposit, aging days, damage penalty, auto-charge days and the return
// policy, checked and confirmed before it is saved.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "cratePolicyScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    property string returnPolicy: "STRICT"
    function num(t) { const s = String(t).trim(); return s !== "" && isFinite(Number(s)) ? Number(s) : NaN }
    function whole(t) { return /^-?\d+$/.test(String(t).trim()) ? Number(String(t).trim()) : NaN }
    function decimalText(v, def) { return v === null || v === undefined ? def : MilkScreens.realText(Number(v)) }
    function fill() {
        const p = ctl().policy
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
        if (!(dep >= 0 && dep <= 10000)) { Toasts.toastRequested(tt("mst_deposit_amount_must_be_between_0_and_10_000")); return }
        if (!(days >= 1 && days <= 365)) { Toasts.toastRequested(tt("mst_aging_days_must_be_between_1_and_365")); return }
        if (!(pen >= 0 && pen <= 5000)) { Toasts.toastRequested(tt("mst_damage_penalty_must_be_between_0_and_5_000")); return }
        if (!(after > days && after < 400)) { Toasts.toastRequested(tt("mst_auto_charge_after_must_be_greater_than_aging")); return }
        confirm.open()
    }
    Component.onCompleted: if (controller) { if (ctl().hasPolicy) fill(); ctl().loadPolicy() }
    Connections {
        target: page.controller
        function onPolicyChanged() { if (page.ctl().hasPolicy) page.fill() }
        function onPolicySaved(ok) { if (ok) Navigator.pop() }
    }

    header: MilkAppBar { title: tt("mst_crate_policy_settings") }

    BusyIndicator { anchors.centerIn: parent; running: page.ctl().isPolicyLoading && !page.ctl().hasPolicy; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: page.ctl().policyError !== "" && !page.ctl().hasPolicy && !page.ctl().isPolicyLoading
        Text { textFormat: Text.PlainText; text: page.ctl().policyError; color: "#E53935" }
        CustomButtons { label: tt("retry"); buttonWidth: 140; onTapped: page.ctl().loadPolicy() }
    }
    Flickable {
        anchors.fill: parent
        visible: !(page.ctl().isPolicyLoading && !page.ctl().hasPolicy) && !(page.ctl().policyError !== "" && !page.ctl().hasPolicy)
        contentHeight: form.height + 40; clip: true
        Column {
            id: form
            x: 16; y: 16; width: Math.min(page.width - 32, 640); spacing: 12
            MyTextField { id: deposit; objectName: "policyDeposit"; numberRule: "amountOrZero"; validatesUntouched: false; width: parent.width; name: tt("mst_deposit_amount"); hintText: "50"; keyboardType: "decimal"
                          validator: (t) => t === "" ? tt("mst_deposit_amount_is_required") : !(page.num(t) >= 0 && page.num(t) <= 10000) ? tt("mst_amount_must_be_between_0_and_10_000") : "" }
            MyTextField { id: aging; objectName: "policyAgingDays"; numberRule: "wholeQuantity"; validatesUntouched: false; width: parent.width; name: tt("mst_aging_days"); hintText: "30"; keyboardType: "number"
                          validator: (t) => t === "" ? tt("mst_aging_days_is_required") : !(page.whole(t) >= 1 && page.whole(t) <= 365) ? tt("mst_days_must_be_between_1_and_365") : "" }
            MyTextField { id: penalty; objectName: "policyPenalty"; numberRule: "amountOrZero"; validatesUntouched: false; width: parent.width; name: tt("mst_damage_penalty"); hintText: "20"; keyboardType: "decimal"
                          validator: (t) => t === "" ? tt("mst_damage_penalty_is_required") : !(page.num(t) >= 0 && page.num(t) <= 5000) ? tt("mst_penalty_must_be_between_0_and_5_000") : "" }
            MyTextField { id: autoCharge; objectName: "policyAutoCharge"; numberRule: "wholeQuantity"; validatesUntouched: false; width: parent.width; name: tt("mst_auto_charge_after_days"); hintText: "35"; keyboardType: "number"
                          validator: (t) => {
                              if (t === "") return tt("mst_auto_charge_days_is_required")
                              const days = isNaN(page.whole(aging.text)) ? 30 : page.whole(aging.text)
                              return !(page.whole(t) > days && page.whole(t) < 400) ? tt("mst_must_be_greater_than_aging_days_and_less_tha") : ""
                          } }
            Text { textFormat: Text.PlainText; text: tt("mst_must_be_greater_than_aging_days"); color: "grey"; font.pixelSize: 12 }
            MilkDropdown { width: parent.width; label: tt("mst_return_policy"); namePrefix: "policyReturn"; codes: true; choices: ["STRICT", "LENIENT", "AUTO"]
                           current: page.returnPolicy; onChosen: (v) => page.returnPolicy = v }
            CustomButtons { objectName: "savePolicy"; label: page.ctl().isPolicyLoading ? "…" : tt("mst_save_policy"); buttonWidth: parent.width
                            color: page.ctl().isPolicyLoading ? "#9E9E9E" : "#0E7CF4"; onTapped: if (!page.ctl().isPolicyLoading) page.save() }
        }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirmPolicyButton.clicked()
        DialogKeys.onEscapePressed: confirm.close()
        objectName: "confirmPolicyDialog"
        title: tt("mst_confirm_policy_update")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        Text { textFormat: Text.PlainText; text: tt("mst_are_you_sure_you_want_to_update_the_crate_po"); width: parent.width; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: confirm.close() }
            Button { id: confirmPolicyButton; objectName: "confirmPolicy"; text: tt("mst_confirm"); flat: true
                     onClicked: { confirm.close()
                                  page.ctl().savePolicy({ depositAmount: page.num(deposit.text), agingDays: page.whole(aging.text),
                                                               damagePenalty: page.num(penalty.text), autoChargeAfter: page.whole(autoCharge.text),
                                                               returnPolicy: page.returnPolicy }) } }
        }
    }
}
