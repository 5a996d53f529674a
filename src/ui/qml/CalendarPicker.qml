import QtQuick
import QtQuick.Controls
import Kiravo

// Month calendar: a 6 × 7 day grid (weeks start on Monday) with month navigation limited to the
// months between firstDate and lastDate; days outside that range cannot be picked.
// Day cells are named "calendarDay_yyyy-MM-dd".
Item {
    id: root
    objectName: "calendarPicker"

    property date firstDate: new Date(2000, 0, 1)
    property date lastDate: new Date()
    property date selectedDate: new Date()
    property int visibleYear: selectedDate.getFullYear()
    property int visibleMonth: selectedDate.getMonth()   // 0–11
    property color accent: "#0E7CF4"

    readonly property var monthNames: ["January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December"]
    readonly property bool canGoBack: monthKey(visibleYear, visibleMonth) > monthKey(firstDate.getFullYear(), firstDate.getMonth())
    readonly property bool canGoForward: monthKey(visibleYear, visibleMonth) < monthKey(lastDate.getFullYear(), lastDate.getMonth())

    signal picked(date date)

    implicitWidth: 300
    implicitHeight: header.height + weekDays.height + grid.height + 16

    function monthKey(y, m) { return y * 12 + m }
    function dayKey(d) { return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate() }
    function isSelectable(d) { return dayKey(d) >= dayKey(firstDate) && dayKey(d) <= dayKey(lastDate) }
    function isoText(d) {
        const p = (n) => (n < 10 ? "0" : "") + n
        return d.getFullYear() + "-" + p(d.getMonth() + 1) + "-" + p(d.getDate())
    }
    function showMonth(year, month) {
        const k = Math.max(monthKey(firstDate.getFullYear(), firstDate.getMonth()),
                           Math.min(monthKey(lastDate.getFullYear(), lastDate.getMonth()), monthKey(year, month)))
        visibleYear = Math.floor(k / 12)
        visibleMonth = k % 12
    }
    function previousMonth() { if (canGoBack) showMonth(visibleYear, visibleMonth - 1) }
    function nextMonth() { if (canGoForward) showMonth(visibleYear, visibleMonth + 1) }
    function pick(d) {
        if (!isSelectable(d))
            return false
        selectedDate = new Date(d.getFullYear(), d.getMonth(), d.getDate())
        picked(selectedDate)
        return true
    }
    // Dates of the 42 cells for the visible month.
    function cellDate(index) {
        const first = new Date(visibleYear, visibleMonth, 1)
        const offset = (first.getDay() + 6) % 7
        return new Date(visibleYear, visibleMonth, 1 - offset + index)
    }

    Component.onCompleted: showMonth(visibleYear, visibleMonth)

    component NavButton: AbstractButton {
        id: nav
        property bool forward: false
        width: 32; height: 32
        focusPolicy: Qt.NoFocus
        opacity: enabled ? 1 : 0.3
        contentItem: Canvas {
            onPaint: {
                const c = getContext("2d")
                c.reset()
                c.strokeStyle = "#212529"; c.lineWidth = 2; c.lineCap = "round"; c.lineJoin = "round"
                c.beginPath()
                if (nav.forward) { c.moveTo(13, 10); c.lineTo(19, 16); c.lineTo(13, 22) }
                else { c.moveTo(19, 10); c.lineTo(13, 16); c.lineTo(19, 22) }
                c.stroke()
            }
        }
        background: Rectangle { radius: 16; color: nav.pressed ? "#E3F0FE" : "transparent" }
    }

    Item {
        id: header
        width: parent.width
        height: 40
        NavButton {
            objectName: "calendarPrevious"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.canGoBack
            onClicked: root.previousMonth()
        }
        Text {
            textFormat: Text.PlainText
            objectName: "calendarTitle"
            anchors.centerIn: parent
            text: root.monthNames[root.visibleMonth] + " " + root.visibleYear
            color: "#212529"
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: 15
        }
        NavButton {
            objectName: "calendarNext"
            forward: true
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.canGoForward
            onClicked: root.nextMonth()
        }
    }

    Row {
        id: weekDays
        anchors.top: header.bottom
        anchors.topMargin: 8
        Repeater {
            model: ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"]
            Text {
                textFormat: Text.PlainText
                required property string modelData
                width: root.width / 7
                height: 20
                text: modelData
                horizontalAlignment: Text.AlignHCenter
                color: "#828282"
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    Grid {
        id: grid
        anchors.top: weekDays.bottom
        anchors.topMargin: 4
        columns: 7
        Repeater {
            model: 42
            AbstractButton {
                id: cell
                required property int index
                readonly property date day: root.cellDate(index)
                readonly property bool inMonth: day.getMonth() === root.visibleMonth
                readonly property bool selected: root.dayKey(day) === root.dayKey(root.selectedDate)
                readonly property bool today: root.dayKey(day) === root.dayKey(new Date())
                objectName: "calendarDay_" + root.isoText(day)
                width: root.width / 7
                height: 36
                enabled: root.isSelectable(day)
                focusPolicy: Qt.NoFocus
                onClicked: root.pick(day)
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: cell.day.getDate()
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: cell.selected || cell.today
                    color: cell.selected ? "white" : !cell.enabled ? "#D0D0D0" : cell.inMonth ? "#212529" : "#9E9E9E"
                }
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 32; height: 32; radius: 16
                    color: cell.selected ? root.accent : cell.pressed ? "#E3F0FE" : "transparent"
                    border.color: cell.today && !cell.selected ? root.accent : "transparent"
                    border.width: 1
                }
            }
        }
    }
}
