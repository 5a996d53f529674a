import QtQuick
import QtQuick.Controls
import Kiravo

// A calendar-only date picker in a popup: opens on a "dd-MM-yyyy" text (today when it does not read)
// and reports the picked day as "dd-MM-yyyy". Closing it without a pick changes nothing.
Popup {
    id: root
    property date firstDate: new Date(1900, 0, 1)
    property date lastDate: new Date()
    signal picked(string text)

    function pad(n) { return n < 10 ? "0" + n : String(n) }
    function formText(d) { return pad(d.getDate()) + "-" + pad(d.getMonth() + 1) + "-" + d.getFullYear() }
    function readText(t) {
        const m = /^(\d{2})-(\d{2})-(\d{4})$/.exec(String(t || ""))
        if (!m)
            return new Date()
        const d = new Date(Number(m[3]), Number(m[2]) - 1, Number(m[1]))
        return isNaN(d.getTime()) ? new Date() : d
    }
    function openOn(text) {
        lastDate = new Date()
        const d = text === null ? new Date() : readText(text)
        calendar.selectedDate = d
        calendar.showMonth(d.getFullYear(), d.getMonth())
        open()
    }

    parent: Overlay.overlay
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 8
    background: Rectangle { radius: 10; color: "white" }
    CalendarPicker {
        id: calendar
        objectName: "contactDateCalendar"
        firstDate: root.firstDate
        lastDate: root.lastDate
        onPicked: d => { root.picked(root.formText(d)); root.close() }
    }
}
