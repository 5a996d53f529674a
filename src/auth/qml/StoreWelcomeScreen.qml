import QtQuick
import Kiravo

// "/storeWelcomeScreen": the new store is ready; both ways out restart at the splash with it.
Rectangle {
    id: root
    objectName: "storeWelcomeScreen"
    color: "white"
    property var auth: Registry.get("AuthController")
    property var store: Registry.get("StoreController")

    Component.onCompleted: if (store) store.refreshStores()
    // Back leads to the root page, never to the sign-up form.
    Keys.onEscapePressed: Navigator.offAll(Theme.widthRatio * 375 < 600 ? "/rootScreen" : "/rootWebScreen")

    function finish() {
        root.auth.switchToStore(root.store ? root.store.selectedStoreId : "")
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("welcome", LocalString.revision)
        showBackButton: false
    }
    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 40
        Column {
            id: column
            width: Math.min(parent.width - 40, 520)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            spacing: 16
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2714"; font.pixelSize: 64; color: "#198754" }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: LocalString.tr("congo", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true
            }
            Text {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                text: LocalString.tr("store_created", LocalString.revision) + " " + LocalString.tr("create_prod", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 14; color: "#495057"
            }
            CustomButtons {
                objectName: "addFirstProduct"
                buttonWidth: parent.width
                label: LocalString.tr("add_prod", LocalString.revision)
                // The product editor is its own feature; without it the switch goes on at once.
                onTapped: {
                    if (!Navigator.toNamed("/addProduct", { edit: false }))
                        root.finish()
                    else
                        root.awaitingEditor = true
                }
            }
            CustomButtons {
                objectName: "addLater"
                buttonWidth: parent.width
                color: "#ADB5BD"
                label: LocalString.tr("add_later", LocalString.revision)
                onTapped: root.finish()
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: LocalString.tr("how_to_add_prod", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.StyledText
                text: LocalString.tr("for_tuts", LocalString.revision) + "<a href=\"help\">" + LocalString.tr("help_center", LocalString.revision) + "</a>"
                onLinkActivated: Navigator.toNamed("/helpSupport")
            }
        }
    }
    property bool awaitingEditor: false
    Connections {
        target: Navigator
        function onStackChanged() {
            if (root.awaitingEditor && Navigator.currentRoute === "/storeWelcomeScreen") {
                root.awaitingEditor = false
                root.finish()
            }
        }
    }
}
