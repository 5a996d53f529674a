import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The discount center: the toolbar and the three tabs "Offers", "Coupons" and "Simulator". The screen
// registers its controller when it opens and gives it back when it closes; everything it shows is the
// controller's.
Rectangle {
    id: screen
    objectName: "discountCenterScreen"
    color: "white"

    property var c: DiscountScreens.acquire()
    // Opened by its route the argument is the first tab; as a shell page it opens on "Offers".
    readonly property bool byRoute: Navigator.currentRoute === "/discountCenter"
    property bool backShown: false
    property int currentTab: 0

    Component.onCompleted: {
        backShown = byRoute
        currentTab = DiscountScreens.initialTab(byRoute ? Navigator.arguments : 0)
    }
    Component.onDestruction: DiscountScreens.release(c)
    // The side menu keeps the page once shown: showing it again reads the offers and coupons again.
    property bool hiddenSinceLoad: false
    onVisibleChanged: {
        if (!visible) {
            hiddenSinceLoad = true
        } else if (hiddenSinceLoad && c) {
            hiddenSinceLoad = false
            c.reloadOffers(false)
            c.reloadCoupons(false)
        }
    }

    TavoToolBar {
        id: toolbar
        width: parent.width
        title: LocalString.tr("Discount Center", LocalString.revision)
        subtitle: LocalString.tr("Manage offers, coupons and simulation", LocalString.revision)
        showBackButton: screen.backShown
        showNetworkSpeed: true
        centerTitle: false
    }

    Row {
        id: tabs
        objectName: "discountTabs"
        anchors.top: toolbar.bottom
        width: parent.width
        height: 46
        Repeater {
            model: ["Offers", "Coupons", "Simulator"]
            Item {
                objectName: "discountTab_" + modelData
                width: tabs.width / 3
                height: tabs.height
                readonly property bool selected: screen.currentTab === index
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: LocalString.tr(modelData, LocalString.revision)
                    font.pixelSize: 14
                    font.bold: parent.selected
                    color: parent.selected ? "#0E7CF4" : "#828282"
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width; height: 3
                    color: parent.selected ? "#0E7CF4" : "transparent"
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: screen.currentTab = index }
            }
        }
    }
    Rectangle { id: tabDivider; anchors.top: tabs.bottom; width: parent.width; height: 1; color: "#E5E7EB" }

    Item {
        id: pages
        anchors.top: tabDivider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        DiscountOffersTab { anchors.fill: parent; visible: screen.currentTab === 0; c: screen.c }
        DiscountCouponsTab { anchors.fill: parent; visible: screen.currentTab === 1; c: screen.c }
        DiscountSimulatorTab { anchors.fill: parent; visible: screen.currentTab === 2; c: screen.c }
    }
}
