import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's vehicles as cards, with status and type filters; the add button and the cards open the form.
Page {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "vehiclesListScreen"
    property var controller: MilkScreens.controller("initVehicleBindings", "VehicleController")
    readonly property var list: controller ? controller.list : null
    readonly property var tones: ({ AVAILABLE: "#43A047", IN_USE: "#1E88E5", MAINTENANCE: "#FB8C00", RETIRED: "#9E9E9E" })

    function openForm(id) {
        Navigator.push(id ? "/milkDistribution/vehicles/edit" : "/milkDistribution/vehicles/create",
                          id ? { vehicleId: Number(id) } : {})
    }
    Component.onCompleted: if (list) list.reload()

    header: MilkAppBar {
        title: page.t("mms_vehicles")
        showBack: false
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.list) page.list.reload() }
        RoundButton { objectName: "addVehicleButton"; text: "+"; font.pixelSize: 18; onClicked: page.openForm(null) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { objectName: "milkListLoading"; anchors.centerIn: parent; running: !!page.list && page.list.isLoading && (!page.list || page.list.count === 0); visible: running }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: (!page.list || page.list.count === 0) && !(page.list && page.list.isLoading)
        Text { textFormat: Text.PlainText; text: "🚚"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        // A failed load says why (never "none found" for a list that could not be read).
        Text { textFormat: Text.PlainText; objectName: "noVehicles"; readonly property bool failed: !!page.list && page.list.error !== ""
               text: failed ? page.list.error : page.t("mms_no_vehicles"); color: failed ? "#E53935" : "grey"; font.pixelSize: 16
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "createVehicleEmpty"; label: page.t("mms_create_vehicle"); buttonWidth: 200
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
            MilkDropdown { width: (parent.width - 12) / 2; label: page.t("mms_status"); namePrefix: "vehicleStatusFilter"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ALL", "AVAILABLE", "IN_USE", "MAINTENANCE", "RETIRED"]
                           current: page.controller ? page.controller.selectedStatus : "ALL"
                           onChosen: (v) => { page.controller.selectedStatus = v; page.controller.applyFilters() } }
            MilkDropdown { width: (parent.width - 12) / 2; label: page.t("mms_type"); namePrefix: "vehicleTypeFilter"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ALL", "TRUCK", "VAN", "BIKE", "CYCLE"]
                           current: page.controller ? page.controller.selectedType : "ALL"
                           onChosen: (v) => { page.controller.selectedType = v; page.controller.applyFilters() } }
        }
        ListView {
            id: listView
            // Pulled down past its top: refreshed.
            onDragEnded: if (contentY < originY - 80) if (page.list) page.list.reload()
            objectName: "vehicleList"
            width: parent.width
            height: parent.height - filters.height - 10
            clip: true
            spacing: 8
            model: page.list
            onAtYEndChanged: if (atYEnd && page.list.hasMore) page.list.fetchMore()
            delegate: CustomContainer {
                required property var record
                readonly property var v: record
                objectName: "vehicle_" + v.id
                width: listView.width
                height: 68
                radius: 10
                elevation: 1
                padding: 10
                onTapped: page.openForm(v.id)
                Row {
                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Text { textFormat: Text.PlainText; text: "🚚"; font.pixelSize: 24; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: v.vehicleNumber || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                        Text { textFormat: Text.PlainText; text: MilkScreens.codeText(v.vehicleType || LocalString.tr("N/A", LocalString.revision), LocalString.revision) + "  ·  " + Math.round(Number(v.capacity) || 0) + " " + MilkScreens.unitWord("L", LocalString.revision); color: "grey"; font.pixelSize: 12 }
                    }
                }
                MilkChip { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                           text: MilkScreens.codeText(v.status || LocalString.tr("N/A", LocalString.revision), LocalString.revision); tone: page.tones[v.status] || "#828282" }
            }
        }
    }
}
