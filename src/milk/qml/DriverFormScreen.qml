import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a driver, or edits the one named by "driverId".
Page {
    id: page
    objectName: "driverFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string driverId: args && args.driverId !== undefined && args.driverId !== null ? String(args.driverId) : ""
    readonly property bool editing: driverId !== ""
    property var controller: MilkScreens.controller("initDriverBindings", "DriverController")
    property string ownership: "FACTORY_OWNED"
    property string status: "ACTIVE"
    property bool isSaving: false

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
        function onSaveFinished(ok) { page.isSaving = false; if (ok) Navigator.pop() }
    }

    function save() {
        if (isSaving) return
        const a = nameField.validate(), b = phone.validate()
        if (!a || !b) return
        isSaving = true
        controller.save(driverId, { name: nameField.text, phone: phone.text, licenseNumber: licence.text, ownership: ownership, status: status })
    }

    header: MilkAppBar { title: page.editing ? "Edit Driver" : "Create Driver" }

    Flickable {
        anchors.fill: parent
        contentHeight: form.height + 40
        clip: true
        Column {
            id: form
            width: Math.min(page.width - 40, 640)
            x: (page.width - width) / 2; y: 20
            spacing: 16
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
            CustomButtons { objectName: "saveDriver"; label: page.editing ? "Update Driver" : "Create Driver"
                            buttonWidth: parent.width; onTapped: page.save() }
        }
    }
}
