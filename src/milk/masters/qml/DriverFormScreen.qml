import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a driver, or edits the one named by "driverId".
MilkFormShell {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "driverFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string driverId: args && args.driverId !== undefined && args.driverId !== null ? String(args.driverId) : ""
    readonly property bool editing: driverId !== ""
    property var controller: MilkScreens.controller("initDriverBindings", "DriverController")
    property string ownership: "FACTORY_OWNED"
    property string status: "ACTIVE"
    title: editing ? page.t("mms_edit_driver") : page.t("mms_create_driver")
    saveLabel: editing ? page.t("mms_update_driver") : page.t("mms_create_driver")
    saveName: "saveDriver"
    firstField: nameField

    function fill() {
        const r = controller.selected.record
        nameField.text = r.name || ""
        phone.text = r.phone || ""
        licence.text = r.licenseNumber || ""
        ownership = r.ownership || ""
        status = r.status || ""
    }
    Component.onCompleted: if (editing) controller.open(driverId); else controller.open("")
    Connections {
        target: page.controller ? page.controller.selected : null
        function onRecordChanged() { if (page.editing && page.controller.selected.recordId === page.driverId && page.controller.selected.loaded) page.fill() }
    }
    Connections {
        target: page.controller
        function onSaveFinished(ok) { page.finished(ok) }
    }

    validate: () => { const a = nameField.validate(), b = phone.validate(); return a && b }
    onSubmit: controller.save(driverId, { name: nameField.text, phone: phone.text, licenseNumber: licence.text, ownership: ownership, status: status })

    CustomContainer {
        width: parent.width
        height: fields.height + 32
        radius: 12
        elevation: 1
        Column {
            id: fields
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            MyTextField { id: nameField; objectName: "driverName"; width: parent.width; name: page.t("mms_name_req")
                          hintText: page.t("mms_driver_name"); validator: (t) => t === "" ? page.t("mms_err_driver_name") : "" }
            MyTextField { id: phone; objectName: "driverPhone"; width: parent.width; name: page.t("mms_phone_req")
                          keyboardType: "phone"; hintText: page.t("mms_phone_hint")
                          validator: (t) => t === "" ? page.t("mms_err_phone") : t.length !== 10 ? page.t("mms_err_phone_bad") : "" }
            MyTextField { id: licence; objectName: "driverLicence"; width: parent.width; name: page.t("mms_licence_opt")
                          hintText: page.t("mms_licence_hint") }
            MilkDropdown { width: parent.width; label: page.t("mms_ownership_req"); namePrefix: "driverOwnership"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["FACTORY_OWNED", "DISTRIBUTOR_OWNED"]; current: page.ownership
                           onChosen: (v) => page.ownership = v }
            MilkDropdown { width: parent.width; label: page.t("mms_status_req"); namePrefix: "driverStatus"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ACTIVE", "INACTIVE", "BLOCKED"]; current: page.status
                           onChosen: (v) => page.status = v }
        }
    }
}
