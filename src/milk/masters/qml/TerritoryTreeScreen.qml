import QtQuick
import QtQuick.Controls
import Kiravo

// The territory tree: nested tiles (collapsed at first), with adding, editing, deleting and details.
Page {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "territoryTreeScreen"
    property var controller: MilkScreens.controller("initTerritoryBindings", "TerritoryController")
    property var access: MilkScreens.access()
    readonly property bool canManage: access !== null && access.userAccess !== undefined && access.canManageTerritories()
    readonly property var rows: controller ? controller.treeRows : null
    readonly property int shownCount: rows ? rows.count : 0
    property var expanded: ({})

    function openForm(args) { Navigator.push("/milkDistribution/territories/create", args) }
    function shown(row) {
        for (let i = 0; i < row.ancestors.length; ++i)
            if (!expanded[row.ancestors[i]]) return false
        return true
    }
    function toggle(id) {
        const e = Object.assign({}, expanded)
        e[id] = !e[id]
        expanded = e
    }

    Component.onCompleted: if (canManage && controller) controller.reload()

    header: TavoToolBar {
        title: page.t("mms_territories")
        showBackButton: Navigator.depth > 1 && Navigator.currentRoute === "/milkDistribution/territories/tree"
        onBackRequested: Navigator.pop()
        MilkRefreshButton { busy: !!page.controller && page.controller.isLoading; onRefresh: if (page.controller) page.controller.reload() }
        RoundButton { objectName: "addTerritoryButton"; visible: page.canManage; text: "+"; font.pixelSize: 18
                      onClicked: page.openForm({}) }
        Item { width: 15; height: 1 }
    }

    UtilsWidget { id: dialogs }

    BusyIndicator { anchors.centerIn: parent; running: page.controller && page.controller.isLoading && page.shownCount === 0; visible: running }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: page.shownCount === 0 && !(page.controller && page.controller.isLoading)
        Text { textFormat: Text.PlainText; text: "🗺"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noTerritories"; text: page.t("mms_no_territories"); color: "grey"; font.pixelSize: 16
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "addTerritoryEmpty"; visible: page.canManage; label: page.t("mms_add_territory"); buttonWidth: 200
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.openForm({}) }
    }

    ListView {
        id: tree
        // Pulled down past its top: refreshed.
        onDragEnded: if (contentY < originY - 80) if (page.controller) page.controller.reload()
        objectName: "territoryTree"
        anchors.fill: parent
        anchors.margins: 12
        visible: page.shownCount > 0
        clip: true
        spacing: 6
        model: page.rows
        delegate: Item {
            required property var record
            readonly property var t: record
            readonly property bool open: page.shown(t)
            width: tree.width
            height: open ? tile.height : 0
            visible: open
            CustomContainer {
                id: tile
                objectName: "territory_" + t.id
                x: 24 * t.depth
                width: parent.width - x
                height: 56
                radius: 10
                elevation: 1
                padding: 8
                onTapped: if (t.childCount > 0) page.toggle(t.id)
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: t.childCount > 0 ? (page.expanded[t.id] ? "▾" : "▸") : " "; font.pixelSize: 16; color: "#0E7CF4"
                           anchors.verticalCenter: parent.verticalCenter; width: 12 }
                    Text { textFormat: Text.PlainText; text: ({REGION: "🌐", ZONE: "🗺", AREA: "📍", CITY: "🏙"})[t.type] || "📁"; font.pixelSize: 18
                           color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            spacing: 8
                            Text { textFormat: Text.PlainText; text: t.name || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 14 }
                            Rectangle { visible: !!t.code; radius: 6; color: "#E3F2FD"; width: codeText.implicitWidth + 10; height: 18
                                        Text { textFormat: Text.PlainText; id: codeText; anchors.centerIn: parent; text: t.code || ""; color: "#0E7CF4"; font.pixelSize: 10 } }
                            MilkStatusChip { status: t.status || "" }
                        }
                        Text { textFormat: Text.PlainText; visible: !!t.type; text: MilkScreens.codeText(t.type || "", LocalString.revision); color: "grey"; font.pixelSize: 11 }
                    }
                }
                ToolButton {
                    objectName: "territoryMenu_" + t.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "⋮"
                    onClicked: menu.open()
                    Menu {
                        id: menu
                        MenuItem { text: page.t("mms_add_child"); visible: page.canManage; height: page.canManage ? implicitHeight : 0
                                   onTriggered: page.openForm({ parentId: t.id }) }
                        MenuItem { text: page.t("mms_edit"); visible: page.canManage; height: page.canManage ? implicitHeight : 0
                                   onTriggered: page.openForm({ territoryId: t.id }) }
                        MenuItem { text: page.t("mms_delete"); visible: page.canManage; height: page.canManage ? implicitHeight : 0
                                   onTriggered: page.confirmDelete(t) }
                        MenuItem { text: page.t("mms_view_details"); onTriggered: { details.territory = t; details.open() } }
                    }
                }
            }
        }
    }

    property var deleting: null
    function confirmDelete(t) {
        deleting = t
        dialogs.showConfirmationDialog((d) => d.close(), (d) => { deleteDialog = d; controller.remove(t.id) },
            { message: LocalString.trFill("mms_delete_territory_q", t.name || "", LocalString.revision) })
    }
    property var deleteDialog: null
    Connections {
        target: page.controller
        function onRemoveFinished(ok) { if (ok && page.deleteDialog) page.deleteDialog.close(); page.deleteDialog = null }
    }

    Dialog {
        id: details
        property var territory: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: territory && territory.name ? territory.name : page.t("mms_territory_details")
        standardButtons: Dialog.Close
        Column {
            spacing: 6
            Repeater {
                model: details.territory ? [
                    [page.t("mms_type"), MilkScreens.codeText(details.territory.type || LocalString.tr("N/A", LocalString.revision), LocalString.revision), true],
                    [page.t("mms_code"), details.territory.code || LocalString.tr("N/A", LocalString.revision), true],
                    [page.t("mms_status"), MilkScreens.codeText(details.territory.status || LocalString.tr("N/A", LocalString.revision), LocalString.revision), true],
                    [page.t("mms_parent"), details.territory.parentName || "", !!details.territory.parentName],
                    [page.t("mms_description"), details.territory.description || "", !!details.territory.description],
                    [page.t("mms_children"), String(details.territory.childCount), details.territory.childCount > 0]
                ] : []
                delegate: Row {
                    visible: modelData[2]
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: modelData[0] + ":"; color: "grey"; width: 90 }
                    Text { textFormat: Text.PlainText; text: modelData[1] }
                }
            }
        }
    }
}
