import QtQuick
import QtQuick.Controls
import Kiravo

// A modal date picker with a help text and a selectable range; closing it without a pick changes nothing.
Popup {
    id: root
    property string helpText: ""
    property date firstDate: new Date(2000, 0, 1)
    property date lastDate: new Date(2100, 0, 1)
    property date initialDate: new Date()
    signal picked(date date)

    modal: true
    anchors.centerIn: Overlay.overlay
    padding: 12
    onAboutToShow: calendar.selectedDate = initialDate

    Column {
        spacing: 8
        Text { textFormat: Text.PlainText; text: root.helpText; font.bold: true }
        CalendarPicker {
            id: calendar
            width: 300
            height: 320
            firstDate: root.firstDate
            lastDate: root.lastDate
            onPicked: (date) => { root.close(); root.picked(date) }
        }
    }
}
