import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's drivers as cards, with status and ownership filters; the add button and the cards open the form.
Page {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "driversListScreen"
    property var controller: MilkScreens.controller("initDriverBindings", "DriverController")
    readonly property var list: controller ? controller.list : null
    readonly property var tones: ({ ACTIVE: "#43A047", INACTIVE: "#9E9E9E", BLOCKED: "#E53935" })
    readonly property var ownershipTones: ({ FACTORY_OWNED: "#1E88E5", DISTRIBUTOR_OWNED: "#FB8C00" })

    function openForm(id) {
        Navigator.push(id ? "/milkDistribution/drivers/edit" : "/milkDistribution/drivers/create",
                          id ? { driverId: Number(id) } : {})
    }
    Component.onCompleted: if (list) list.reload()

    header: MilkAppBar {
        title: page.t("mms_drivers")
        showBack: false
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.list) page.list.reload() }
        RoundButton { objectName: "addDriverButton"; text: "+"; font.pixelSize: 18; onClicked: page.openForm(null) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { objectName: "milkListLoading"; anchors.centerIn: parent; running: !!page.list && page.list.isLoading && (!page.list || page.list.count === 0); visible: running }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: (!page.list || page.list.count === 0) && !(page.list && page.list.isLoading)
        Text { textFormat: Text.PlainText; text: "👤"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        // A failed load says why (never "none found" for a list that could not be read).
        Text { textFormat: Text.PlainText; objectName: "noDrivers"; readonly property bool failed: !!page.list && page.list.error !== ""
               text: failed ? page.list.error : page.t("mms_no_drivers"); color: failed ? "#E53935" : "grey"; font.pixelSize: 16
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "createDriverEmpty"; label: page.t("mms_create_driver"); buttonWidth: 200
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.openForm(null) }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        visible: (!!page.list && page.list.count > 0)
        Row {
            id: filters
            width: parent.width
            spacing: 12
            MilkDropdown { width: (parent.width - 12) / 2; label: page.t("mms_status"); namePrefix: "driverStatusFilter"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ALL", "ACTIVE", "INACTIVE", "BLOCKED"]
                           current: page.controller ? page.controller.selectedStatus : "ALL"
                           onChosen: (v) => { page.controller.selectedStatus = v; page.controller.applyFilters() } }
            MilkDropdown { width: (parent.width - 12) / 2; label: page.t("mms_ownership"); namePrefix: "driverOwnershipFilter"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ALL", "FACTORY_OWNED", "DISTRIBUTOR_OWNED"]
                           current: page.controller ? page.controller.selectedOwnership : "ALL"
                           onChosen: (v) => { page.controller.selectedOwnership = v; page.controller.applyFilters() } }
        }
        ListView {
            id: listView
            // Pulled down past its top: refreshed.
            onDragEnded: if (contentY < originY - 80) if (page.list) page.list.reload()
            objectName: "driverList"
            width: parent.width
            height: parent.height - filters.height - 10
            clip: true
            spacing: 8
            model: page.list
            onAtYEndChanged: if (atYEnd && page.list.hasMore) page.list.fetchMore()
            delegate: CustomContainer {
                required property var record
                readonly property var d: record
                objectName: "driver_" + d.id
                width: listView.width
                height: 76
                radius: 10
                elevation: 1
                padding: 10
                onTapped: page.openForm(d.id)
                Row {
                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - chips.width - 20
                    spacing: 12
                    Text { textFormat: Text.PlainText; text: "👤"; font.pixelSize: 24; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 40
                        Text { textFormat: Text.PlainText; text: d.name || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                        Text { textFormat: Text.PlainText; text: "📞 " + (d.phone || LocalString.tr("N/A", LocalString.revision)); color: "grey"; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; visible: !!d.licenseNumber; text: "📄 " + (d.licenseNumber || ""); color: "grey"; font.pixelSize: 12
                               width: parent.width; elide: Text.ElideRight }
                    }
                }
                Column {
                    id: chips
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    MilkChip { anchors.right: parent.right; text: MilkScreens.codeText(d.ownership || LocalString.tr("N/A", LocalString.revision), LocalString.revision); tone: page.ownershipTones[d.ownership] || "#828282" }
                    MilkChip { anchors.right: parent.right; text: MilkScreens.codeText(d.status || LocalString.tr("N/A", LocalString.revision), LocalString.revision); tone: page.tones[d.status] || "#828282" }
                }
            }
        }
    }
}
