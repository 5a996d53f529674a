import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Orders of the period by customer type and by payment method, one coloured tile per type.
Rectangle {
    id: root
    objectName: "salesBreakdownWidget"
    property var salesData: null
    readonly property var customerTypes: salesData ? salesData.customerTypeWise : []
    readonly property var paymentMethods: salesData ? salesData.paymentMethodWise : []
    readonly property bool empty: customerTypes.length === 0 && paymentMethods.length === 0

    radius: 12
    color: "white"
    border.color: "#E3ECF7"

    Rectangle {
        objectName: "breakdownNoData"
        visible: root.empty
        anchors.fill: parent
        anchors.margins: 12
        radius: 12
        color: "#F3F4F6"
        Column {
            anchors.centerIn: parent
            spacing: 8
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "🔎"; font.pixelSize: 30; color: Theme.primary }
            Text { textFormat: Text.PlainText; text: LocalString.tr("reports_no_breakdown_available", LocalString.revision); color: "#6B7280"; font.pixelSize: 13 }
        }
    }

    component TypeColumn: ColumnLayout {
        id: column
        property string title
        property var entries: []
        property bool divider: false
        spacing: 8
        Text { textFormat: Text.PlainText; text: column.title; font.bold: true; font.pixelSize: 14; color: "#111827" }
        GridView {
            id: grid
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            cellWidth: width / 2
            // Tall enough for the name, the count and the amount (the tile's border never cuts them): as the
            // tallest tile's lines (a Bengali or Hindi name takes two).
            property real tallest: 0
            cellHeight: Math.max(cellWidth * 0.45 + 6, 76, tallest)
            model: column.entries
            onModelChanged: tallest = 0
            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                width: grid.cellWidth; height: grid.cellHeight
                readonly property color tint: SalesFormat.tileColor(index, column.entries.length)
                // The lines, their margins and the tile's.
                readonly property real needed: lines.implicitHeight + 2 * 6 + 2 * 3
                onNeededChanged: if (needed > grid.tallest) grid.tallest = needed
                Component.onCompleted: if (needed > grid.tallest) grid.tallest = needed
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 3
                    radius: 6
                    color: Qt.rgba(parent.tint.r, parent.tint.g, parent.tint.b, 20 / 255)
                    border.width: 0.5
                    border.color: parent.tint
                    Column {
                        id: lines
                        anchors.fill: parent
                        anchors.margins: 6
                        spacing: 2
                        Text { textFormat: Text.PlainText; width: parent.width; text: SalesFormat.typeName(modelData.key); font.pixelSize: 12; font.weight: Font.DemiBold; color: "#111827"; elide: Text.ElideRight; maximumLineCount: 2; wrapMode: Text.Wrap }
                        Text { textFormat: Text.PlainText; text: modelData.count + " " + LocalString.tr("orders", LocalString.revision); font.pixelSize: 11; color: "#4B5563" }
                        // The whole amount, its type shrunk to fit the tile rather than cut.
                        Text { textFormat: Text.PlainText; objectName: "breakdownAmount"; width: parent.width; text: SalesFormat.rupeesWhole(modelData.total); font.pixelSize: 13; font.bold: true; color: parent.parent.parent.tint; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 7 }
                    }
                }
            }
        }
        Rectangle { visible: false }
    }

    RowLayout {
        visible: !root.empty
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        TypeColumn {
            objectName: "customerTypeColumn"
            visible: root.customerTypes.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            title: LocalString.tr("customer_types", LocalString.revision)
            entries: root.customerTypes
        }
        Rectangle {
            visible: root.customerTypes.length > 0 && root.paymentMethods.length > 0
            Layout.fillHeight: true
            width: 1
            color: Theme.primary
        }
        TypeColumn {
            objectName: "paymentMethodColumn"
            visible: root.paymentMethods.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            title: LocalString.tr("payment_methods", LocalString.revision)
            entries: root.paymentMethods
        }
    }
}
