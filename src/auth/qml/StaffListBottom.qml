import QtQuick
import QtQuick.Controls
import Kiravo

// The staff dashboard ("/staffDashboard") and the staff picker: members by user type, paged, with
// status and sales. In the dashboard a card opens the member's order history and its menu edits,
// shows the history or deletes; in the picker a card picks the member (`picked`) and closes.
Rectangle {
    id: root
    objectName: "staffListBottom"
    color: "#F8F9FA"
    property var dialog: null
    property bool selectionMode: false
    property bool tableMode: false
    property var table: null
    // The sale's staff member, for the radio buttons.
    property var pickedId: users ? users.saleStaffId() : null
    property var users: Registry.get("UserController")
    property var dateRange: Registry.get("DateRangeController")
    readonly property bool canView: Utils.hasPermission("staff", "view", Utils.permissionRevision)
    readonly property bool showFigures: Utils.hasPermission("order", "view", Utils.permissionRevision)

    signal picked(var member, bool forTable)

    UtilsWidget { id: dialogs }

    Component.onCompleted: initializeData()

    function initializeData() {
        if (!users)
            return
        users.reloadFromFirstPage("")
    }

    function clearForm() { users.clearForm() }

    function showStaffEditor(edit, id) {
        root.editorEdit = edit
        root.editorId = id
        dialogs.showWebDialog(editor, { title: "", width: root.width * 0.6, height: root.height * 0.9 })
            .then(() => {
                initializeData()
                clearForm()
            })
    }
    property bool editorEdit: false
    property int editorId: 0

    function showStaffHistory(type, member) {
        historyType = type
        historyMember = member
        dialogs.showWebDialog(history, { title: "", width: root.width * 0.6, height: root.height * 0.85 })
            .then(() => initializeData())
    }
    property string historyType: ""
    property var historyMember: ({})

    function onMenuSelected(type, member, key) {
        if (key === "edit") {
            if (!Utils.hasPermission("staff", "edit", Utils.permissionRevision)) {
                Navigator.toNamed("/permissionDenied")
                return
            }
            users.fillForm(type, member.id, false)
            showStaffEditor(true, member.id)
        } else if (key === "history") {
            showStaffHistory(type, member)
        } else if (key === "delete") {
            if (!Utils.hasPermission("staff", "delete", Utils.permissionRevision)) {
                Utils.showToast("Permission Denied")
                return
            }
            dialogs.showConfirmationDialog2(LocalString.tr("del_conf", LocalString.revision), null, null).then(yes => {
                if (!yes)
                    return
                users.deleteStaff(member.id)
                initializeData()
            })
        }
    }

    function handleStaffTap(type, member) {
        if (!selectionMode) {
            showStaffHistory(type, member)
            return
        }
        handleStaffSelection(type, member)
    }
    // The sale takes the member (or the table is assigned to it); the hosting dialog closes after.
    property bool picking: false
    function handleStaffSelection(type, member) {
        if (picking)
            return
        const found = users.memberMap(type, member.id)
        picking = true
        users.pickStaff(Object.keys(found).length > 0 ? found : member, tableMode, table)
    }
    Connections {
        target: root.users
        enabled: root.picking
        function onStaffPicked(member) {
            root.picking = false
            root.pickedId = member.id
            root.picked(member, root.tableMode)
            if (root.dialog)
                root.dialog.closeWith(member)
        }
    }

    Component {
        id: editor
        StaffEditorScreen { edit: root.editorEdit; staffId: root.editorId; implicitHeight: root.height * 0.9 - 60 }
    }
    Component {
        id: history
        StaffHistory {
            staffType: root.historyType
            staffId: root.historyMember.id || 0
            staffName: root.historyMember.name || "Staff"
            staffMobile: root.historyMember.mobile || ""
            implicitHeight: root.height * 0.85 - 60
        }
    }

    TavoToolBar {
        id: bar
        visible: !root.selectionMode
        height: visible ? implicitHeight : 0
        width: parent.width
        title: LocalString.tr("auth_staff_dashboard", LocalString.revision)
        // As the shell's page there is nothing to go back to.
        showBackButton: Navigator.currentRoute === "/staffDashboard"
        onBackRequested: Navigator.pop()
        CustomButtons {
            objectName: "addNewStaff"
            label: LocalString.tr("auth_add_new_staff", LocalString.revision)
            icon: "person"
            buttonWidth: 170
            onTapped: root.showStaffEditor(false, 0)
        }
        CustomButtons {
            objectName: "staffPeriodButton"
            color: "#607D8B"
            buttonWidth: 150
            label: root.dateRange ? LocalString.tr(root.dateRange.periodLabels[root.dateRange.selectedPeriodIndex] || "", LocalString.revision) : ""
            onTapped: dialogs.showTavoDialog(periodList, { width: root.width * 0.4, barrier: true })
                .then(() => root.initializeData())
        }
    }
    Component { id: periodList; StaffPeriodList { width: root.width * 0.4 - 40 } }

    Item {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        PermissionDeniedScreen {
            objectName: "staffDenied"
            showAppBar: false
            visible: !root.canView
            anchors.centerIn: parent
            width: Math.min(parent.width, 480)
            height: Math.min(parent.height, 420)
        }
        Spinner {
            visible: root.canView && root.users && root.users.isLoading && root.users.groupCount === 0
            anchors.centerIn: parent; width: 40; height: 40
        }
        EmptyState {
            visible: root.canView && root.users && !root.users.isLoading && root.users.groupCount === 0
            anchors.centerIn: parent
        }
        ListView {
            id: list
            objectName: "staffDashboardList"
            visible: root.canView && root.users && root.users.groupCount > 0
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            clip: true
            model: root.users ? root.users.staffGroups : null
            // The next page is asked for within three sections of the end (and once when the list
            // first shows), 150 ms after the last scroll.
            function nearEnd() {
                const last = indexAt(10, contentY + height - 1)
                return count > 0 && (last < 0 || last >= count - 3)
            }
            onContentYChanged: if (nearEnd()) pageTimer.restart()
            onVisibleChanged: if (visible) pageTimer.restart()
            Timer {
                id: pageTimer
                interval: 150
                onTriggered: {
                    const u = root.users
                    if (u && !u.isLoading && !u.isLoadingMore && u.currentPage < u.totalPages)
                        u.loadMoreData()
                }
            }
            delegate: Column {
                id: group
                required property var record
                width: list.width
                spacing: 8
                Row {
                    spacing: 8
                    width: parent.width
                    Text {
                        textFormat: Text.PlainText
                        objectName: "staffGroupTitle"
                        // The user type in capitals, worded by the language in force.
                        text: LocalString.codeText(String(group.record.type).toUpperCase(), String(group.record.type).toUpperCase(),
                                                   LocalString.revision)
                        font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: Theme.darkText
                    }
                    Rectangle { width: group.width - 120; height: 1; color: "#CED4DA"; anchors.verticalCenter: parent.verticalCenter }
                }
                Repeater {
                    model: group.record.members
                    delegate: StaffMemberRow {
                        required property var modelData
                        width: group.width
                        member: modelData
                        showFigures: root.showFigures
                        picker: root.selectionMode
                        picked: root.pickedId !== null && root.pickedId === modelData.id
                        menuEntries: [{ label: "Edit Staff", key: "edit" }, { label: "View History", key: "history" },
                                      { label: "Delete", key: "delete" }]
                        onMenuChosen: key => root.onMenuSelected(group.record.type, modelData, key)
                        onTapped: root.handleStaffTap(group.record.type, modelData)
                    }
                }
            }
        }
    }

    CustomButtons {
        objectName: "floatingAddStaff"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        buttonWidth: 150
        icon: "person"
        label: LocalString.tr("add_staff", LocalString.revision)
        onTapped: root.showStaffEditor(false, 0)
    }
}
