import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a vehicle, or edits the one named by "vehicleId".
MilkFormShell {
    id: page
    objectName: "vehicleFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string vehicleId: args && args.vehicleId !== undefined && args.vehicleId !== null ? String(args.vehicleId) : ""
    readonly property bool editing: vehicleId !== ""
    property var controller: MilkScreens.controller("initVehicleBindings", "VehicleController")
    property string vehicleType: "TRUCK"
    property string status: "AVAILABLE"
    title: editing ? "Edit Vehicle" : "Create Vehicle"
    saveLabel: editing ? "Update Vehicle" : "Create Vehicle"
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
            MyTextField { id: number; objectName: "vehicleNumber"; width: parent.width; name: "Registration Number *"
                          hintText: "e.g. KA01AB1234"; validator: (t) => t === "" ? "Please enter registration number" : "" }
            MilkDropdown { width: parent.width; label: "Vehicle Type *"; namePrefix: "vehicleType"
                           choices: ["TRUCK", "VAN", "BIKE", "CYCLE"]; current: page.vehicleType
                           onChosen: (v) => page.vehicleType = v }
            MyTextField { id: capacity; objectName: "vehicleCapacity"; width: parent.width; name: "Capacity (Liters) *"
                          keyboardType: "decimal"; hintText: "e.g. 500"
                          validator: (t) => t === "" ? "Please enter capacity"
                                          : (!MilkScreens.isNumber(t) || Number(t) <= 0) ? "Capacity must be greater than 0" : "" }
            MilkDropdown { width: parent.width; label: "Status *"; namePrefix: "vehicleStatus"
                           choices: ["AVAILABLE", "IN_USE", "MAINTENANCE", "RETIRED"]; current: page.status
                           onChosen: (v) => page.status = v }
        }
    }
}
