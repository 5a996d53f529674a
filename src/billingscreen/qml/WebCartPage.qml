import QtQuick
import Kiravo

// The page that hosts the billing screen (the desktop shell's sale page). With `isAppointment` it is the
// appointment picker: the same grid, search and scanner beside the appointment summary. Its mode is
// `appointmentMode` ("create", "edit" or "bill") when set, else read from the flags: `isOrderMode` the bill
// ("Create Order", "Edit Order" with `isAppointmentEdit`), otherwise "Edit Appointment" or "Create Appointment"
// by `isAppointmentEdit`. An appointment's cart always bills as an order.
Item {
    id: page
    objectName: "webCartPage"
    property var table: null
    property bool isOrderMode: true
    property bool isAppointment: false
    property bool isAppointmentEdit: false
    property var appointmentId: null
    property string appointmentMode: ""
    signal closeRequested()

    CartScreen {
        id: cartScreen
        anchors.fill: parent
        table: page.table
        isOrderMode: page.isAppointment || page.isOrderMode
        showBackButton: false
        appointmentMode: !page.isAppointment ? "" : page.appointmentMode !== "" ? page.appointmentMode
                                                : page.isOrderMode ? "bill" : (page.isAppointmentEdit ? "edit" : "create")
        appointmentEdit: page.isAppointment && page.isAppointmentEdit
        appointmentId: page.appointmentId !== null && page.appointmentId !== undefined ? String(page.appointmentId) : ""
        onCloseRequested: page.closeRequested()
    }
    // Shown again by a host that kept it (the desktop shell's Create Sale).
    function reopen() {
        cartScreen.reopen()
        printers.restart()
    }
    Timer {
        id: printers
        interval: 500; running: true
        onTriggered: if (page.visible) cartScreen.fetchPrinters()
    }
}
