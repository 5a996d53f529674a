import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a driver, or edits the one named by "driverId".
MilkFormShell {
    id: page
    objectName: "driverFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string driverId: args && args.driverId !== undefined && args.driverId !== null ? String(args.driverId) : ""
    readonly property bool editing: driverId !== ""
    property var controller: MilkScreens.controller("initDriverBindings", "DriverController")
    property string ownership: "FACTORY_OWNED"
    property string status: "ACTIVE"
    title: editing ? "Edit Driver" : "Create Driver"
    saveLabel: editing ? "Update Driver" : "Create Driver"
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
            MyTextField { id: nameField; objectName: "driverName"; width: parent.width; name: "Name *"
                          hintText: "Driver name"; validator: (t) => t === "" ? "Please enter driver name" : "" }
            MyTextField { id: phone; objectName: "driverPhone"; width: parent.width; name: "Phone Number *"
                          keyboardType: "phone"; hintText: "10 digit mobile number"
                          validator: (t) => t === "" ? "Please enter phone number" : t.length !== 10 ? "Phone number must be 10 digits" : "" }
            MyTextField { id: licence; objectName: "driverLicence"; width: parent.width; name: "License Number (Optional)"
                          hintText: "Driving licence number" }
            MilkDropdown { width: parent.width; label: "Ownership *"; namePrefix: "driverOwnership"
                           choices: ["FACTORY_OWNED", "DISTRIBUTOR_OWNED"]; current: page.ownership
                           onChosen: (v) => page.ownership = v }
            MilkDropdown { width: parent.width; label: "Status *"; namePrefix: "driverStatus"
                           choices: ["ACTIVE", "INACTIVE", "BLOCKED"]; current: page.status
                           onChosen: (v) => page.status = v }
        }
    }
}
