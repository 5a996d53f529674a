import QtQuick
import QtQuick.Controls
import Kiravo

// The GRNs of the user's partner (the factory owner's management list shows every GRN of the store,
// with a search over the loaded rows and "Force" on pending ones). "dispatchId" narrows the rows.
Page {
    id: page
    objectName: management ? "grnManagementScreen" : "grnsListScreen"
    property bool management: false
    readonly property var args: Navigator.arguments
    property var controller: MilkScreens.controller("initGrnBindings", "GrnController")
    property var access: MilkScreens.access()
    readonly property bool factory: access ? access.isFactorySide : false
    readonly property var list: controller ? controller.list : null
    // The rows the dispatch filter and the search leave.
    readonly property var shown: controller ? controller.rows : null
    readonly property int shownCount: shown ? shown.count : 0
    readonly property var tones: ({ PENDING: "#FF9800", RECEIVED: "#4CAF50", DISPUTED: "#F44336", RESOLVED: "#2196F3", AUTO_FORCED: "#9C27B0" })
    readonly property var labels: ({ PENDING: "mt_grn_pending", RECEIVED: "mt_grn_received", DISPUTED: "mt_grn_disputed", RESOLVED: "mt_grn_resolved", AUTO_FORCED: "mt_grn_auto_forced" })
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function statusLabel(s) { return !s ? t("mt_unknown") : labels[s] ? t(labels[s]) : s }
    function openGrn(id) { Navigator.toNamed(factory ? "/milkDistribution/grns/factory/detail" : "/milkDistribution/grns/detail", String(id), false) }

    Component.onCompleted: {
        if (!controller) return
        controller.dispatchFilter = args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId) : ""
        controller.searchQuery = ""
        controller.reload()
    }

    header: MilkAppBar {
        title: page.management ? page.t("mt_grn_management") : page.t("mt_grns")
        showBack: !page.management
        ToolButton { objectName: "grnRefresh"; text: "⟳"; onClicked: page.controller.reload() }
        Item { width: 15; height: 1 }
    }

    Column {
        id: filters
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        MyTextField { objectName: "grnSearch"; visible: page.management; width: parent.width; name: page.t("mt_search")
                      onTextChanged: if (page.controller) page.controller.searchQuery = text }
        Text { textFormat: Text.PlainText; objectName: "grnDispatchFilter"; visible: !!page.controller && page.controller.dispatchFilter !== ""; color: "#0E7CF4"
               text: page.t("mt_dispatch") + ": " + (page.controller ? page.controller.dispatchFilter : "") }
        Row {
            width: parent.width
            spacing: 12
            MilkDropdown { width: (parent.width - 12) / 2; label: page.t("mt_status"); namePrefix: "grnStatusFilter"
                           choices: ["ALL", "PENDING", "RECEIVED", "DISPUTED", "RESOLVED", "AUTO_FORCED"]
                           labels: (c) => page.labels[c] ? page.t(page.labels[c]) : MilkScreens.codeText(c, LocalString.revision)
                           current: page.controller ? page.controller.statusFilter : "ALL"
                           onChosen: (v) => { page.controller.statusFilter = v; page.controller.reload() } }
            MilkDropdown { width: (parent.width - 12) / 2; label: page.t("mt_mode"); namePrefix: "grnModeFilter"
                           choices: ["ALL", "STRICT", "AUTO"]; labels: (c) => MilkScreens.codeText(c, LocalString.revision)
                           current: page.controller ? page.controller.modeFilter : "ALL"
                           onChosen: (v) => { page.controller.modeFilter = v; page.controller.reload() } }
        }
    }

    Item {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.top: filters.bottom
        BusyIndicator { objectName: "milkListLoading"; anchors.centerIn: parent; running: !!page.list && page.list.isLoading; visible: running }
        Text { textFormat: Text.PlainText; objectName: "grnListError"; anchors.centerIn: parent; visible: !!page.list && !page.list.isLoading && page.list.error !== "" && page.shownCount === 0
               text: page.list ? page.list.error : ""; color: "#E53935" }
        Text { textFormat: Text.PlainText; objectName: "noGrns"; anchors.centerIn: parent; visible: !!page.list && !page.list.isLoading && page.list.error === "" && page.shownCount === 0
               text: page.t("mt_no_grns"); color: "grey"; font.pixelSize: 15 }
        ListView {
            id: listView
            objectName: "grnList"
            anchors.fill: parent
            anchors.margins: 12
            visible: !(page.list && page.list.isLoading) && page.shownCount > 0
            clip: true
            spacing: 8
            model: page.shown
            // The rows past the first page follow at the end.
            onAtYEndChanged: if (atYEnd && page.list && page.list.hasMore && !page.list.isLoading) page.list.fetchMore()
            delegate: CustomContainer {
                required property var record
                readonly property var g: record
                readonly property int photoCount: g.dispute && g.dispute.evidencePhotos ? g.dispute.evidencePhotos.length : 0
                objectName: "grn_" + g.id
                width: listView.width
                height: 92
                radius: 10
                elevation: 1
                padding: 10
                onTapped: page.openGrn(g.id)
                Column {
                    anchors.left: parent.left; anchors.top: parent.top
                    width: parent.width - side.width - 10
                    spacing: 3
                    Text { textFormat: Text.PlainText; text: page.t(page.management ? "mtg_grn_colon_n" : "mtg_grn_hash_n").arg(g.grnNumber || g.id); font.bold: true; font.pixelSize: 14 }
                    Text { textFormat: Text.PlainText; text: (page.management ? page.t("mt_partner") + ": " : "⌂ ") + (g.partnerName || LocalString.tr("N/A", LocalString.revision)); color: "grey"; font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; visible: !!g.createdAt; text: "🗓 " + page.controller.timeText(g.createdAt || "", false); color: "grey"; font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; visible: parent.parent.photoCount > 0; font.pixelSize: 12
                           text: "🖼 " + LocalString.tr(parent.parent.photoCount === 1 ? "mt_evidence_photo" : "mt_evidence_photos", LocalString.revision).arg(parent.parent.photoCount) }
                }
                Column {
                    id: side
                    anchors.right: parent.right; anchors.top: parent.top
                    spacing: 4
                    MilkChip { anchors.right: parent.right; objectName: "grnStatus_" + g.id; text: page.statusLabel(g.status); tone: page.tones[g.status] || "#9E9E9E" }
                    MilkChip { anchors.right: parent.right; text: g.mode ? MilkScreens.codeText(g.mode, LocalString.revision) : LocalString.tr("N/A", LocalString.revision); tone: g.mode === "STRICT" ? "#2196F3" : g.mode === "AUTO" ? "#4CAF50" : "#9E9E9E" }
                    MilkChip { anchors.right: parent.right; visible: page.management && !!g.dispute; text: MilkScreens.codeText("DISPUTED", LocalString.revision); tone: "#F44336" }
                    Button { anchors.right: parent.right; objectName: "forceGrn_" + g.id; visible: page.management && page.factory && g.status === "PENDING"; flat: true
                             text: page.t("mt_force"); onClicked: { forceDialog.grnId = String(g.id); forceDialog.open() } }
                }
            }
        }
    }

    Dialog {
        id: forceDialog
        DialogKeys.onReturnPressed: forceDialog.accept()
        DialogKeys.onEscapePressed: forceDialog.reject()
        objectName: "forceGrnListDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 400
        title: page.t("mt_force_grn")
        property string grnId: ""
        Text { textFormat: Text.PlainText; text: page.t("mt_force_confirm_list"); width: forceDialog.availableWidth; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { objectName: "cancelForceList"; text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmForceList"; text: page.t("mt_force"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.controller.forceFromList(grnId)
    }
}
