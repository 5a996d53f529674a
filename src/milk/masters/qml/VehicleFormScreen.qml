import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a vehicle, or edits the one named by "vehicleId".
MilkFormShell {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "vehicleFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string vehicleId: args && args.vehicleId !== undefined && args.vehicleId !== null ? String(args.vehicleId) : ""
    readonly property bool editing: vehicleId !== ""
    property var controller: MilkScreens.controller("initVehicleBindings", "VehicleController")
    property string vehicleType: "TRUCK"
    property string status: "AVAILABLE"
    title: editing ? page.t("mms_edit_vehicle") : page.t("mms_create_vehicle")
    saveLabel: editing ? page.t("mms_update_vehicle") : page.t("mms_create_vehicle")
    saveName: "saveVehicle"
    firstField: number

    function fill() {
        const r = controller.selected.record
        number.text = r.vehicleNumber || ""
        capacity.text = r.capacity === undefined || r.capacity === null ? "" : MilkScreens.realText(r.capacity)
        vehicleType = r.vehicleType || ""
        status = r.status || ""
    }
    Component.onCompleted: if (editing) controller.open(vehicleId); else controller.open("")
    Connections {
        target: page.controller ? page.controller.selected : null
        function onRecordChanged() { if (page.editing && page.controller.selected.recordId === page.vehicleId && page.controller.selected.loaded) page.fill() }
    }
    Connections {
        target: page.controller
        function onSaveFinished(ok) { page.finished(ok) }
    }

    validate: () => { const a = number.validate(), b = capacity.validate(); return a && b }
    onSubmit: controller.save(vehicleId, { vehicleNumber: number.text, vehicleType: vehicleType, capacity: capacity.text, status: status })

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
            MyTextField { id: number; objectName: "vehicleNumber"; width: parent.width; name: page.t("mms_registration_req")
                          hintText: LocalString.tr("vehicle_no_eg", LocalString.revision); validator: (t) => t === "" ? page.t("mms_err_registration") : "" }
            MilkDropdown { width: parent.width; label: page.t("mms_vehicle_type_req"); namePrefix: "vehicleType"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["TRUCK", "VAN", "BIKE", "CYCLE"]; current: page.vehicleType
                           onChosen: (v) => page.vehicleType = v }
            MyTextField { id: capacity; objectName: "vehicleCapacity"; numberRule: "quantity"; validatesUntouched: false; width: parent.width; name: page.t("mms_capacity_req")
                          keyboardType: "decimal"; hintText: LocalString.tr("vehicle_capacity_eg", LocalString.revision)
                          validator: (t) => t === "" ? page.t("mms_err_capacity")
                                          : (!MilkScreens.isNumber(t) || Number(t) <= 0) ? page.t("mms_err_capacity_bad") : "" }
            MilkDropdown { width: parent.width; label: page.t("mms_status_req"); namePrefix: "vehicleStatus"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["AVAILABLE", "IN_USE", "MAINTENANCE", "RETIRED"]; current: page.status
                           onChosen: (v) => page.status = v }
        }
    }
}
