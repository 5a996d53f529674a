import QtQuick
import QtQuick.Controls
import Kiravo

// The dashboard filter dialog: a date range ("Any" when none), the shift and the partner type. "Clear"
// resets the three and stays open; "Apply" hands them back (`applied`); closing any other way hands back
// nothing. The range picker offers 1 January 2020 to a year ahead and keeps start ≤ end.
Popup {
    id: sheet
    DialogKeys.onReturnPressed: { const r = [sheet.start, sheet.end, sheet.shift, sheet.partnerType]; sheet.close(); sheet.applied(r[0], r[1], r[2], r[3]) }
    DialogKeys.onEscapePressed: sheet.close()
    objectName: "dashboardFilterSheet"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property string initialStart: ""
    property string initialEnd: ""
    property string initialShift: "ALL"
    property string initialPartnerType: "ALL"
    property bool showPartnerType: true
    property string start: ""
    property string end: ""
    property string shift: "ALL"
    property string partnerType: "ALL"
    readonly property var shifts: ["ALL", "MORNING", "EVENING"]
    readonly property var types: ["ALL", "DISTRIBUTOR", "BOOTH", "AGENT"]
    // start, end ("" for no range), shift, partnerType
    signal applied(string start, string end, string shift, string partnerType)

    function openWith(s, e, sh, type) {
        initialStart = s; initialEnd = e; initialShift = sh; initialPartnerType = type
        start = s !== "" && e !== "" ? s : ""; end = s !== "" && e !== "" ? e : ""
        shift = sh; partnerType = type; picking = ""
        open()
    }
    property string picking: "" // "start" | "end" while the calendar shows
    readonly property date firstDay: new Date(2020, 0, 1)
    readonly property date lastDay: new Date(Date.now() + 31536000000)
    function dayText(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    function dateOf(t) { const p = String(t).split("-"); return p.length === 3 ? new Date(Number(p[0]), Number(p[1]) - 1, Number(p[2])) : new Date() }

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 24)
    height: Math.min(560, content.implicitHeight + 32)
    padding: 16
    background: Rectangle { radius: 16; color: "white" }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            width: parent.width
            spacing: 12
            Item {
                width: parent.width; height: 32
                Text { textFormat: Text.PlainText; text: sheet.tt("md_dashboard_filters"); font.bold: true; font.pixelSize: 17; anchors.verticalCenter: parent.verticalCenter }
                RoundButton { objectName: "filterClose"; anchors.right: parent.right; flat: true; text: "✕"; onClicked: sheet.close() }
            }
            Rectangle {
                objectName: "filterDateRow"
                width: parent.width; height: 56; radius: 10; color: "#F5F5F5"
                Column {
                    x: 12; anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; text: sheet.tt("md_date_range"); font.pixelSize: 13; color: "#616161" }
                    Text { textFormat: Text.PlainText; objectName: "filterDateText"; font.pixelSize: 15
                           text: sheet.start === "" ? sheet.tt("md_any") : MilkScreens.dateTime(sheet.start, LocalString.revision) + " → " + MilkScreens.dateTime(sheet.end, LocalString.revision) }
                }
                Text { textFormat: Text.PlainText; text: "▦"; font.pixelSize: 18; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter }
                TapHandler { onTapped: sheet.picking = "start" }
            }
            Column {
                visible: sheet.picking !== ""
                width: parent.width
                spacing: 4
                Text { textFormat: Text.PlainText; text: sheet.picking === "start" ? sheet.tt("md_pick_start") : sheet.tt("md_pick_end"); color: "#0E7CF4"; font.pixelSize: 13 }
                CalendarPicker {
                    objectName: "filterCalendar"
                    width: parent.width
                    firstDate: sheet.picking === "end" && sheet.start !== "" ? sheet.dateOf(sheet.start) : sheet.firstDay
                    lastDate: sheet.lastDay
                    selectedDate: sheet.picking === "end" && sheet.end !== "" ? sheet.dateOf(sheet.end) : sheet.start !== "" ? sheet.dateOf(sheet.start) : new Date()
                    onPicked: d => {
                        if (sheet.picking === "start") { sheet.start = sheet.dayText(d); if (sheet.end === "" || sheet.end < sheet.start) sheet.end = sheet.start; sheet.picking = "end" }
                        else { sheet.end = sheet.dayText(d) < sheet.start ? sheet.start : sheet.dayText(d); sheet.picking = "" }
                    }
                }
            }
            Text { textFormat: Text.PlainText; text: sheet.tt("md_shift"); font.pixelSize: 13; color: "#616161" }
            KComboBox {
                objectName: "filterShift"
                width: parent.width
                model: sheet.shifts
                // Each value in the language's words (English writes the values themselves: "ALL").
                displayText: MilkScreens.codeText(currentText, LocalString.revision)
                delegate: ItemDelegate { required property string modelData; objectName: "shiftOption_" + modelData; text: MilkScreens.codeText(modelData, LocalString.revision); width: ListView.view ? ListView.view.width : 200 }
                currentIndex: Math.max(0, sheet.shifts.indexOf(sheet.shift))
                onActivated: i => sheet.shift = sheet.shifts[i]
            }
            Text { textFormat: Text.PlainText; visible: sheet.showPartnerType; text: sheet.tt("md_partner_type"); font.pixelSize: 13; color: "#616161" }
            KComboBox {
                objectName: "filterPartnerType"
                visible: sheet.showPartnerType
                width: parent.width
                model: sheet.types
                displayText: MilkScreens.codeText(currentText, LocalString.revision)
                delegate: ItemDelegate { required property string modelData; objectName: "typeOption_" + modelData; text: MilkScreens.codeText(modelData, LocalString.revision); width: ListView.view ? ListView.view.width : 200 }
                currentIndex: Math.max(0, sheet.types.indexOf(sheet.partnerType))
                onActivated: i => sheet.partnerType = sheet.types[i]
            }
            Row {
                width: parent.width; spacing: 12
                Button { objectName: "filterClear"; width: (parent.width - 12) / 2; text: sheet.tt("md_clear")
                         onClicked: { sheet.start = ""; sheet.end = ""; sheet.shift = "ALL"; sheet.partnerType = "ALL"; sheet.picking = "" } }
                Button { objectName: "filterApply"; width: (parent.width - 12) / 2; text: sheet.tt("md_apply"); highlighted: true
                         onClicked: { const r = [sheet.start, sheet.end, sheet.shift, sheet.partnerType]; sheet.close(); sheet.applied(r[0], r[1], r[2], r[3]) } }
            }
        }
    }
}
