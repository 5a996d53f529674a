import QtQuick
import QtQuick.Controls
import Kiravo

// Two date buttons with "to" between them. The start picker offers the last 365 days up to the end, the
// end picker the days from the start to today, so the start never lies after the end.
Row {
    id: range
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property date startDate: new Date()
    property date endDate: new Date()
    property string namePrefix: "range"
    property string side: ""
    signal picked()
    spacing: 8
    function iso(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    function open(which) {
        side = which
        calendar.firstDate = which === "start" ? new Date(Date.now() - 365 * 86400000) : range.startDate
        calendar.lastDate = which === "start" ? range.endDate : new Date()
        calendar.selectedDate = which === "start" ? range.startDate : range.endDate
        calendar.showMonth(calendar.selectedDate.getFullYear(), calendar.selectedDate.getMonth())
        dialog.open()
    }
    // Labelled: "Start Date: " and "End Date: " before their buttons instead of "to" between them.
    property bool labelled: false
    Text { textFormat: Text.PlainText; objectName: range.namePrefix + "StartLabel"; visible: range.labelled; anchors.verticalCenter: parent.verticalCenter
           text: range.t("chn_start_date") }
    Button { objectName: range.namePrefix + "Start"; text: MilkScreens.dateTime(range.iso(range.startDate), LocalString.revision); onClicked: range.open("start") }
    Text { textFormat: Text.PlainText; visible: !range.labelled; anchors.verticalCenter: parent.verticalCenter; text: range.t("lkg_to"); color: "grey" }
    Text { textFormat: Text.PlainText; objectName: range.namePrefix + "EndLabel"; visible: range.labelled; anchors.verticalCenter: parent.verticalCenter
           text: range.t("chn_end_date") }
    Button { objectName: range.namePrefix + "End"; text: MilkScreens.dateTime(range.iso(range.endDate), LocalString.revision); onClicked: range.open("end") }
    Dialog {
        id: dialog
        objectName: range.namePrefix + "Picker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        CalendarPicker {
            id: calendar
            onPicked: (d) => {
                if (range.side === "start") {
                    range.startDate = d
                    if (range.endDate < d) range.endDate = d
                } else {
                    range.endDate = d < range.startDate ? range.startDate : d
                }
                dialog.close()
                range.picked()
            }
        }
    }
}
