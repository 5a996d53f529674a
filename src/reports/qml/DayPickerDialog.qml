import QtQuick
import QtQuick.Controls
import Kiravo

// One day picked on a calendar; closing without a pick changes nothing.
Popup {
    id: root
    objectName: "dayPickerDialog"
    property date initialDate: new Date()
    property date firstDate: new Date(2015, 7, 1)
    property date lastDate: new Date()
    signal picked(date day)
    modal: true
    anchors.centerIn: Overlay.overlay
    padding: 12
    background: Rectangle { radius: 12; color: "white" }
    onAboutToShow: calendar.selectedDate = initialDate
    contentItem: CalendarPicker {
        id: calendar
        implicitWidth: 320
        firstDate: root.firstDate
        lastDate: root.lastDate
        onPicked: (d) => { root.close(); root.picked(d) }
    }
}
