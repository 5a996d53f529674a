import QtQuick
import QtQuick.Controls
import Kiravo

// The customers' standing orders as cards with the customer type, status and frequency filters; a card
// opens the subscription, "+" the create form.
Page {
    id: page
    objectName: "subscriptionsListScreen"
    property var controller: MilkScreens.controller("initSubscriptionBindings", "SubscriptionController")
    readonly property var list: controller ? controller.list : null
    property bool filtersOpen: false
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }

    function openCreate() { Navigator.push("/milkDistribution/subscriptions/create", {}) }
    function openDetail(id) { Navigator.push("/milkDistribution/subscriptions/detail", { subscriptionId: String(id) }) }
    function quantity(v) { const n = Number(v); return v === null || v === undefined || !isFinite(n) ? LocalString.tr("N/A", LocalString.revision) : n.toFixed(2) }

    Component.onCompleted: if (controller) controller.applyFilters()

    header: MilkAppBar {
        title: page.t("msub_title")
        showBack: false
        ToolButton { objectName: "subscriptionFilters"; text: page.t("msub_filters"); onClicked: page.filtersOpen = !page.filtersOpen }
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.list) page.list.reload() }
        RoundButton { objectName: "addSubscriptionButton"; text: "+"; font.pixelSize: 18; onClicked: page.openCreate() }
        Item { width: 15; height: 1 }
    }

    Column {
        id: filters
        objectName: "subscriptionFilterPanel"
        x: 12; y: 8
        width: parent.width - 24
        spacing: 8
        visible: page.filtersOpen
        height: visible ? implicitHeight : 0
        Row {
            width: parent.width
            spacing: 10
            MilkDropdown { width: (parent.width - 20) / 3; label: page.t("msub_customer_type"); namePrefix: "subscriptionTypeFilter"
                           choices: ["ALL", "PARTNER", "CUSTOMER"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.selectedCustomerType : "ALL"
                           onChosen: (v) => { if (page.controller) page.controller.selectedCustomerType = v || "ALL" } }
            MilkDropdown { width: (parent.width - 20) / 3; label: page.t("msub_status"); namePrefix: "subscriptionStatusFilter"
                           choices: ["ALL", "ACTIVE", "SUSPENDED", "EXPIRED"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.selectedStatus : "ALL"
                           onChosen: (v) => { if (page.controller) page.controller.selectedStatus = v || "ALL" } }
            MilkDropdown { width: (parent.width - 20) / 3; label: page.t("msub_frequency"); namePrefix: "subscriptionFrequencyFilter"
                           choices: ["ALL", "DAILY", "WEEKLY", "MONTHLY"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.selectedFrequency : "ALL"
                           onChosen: (v) => { if (page.controller) page.controller.selectedFrequency = v || "ALL" } }
        }
        Row {
            spacing: 8
            Button { objectName: "subscriptionFiltersClear"; text: page.t("msub_clear")
                     onClicked: { if (page.controller) page.controller.clearFilters(); page.filtersOpen = false } }
            Button { objectName: "subscriptionFiltersApply"; text: page.t("msub_apply")
                     onClicked: { if (page.controller) page.controller.applyFilters(); page.filtersOpen = false } }
        }
    }

    MilkListBody {
        anchors.top: filters.bottom; anchors.topMargin: 8
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        model: page.list
        emptyText: page.t("msub_none")
        emptyAction: page.t("msub_add")
        onEmptyActionTapped: page.openCreate()
        delegate: CustomContainer {
            id: card
            required property var record
            readonly property var s: record
            objectName: "subscription_" + s.id
            width: ListView.view ? ListView.view.width : 300
            height: cardColumn.height + 24
            radius: 10
            elevation: 1
            padding: 12
            onTapped: page.openDetail(s.id)
            // Inside the card's padding: the card is as high as its lines and that padding.
            Column {
                id: cardColumn
                width: parent.width
                spacing: 6
                // The customer's name wraps to the lines it needs (a cut name leaves the reader unsure whose
                // standing order it is) and the head grows with it; the status and frequency stay at its right.
                Item {
                    width: parent.width; height: Math.max(40, headText.implicitHeight, badges.implicitHeight)
                    Column {
                        id: headText
                        width: parent.width - badges.width - 10
                        Text { textFormat: Text.PlainText; objectName: "subscriptionCustomer_" + card.s.id
                               text: card.s.customerName || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 15
                               wrapMode: Text.WrapAtWordBoundaryOrAnywhere; width: parent.width }
                        Text { textFormat: Text.PlainText; text: card.s.productName || LocalString.tr("N/A", LocalString.revision); color: "grey"; font.pixelSize: 12
                               wrapMode: Text.WrapAtWordBoundaryOrAnywhere; width: parent.width }
                    }
                    Column {
                        id: badges
                        anchors.right: parent.right
                        spacing: 4
                        MilkStatusChip { objectName: "subscriptionStatus_" + card.s.id; anchors.right: parent.right
                                         status: card.s.status || "ACTIVE"; tone: (card.s.status || "ACTIVE") === "ACTIVE" ? "#43A047" : "#E53935" }
                        MilkChip { anchors.right: parent.right; text: card.s.frequency ? page.code(card.s.frequency) : LocalString.tr("N/A", LocalString.revision); tone: "#1E88E5" }
                    }
                }
                Row {
                    spacing: 24
                    Text { textFormat: Text.PlainText; objectName: "subscriptionQuantity_" + card.s.id
                           text: page.t("msub_quantity_n").arg(page.quantity(card.s.quantity)); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; text: page.t("msub_start_n").arg(card.s.startDate ? MilkScreens.dateTime(String(card.s.startDate), LocalString.revision) : LocalString.tr("N/A", LocalString.revision)); font.pixelSize: 13 }
                }
                Text { textFormat: Text.PlainText; objectName: "subscriptionDay_" + card.s.id; font.pixelSize: 13
                       visible: (card.s.frequency === "WEEKLY" && !!card.s.dayOfWeek) || (card.s.frequency === "MONTHLY" && !!card.s.dayOfMonth)
                       text: card.s.frequency === "WEEKLY" ? page.t("msub_dow_n").arg(MilkScreens.weekday(card.s.dayOfWeek || 0, LocalString.revision))
                                                           : page.t("msub_dom_n").arg(card.s.dayOfMonth || "") }
            }
        }
    }
}
