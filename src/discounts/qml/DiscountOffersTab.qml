import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The offers tab: search, type and status filters, "Create Offer", the paged list with its row actions,
// and the create and edit dialogs around the offer form.
Item {
    id: tab
    objectName: "offersTab"
    property var c: null
    property var pendingRow: null      // the row a confirmation is about
    property string pendingAction: ""  // "delete" or "toggle"

    readonly property var typeValues: ["ALL", "ITEM", "BILL", "BOGO", "COUPON"]
    readonly property var typeLabels: [LocalString.tr("All Types", LocalString.revision), LocalString.tr("ITEM", LocalString.revision), LocalString.tr("BILL", LocalString.revision), LocalString.tr("BOGO", LocalString.revision), LocalString.tr("COUPON", LocalString.revision)]
    readonly property var statusValues: ["ALL", "ACTIVE", "INACTIVE"]
    readonly property var statusLabels: [LocalString.tr("All Status", LocalString.revision), LocalString.tr("Active", LocalString.revision), LocalString.tr("Inactive", LocalString.revision)]

    // What the signed-in user may do here (the owner everything; staff and managers by their rights).

    function isActive(row) { return row && row.is_active === true }
    function openCreate() {
        c.resetCreateForm()
        openDialog(false)
    }
    // Each opening builds the form afresh: its cards read their drafts, Conditions open and Rules closed.
    function openDialog(edit) {
        offerDialog.isEdit = edit
        offerDialog.content = null
        offerDialog.content = offerFormComponent
        offerDialog.open()
    }
    function openEdit(row) { c.openOffer(row) }
    function askDelete(row) { c.askDeleteOffer(row) }
    function askToggle(row) {
        pendingRow = row
        pendingAction = "toggle"
        const active = isActive(row)
        confirm.title = active ? LocalString.tr("Deactivate offer?", LocalString.revision) : LocalString.tr("Activate offer?", LocalString.revision)
        confirm.message = active ? LocalString.tr("Are you sure you want to deactivate this offer?", LocalString.revision) : LocalString.tr("Are you sure you want to activate this offer?", LocalString.revision)
        confirm.confirmLabel = active ? LocalString.tr("Deactivate", LocalString.revision) : LocalString.tr("Activate", LocalString.revision)
        confirm.destructive = false
        confirm.open()
    }

    Connections {
        target: tab.c
        function onOfferOpened(loaded) {
            if (!loaded || !tab.visible)
                return
            tab.openDialog(true)
        }
        function onLinkedCouponsCounted(row, count) {
            if (!tab.visible)
                return
            tab.pendingRow = row
            tab.pendingAction = "delete"
            confirm.title = LocalString.tr("Delete offer?", LocalString.revision)
            confirm.message = count < 1 ? LocalString.tr("This will permanently delete the offer.", LocalString.revision)
                                        : LocalString.tr("This offer has ", LocalString.revision) + count + LocalString.tr(" linked coupon(s). Continue?", LocalString.revision)
            confirm.confirmLabel = LocalString.tr("Delete", LocalString.revision)
            confirm.destructive = true
            confirm.open()
        }
        function onOfferSaveFinished(saved) { if (saved) offerDialog.close() }
    }

    DiscountConfirm {
        id: confirm
        onAnswered: (yes) => {
            if (yes && tab.pendingRow)
                tab.pendingAction === "delete" ? tab.c.removeOffer(tab.pendingRow) : tab.c.switchOffer(tab.pendingRow)
            tab.pendingRow = null
        }
    }

    Component { id: offerFormComponent; DiscountOfferForm { c: tab.c; isEdit: offerDialog.isEdit } }
    StickyButtonDialog {
        id: offerDialog
        objectName: "offerDialog"
        property bool isEdit: false
        title: isEdit ? LocalString.tr("Edit Offer", LocalString.revision) : LocalString.tr("Create Offer", LocalString.revision)
        barrier: false
        width: Math.max(320, windowWidth * 0.55)
        maxWidth: width
        maxHeight: windowHeight * (isEdit ? 0.85 : 0.95)
        content: null
        buttonBar: Component {
            Row {
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DiscountActionButton {
                    objectName: "offerSaveButton"
                    // Offered to those whose rights let them make or change offers: the others may read one.
                    visible: Utils.hasPermission("Discount_Setting", offerDialog.isEdit ? "edit" : "add", Utils.permissionRevision)
                    text: offerDialog.isEdit ? LocalString.tr("Save Changes", LocalString.revision) : LocalString.tr("Create Offer", LocalString.revision)
                    iconName: "check"
                    fill: "#10B981"
                    loading: tab.c ? tab.c.offerSaving : false
                    onClicked: tab.c.saveOffer()
                }
                Button { objectName: "offerCancelButton"; text: LocalString.tr("Cancel", LocalString.revision); onClicked: offerDialog.close() }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 8
            DiscountSearchField {
                Layout.fillWidth: true
                objectName: "offerSearch"
                hint: LocalString.tr("Search offers by name…", LocalString.revision)
                text: tab.c ? tab.c.offerSearchController : ""
                onEdited: (t) => tab.c.offerSearchController = t
                onSubmitted: tab.c.reloadOffers(true)
                onCleared: { tab.c.offerSearchController = ""; tab.c.reloadOffers(true) }
            }
            KComboBox {
                objectName: "offerTypeFilter"
                Layout.preferredWidth: 130
                model: tab.typeLabels
                currentIndex: Math.max(0, tab.typeValues.indexOf(tab.c && tab.c.typeFilter !== "" ? tab.c.typeFilter : "ALL"))
                onActivated: (i) => { tab.c.typeFilter = i === 0 ? "" : tab.typeValues[i]; tab.c.reloadOffers(true) }
            }
            KComboBox {
                objectName: "offerStatusFilter"
                Layout.preferredWidth: 130
                model: tab.statusLabels
                currentIndex: !tab.c || tab.c.activeFilter === null || tab.c.activeFilter === undefined ? 0
                              : (tab.c.activeFilter ? 1 : 2)
                onActivated: (i) => { tab.c.activeFilter = i === 0 ? null : i === 1; tab.c.reloadOffers(true) }
            }
            DiscountActionButton { objectName: "createOfferButton"; visible: Utils.hasPermission("Discount_Setting", "add", Utils.permissionRevision); text: LocalString.tr("Create Offer", LocalString.revision); iconName: ""; onClicked: tab.openCreate() }
            ToolButton {
                objectName: "offersRefresh"
                text: "⟳"
                font.pixelSize: 18
                ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Refresh", LocalString.revision)
                onClicked: tab.c.reloadOffers(false)
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 26; Layout.rightMargin: 10
            height: 32
            DiscountHeaderCell { text: LocalString.tr("Offer Name", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 3 }
            DiscountHeaderCell { text: LocalString.tr("Type", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 1 }
            DiscountHeaderCell { text: LocalString.tr("Value", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 1 }
            DiscountHeaderCell { text: LocalString.tr("Actions", LocalString.revision); Layout.preferredWidth: 110; horizontalAlignment: Text.AlignRight }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: tab.c ? tab.c.offersLoading : false; visible: running }
            ListView {
                id: list
                objectName: "offersList"
                anchors.fill: parent
                clip: true
                // Kept while a reload runs: its rows, place and selection stay.
                visible: !!tab.c && tab.c.offers.count > 0
                model: tab.c ? tab.c.offers : null
                delegate: Rectangle {
                    id: rowItem
                    required property var record
                    objectName: "offerRow_" + (rowItem.record.name || "")
                    width: list.width
                    height: 48
                    readonly property bool selected: tab.c.editingOfferId !== null && tab.c.editingOfferId !== undefined
                                                     && rowItem.record.id !== undefined && Number(tab.c.editingOfferId) === Number(rowItem.record.id)
                    color: selected || hover.containsMouse ? "#EAF3FE" : "white"
                    Rectangle { visible: rowItem.selected; width: 3; height: parent.height; color: "#0E7CF4" }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F0F0F0" }
                    MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; onClicked: tab.openEdit(rowItem.record) }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10; anchors.rightMargin: 10
                        Rectangle { width: 8; height: 8; radius: 4; color: tab.isActive(rowItem.record) ? "#10B981" : "#BDBDBD" }
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 3; text: rowItem.record.name === null || rowItem.record.name === undefined ? LocalString.tr("Unnamed", LocalString.revision) : rowItem.record.name
                               font.pixelSize: 13; font.bold: rowItem.selected; font.weight: rowItem.selected ? Font.Bold : Font.Medium
                               elide: Text.ElideRight; color: "#212529" }
                        Item { Layout.fillWidth: true; Layout.preferredWidth: 1; height: 24
                               DiscountTypeChip { anchors.verticalCenter: parent.verticalCenter; type: rowItem.record.type === null || rowItem.record.type === undefined ? "-" : rowItem.record.type } }
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 1; elide: Text.ElideRight; font.pixelSize: 13; color: "#212529"
                               text: (rowItem.record.value_type === null || rowItem.record.value_type === undefined ? "" : LocalString.tr(String(rowItem.record.value_type), LocalString.revision)) + " "
                                     + (rowItem.record.value === null || rowItem.record.value === undefined ? 0 : rowItem.record.value) }
                        Row {
                            Layout.preferredWidth: 110
                            layoutDirection: Qt.RightToLeft
                            spacing: 4
                            ToolButton {
                                objectName: "offerDelete"
                                visible: Utils.hasPermission("Discount_Setting", "delete", Utils.permissionRevision)
                                implicitWidth: 34; implicitHeight: 34
                         contentItem: Item { KIcon { anchors.centerIn: parent; name: "delete"; size: 18; color: "#E53935" } }
                                ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Delete", LocalString.revision)
                                onClicked: tab.askDelete(rowItem.record)
                            }
                            Switch {
                                objectName: "offerSwitch"
                                enabled: Utils.hasPermission("Discount_Setting", "edit", Utils.permissionRevision)
                                checked: tab.isActive(rowItem.record)
                                // The switch shows the row's state until the list reloads.
                                onToggled: { checked = Qt.binding(() => tab.isActive(rowItem.record)); tab.askToggle(rowItem.record) }
                            }
                        }
                    }
                }
            }
            Column {
                objectName: "offersEmpty"
                anchors.centerIn: parent
                visible: tab.c && !tab.c.offersLoading && tab.c.offers.count === 0
                spacing: 6
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "🏷"; font.pixelSize: 44; color: "#BDBDBD" }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("No offers yet", LocalString.revision); font.pixelSize: 16; font.bold: true; color: "#212529" }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr('Click "Create Offer" to get started', LocalString.revision); font.pixelSize: 13; color: "#828282" }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Text { textFormat: Text.PlainText; objectName: "offersTotal"; text: LocalString.tr("Total: ", LocalString.revision) + (tab.c ? tab.c.offerTotal : 0); font.pixelSize: 13; color: "#212529" }
            Item { Layout.fillWidth: true }
            DiscountPagButton { objectName: "offersPrev"; label: LocalString.tr("‹ Prev", LocalString.revision); active: tab.c && tab.c.offerPage > 1; onTapped: tab.c.showPrevOfferPage() }
            Rectangle {
                radius: 12; color: "#EAF3FE"; width: pageText.implicitWidth + 20; height: 26
                Text { textFormat: Text.PlainText; id: pageText; objectName: "offersPage"; anchors.centerIn: parent; font.bold: true; color: "#04419E"; font.pixelSize: 13
                       text: LocalString.tr("Page ", LocalString.revision) + (tab.c ? tab.c.offerPage : 1) + " / " + (tab.c ? tab.c.totalPages : 1) }
            }
            DiscountPagButton { objectName: "offersNext"; label: LocalString.tr("Next ›", LocalString.revision); active: tab.c && tab.c.offerPage < tab.c.totalPages; onTapped: tab.c.showNextOfferPage() }
        }
    }
}
