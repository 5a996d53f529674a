import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The profile and settings tab: the selected store's profile and the entries to the store editor,
// staff, discounts, screen lock, language, printers, invoices, tables, legal pages, sign-out and
// account deletion.
Page {
    id: screen
    objectName: "settingScreen"
    property var store: Registry.get("StoreController")
    readonly property var s: store ? store.selectedStore : ({})
    property string version: TavoConfig.appVersion
    property string buildNumber: TavoConfig.buildNumber
    property bool screenLock: false

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function open(module, route) {
        if (Utils.checkForPermission(module, "view")) Navigator.toNamed(route)
        else Navigator.toNamed("/permissionDenied")
    }

    UtilsWidget { id: dialogs }
    // The printer settings as a dialog over the tab.
    Component {
        id: printerPage
        PrinterScreen {
            property var dialog: null
            objectName: "printerDialogPage"
        }
    }

    header: TavoToolBar {
        title: screen.t("my_profile")
        subtitle: LocalString.trFill("log_as", screen.store && screen.store.loginData.mobile ? screen.store.loginData.mobile : "", LocalString.revision)
        toolbarHeight: 100
        titlePrefix: Component {
            Rectangle {
                objectName: "storeAvatar"
                width: 40; height: 40; radius: 20; color: "#E0E0E0"
                MyCachedNetworkImage {
                    anchors.fill: parent
                    visible: !!screen.s.logo
                    imageUrl: screen.s.logo ? Utils.getImageUrl(screen.s.logo) : ""
                }
                KIcon { visible: !screen.s.logo; anchors.centerIn: parent; name: "person"; color: "white" }
                Rectangle {
                    width: 20; height: 20; radius: 10; color: Theme.primary
                    anchors.right: parent.right; anchors.bottom: parent.bottom
                    KIcon { anchors.centerIn: parent; name: "arrow_drop_down"; color: "white"; size: 15 }
                }
                MouseArea { anchors.fill: parent; onClicked: Navigator.toNamed("/relatedStoresScreen") }
            }
        }
        Rectangle {
            objectName: "editStoreAction"
            visible: Utils.hasPermission("store", "view", Utils.permissionRevision)
            width: 36; height: 36; radius: 18; color: "#E0E0E0"
            KIcon { anchors.centerIn: parent; name: "edit"; color: "black" }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (Utils.checkForPermission("store", "edit")) {
                        screen.store.setData()
                        Navigator.toNamed("/editStore")
                    } else {
                        Navigator.toNamed("/permissionDenied")
                    }
                }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: rows.height + 100
        clip: true
        Column {
            id: rows
            width: parent.width
            padding: 10
            SettingRow { objectName: "rowStoreName"; icon: "store"; title: screen.t("st_name"); subtitle: screen.s.name || ""; permission: "store" }
            SettingRow { icon: "location_city"; title: screen.t("st_add"); subtitle: screen.s.address || ""; permission: "store" }
            SettingRow { icon: "email"; title: screen.t("email"); subtitle: screen.s.email || ""; permission: "store" }
            SettingRow { icon: "phone"; title: screen.t("mobi_num"); subtitle: screen.s.mobile || ""; permission: "store" }
            SettingRow { objectName: "rowFssai"; icon: "shield"; title: LocalString.tr("promo_det_fssai", LocalString.revision); permission: "store"
                subtitle: screen.s.fssaiNumber ? screen.s.fssaiNumber : screen.t("edit_fssai") }
            SettingRow { objectName: "rowGst"; icon: "percent"; title: screen.t("gst_num1"); permission: "store"
                subtitle: screen.s.gstNumber ? screen.s.gstNumber : screen.t("edit_gst") }
            SettingRow {
                objectName: "rowStoreLink"; icon: "language"; title: screen.t("sto_link"); permission: "website"
                subtitle: screen.store ? screen.store.storeUrl : ""
                trailing: Component {
                    Rectangle {
                        width: 36; height: 36; radius: 18; color: "#EEEEEE"
                        KIcon { anchors.centerIn: parent; name: "share"; size: 18 }
                        MouseArea { anchors.fill: parent; onClicked: ExternalLauncher.shareText(TavoConfig.getCatalogText(screen.store.storeUrl)) }
                    }
                }
                onTapped: screen.open("website", "/catalog")
            }
            SettingRow { icon: "person"; title: screen.t("man_staff"); subtitle: screen.t("add_edit_staff"); showArrow: true
                onTapped: Navigator.toNamed("/manageStaffs") }
            SettingRow { id: discounts; icon: "discount"; title: screen.t("disc_center"); subtitle: screen.t("disc_center_sub")
                property bool expanded: false
                onTapped: expanded = !expanded }
            Column {
                visible: discounts.expanded
                width: parent.width - 20
                leftPadding: 45
                Repeater {
                    model: [["manage_offers", "manage_offers_sub"], ["coupon_codes", "coupon_codes_sub"],
                            ["disc_simulator", "disc_simulator_sub"]]
                    SettingRow { width: rows.width - 65; icon: "local_offer"; title: screen.t(modelData[0]); subtitle: screen.t(modelData[1])
                        onTapped: Navigator.toNamed("/discountCenter", index) }
                }
            }
            SettingRow {
                icon: "eye"; title: screen.t("ena_scr_lock"); subtitle: screen.t("inac_scr_lock")
                trailing: Component {
                    Switch {
                        objectName: "screenLockSwitch"
                        checked: screen.screenLock
                        onToggled: { const wanted = checked; checked = screen.screenLock; screen.store.requestScreenLock(); lockWait.wanted = wanted }
                    }
                }
            }
            Text { textFormat: Text.PlainText; leftPadding: 16; topPadding: 14; bottomPadding: 6; text: screen.t("app_settings").toUpperCase(); color: "#828282"; font.pixelSize: 14 }
            SettingRow { icon: "translate"; title: screen.t("lang"); showArrow: true
                subtitle: ({"en_US": "English", "hi_IN": "हिंदी", "bn_IN": "বাংলা"})[LocalString.locale] || "English"
                onTapped: Navigator.toNamed("/languageSelection") }
            SettingRow { objectName: "rowPrinters"; icon: "print"; title: screen.t("print_settings"); subtitle: screen.t("def_print"); permission: "printerSetting"; showArrow: true
                onTapped: {
                    if (Utils.checkForPermission("printerSetting", "view"))
                        dialogs.showDialogPage(printerPage, { width: screen.width * 0.95, height: screen.height * 0.8 })
                    else
                        Navigator.toNamed("/permissionDenied")
                } }
            SettingRow { icon: "receipt"; title: screen.t("inv_settings"); subtitle: screen.t("def_inv"); permission: "invoiceSetting"; showArrow: true
                onTapped: { console.log("invoiceSetting"); screen.open("invoiceSetting", "/invoiceSettings") } }
            SettingRow { icon: "table_restaurant"; title: screen.t("str_tbl"); subtitle: screen.t("mng_your_tbls"); permission: "tables"; showArrow: true
                onTapped: { screen.store.refreshStoreUrl(); screen.open("tables", "/storeTables") } }
            Text { textFormat: Text.PlainText; leftPadding: 16; topPadding: 14; bottomPadding: 6; text: screen.t("app_info").toUpperCase(); color: "#828282"; font.pixelSize: 14 }
            SettingRow { icon: "description"; title: screen.t("leg_info"); subtitle: screen.t("terms_priv_pol"); onTapped: Navigator.toNamed("/legalPages") }
            // The maker's website (the web-app root) in the in-app page, titled "About App".
            SettingRow { objectName: "rowAbout"; icon: "help"; title: screen.t("about_app"); subtitle: "V" + screen.version + "+" + screen.buildNumber
                onTapped: Navigator.toNamed("/customWebView", { url: Utils.getImageUrl(""), title: screen.t("about_app") }) }
            SettingRow {
                objectName: "rowLogout"; icon: "logout"; title: screen.t("logout"); subtitle: screen.t("logout_app")
                onTapped: dialogs.showConfirmationDialog(null, function() { StoreScreens.logoutAndRestart() },
                                                         { message: screen.t("logout_permission") })
            }
            SettingRow {
                objectName: "rowDeleteAccount"; icon: "delete"; title: screen.t("del_acc"); subtitle: screen.t("del_acc_perm"); permission: "store"
                onTapped: {
                    if (!Utils.checkForPermission("store", "delete")) { Navigator.toNamed("/permissionDenied"); return }
                    dialogs.showConfirmationDialog(null, function() { screen.store.deleteStore(String(screen.s.ownerId)) },
                                                   { message: screen.t("del_acc_permission") })
                }
            }
        }
    }

    // The screen lock: the switch changes only after the device authentication answered.
    QtObject { id: lockWait; property bool wanted: false }
    Connections {
        target: screen.store
        ignoreUnknownSignals: true
        function onScreenLockFinished(ok) {
            const next = lockWait.wanted ? ok : !ok
            screen.screenLock = lockWait.wanted ? ok : (ok ? false : screen.screenLock)
            StoreScreens.saveScreenLock(screen.screenLock)
        }
    }
    Component.onCompleted: screenLock = StoreScreens.screenLockEnabled()
}
