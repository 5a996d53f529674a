import QtQuick
import QtQuick.Controls
import Kiravo

// "/relatedStoresScreen": the stores linked to the signed-in number. A tap marks a store, "Continue"
// makes it the default and restarts with it; owners may add stores up to the limit and delete them.
// With the argument {asDialog: true} it shows as a 50 % × 75 % panel over a dimmed page.
Rectangle {
    id: root
    objectName: "relatedStoresScreen"
    color: asDialog ? "#80000000" : "white"

    property var auth: Registry.get("AuthController")
    property var store: Registry.get("StoreController")
    readonly property var args: Navigator.arguments
    readonly property bool asDialog: !!(args && args.asDialog)
    readonly property int storeCount: auth ? auth.relatedStores.count : 0
    // A store role in the language in force ("OWNER", "STAFF" in English); another role as sent.
    function roleName(role) {
        const key = "role_" + String(role || "").toLowerCase()
        const worded = LocalString.tr(key, LocalString.revision)
        return worded !== key ? worded : String(role || "")
    }
    readonly property bool loading: auth ? auth.isRelatedStoresLoading : false

    Component.onCompleted: {
        if (!auth)
            return
        auth.getRelatedStores()
        auth.selectStoreInUse()
    }

    UtilsWidget { id: dialogs }

    function canStore(action) { return Utils.hasPermission("store", action, Utils.permissionRevision) }

    function addStore() {
        if (!canStore("add")) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        Navigator.toNamed("/storeSignup1")
    }

    // Coming back from the sign-up form reloads both lists.
    Connections {
        target: Navigator
        function onStackChanged() {
            if (Navigator.currentRoute === "/relatedStoresScreen" && root.awaitingSignup) {
                root.awaitingSignup = false
                if (root.store) root.store.refreshStores()
                root.auth.getRelatedStores()
            } else if (Navigator.currentRoute === "/storeSignup1") {
                root.awaitingSignup = true
            }
        }
    }
    property bool awaitingSignup: false

    function askDelete(storeId) {
        if (!canStore("delete")) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        dialogs.showConfirmationDialog2(LocalString.tr("del_store_msg", LocalString.revision), null, null)
            .then(yes => {
                if (yes)
                    root.auth.deleteRelatedStore(storeId)
                else
                    root.auth.getRelatedStores()
            })
    }

    Rectangle {
        id: panel
        width: root.asDialog ? root.width * 0.5 : root.width
        height: root.asDialog ? root.height * 0.75 : root.height
        anchors.centerIn: parent
        radius: root.asDialog ? 14 : 0
        color: "white"
        clip: true

        TavoToolBar {
            id: bar
            width: parent.width
            title: LocalString.tr("sel_store", LocalString.revision)
            showBackButton: !root.asDialog
            onBackRequested: Navigator.pop()
        }

        Flickable {
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: body.height + 40
            clip: true
            Column {
                id: body
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 12

                Item {
                    visible: root.loading && root.storeCount === 0
                    width: parent.width; height: 120
                    Spinner { anchors.centerIn: parent; width: 36; height: 36 }
                }

                Repeater {
                    model: root.auth ? root.auth.relatedStores : null
                    delegate: Rectangle {
                        id: card
                        required property var record
                        required property int index
                        readonly property bool chosen: (card.record.id || "") === root.auth.selectedStoreId
                        objectName: "storeCard" + index
                        width: body.width
                        height: 84
                        radius: 12
                        color: "white"
                        border.width: chosen ? 2 : 1
                        border.color: chosen ? Theme.primary : "#DEE2E6"
                        TapHandler { onTapped: root.auth.selectStore(card.index) }
                        Rectangle {
                            id: logo
                            x: 12; anchors.verticalCenter: parent.verticalCenter
                            width: 60; height: 60; radius: 10; color: "#E9ECEF"; clip: true
                            Image {
                                anchors.fill: parent
                                fillMode: Image.PreserveAspectCrop
                                source: card.record.logo ? Utils.getImageUrl(card.record.logo) : ""
                            }
                        }
                        Column {
                            anchors.left: logo.right; anchors.leftMargin: 12
                            anchors.right: parent.right; anchors.rightMargin: 44
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width; elide: Text.ElideRight
                                text: root.auth.titleCase(card.record.name || "0")
                                font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: Theme.darkText
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width; elide: Text.ElideRight
                                text: card.record.address || ""
                                font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D"
                            }
                        }
                        Rectangle {
                            anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 8
                            width: role.implicitWidth + 12; height: 20; radius: 6; color: Theme.primary
                            Text {
                                textFormat: Text.PlainText
                                id: role; anchors.centerIn: parent
                                text: root.roleName(root.auth.storeRole(card.record))
                                font.family: Theme.fontFamily; font.pixelSize: 10; font.bold: true; color: "white"
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "storeMenu" + card.index
                            visible: root.canStore("view")
                            anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 8
                            text: "\u22EE"; font.pixelSize: 20; color: "#495057"
                            TapHandler { onTapped: menu.popup() }
                            Menu {
                                id: menu
                                MenuItem {
                                    text: LocalString.tr("del", LocalString.revision)
                                    onTriggered: root.askDelete(card.record.id || "")
                                }
                            }
                        }
                    }
                }

                // Add-store entry, while below the limit.
                Item {
                    visible: !root.loading && root.storeCount < root.auth.storeLimit
                    width: body.width
                    height: 52
                    Text {
                        textFormat: Text.PlainText
                        objectName: "cantAddText"
                        visible: !root.canStore("view")
                        anchors.centerIn: parent
                        text: LocalString.tr("Can not Add more then ", LocalString.revision) + root.storeCount
                        color: "#DC3545"; font.family: Theme.fontFamily; font.pixelSize: 13
                    }
                    Rectangle {
                        objectName: "addStoreEntry"
                        visible: root.canStore("view")
                        anchors.fill: parent
                        radius: 12; color: "white"; border.color: Theme.primary
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: "+  " + LocalString.tr("crt_new_str", LocalString.revision)
                            color: Theme.primary; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true
                        }
                        TapHandler { onTapped: root.addStore() }
                    }
                }

                CustomButtons {
                    objectName: "continueButton"
                    visible: !root.loading
                    buttonWidth: body.width
                    readonly property bool hasStore: root.auth.selectedStoreId !== "" && root.auth.selectedStoreId !== "0"
                    color: hasStore ? Theme.primary : "#ADB5BD"
                    label: LocalString.tr(hasStore ? "cont" : "sel_store", LocalString.revision)
                    onTapped: root.auth.continueWithSelectedStore()
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "storeLimitLine"
                    visible: root.storeCount < 5
                    text: LocalString.tr("str_limit", LocalString.revision) + " " + root.storeCount + "/" + root.auth.storeLimit
                    color: "#DC3545"; font.family: Theme.fontFamily; font.pixelSize: 13
                }
            }
        }
    }
}
