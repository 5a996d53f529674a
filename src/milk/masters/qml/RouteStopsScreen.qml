import QtQuick
import QtQuick.Controls
import Kiravo

// The stops of one route ("routeId"), in order: added, edited, deleted and reordered by dragging.
Page {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "routeStopsScreen"
    readonly property var args: Navigator.arguments
    readonly property string routeId: args && args.routeId ? String(args.routeId) : ""
    property var controller: MilkScreens.controller("initRoutesBindings", "RouteController")
    property var partners: MilkScreens.controller("initPartnerBindings", "PartnerController")
    property var access: MilkScreens.access()
    readonly property bool canManage: access !== null && (access.userAccess, access.canManageRoutes())
    readonly property var route: controller && controller.route.recordId === routeId ? controller.route.record : ({})
    readonly property var stopsModel: controller ? controller.stops : null
    readonly property int stopCount: stopsModel ? stopsModel.count : 0
    readonly property var activePartners: partners ? partners.list.items.filter((p) => p.status === "ACTIVE") : []

    Component.onCompleted: {
        if (routeId !== "") controller.openRoute(routeId)
        if (partners) partners.loadFirstPage()
    }
    function figures(s) {
        const parts = []
        if (s.distance !== undefined && s.distance !== null) parts.push("📍 " + Number(s.distance).toFixed(1) + page.t("mms_km"))
        if (s.expectedTime !== undefined && s.expectedTime !== null) parts.push("⏱ " + s.expectedTime + page.t("mms_min"))
        return parts.join("   ")
    }

    header: MilkAppBar {
        title: page.route.name || page.t("mms_route_stops")
        MilkRefreshButton { onRefresh: if (page.controller && page.routeId !== "") page.controller.openRoute(page.routeId) }
        Item { width: 15; height: 1 }
    }

    UtilsWidget { id: dialogs }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        CustomContainer {
            width: parent.width
            height: 64
            radius: 10
            elevation: 1
            Column {
                x: 12; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; objectName: "routeHeaderName"; text: page.route.name || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                Text { textFormat: Text.PlainText; text: page.t("mms_territory_n") + (page.route.territoryName || LocalString.tr("N/A", LocalString.revision)) + page.t("mms_bar_shift_n") + MilkScreens.codeText(page.route.shift || LocalString.tr("N/A", LocalString.revision), LocalString.revision); color: "grey"; font.pixelSize: 12 }
            }
        }
        Item {
            id: area
            width: parent.width
            height: parent.height - 74 - (bottomAdd.visible ? bottomAdd.height + 10 : 0)
            BusyIndicator { anchors.centerIn: parent; running: !!page.stopsModel && page.stopsModel.isLoading && page.stopCount === 0; visible: running }
            Column {
                anchors.centerIn: parent
                spacing: 12
                visible: page.stopCount === 0 && !(page.stopsModel && page.stopsModel.isLoading)
                Text { textFormat: Text.PlainText; text: "📍"; font.pixelSize: 48; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
                Text { textFormat: Text.PlainText; objectName: "noStops"; text: page.t("mms_no_stops"); color: "grey"; font.pixelSize: 16; anchors.horizontalCenter: parent.horizontalCenter }
                CustomButtons { objectName: "addStopEmpty"; visible: page.canManage; label: page.t("mms_add_stop"); buttonWidth: 180
                                anchors.horizontalCenter: parent.horizontalCenter; onTapped: addDialog.open() }
            }
            ListView {
                id: stopList
                objectName: "stopList"
                anchors.fill: parent
                visible: page.stopCount > 0
                clip: true
                spacing: 8
                interactive: !dragging
                property bool dragging: false
                model: page.stopsModel
                delegate: Item {
                    id: slot
                    required property var record
                    required property int index
                    readonly property var s: record
                    width: stopList.width
                    height: 64
                    z: handle.drag.active ? 10 : 1
                    CustomContainer {
                        id: card
                        objectName: "stop_" + s.id
                        width: slot.width
                        height: slot.height
                        radius: 10
                        elevation: handle.drag.active ? 4 : 1
                        Row {
                            x: 10; anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Text {
                                textFormat: Text.PlainText
                                id: grip
                                text: "☰"; font.pixelSize: 18; color: "grey"; anchors.verticalCenter: parent.verticalCenter
                                visible: page.canManage
                                MouseArea {
                                    id: handle
                                    objectName: "stopHandle_" + slot.s.id
                                    anchors.fill: parent
                                    anchors.margins: -8
                                    drag.target: card
                                    drag.axis: Drag.YAxis
                                    onPressed: stopList.dragging = true
                                    onReleased: {
                                        stopList.dragging = false
                                        const step = slot.height + stopList.spacing
                                        let to = slot.index + Math.round(card.y / step)
                                        to = Math.max(0, Math.min(page.stopCount - 1, to))
                                        card.y = 0
                                        if (to !== slot.index) page.controller.moveStop(page.routeId, slot.index, to)
                                    }
                                }
                            }
                            Rectangle {
                                width: 32; height: 32; radius: 16; color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: "white"; font.bold: true
                                       text: slot.s.sequence !== undefined && slot.s.sequence !== null ? slot.s.sequence : slot.index + 1 }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: slot.s.partnerName || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 14 }
                                Text { textFormat: Text.PlainText; objectName: "stopFigures_" + slot.s.id; visible: text !== ""; text: page.figures(slot.s); color: "grey"; font.pixelSize: 12 }
                            }
                        }
                        ToolButton {
                            objectName: "stopMenu_" + slot.s.id
                            visible: page.canManage
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            text: "⋮"
                            onClicked: stopMenu.open()
                            Menu {
                                id: stopMenu
                                MenuItem { objectName: "stopEdit_" + slot.s.id; text: page.t("mms_edit"); onTriggered: { editDialog.stop = slot.s; editDialog.open() } }
                                MenuItem { objectName: "stopDelete_" + slot.s.id; text: page.t("mms_delete"); onTriggered: page.confirmDelete(slot.s) }
                            }
                        }
                    }
                }
            }
        }
        CustomButtons { id: bottomAdd; objectName: "addStopButton"; visible: page.canManage && page.stopCount > 0
                        label: page.t("mms_add_stop"); buttonWidth: parent.width; onTapped: addDialog.open() }
    }

    property var deleteDialog: null
    function confirmDelete(s) {
        dialogs.showConfirmationDialog((d) => d.close(), (d) => { deleteDialog = d; controller.removeStop(routeId, s.id) },
                                       { message: page.t("mms_delete_stop_q") })
    }
    property bool addPending: false
    property bool editPending: false
    Connections {
        target: page.controller
        function onSaveFinished(ok) {
            if (page.deleteDialog) { if (ok) page.deleteDialog.close(); page.deleteDialog = null }
            if (page.addPending) { page.addPending = false; if (ok) addDialog.close() }
            if (page.editPending) { page.editPending = false; if (ok) editDialog.close() }
        }
    }

    Dialog {
        id: addDialog
        objectName: "addStopDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(440, page.width - 40)
        // Modal but while the partner picker is open: a modal dialog keeps the wheel from every other popup, so
        // the picker's list would not scroll.
        modal: !partnerBox.popup.visible
        dim: true
        closePolicy: partnerBox.popup.visible ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: page.t("mms_add_route_stop")
        property var partnerId: null
        onAboutToShow: {
            partnerId = null; addSequence.text = String(page.stopCount + 1); addDistance.text = ""; addMinutes.text = ""
            if (page.partners && page.partners.list.hasMore) page.partners.list.fetchMore()
        }
        // The picker offers every partner: the pages after the first load one after another while it is open.
        Connections {
            target: page.partners ? page.partners.list : null
            function onItemsChanged() { if (addDialog.visible && page.partners.list.hasMore) page.partners.list.fetchMore() }
        }
        // The picker's rows: a later page only appends to them, so the open list keeps its place; any other
        // change of the active partners builds them again.
        ListModel { id: partnerChoices }
        function syncChoices() {
            const active = page.activePartners
            let kept = partnerChoices.count <= active.length
            for (let i = 0; kept && i < partnerChoices.count; ++i)
                kept = partnerChoices.get(i).pid === String(active[i].id) && partnerChoices.get(i).name === (active[i].name || LocalString.tr("N/A", LocalString.revision))
            if (!kept) partnerChoices.clear()
            for (let i = partnerChoices.count; i < active.length; ++i)
                partnerChoices.append({ pid: String(active[i].id), name: active[i].name || LocalString.tr("N/A", LocalString.revision) })
        }
        Connections { target: page; function onActivePartnersChanged() { addDialog.syncChoices() } }
        Component.onCompleted: syncChoices()
        Column {
            width: parent.width
            spacing: 10
            Text { textFormat: Text.PlainText; text: page.t("mms_partner_req"); font.bold: true; font.pixelSize: 13 }
            KComboBox {
                id: partnerBox
                objectName: "stopPartner"
                width: parent.width
                model: partnerChoices
                textRole: "name"
                currentIndex: page.activePartners.findIndex((p) => p.id === addDialog.partnerId)
                displayText: currentIndex < 0 ? page.t("mms_select_partner") : currentText
                onActivated: (i) => addDialog.partnerId = page.activePartners[i].id
                popup.contentItem: ListView {
                    id: partnerList
                    objectName: "stopPartnerList"
                    implicitHeight: Math.min(contentHeight, 320)
                    clip: true
                    model: partnerBox.popup.visible ? partnerBox.delegateModel : null
                    currentIndex: partnerBox.highlightedIndex
                    onAtYEndChanged: if (atYEnd && page.partners.list.hasMore) page.partners.list.fetchMore()
                    ScrollIndicator.vertical: ScrollIndicator {}
                    // The wheel moves the list itself, a notch at a time, within its content.
                    WheelHandler {
                        target: null
                        onWheel: (event) => {
                            const list = partnerList
                            const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 90
                            const end = Math.max(list.originY, list.originY + list.contentHeight - list.height)
                            list.contentY = Math.max(list.originY, Math.min(end, list.contentY - step))
                        }
                    }

                }
            }
            MyTextField { id: addSequence; objectName: "stopSequence"; numberRule: "count"; validatesUntouched: false; width: parent.width; name: page.t("mms_sequence_req"); hintText: page.t("mms_stop_order"); keyboardType: "number" }
            MyTextField { id: addDistance; objectName: "stopDistance"; numberRule: "distance"; numberOptional: true; width: parent.width; name: page.t("mms_distance"); hintText: page.t("mms_optional"); keyboardType: "decimal" }
            MyTextField { id: addMinutes; objectName: "stopMinutes"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mms_expected_time"); hintText: page.t("mms_optional"); keyboardType: "number" }
            Row {
                anchors.right: parent.right
                spacing: 12
                Button { text: page.t("mms_cancel"); flat: true; onClicked: addDialog.close() }
                Button {
                    objectName: "confirmAddStop"
                    text: page.t("mms_add")
                    onClicked: {
                        if (addDialog.partnerId === null) { Toasts.toastRequested(page.t("mms_err_required")); return }
                        if (![addSequence, addDistance, addMinutes].map((f) => f.validate()).every((ok) => ok)) return
                        page.addPending = true
                        page.controller.addStop(page.routeId, { partnerId: addDialog.partnerId, sequence: addSequence.text,
                                                                distance: addDistance.text, expectedTime: addMinutes.text })
                    }
                }
            }
        }
    }

    Dialog {
        id: editDialog
        objectName: "editStopDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(440, page.width - 40)
        modal: true
        title: page.t("mms_edit_route_stop")
        property var stop: ({})
        onAboutToShow: {
            editSequence.text = stop.sequence !== undefined && stop.sequence !== null ? String(stop.sequence) : ""
            editDistance.text = stop.distance !== undefined && stop.distance !== null ? MilkScreens.realText(stop.distance) : ""
            editMinutes.text = stop.expectedTime !== undefined && stop.expectedTime !== null ? String(stop.expectedTime) : ""
        }
        Column {
            width: parent.width
            spacing: 10
            Text { textFormat: Text.PlainText; text: page.t("mms_partner_n") + (editDialog.stop.partnerName || LocalString.tr("N/A", LocalString.revision)); font.bold: true }
            MyTextField { id: editSequence; objectName: "editStopSequence"; numberRule: "count"; validatesUntouched: false; width: parent.width; name: page.t("mms_sequence_req"); keyboardType: "number" }
            MyTextField { id: editDistance; objectName: "editStopDistance"; numberRule: "distance"; numberOptional: true; width: parent.width; name: page.t("mms_distance"); keyboardType: "decimal" }
            MyTextField { id: editMinutes; objectName: "editStopMinutes"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mms_expected_time"); keyboardType: "number" }
            Row {
                anchors.right: parent.right
                spacing: 12
                Button { text: page.t("mms_cancel"); flat: true; onClicked: editDialog.close() }
                Button {
                    objectName: "confirmEditStop"
                    text: page.t("mms_update")
                    onClicked: {
                        if (![editSequence, editDistance, editMinutes].map((f) => f.validate()).every((ok) => ok)) return
                        page.editPending = true
                        page.controller.editStop(page.routeId, editDialog.stop.id, { sequence: editSequence.text,
                                                 distance: editDistance.text, expectedTime: editMinutes.text })
                    }
                }
            }
        }
    }
}
