import QtQuick
import Kiravo

// The head line of a day group: "Today", "Yesterday" or the date, and the day's signed total.
Rectangle {
    id: root
    property string date: ""
    property real total: 0
    implicitHeight: 34
    color: "#F1F3F5"
    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        text: DateTimeUtils.formattedDateInEnglish(root.date)
        font.bold: true; font.pixelSize: 12; font.family: Theme.fontFamily
    }
    Text {
        textFormat: Text.PlainText
        objectName: "dayTotal"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 12
        text: "₹ " + Utils.twoDecimals(root.total)
        font.bold: true; font.pixelSize: 12
    }
}
