import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The billing screen's right-hand checkout panel: the sale in progress, its totals and the order actions.
Rectangle {
    id: panel
    objectName: "cartSummaryScreen"
    color: "white"
    property var table: null
    property bool isOrder: true
    property var cart: Registry.get("CartController")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        Label { text: "Items: " + (panel.cart ? panel.cart.cartItemCount : 0); font.bold: true }
        Item { Layout.fillHeight: true }
    }
}
