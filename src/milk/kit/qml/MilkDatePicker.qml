import QtQuick
import QtQuick.Controls
import Kiravo

// A day picked from a month calendar, answered as "yyyy-MM-dd"; it opens at `initial` (today when that is
// no date). A dismissal answers nothing.
Popup {
    id: popup
    objectName: "milkDatePicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 8
    property date firstDate: new Date(2020, 0, 1)
    property date lastDate: new Date(2030, 0, 1)
    signal picked(string day)
    function openAt(initial) {
        let d = new Date(String(initial || "") + "T00:00:00")
        if (isNaN(d.getTime())) d = new Date()
        calendar.selectedDate = d
        calendar.showMonth(d.getFullYear(), d.getMonth())
        open()
    }
    function show() { openAt("") }
    CalendarPicker {
        id: calendar
        firstDate: popup.firstDate
        lastDate: popup.lastDate
        onPicked: (d) => {
            const pad = (n) => (n < 10 ? "0" : "") + n
            popup.close()
            popup.picked(d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()))
        }
    }
}
