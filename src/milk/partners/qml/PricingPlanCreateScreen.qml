import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a pricing plan, or edits the plan whose id is the argument: name, description, status and the
// validity dates. The checks run on save; a save while one is out is ignored; success goes back.
MilkFormShell {
    id: page
    objectName: "pricingPlanCreateScreen"
    property var controller: MilkScreens.controller("initPricingBindings", "PricingController")
    property string planId: ""
    readonly property bool editing: planId !== ""
    readonly property var slot: controller ? controller.selected : null
    property bool filled: false
    property string status: "ACTIVE"
    property string nameError: ""
    function t(key) { return LocalString.tr(key, LocalString.revision) }

    title: editing ? t("mpr_edit_plan") : t("mpr_create_plan")
    saveLabel: editing ? t("mpr_update_plan_button") : t("mpr_create_plan_button")
    saveName: "savePricingPlan"
    firstField: planName

    function fill() {
        if (!editing || filled || !slot || slot.recordId !== planId || !slot.loaded) return
        const p = slot.record
        filled = true
        planName.text = p.planName || ""
        description.text = p.description || ""
        status = p.status || "ACTIVE"
        if (p.validFrom) validFrom.text = p.validFrom
        if (p.validTo) validTo.text = p.validTo
    }
    Connections { target: page.slot; function onRecordChanged() { page.fill() } }
    Connections {
        target: page.controller
        function onActionFinished(action, id, ok) { if (action === (page.editing ? "updatePlan" : "createPlan")) page.finished(ok) }
    }
    Component.onCompleted: {
        const a = Navigator.arguments
        planId = a === undefined || a === null || typeof a === "object" ? "" : String(a)
        validFrom.text = Qt.formatDate(new Date(), "yyyy-MM-dd")
        if (editing && controller) Qt.callLater(() => { if (page.controller) page.controller.openPlan(page.planId) })
    }

    validate: () => {
        if (!page.controller || page.controller.isSaving) return false
        page.nameError = planName.text === "" ? page.t("mpr_err_plan_name") : ""
        validFrom.error = validFrom.text === "" ? page.t("mpr_err_valid_from") : ""
        // An edit saves only onto the plan it loaded.
        if (page.editing && !page.filled) { page.missing(page.t("mpr_err_not_loaded")); return false }
        return page.nameError === "" && validFrom.error === ""
    }
    onSubmit: {
        const form = { planName: planName.text, description: description.text, status: page.status,
                       validFrom: validFrom.text, validTo: validTo.text }
        page.controller.run(page.editing ? "updatePlan" : "createPlan", page.planId, form)
    }

    MyTextField { id: planName; objectName: "pricingPlanName"; width: parent.width; name: page.t("mpr_plan_name_req") }
    Text { textFormat: Text.PlainText; objectName: "pricingPlanNameError"; visible: text !== ""; text: page.nameError; color: "#E53935"; font.pixelSize: 12 }
    MyTextField { id: description; objectName: "pricingPlanDescription"; width: parent.width; name: page.t("mpr_description_opt"); maxLines: 3 }
    MilkDropdown { width: parent.width; label: page.t("mpr_status_req"); namePrefix: "pricingPlanStatus"
                   codes: true; choices: ["ACTIVE", "INACTIVE"]; current: page.status; onChosen: (v) => page.status = v || "ACTIVE" }
    PricingDateField { id: validFrom; width: parent.width; label: page.t("mpr_valid_from_req"); namePrefix: "pricingPlanValidFrom" }
    PricingDateField { id: validTo; width: parent.width; label: page.t("mpr_valid_to_opt"); namePrefix: "pricingPlanValidTo"
                       placeholder: page.t("mpr_select_date"); openAt: validFrom.text }
}
