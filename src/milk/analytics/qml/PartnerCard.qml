import QtQuick
import Kiravo

// One partner of the performance report: a strip and badge in the health colour, the name, type and
// phone, and its outstanding, on-time and credit figures.
CustomContainer {
    id: card
    property var item: ({})
    property string colour: "#4CAF50"
    readonly property string name: String(item.partnerName === undefined ? "" : item.partnerName)
    height: 84; radius: 12; elevation: 2
    Rectangle { width: 5; height: parent.height; radius: 2; color: card.colour }
    Rectangle {
        x: 16; anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40; radius: 20; color: MilkDraw.withAlpha(card.colour, 0.9)
        Text { textFormat: Text.PlainText; objectName: "partnerBadge"; anchors.centerIn: parent; color: "white"; font.bold: true
               text: card.name === "" ? "?" : card.name.charAt(0).toUpperCase() }
    }
    Column {
        x: 66; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 100; spacing: 3
        Text { textFormat: Text.PlainText; objectName: "partnerCardName"; text: card.name; font.weight: Font.DemiBold; elide: Text.ElideRight; width: parent.width }
        Text { textFormat: Text.PlainText; text: MilkScreens.codeText(String(card.item.partnerType || ""), LocalString.revision) + " • " + String(card.item.phone || ""); color: "#757575"; font.pixelSize: 12 }
        Row {
            spacing: 18
            Repeater {
                model: [{ label: "md_outstanding", value: MilkScreens.money(card.item.totalOutstanding), bold: true },
                        { label: "md_on_time", value: (Number(card.item.onTimePercentage) || 0).toFixed(1) + "%", bold: false },
                        { label: "md_credit", value: (Number(card.item.creditUtilization) || 0).toFixed(1) + "%", bold: false }]
                delegate: Column {
                    required property var modelData
                    Text { textFormat: Text.PlainText; text: LocalString.tr(parent.modelData.label, LocalString.revision); color: "#757575"; font.pixelSize: 11 }
                    Text { textFormat: Text.PlainText; text: parent.modelData.value; font.pixelSize: 12; font.weight: parent.modelData.bold ? Font.DemiBold : Font.Medium }
                }
            }
        }
    }
    Text { textFormat: Text.PlainText; text: "›"; color: "#9E9E9E"; font.pixelSize: 22; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter }
}
