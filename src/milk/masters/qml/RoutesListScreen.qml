import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's delivery routes as cards, narrowed by shift and status; a card opens its stops.
Page {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "routesListScreen"
    property var controller: MilkScreens.controller("initRoutesBindings", "RouteController")
    property var territories: MilkScreens.controller("initTerritoryBindings", "TerritoryController")
    property var access: MilkScreens.access()
    readonly property bool canManage: access !== null && (access.userAccess, access.canManageRoutes())
    readonly property var list: controller ? controller.list : null

    function openForm() { Navigator.push("/milkDistribution/routes/create", {}) }
    function openStops(id) { Navigator.push("/milkDistribution/routes/stops", { routeId: id }) }
    Component.onCompleted: if (canManage) { list.reload(); if (territories) territories.reload() }

    header: MilkAppBar {
        title: page.t("mms_routes")
        showBack: false
        ToolButton { objectName: "routeFilters"; text: "⚲"; font.pixelSize: 18; ToolTip.text: page.t("mms_filters"); ToolTip.visible: hovered
                     onClicked: filterDialog.open() }
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.list) page.list.reload() }
        RoundButton { objectName: "addRouteButton"; visible: page.canManage; text: "+"; font.pixelSize: 18; onClicked: page.openForm() }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { objectName: "milkListLoading"; anchors.centerIn: parent; running: !!page.list && page.list.isLoading && (!page.list || page.list.count === 0); visible: running }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: (!page.list || page.list.count === 0) && !(page.list && page.list.isLoading)
        Text { textFormat: Text.PlainText; text: "🛣"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        // A failed load says why (never "none found" for a list that could not be read).
        Text { textFormat: Text.PlainText; objectName: "noRoutes"; readonly property bool failed: !!page.list && page.list.error !== ""
               text: failed ? page.list.error : page.t("mms_no_routes"); color: failed ? "#E53935" : "grey"; font.pixelSize: 16
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "addRouteEmpty"; visible: page.canManage; label: page.t("mms_add_route"); buttonWidth: 200
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.openForm() }
    }

    ListView {
        id: listView
        // Pulled down past its top: refreshed.
        onDragEnded: if (contentY < originY - 80) if (page.list) page.list.reload()
        objectName: "routeList"
        anchors.fill: parent
        anchors.margins: 12
        visible: (!!page.list && page.list.count > 0)
        clip: true
        spacing: 8
        model: page.list
        onAtYEndChanged: if (atYEnd && page.list.hasMore) page.list.fetchMore()
        delegate: CustomContainer {
            required property var record
            readonly property var r: record
            readonly property string shownStatus: r.status || "ACTIVE"
            objectName: "route_" + r.id
            width: listView.width
            height: content.height + 24
            radius: 10
            elevation: 1
            onTapped: page.openStops(r.id)
            Column {
                id: content
                x: 12; y: 12
                width: parent.width - 24
                spacing: 6
                Item {
                    width: parent.width; height: titleCol.height
                    Column {
                        id: titleCol
                        Text { textFormat: Text.PlainText; text: r.name || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                        Text { textFormat: Text.PlainText; text: r.territoryName || LocalString.tr("N/A", LocalString.revision); color: "grey"; font.pixelSize: 12 }
                    }
                    MilkChip { anchors.right: parent.right; text: MilkScreens.codeText(shownStatus, LocalString.revision); tone: shownStatus === "ACTIVE" ? "#43A047" : "#E53935" }
                }
                Row {
                    spacing: 16
                    Text { textFormat: Text.PlainText; text: page.t("mms_shift_n") + MilkScreens.codeText(r.shift || LocalString.tr("N/A", LocalString.revision), LocalString.revision); font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; text: page.t("mms_stops_n") + (r.stops ? r.stops.length : 0); font.pixelSize: 12 }
                }
                Flow {
                    width: parent.width
                    spacing: 4
                    visible: !!r.operatingDays && r.operatingDays.length > 0
                    Repeater {
                        model: r.operatingDays || []
                        MilkChip { text: MilkScreens.dayShort(modelData); tone: "#1E88E5" }
                    }
                }
                Row {
                    spacing: 16
                    visible: (r.distance !== undefined && r.distance !== null) || (r.expectedTime !== undefined && r.expectedTime !== null)
                    Text { textFormat: Text.PlainText; visible: r.distance !== undefined && r.distance !== null; text: "📍 " + Number(r.distance).toFixed(1) + page.t("mms_km"); font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; visible: r.expectedTime !== undefined && r.expectedTime !== null; text: "⏱ " + r.expectedTime + page.t("mms_min"); font.pixelSize: 12 }
                }
            }
        }
    }

    Dialog {
        id: filterDialog
        DialogKeys.onReturnPressed: { page.controller.applyFilters(); filterDialog.close() }
        DialogKeys.onEscapePressed: filterDialog.close()
        objectName: "routeFilterDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, page.width - 40)
        modal: true
        title: page.t("mms_filters")
        property string territory: "All"
        // The names of the loaded territories, read again as rows arrive.
        function names(rows) {
            const out = []
            for (let i = 0; i < rows.count; ++i)
                out.push(rows.get(i).name || LocalString.tr("N/A", LocalString.revision))
            return out
        }
        onAboutToShow: territory = "All"
        Column {
            width: parent.width
            spacing: 10
            MilkDropdown { width: parent.width; label: page.t("mms_territory"); namePrefix: "routeTerritoryFilter"
                           labels: (c) => c === "All" ? page.t("mms_all") : c
                           choices: ["All"].concat(page.territories ? (page.territories.territories.count, filterDialog.names(page.territories.territories)) : [])
                           current: filterDialog.territory; onChosen: (v) => filterDialog.territory = v }
            MilkDropdown { width: parent.width; label: page.t("mms_shift"); namePrefix: "routeShiftFilter"; labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ALL", "MORNING", "EVENING"]
                           current: page.controller ? page.controller.selectedShift : "ALL"
                           onChosen: (v) => page.controller.selectedShift = v }
            MilkDropdown { width: parent.width; label: page.t("mms_status"); namePrefix: "routeStatusFilter"; labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ALL", "ACTIVE", "INACTIVE"]
                           current: page.controller ? page.controller.selectedStatus : "ALL"
                           onChosen: (v) => page.controller.selectedStatus = v }
            Row {
                spacing: 12
                anchors.right: parent.right
                Button { objectName: "clearRouteFilters"; text: page.t("mms_clear"); flat: true; onClicked: { page.controller.clearFilters(); filterDialog.close() } }
                Button { objectName: "applyRouteFilters"; text: page.t("mms_apply"); onClicked: { page.controller.applyFilters(); filterDialog.close() } }
            }
        }
    }
}
