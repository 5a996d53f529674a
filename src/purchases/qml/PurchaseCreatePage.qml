import QtQuick
import QtQuick.Controls
import Kiravo

// The purchase entry as a page of its own (a stored purchase opened from a supplier's due list).
Page {
    id: page
    objectName: "purchaseCreatePage"
    property var purchase: PurchaseScreens.purchaseController()
    Component.onDestruction: if (!purchase.isSaving) purchase.clearAllControllers()
    PurchaseCreateScreen {
        anchors.fill: parent
        purchase: page.purchase
        onCloseRequested: Navigator.pop()
    }
    SyncRequiredDialog { id: syncDialog }
}
