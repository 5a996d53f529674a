import QtQuick
import QtQuick.Controls
import Kiravo

// One top-level menu row with its open sub-menu: plain sub-entries, groups and their nested entries.
Column {
    id: root
    required property var modelData
    required property int index
    property var shellState: null
    property bool collapsed: false
    property int selectedIndex: 0
    signal tapped(int index)

    readonly property var subs: modelData.subMenu ? modelData.subMenu : []
    readonly property bool hasSub: modelData.hasSubMenu === true
    readonly property bool expanded: hasSub && shellState && shellState.expandedMenuIndex === index
    readonly property int rev: shellState ? shellState.revision : 0
    readonly property real indent: collapsed ? 20 : 15

    // The menu's titles name its entries (row names, pages); what a row shows is the title in the
    // language in force.
    readonly property var titleKeys: ({
        "ADD-Ons": "menu_addons", "AI": "menu_ai", "Additional Settings": "additional_settings",
        "Appointments": "menu_appointments", "Business Card": "bizz_card", "Business Promotions": "menu_promotions",
        "Charges Settings": "menu_charges", "Contacts": "contacts", "Custom Barcode": "menu_custom_barcode",
        "Dashboard": "dashboard", "Discount Center": "disc_center", "Expense": "expense",
        "Help & Support": "help_support", "Inventory": "inv", "Invoice Settings": "inv_settings", "Language": "lang",
        "Logout": "menu_logout", "Manage Staff": "man_staff", "Milk Distribution": "menu_milk", "Notification Setting": "menu_notification",
        "Orders": "orders", "Price Category": "menu_price_category", "Printer Settings": "print_settings",
        "Product": "menu_product", "Purchase": "purchase_lbl", "Reports": "reports", "Services": "services",
        "Settings": "menu_settings", "Store Settings": "sto_sett", "Store Table": "menu_store_table",
        "Store Website": "sto_site",
        // milk returns, transfers, crates, batches and expiry
        "Batches": "mst_batches", "Crates": "mst_crates", "Expiry Alerts": "mst_expiry_alerts", "Returns": "mst_returns", "Transfers": "mst_transfers", "Wastage": "mst_wastage",
        // milk dashboards, reports and chains
        "Dashboards": "md_menu_dashboards", "Factory Dashboard": "md_menu_factory_dashboard",
        "Partner Dashboard": "md_menu_partner_dashboard", "Comprehensive Owner Dashboard": "md_menu_owner_comprehensive",
        "Comprehensive Partner Dashboard": "md_menu_partner_comprehensive", "Leakage Report": "md_menu_leakage_report",
        "Partner Performance": "md_menu_partner_performance", "Chains": "md_menu_chains",
        "Distributor Hierarchy": "md_menu_hierarchy", "Commissions": "md_menu_commissions",
        "Profit Sharing": "md_menu_profit_sharing", "Chain Performance": "md_menu_chain_performance",
        // milk daily operations and setup
        "Daily operations": "mm_daily_ops", "Setup & configuration": "mm_setup", "Returns & stock": "mm_returns_stock",
        "Demands": "mdm_title", "Dispatches": "mt_dispatches", "Pickups": "mm_pickups", "GRNs": "mt_grns",
        "Trip Closure": "mm_trip_closure", "Notifications": "mm_notifications", "Shift Cutoffs": "mm_shift_cutoffs",
        "Territories": "mm_territories", "Partners": "mpt_title", "Routes": "mm_routes", "Vehicles": "mm_vehicles",
        "Drivers": "mm_drivers", "Pricing": "mm_pricing", "GRN Config": "mt_grn_config", "Subscriptions": "msub_title"
    })
    function shownTitle(title, revision) {
        const key = titleKeys[title]
        if (!key)
            return title
        const text = LocalString.tr(key, revision)
        return text === key ? title : text
    }

    // An entry titled "Create Sale" has no row (its page keeps its place).
    visible: modelData.title !== "Create Sale"

    Rectangle {
        objectName: "menuRow_" + root.modelData.title
        width: root.width
        height: root.visible ? 44 : 0
        color: root.index === root.selectedIndex ? "#E7F1FE" : "transparent"
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: root.collapsed ? (parent.width - 24) / 2 : 14
            spacing: 12
            MenuIcon { name: root.modelData.icon; size: 20; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                visible: !root.collapsed
                width: root.width - 90
                anchors.verticalCenter: parent.verticalCenter
                text: root.shownTitle(root.modelData.title, LocalString.revision)
                elide: Text.ElideRight
                font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true
                color: root.index === root.selectedIndex ? "#0E7CF4" : "#212529"
            }
            Text {
                textFormat: Text.PlainText
                visible: !root.collapsed && root.hasSub
                anchors.verticalCenter: parent.verticalCenter
                text: root.expanded ? "▴" : "▾"
                font.pixelSize: 14; color: "#495057"
            }
        }
        ToolTip.visible: root.collapsed && rowMouse.containsMouse
        ToolTip.text: root.shownTitle(root.modelData.title, LocalString.revision)
        MouseArea { id: rowMouse; anchors.fill: parent; hoverEnabled: true; onClicked: root.tapped(root.index) }
    }

    Column {
        width: root.width
        visible: root.expanded
        Repeater {
            model: root.expanded ? root.subs : []
            Column {
                id: sub
                required property var modelData
                required property int index
                readonly property bool isGroup: modelData.hasSubMenu === true
                readonly property bool open: isGroup && root.shellState.isGroupOpen(root.index, index, root.rev)
                width: root.width

                Rectangle {
                    objectName: "subRow_" + sub.modelData.title
                    width: root.width
                    height: 36
                    color: sub.isGroup
                        ? (root.shellState.groupHasSelection(root.index, sub.index, root.rev) ? "#F3F8FE" : "transparent")
                        : (root.shellState.isSubSelected(root.index, sub.index, root.rev) ? "#E7F1FE" : "transparent")
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: root.indent
                        spacing: 8
                        MenuIcon {
                            name: sub.modelData.icon !== "" ? sub.modelData.icon : (sub.isGroup ? "folder" : "dot")
                            size: 16
                            opacity: sub.isGroup || root.shellState.isSubSelected(root.index, sub.index, root.rev) ? 1 : 0.6
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: !root.collapsed
                            width: root.width - root.indent - 60
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.shownTitle(sub.modelData.title, LocalString.revision)
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily; font.pixelSize: 13
                            font.bold: !sub.isGroup && root.shellState.isSubSelected(root.index, sub.index, root.rev)
                            color: !sub.isGroup && root.shellState.isSubSelected(root.index, sub.index, root.rev)
                                ? "#0E7CF4" : "#343A40"
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: !root.collapsed && sub.isGroup
                            anchors.verticalCenter: parent.verticalCenter
                            text: sub.open ? "▴" : "▾"
                            font.pixelSize: 12; color: "#495057"
                        }
                    }
                    ToolTip.visible: root.collapsed && subMouse.containsMouse
                    ToolTip.text: root.shownTitle(sub.modelData.title, LocalString.revision)
                    MouseArea {
                        id: subMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: sub.isGroup ? root.shellState.toggleGroup(root.index, sub.index)
                                               : root.shellState.handleSubMenuTap(root.index, sub.index)
                    }
                }

                Repeater {
                    model: sub.open ? sub.modelData.subMenu : []
                    Rectangle {
                        id: nested
                        required property var modelData
                        required property int index
                        readonly property bool chosen: root.shellState.isNestedSelected(root.index, sub.index, index, root.rev)
                        objectName: "nestedRow_" + modelData.title
                        width: root.width
                        height: 32
                        color: chosen ? "#E7F1FE" : "transparent"
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: root.indent + 12
                            spacing: 8
                            MenuIcon {
                                name: nested.modelData.icon !== "" ? nested.modelData.icon : "dot"
                                size: 14
                                opacity: nested.chosen ? 1 : 0.6
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: !root.collapsed
                                width: root.width - root.indent - 60
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.shownTitle(nested.modelData.title, LocalString.revision)
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily; font.pixelSize: 12
                                font.bold: nested.chosen
                                color: nested.chosen ? "#0E7CF4" : "#495057"
                            }
                        }
                        ToolTip.visible: root.collapsed && nestedMouse.containsMouse
                        ToolTip.text: root.shownTitle(nested.modelData.title, LocalString.revision)
                        MouseArea {
                            id: nestedMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.shellState.handleNestedSubMenuTap(root.index, sub.index, nested.index)
                        }
                    }
                }
            }
        }
    }

    Rectangle { width: root.width; height: root.visible ? 1 : 0; color: "#F1F3F5" }
}
