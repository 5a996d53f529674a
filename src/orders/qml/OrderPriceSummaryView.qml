import QtQuick
import Kiravo

// The order details' price summary: the rows the shared summary derives from the order.
Column {
    id: root
    objectName: "orderPriceSummary"
    property var order: ({})
    readonly property var lines: OrderScreens.priceSummaryLines(order || {})
    spacing: 2
    Repeater {
        model: root.lines
        delegate: Item {
            required property var modelData
            width: root.width
            height: modelData.kind === "divider" ? 9 : modelData.kind === "thickDivider" ? 12
                  : Math.max(label.implicitHeight, value.implicitHeight) + 4
            Rectangle {
                visible: modelData.kind === "divider" || modelData.kind === "thickDivider"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: modelData.kind === "thickDivider" ? 2 : 1
                color: modelData.kind === "thickDivider" ? "#BDBDBD" : "#E0E0E0"
            }
            Text {
                textFormat: Text.PlainText
                id: label
                visible: modelData.kind !== "divider" && modelData.kind !== "thickDivider"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * 0.62
                wrapMode: Text.Wrap
                text: modelData.label
                font.pixelSize: modelData.fontSize
                font.bold: modelData.bold
                color: modelData.kind === "row" ? "#212529" : (modelData.color !== "" ? modelData.color : "#212529")
            }
            Text {
                textFormat: Text.PlainText
                id: value
                visible: modelData.kind === "row"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.value
                font.pixelSize: modelData.fontSize
                font.bold: modelData.bold
                color: modelData.color !== "" ? modelData.color : "#212529"
            }
        }
    }
}
