import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's milk partners as cards (type, status, limits, balances) with a search and a filter
// panel; a card opens the partner, "+" the form for a new one. The list pages in as it is scrolled.
Page {
    id: page
    objectName: "partnersListScreen"
    property var controller: MilkScreens.controller("initPartnerBindings", "PartnerController")
    readonly property var access: MilkScreens.access()
    readonly property bool canManage: !!access && !!access.userAccess && access.canManagePartners()
    readonly property var list: controller ? controller.list : null
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }
    function set(v) { return v !== null && v !== undefined && v !== "" }

    function openCreate() { Navigator.push("/milkDistribution/partners/create", {}) }
    function openDetail(id) { Navigator.push("/milkDistribution/partners/detail", { partnerId: Number(id) }) }

    // A return from a partner keeps the pages and the scroll: an edit reloads the list in the controller, a
    // payment reads that partner's card again.
    Component.onCompleted: if (controller && canManage) controller.loadFirstPage()

    header: MilkAppBar {
        title: page.t("mpt_title")
        showBack: false
        ToolButton { objectName: "partnerFilters"; text: page.t("mpt_filters"); onClicked: filterDialog.open()
                     ToolTip.visible: hovered; ToolTip.text: page.t("mpt_filters") }
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.list) page.list.reload() }
        RoundButton { objectName: "addPartnerButton"; visible: page.canManage; text: "+"; font.pixelSize: 18; onClicked: page.openCreate() }
        Item { width: 15; height: 1 }
    }

    Column {
        id: top
        x: 12; y: 8
        width: parent.width - 24
        spacing: 8
        // Shown over a list, and while a search is typed (so a search that finds nothing can be changed).
        TextField {
            id: search
            objectName: "partnerSearch"
            width: parent.width
            visible: page.canManage && (search.text !== "" || (!!page.list && page.list.count > 0))
            placeholderText: page.t("mpt_search_hint")
            leftPadding: 32
            Text { textFormat: Text.PlainText; text: "🔍"; x: 8; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 14; color: "grey" }
            background: Rectangle { radius: 8; border.color: "#BDBDBD"; color: "white" }
            // The search in force shows in the field (it stays in the controller between visits).
            Component.onCompleted: text = page.list ? page.list.search : ""
            onTextEdited: if (page.list) page.list.search = text
        }
    }

    // Without the right to manage partners nothing is asked for.
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !page.canManage
        Text { textFormat: Text.PlainText; text: "👥"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noPartners"; text: page.t("mpt_none"); color: "grey"; font.pixelSize: 16
               anchors.horizontalCenter: parent.horizontalCenter }
    }

    MilkListBody {
        visible: page.canManage
        anchors.top: top.bottom; anchors.topMargin: 4
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        model: page.list
        emptyText: page.t("mpt_none")
        emptyAction: page.t("mpt_add")
        onEmptyActionTapped: page.openCreate()
        delegate: CustomContainer {
            id: card
            required property var record
            readonly property var p: record
            objectName: "partner_" + p.id
            width: ListView.view ? ListView.view.width : 300
            height: cardColumn.height + 24
            radius: 10
            elevation: 1
            padding: 12
            onTapped: page.openDetail(card.p.id)
            Column {
                id: cardColumn
                x: 12; y: 12
                width: parent.width - 24
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(names.height, badges.height)
                    Column {
                        id: names
                        width: parent.width - badges.width - 10
                        spacing: 2
                        Text { textFormat: Text.PlainText; objectName: "partnerName_" + card.p.id; text: card.p.name || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 16
                               elide: Text.ElideRight; width: parent.width }
                        Text { textFormat: Text.PlainText; text: card.p.phone || LocalString.tr("N/A", LocalString.revision); color: "grey"; font.pixelSize: 14 }
                        Text { textFormat: Text.PlainText; visible: page.set(card.p.code); text: page.t("mpt_code_n").arg(card.p.code || ""); font.pixelSize: 12 }
                    }
                    Column {
                        id: badges
                        anchors.right: parent.right
                        spacing: 4
                        MilkStatusChip { objectName: "partnerStatus_" + card.p.id; anchors.right: parent.right
                                         status: card.p.status || "ACTIVE"; tone: (card.p.status || "ACTIVE") === "ACTIVE" ? "#43A047" : "#E53935" }
                        MilkChip { objectName: "partnerTypeBadge_" + card.p.id; anchors.right: parent.right
                                   text: card.p.partnerType ? page.code(card.p.partnerType) : LocalString.tr("N/A", LocalString.revision); tone: "#1E88E5" }
                        MilkChip { visible: card.p.partnerType === "AGENT"; anchors.right: parent.right; text: page.t("mpt_no_crates"); tone: "#FFA000" }
                    }
                }
                Text { textFormat: Text.PlainText; visible: page.set(card.p.address); text: "📍 " + (card.p.address || "")
                       width: parent.width; elide: Text.ElideRight; font.pixelSize: 13; color: "#424242" }
                Row {
                    spacing: 24
                    Text { textFormat: Text.PlainText; objectName: "partnerCreditLimit_" + card.p.id; visible: page.set(card.p.creditLimit)
                           text: page.t("mpt_credit_limit_n").arg(MilkScreens.money(card.p.creditLimit)); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; visible: page.set(card.p.crateLimit) && card.p.partnerType !== "AGENT"
                           text: page.t("mpt_crates_n").arg(card.p.crateLimit); font.pixelSize: 13 }
                }
                Row {
                    visible: page.set(card.p.currentBalance) || page.set(card.p.availableCredit)
                    spacing: 24
                    Text { textFormat: Text.PlainText; objectName: "partnerOutstanding_" + card.p.id; visible: page.set(card.p.currentBalance)
                           text: page.t("mpt_outstanding_n").arg(MilkScreens.money(card.p.currentBalance)); font.pixelSize: 13; font.bold: true }
                    Text { textFormat: Text.PlainText; visible: page.set(card.p.availableCredit); color: "#43A047"
                           text: page.t("mpt_available_n").arg(MilkScreens.money(card.p.availableCredit)); font.pixelSize: 13 }
                }
            }
        }
    }

    // The filters as a dialog: a choice is written at once; "Apply" or "Clear" reloads from page 1.
    Dialog {
        id: filterDialog
        DialogKeys.onReturnPressed: { if (page.controller) page.controller.applyFilters(); filterDialog.close() }
        DialogKeys.onEscapePressed: filterDialog.close()
        objectName: "partnerFilterPanel"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, page.width - 40)
        modal: true
        title: page.t("mpt_filters")
        Column {
            width: parent.width
            spacing: 10
            MilkDropdown { width: parent.width; label: page.t("mpt_partner_type"); namePrefix: "partnerTypeFilter"
                           choices: ["ALL", "FACTORY", "DISTRIBUTOR", "BOOTH", "AGENT"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.selectedType : "ALL"
                           onChosen: (v) => { if (page.controller) page.controller.selectedType = v || "ALL" } }
            MilkDropdown { width: parent.width; label: page.t("mpt_status"); namePrefix: "partnerStatusFilter"
                           choices: ["ALL", "ACTIVE", "INACTIVE"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.selectedStatus : "ALL"
                           onChosen: (v) => { if (page.controller) page.controller.selectedStatus = v || "ALL" } }
            MilkDropdown { width: parent.width; label: page.t("mpt_ownership"); namePrefix: "partnerOwnershipFilter"
                           choices: ["ALL", "OWNED", "DISTRIBUTOR_OWNED"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.selectedOwnership : "ALL"
                           onChosen: (v) => { if (page.controller) page.controller.selectedOwnership = v || "ALL" } }
            Row {
                anchors.right: parent.right
                spacing: 8
                Button { objectName: "partnerFiltersClear"; text: page.t("mpt_clear")
                         onClicked: { if (page.controller) page.controller.clearFilters(); search.text = ""; filterDialog.close() } }
                Button { objectName: "partnerFiltersApply"; text: page.t("mpt_apply")
                         onClicked: { if (page.controller) page.controller.applyFilters(); filterDialog.close() } }
            }
        }
    }
}
