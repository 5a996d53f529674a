import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's marketplace orders in three tabs: new, in progress and completed.
Page {
    id: screen
    objectName: "vendaloScreen"
    readonly property var vendalo: Registry.get("VendaloController")
    // Read when the screen is built, not followed.
    readonly property bool enabledAtBuild: !!vendalo && vendalo.isVendaloEnable
    background: Rectangle { color: "#F5F5F5" }

    header: TavoToolBar { title: "Vendalo" }

    Component.onCompleted: {
        if (!vendalo)
            return
        vendalo.stopOrderSound()
        vendalo.reloadList(2)
        vendalo.reloadList(0)
        vendalo.reloadList(1)
    }

    Text {
        textFormat: Text.PlainText
        objectName: "vendaloDisabled"
        visible: !screen.enabledAtBuild
        anchors.centerIn: parent
        text: LocalString.tr("vd_enable", LocalString.revision)
        font.pixelSize: 18
    }

    component OrdersPage: Item {
        property var orders: null
        readonly property int shownCount: orders ? orders.count : 0
        property bool loading: false
        property string emptyText: ""
        property real cellHeight: 300
        property real gap: 20
        property real margin: 16
        BusyIndicator { anchors.centerIn: parent; running: loading && shownCount === 0; visible: running }
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !loading && shownCount === 0; text: emptyText; font.pixelSize: 16 }
        GridView {
            anchors.fill: parent
            anchors.margins: margin
            // Kept while the list is read again: its cards and place stay.
            visible: shownCount > 0
            clip: true
            cellWidth: width / 4
            cellHeight: parent.cellHeight + gap
            model: orders
            delegate: Item {
                required property var record
                width: GridView.view.cellWidth
                height: GridView.view.cellHeight
                VendaloCard { anchors.fill: parent; anchors.rightMargin: gap; anchors.bottomMargin: gap
                              item: record; isFromNotification: false }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: screen.enabledAtBuild
        spacing: 0
        TabBar {
            id: tabs
            objectName: "vendaloTabs"
            Layout.fillWidth: true
            Repeater {
                model: [LocalString.tr("mst_new", LocalString.revision), LocalString.tr("vd_progress", LocalString.revision), LocalString.tr("appt_completed", LocalString.revision)]
                TabButton {
                    required property string modelData
                    required property int index
                    text: modelData
                    palette.buttonText: tabs.currentIndex === index ? "#0E7CF4" : "black"
                    onClicked: screen.vendalo.reloadList(index)
                }
            }
        }
        SwipeView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            onCurrentIndexChanged: tabs.currentIndex = currentIndex
            clip: true
            OrdersPage { orders: screen.vendalo ? screen.vendalo.newOrders : null; loading: !!screen.vendalo && screen.vendalo.isNewLoading
                         emptyText: LocalString.tr("marketplace_no_orders_form_vendalo", LocalString.revision); cellHeight: screen.height * 0.40; gap: 5; margin: 8 }
            OrdersPage { orders: screen.vendalo ? screen.vendalo.progressOrders : null; loading: !!screen.vendalo && screen.vendalo.isProgressLoading
                         emptyText: LocalString.tr("marketplace_nothing_in_progress", LocalString.revision); cellHeight: screen.height * 0.35 }
            OrdersPage { orders: screen.vendalo ? screen.vendalo.completedOrders : null; loading: !!screen.vendalo && screen.vendalo.isCompletedLoading
                         emptyText: LocalString.tr("marketplace_no_completed_orders", LocalString.revision); cellHeight: screen.height * 0.35 }
        }
    }
}
