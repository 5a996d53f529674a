import QtQuick
import QtQuick.Controls
import Kiravo

// A read-only date of the pricing forms ("yyyy-MM-dd"): tapping it opens a calendar from 365 days back to
// 3650 days ahead at `openAt` (today when that is no date); a picked day replaces the text.
Column {
    id: field
    property string label: ""
    property string text: ""
    property string openAt: ""
    property string namePrefix: "pricingDate"
    property string placeholder: ""
    property int daysBack: 365
    property int daysAhead: 3650
    property string error: ""
    spacing: 4
    function dateOf(text) {
        const d = /^\d{4}-\d{2}-\d{2}$/.test(text) ? new Date(text + "T00:00:00") : null
        return d && !isNaN(d.getTime()) ? d : null
    }
    Text { textFormat: Text.PlainText; text: field.label; font.bold: true; font.pixelSize: 13 }
    Button {
        objectName: field.namePrefix
        width: field.width
        text: "🗓  " + (field.text !== "" ? MilkScreens.dateTime(field.text, LocalString.revision) : field.placeholder)
        onClicked: picker.open()
    }
    Text { textFormat: Text.PlainText; objectName: field.namePrefix + "Error"; visible: text !== ""; text: field.error; color: "#E53935"; font.pixelSize: 12 }
    Popup {
        id: picker
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        CalendarPicker {
            firstDate: new Date(Date.now() - field.daysBack * 86400000)
            lastDate: new Date(Date.now() + field.daysAhead * 86400000)
            selectedDate: field.dateOf(field.openAt) || new Date()
            onPicked: (d) => { field.text = Qt.formatDate(d, "yyyy-MM-dd"); picker.close() }
        }
    }
}
