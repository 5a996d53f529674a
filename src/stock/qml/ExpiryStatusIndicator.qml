import QtQuick
import Kiravo

// A batch's expiry date with its state: expired (red), expiring within 30 days (orange), fresh (green).
// Nothing without a date.
Rectangle {
    id: root
    property var expiryDate: undefined
    property real fontSize: 12
    readonly property string status: expiryDate ? StockUi.expiryState(expiryDate) : ""
    readonly property color stateColor: status === "expired" ? "#D32F2F" : status === "expiringSoon" ? "#F57C00" : "#388E3C"
    readonly property string label: LocalString.tr(status === "expired" ? "bt_expired" : status === "expiringSoon" ? "bt_expiring_soon" : "Fresh",
                                                   LocalString.revision)

    objectName: "expiryStatusIndicator"
    visible: status !== ""
    implicitWidth: visible ? row.implicitWidth + 12 : 0
    implicitHeight: visible ? row.implicitHeight + 8 : 0
    radius: 6
    color: Qt.rgba(stateColor.r, stateColor.g, stateColor.b, 0.15)
    border.color: Qt.rgba(stateColor.r, stateColor.g, stateColor.b, 0.5)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        KIcon {
            name: root.status === "expired" ? "error" : root.status === "expiringSoon" ? "warning" : "check_circle"
            size: root.fontSize + 2
            color: root.stateColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            Text {
                textFormat: Text.PlainText
                objectName: "expiryDateText"
                text: root.expiryDate ? StockUi.formatTwoDigitDate(root.expiryDate) : ""
                color: root.stateColor
                font.pixelSize: root.fontSize
                font.weight: Font.DemiBold
            }
            Text {
                textFormat: Text.PlainText
                objectName: "expiryLabel"
                text: root.label
                color: Qt.rgba(root.stateColor.r, root.stateColor.g, root.stateColor.b, 0.8)
                font.pixelSize: root.fontSize - 2
            }
        }
    }
}
