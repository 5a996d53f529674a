import QtQuick
import QtQuick.Controls
import Kiravo

// "/contacts": the toolbar with the quick add button above the contact book.
Rectangle {
    id: root
    objectName: "contactsListScreen"
    color: "white"
    property var customerController: ContactsBook.customers()

    UtilsWidget { id: dialogs }

    Component.onCompleted: customerController.getCustomerList()

    Component { id: addView; ContactAddView {} }

    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("contacts", LocalString.revision)
        showBackButton: true
        centerTitle: false
        toolbarHeight: 60
        onBackRequested: Navigator.pop()
        Rectangle {
            objectName: "addContact"
            width: 34; height: 34; radius: 17; color: "#E9ECEF"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "+"; font.pixelSize: 20; color: "black" }
            TapHandler {
                onTapped: {
                    if (!Utils.hasPermission("contacts", "add", Utils.permissionRevision))
                        return Navigator.toNamed("/permissionDenied")
                    dialogs.showTavoBottomSheet(addView).then(v => console.log("contact sheet closed:", v))
                }
            }
        }
        Item { width: 8; height: 1 }
    }

    ContactBottom {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
