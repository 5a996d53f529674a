import QtQuick
import QtQuick.Controls
import Kiravo

// The date or time picker of one text field. Dates open at the field's date (a plain date or a full
// timestamp), else today, between 1 January 2020 and 1 January 2100, and write "yyyy-MM-dd"; times open
// at the field's hour and minute, else now, in 24-hour form, and write "HH:mm:00". `picked(text)` only
// when "OK" closes it.
ModalFrame {
    id: root
    DialogKeys.onReturnPressed: root.accept()
    DialogKeys.onEscapePressed: root.close()
    objectName: isTime ? "discountTimePicker" : "discountDatePicker"
    property bool isTime: false
    property string initialText: ""
    property date chosenDate: new Date()
    signal picked(string text)

    dismissable: true
    dimColor: "#52000000"
    width: 340
    height: column.implicitHeight + 32
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 12; color: "white" }

    function pad(n) { return (n < 10 ? "0" : "") + n }
    function openFor(text, time) {
        isTime = time
        initialText = text
        const t = String(text || "").trim()
        if (time) {
            const now = new Date()
            let h = now.getHours(), m = now.getMinutes()
            const parts = t.split(":")
            if (t.indexOf(":") >= 0 && /^\d+$/.test(parts[0].trim()) && /^\d+$/.test(parts[1].trim())) {
                h = parseInt(parts[0], 10)
                m = parseInt(parts[1], 10)
            }
            wheels.setTime(h, m)
        } else {
            const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(t)
            const d = m ? new Date(parseInt(m[1], 10), parseInt(m[2], 10) - 1, parseInt(m[3], 10)) : new Date()
            chosenDate = isNaN(d.getTime()) ? new Date() : d
            calendar.selectedDate = chosenDate
            calendar.showMonth(chosenDate.getFullYear(), chosenDate.getMonth())
        }
        open()
    }
    function accept() {
        if (isTime)
            picked(pad(wheels.hour) + ":" + pad(wheels.minute) + ":00")
        else
            picked(chosenDate.getFullYear() + "-" + pad(chosenDate.getMonth() + 1) + "-" + pad(chosenDate.getDate()))
        close()
    }

    contentItem: Item {
        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 10
            Text { textFormat: Text.PlainText; text: root.isTime ? LocalString.tr("Select time", LocalString.revision) : LocalString.tr("Select date", LocalString.revision); font.pixelSize: 16; font.bold: true; color: "#212529" }
            CalendarPicker {
                id: calendar
                visible: !root.isTime
                width: parent.width
                firstDate: new Date(2020, 0, 1)
                lastDate: new Date(2100, 0, 1)
                onPicked: (d) => { root.chosenDate = d; calendar.selectedDate = d }
            }
            TimePicker { id: wheels; visible: root.isTime; anchors.horizontalCenter: parent.horizontalCenter }
            Row {
                anchors.right: parent.right
                spacing: 8
                Button { objectName: "pickerCancel"; text: LocalString.tr("Cancel", LocalString.revision); flat: true; onClicked: root.close() }
                Button { objectName: "pickerOk"; text: LocalString.tr("OK", LocalString.revision); flat: true; onClicked: root.accept() }
            }
        }
    }
}
