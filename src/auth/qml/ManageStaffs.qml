import QtQuick
import QtQuick.Controls
import Kiravo

// "/manageStaffs": the store's staff grouped by user type, with search, sort, the order-count filter
// and the shared period; members are added, edited and deleted with their rights.
Rectangle {
    id: root
    objectName: "manageStaffs"
    color: "#F8F9FA"
    property var users: Registry.get("UserController")
    property var dateRange: Registry.get("DateRangeController")
    readonly property bool canView: Utils.hasPermission("staff", "view", Utils.permissionRevision)
    readonly property bool showFigures: Utils.hasPermission("order", "view", Utils.permissionRevision)

    UtilsWidget { id: dialogs }

    Component.onCompleted: {
        if (!users)
            return
        if (dateRange)
            dateRange.selectedPeriodIndex = 2
        users.reloadFromFirstPage("")
    }

    function periodLabel() {
        if (!dateRange)
            return ""
        return LocalString.tr(dateRange.periodLabels[dateRange.selectedPeriodIndex] || "", LocalString.revision)
    }

    function openForm(edit, id) {
        dialogs.showWebDialog(staffFormPage, { title: "", width: root.width * 0.6, height: root.height * 0.9,
                                               onClose: null })
            .then(() => {
                users.resetPermissions()
                users.reloadFromFirstPage("")
            })
        formEdit = edit
        formId = id
    }
    property bool formEdit: false
    property int formId: 0

    function addStaff() {
        if (!Utils.hasPermission("staff", "add", Utils.permissionRevision)) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        users.resetPermissions()
        users.nameController = ""
        users.mobileController = ""
        openForm(false, 0)
    }

    function onMemberMenu(type, member, key) {
        if (key === "edit") {
            if (!Utils.hasPermission("staff", "edit", Utils.permissionRevision)) {
                Navigator.toNamed("/permissionDenied")
                return
            }
            users.fillForm(type, member.id, true)
            openForm(true, member.id)
        } else if (key === "delete") {
            if (!Utils.hasPermission("staff", "delete", Utils.permissionRevision)) {
                Navigator.toNamed("/permissionDenied")
                return
            }
            dialogs.showConfirmationDialog2(LocalString.tr("del_conf", LocalString.revision), null, null).then(yes => {
                if (!yes)
                    return
                users.deleteStaff(member.id)
                users.reloadFromFirstPage("")
            })
        }
    }

    Component {
        id: staffFormPage
        StaffForm {
            editorMode: false
            edit: root.formEdit
            staffId: root.formId
            implicitHeight: root.height * 0.9 - 60
        }
    }

    Component {
        id: sortSheet
        Column {
            id: sheet
            property var dialog: null
            property int choice: root.users.selectedSortingId
            width: root.width * 0.6
            spacing: 6
            Repeater {
                model: root.users.sortOptions
                delegate: RadioButton {
                    required property var modelData
                    objectName: "sortOption" + modelData.id
                    text: LocalString.tr(modelData.name, LocalString.revision)
                    checked: sheet.choice === modelData.id
                    onToggled: sheet.choice = modelData.id
                }
            }
            CustomButtons {
                objectName: "sortSubmit"
                label: LocalString.tr("submit", LocalString.revision)
                buttonWidth: sheet.width - 20
                onTapped: {
                    root.users.setFilterOption(sheet.choice)
                    root.users.reloadFromFirstPage("")
                    if (sheet.dialog) sheet.dialog.closeWith(true)
                }
            }
        }
    }

    Component {
        id: orderFilter
        Column {
            id: filterBox
            property var dialog: null
            width: root.width * 0.8 - 40
            spacing: 10
            MyTextField {
                width: parent.width; name: LocalString.tr("order_more_than", LocalString.revision)
                text: root.users.orderMoreThenController
                onEdited: v => root.users.orderMoreThenController = v
            }
            MyTextField {
                width: parent.width; name: LocalString.tr("order_less_than", LocalString.revision)
                text: root.users.orderLessThenController
                onEdited: v => root.users.orderLessThenController = v
            }
            CustomButtons {
                label: LocalString.tr("submit", LocalString.revision)
                buttonWidth: parent.width
                onTapped: {
                    root.users.reloadFromFirstPage("")
                    if (filterBox.dialog) filterBox.dialog.closeWith(true)
                }
            }
        }
    }

    Component {
        id: periodPicker
        StaffPeriodList { width: root.width * 0.5 - 40 }
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("man_staffs", LocalString.revision)
        onBackRequested: Navigator.pop()
        Rectangle {
            objectName: "periodChip"
            width: periodText.implicitWidth + 36; height: 34; radius: 8
            color: "#E7F1FF"
            Row {
                anchors.centerIn: parent
                spacing: 6
                Text { textFormat: Text.PlainText; id: periodText; text: root.periodLabel(); font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.primary }
            }
            TapHandler {
                onTapped: dialogs.showTavoDialog(periodPicker, { width: root.width * 0.5, barrier: true })
                    .then(() => root.users.reloadFromFirstPage(""))
            }
        }
        Rectangle {
            objectName: "orderFilterBox"
            width: 64; height: 34; radius: 8
            border.color: Theme.primary
            opacity: Utils.hasPermission("staff", "view", Utils.permissionRevision) ? 1 : 0.4
            Column {
                anchors.centerIn: parent
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("order", LocalString.revision); font.pixelSize: 10; color: Theme.primary }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("auth_filter", LocalString.revision); font.pixelSize: 10; font.bold: true; color: Theme.primary }
            }
            TapHandler {
                onTapped: {
                    if (!Utils.hasPermission("staff", "view", Utils.permissionRevision)) {
                        Navigator.toNamed("/permissionDenied")
                        return
                    }
                    dialogs.showTavoDialog(orderFilter, { width: root.width * 0.8 })
                }
            }
        }
    }

    MyTextField {
        id: search
        objectName: "staffSearchField"
        anchors.top: bar.bottom
        anchors.topMargin: 10
        x: 16
        width: parent.width - 32
        hintText: LocalString.tr("search_by_staff_name", LocalString.revision)
        text: root.users ? root.users.searchText : ""
        suffixIcon: Component {
            Text {
                textFormat: Text.PlainText
                objectName: "sortButton"
                text: "\u2630"; font.pixelSize: 18; color: Theme.primary
                TapHandler { onTapped: dialogs.showTavoBottomSheet(sortSheet) }
            }
        }
        onEdited: v => {
            root.users.searchText = v
            root.users.searchByStaffName(v)
        }
    }

    Item {
        anchors.top: search.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: parent.width

        Text {
            textFormat: Text.PlainText
            objectName: "staffDenied"
            visible: !root.canView
            anchors.centerIn: parent
            text: LocalString.tr("no_perm", LocalString.revision)
            font.family: Theme.fontFamily; font.pixelSize: 15; color: "#B02A37"
        }
        Spinner {
            visible: root.canView && root.users && root.users.isLoading
            anchors.centerIn: parent
            width: 40; height: 40
        }
        EmptyState {
            objectName: "staffEmpty"
            visible: root.canView && root.users && !root.users.isLoading && root.users.groupCount === 0
            anchors.centerIn: parent
        }
        ListView {
            id: list
            objectName: "staffList"
            // Kept while a reload runs: the rows stay where they were.
            visible: root.canView && root.users && root.users.groupCount > 0
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 8
            model: root.users ? root.users.staffGroups : null
            footer: Item {
                width: list.width; height: 300
                Spinner { visible: root.users && root.users.isLoadingMore; anchors.horizontalCenter: parent.horizontalCenter; width: 28; height: 28 }
            }
            onAtYEndChanged: {
                if (atYEnd && contentHeight > height && root.users)
                    root.users.loadMoreData()
            }
            delegate: Column {
                id: group
                required property var record
                objectName: "staffGroup_" + String(group.record.type)
                width: list.width
                spacing: 8
                Rectangle {
                    width: parent.width; height: 34; radius: 6; color: "#E9ECEF"
                    Text {
                        textFormat: Text.PlainText
                        objectName: "staffGroupTitle"
                        x: 12; anchors.verticalCenter: parent.verticalCenter
                        text: LocalString.codeText(String(group.record.type), String(group.record.type), LocalString.revision)
                        font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: Theme.darkText
                    }
                }
                Repeater {
                    model: group.record.members
                    delegate: StaffMemberRow {
                        required property var modelData
                        width: group.width
                        member: modelData
                        showFigures: root.showFigures
                        menuEntries: [{ label: "Edit", key: "edit" }, { label: "Delete", key: "delete" }]
                        onMenuChosen: key => root.onMemberMenu(group.record.type, modelData, key)
                    }
                }
            }
        }
    }

    CustomButtons {
        objectName: "addStaffButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        buttonWidth: 160
        icon: "person"
        label: LocalString.tr("add_staff", LocalString.revision)
        onTapped: root.addStaff()
    }
}
