import QtQuick
import Kiravo

// The page that hosts the billing screen (the desktop shell's sale page). With `isAppointment` it is the
// appointment picker: the same grid, search and scanner beside the appointment summary, in the mode
// `appointmentMode` ("create", "edit" or "bill"; "edit" when only `isAppointmentEdit` is set).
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
        isOrderMode: page.isOrderMode
        showBackButton: false
        appointmentMode: !page.isAppointment ? "" : page.appointmentMode !== "" ? page.appointmentMode
                                                : (page.isAppointmentEdit ? "edit" : "create")
        appointmentId: page.appointmentId !== null && page.appointmentId !== undefined ? String(page.appointmentId) : ""
        onCloseRequested: page.closeRequested()
    }
    Timer {
        interval: 500; running: true
        onTriggered: if (page.visible) cartScreen.fetchPrinters()
    }
}
