import QtQuick
import Kiravo

// The page that hosts the billing screen (the desktop shell's sale page). The appointment cart it can
// also host is not part of this build: with `isAppointment` the billing screen is shown all the same.
Item {
    id: page
    objectName: "webCartPage"
    property var table: null
    property bool isOrderMode: true
    property bool isAppointment: false
    property bool isAppointmentEdit: false
    property var appointmentId: null
    signal closeRequested()

    CartScreen {
        id: cartScreen
        anchors.fill: parent
        table: page.table
        isOrderMode: page.isOrderMode
        showBackButton: false
        onCloseRequested: page.closeRequested()
    }
    Timer {
        interval: 500; running: true
        onTriggered: if (page.visible) cartScreen.fetchPrinters()
    }
}
