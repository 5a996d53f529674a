import QtQuick
import QtQuick.Controls
import Kiravo

// One partner's policy ("partnerId"): GRN mode, invoice timing and seven switches, saved as nine keys.
// The form fills once from the policy read for this partner; a save while one runs is ignored.
MilkFormShell {
    id: page
    objectName: "partnerPolicyScreen"
    readonly property var args: Navigator.arguments
    readonly property int partnerId: args && args.partnerId !== undefined && args.partnerId !== null ? Number(args.partnerId) : 0
    property var controller: MilkScreens.controller("initPartnerBindings", "PartnerController")
    readonly property bool loadedHere: !!controller && controller.formLoadedId === partnerId && partnerId > 0
    property bool filled: false
    property var values: ({ grnMode: "AUTO", invoiceTiming: "IMMEDIATE", autoForceGrn: false, autoForceInvoice: false,
                            canTransferToOtherPartners: false, canCreateDemand: true, allowDriverManagement: false,
                            allowVehicleManagement: false, allowPartnerManagement: false })
    readonly property var switches: [
        { key: "autoForceGrn", title: "mpt_pol_force_grn", sub: "mpt_pol_force_grn_sub" },
        { key: "autoForceInvoice", title: "mpt_pol_force_invoice", sub: "mpt_pol_force_invoice_sub" },
        { key: "canTransferToOtherPartners", title: "mpt_pol_transfer", sub: "mpt_pol_transfer_sub" },
        { key: "canCreateDemand", title: "mpt_pol_demand", sub: "mpt_pol_demand_sub" },
        { key: "allowDriverManagement", title: "mpt_pol_drivers", sub: "mpt_pol_drivers_sub" },
        { key: "allowVehicleManagement", title: "mpt_pol_vehicles", sub: "mpt_pol_vehicles_sub" },
        { key: "allowPartnerManagement", title: "mpt_pol_partners", sub: "mpt_pol_partners_sub" }
    ]
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }
    function set(key, value) { const v = Object.assign({}, values); v[key] = value; values = v }
    function fill() {
        if (filled || !loadedHere) return
        const p = controller.partnerPolicy
        const v = Object.assign({}, values)
        for (const key in v) {
            // The server's "canManagePartners" is this form's "allowPartnerManagement".
            const given = key === "allowPartnerManagement" && (p[key] === undefined || p[key] === null) ? p.canManagePartners : p[key]
            if (given !== undefined && given !== null && given !== "") v[key] = given
        }
        values = v
        filled = true
    }
    onLoadedHereChanged: fill()

    title: t("mpt_policy_title")
    saveLabel: t("mpt_save_policy")
    saveName: "savePolicy"
    // Never the defaults over the partner's real policy: nothing is saved until the policy was read.
    saveEnabled: loadedHere

    Component.onCompleted: { if (controller && partnerId > 0) controller.openPolicy(partnerId); fill() }
    Connections {
        target: page.controller
        function onPolicySaveFinished(ok) { page.finished(ok) }
    }
    validate: () => !!page.controller && !page.controller.isSaving && page.partnerId > 0 && page.loadedHere
    onSubmit: controller.savePolicy(partnerId, values)

    Column {
        width: parent.width
        spacing: 8
        visible: !page.loadedHere && !!page.controller && !page.controller.isLoading
        Text { textFormat: Text.PlainText; objectName: "policyUnread"; width: parent.width; wrapMode: Text.Wrap; color: "#E53935"
               text: page.t("mpt_policy_unread") }
        Button { objectName: "policyRetry"; text: LocalString.tr("mk_retry", LocalString.revision)
                 onClicked: if (page.controller && page.partnerId > 0) page.controller.openPolicy(page.partnerId) }
    }
    MilkDropdown { width: parent.width; label: page.t("mpt_grn_mode"); namePrefix: "policyGrnMode"
                   choices: ["AUTO", "MANUAL"]; labels: (c) => page.code(c); current: page.values.grnMode
                   onChosen: (v) => page.set("grnMode", v) }
    MilkDropdown { width: parent.width; label: page.t("mpt_invoice_timing"); namePrefix: "policyInvoiceTiming"
                   choices: ["IMMEDIATE", "END_OF_DAY", "WEEKLY", "MONTHLY"]; labels: (c) => page.code(c); current: page.values.invoiceTiming
                   onChosen: (v) => page.set("invoiceTiming", v) }
    Repeater {
        model: page.switches
        Row {
            spacing: 10
            Switch { objectName: "policy_" + modelData.key; checked: page.values[modelData.key] === true
                     onToggled: page.set(modelData.key, checked) }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: page.t(modelData.title); font.pixelSize: 13 }
                Text { textFormat: Text.PlainText; text: page.t(modelData.sub); font.pixelSize: 11; color: "grey" }
            }
        }
    }
}
