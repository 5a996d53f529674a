import QtQuick
import QtQuick.Layouts
import Kiravo

// Today's morning and evening schedule with each route's progress, up to five days of past activities
// and, when there are any, the critical alerts in a column of their own on the left.
// The server's sentences (an alert's title, message and action, an activity's description) show in the
// language's words where the tables hold their English (LocalString.sentText), the values as sent.
CustomContainer {
    id: panel
    objectName: "activityTimeline"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var timeline: ({})
    readonly property var alerts: (timeline && timeline.criticalAlerts) || []
    readonly property var today: (timeline && timeline.todaySchedule) || ({})
    readonly property var days: ((timeline && timeline.pastActivities && timeline.pastActivities.timeline) || []).slice(0, 5)
    radius: 12; elevation: 1; borderColor: "#1F000000"
    height: Math.max(leftCol.implicitHeight, rightCol.implicitHeight) + 24

    function routeColour(status) {
        const s = String(status || "").toUpperCase()
        return s === "COMPLETED" ? "#4CAF50" : s === "IN_PROGRESS" ? "#2196F3" : s === "PENDING" ? "#FF9800" : s === "FAILED" ? "#F44336" : "#9E9E9E"
    }
    function shiftStatus(shift) {
        const routes = (shift && shift.routes) || []
        if (routes.length === 0) return ""
        const st = routes.map(r => String(r.status || "").toUpperCase())
        if (st.every(s => s === "COMPLETED")) return "COMPLETED"
        if (st.some(s => s === "IN_PROGRESS")) return "IN_PROGRESS"
        return "PENDING"
    }
    function activityColour(type) {
        const t = String(type || "").toLowerCase()
        return t === "delivery" ? "#4CAF50" : t === "dispatch" ? "#2196F3" : t === "payment" ? "#9C27B0" : t === "alert" ? "#F44336" : "#9E9E9E"
    }
    function alertColour(type) {
        const t = String(type || "").toUpperCase()
        return t === "ERROR" ? "#F44336" : t === "WARNING" ? "#FF9800" : t === "INFO" ? "#2196F3" : "#9E9E9E"
    }
    function alertIcon(type) {
        const t = String(type || "").toUpperCase()
        return t === "ERROR" ? "⊘" : t === "WARNING" ? "⚠" : t === "INFO" ? "ⓘ" : "◉"
    }

    Column {
        id: leftCol
        visible: panel.alerts.length > 0
        x: 12; y: 12
        width: visible ? (panel.width - 37) / 2 : 0
        spacing: 8
        Text { textFormat: Text.PlainText; text: panel.tt("md_critical_alerts"); color: "#F44336"; font.bold: true; font.pixelSize: 15 }
        Repeater {
            model: panel.alerts
            delegate: Rectangle {
                required property var modelData
                readonly property string tone: panel.alertColour(modelData.type)
                objectName: "criticalAlert"
                width: leftCol.width; height: alertCol.implicitHeight + 16; radius: 6
                color: MilkDraw.withAlpha(tone, 0.1)
                Rectangle { width: 3; height: parent.height; color: parent.tone }
                Text { textFormat: Text.PlainText; x: 10; y: 8; text: panel.alertIcon(parent.modelData.type); color: parent.tone; font.pixelSize: 16 }
                Column {
                    id: alertCol
                    x: 34; y: 8; width: parent.width - 42; spacing: 2
                    Text { textFormat: Text.PlainText; text: LocalString.sentText(MilkScreens.serverText(parent.parent.modelData.title || "", LocalString.revision), LocalString.revision); font.bold: true; elide: Text.ElideRight; width: parent.width }
                    Text { textFormat: Text.PlainText; text: LocalString.sentText(String(parent.parent.modelData.message || ""), LocalString.revision); wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                           width: parent.width; font.pixelSize: 12; color: "#424242" }
                    Text { textFormat: Text.PlainText; visible: parent.parent.modelData.actionRequired !== undefined
                           text: panel.tt("md_action_n").arg(LocalString.sentText(String(parent.parent.modelData.actionRequired || ""), LocalString.revision)); color: parent.parent.tone; font.pixelSize: 12
                           elide: Text.ElideRight; width: parent.width }
                }
            }
        }
    }
    Rectangle { visible: leftCol.visible; x: leftCol.x + leftCol.width + 6; y: 12; width: 1; height: panel.height - 24; color: "#E0E0E0" }
    Column {
        id: rightCol
        x: leftCol.visible ? leftCol.x + leftCol.width + 13 : 12; y: 12
        width: leftCol.visible ? leftCol.width : panel.width - 24
        spacing: 10
        Text { textFormat: Text.PlainText; text: panel.tt("md_todays_schedule"); font.bold: true; font.pixelSize: 15 }
        Row {
            width: parent.width; spacing: 8
            Repeater {
                model: [{ key: "morningShift", name: "md_morning" }, { key: "eveningShift", name: "md_evening" }]
                delegate: Rectangle {
                    id: shiftCard
                    required property var modelData
                    readonly property var shift: panel.today[modelData.key] || ({})
                    readonly property var routes: shift.routes || []
                    readonly property string status: panel.shiftStatus(shift)
                    objectName: "shiftCard_" + modelData.key
                    width: (rightCol.width - 8) / 2; height: shiftCol.implicitHeight + 16; radius: 8; color: "#F5F5F5"
                    Column {
                        id: shiftCol
                        x: 8; y: 8; width: parent.width - 16; spacing: 6
                        Item { width: parent.width; height: 18
                            Text { textFormat: Text.PlainText; text: panel.tt(shiftCard.modelData.name); font.bold: true }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; width: parent.width / 2; horizontalAlignment: Text.AlignRight; elide: Text.ElideRight
                                   text: String(shiftCard.shift.startTime || "") + " - " + String(shiftCard.shift.endTime || ""); font.pixelSize: 12; color: "#616161" } }
                        Rectangle {
                            visible: shiftCard.status !== ""
                            objectName: "shiftStatusChip"
                            width: chipText.implicitWidth + 12; height: 20; radius: 10
                            color: MilkDraw.withAlpha(panel.routeColour(shiftCard.status), 0.12)
                            Text { textFormat: Text.PlainText; id: chipText; objectName: "shiftStatusText"; anchors.centerIn: parent; text: MilkScreens.serverText(shiftCard.status, LocalString.revision).replace(/_/g, " ")
                                   color: panel.routeColour(shiftCard.status); font.pixelSize: 11; font.bold: true }
                        }
                        Text { textFormat: Text.PlainText; visible: shiftCard.routes.length === 0; text: panel.tt("md_no_routes_scheduled"); color: "#757575"; font.pixelSize: 12 }
                        Repeater {
                            model: shiftCard.routes
                            delegate: Rectangle {
                                required property var modelData
                                readonly property string tone: panel.routeColour(modelData.status)
                                width: shiftCol.width; height: 44; radius: 6; color: "white"
                                border.color: MilkDraw.withAlpha(tone, 0.3)
                                Column { x: 8; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 80
                                    Text { textFormat: Text.PlainText; text: String(parent.parent.modelData.routeName || ""); font.bold: true; elide: Text.ElideRight; width: parent.width; font.pixelSize: 12 }
                                    Text { textFormat: Text.PlainText; text: String(parent.parent.modelData.deliveries || "0/0"); font.pixelSize: 11; color: "#616161" } }
                                Column { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; spacing: 3
                                    Rectangle { width: badge.implicitWidth + 8; height: 16; radius: 4; color: MilkDraw.withAlpha(parent.parent.tone, 0.1); anchors.right: parent.right
                                        Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; text: MilkScreens.serverText(parent.parent.parent.modelData.status || "", LocalString.revision); color: parent.parent.parent.tone; font.pixelSize: 10 } }
                                    Rectangle { width: 36; height: 2; color: "#E0E0E0"; anchors.right: parent.right
                                        Rectangle { height: 2; color: parent.parent.parent.tone
                                                    width: 36 * Math.max(0, Math.min(1, Number(parent.parent.parent.modelData.progress || 0) / 100)) } }
                                }
                            }
                        }
                    }
                }
            }
        }
        Text { textFormat: Text.PlainText; visible: panel.days.length > 0; text: panel.tt("md_past_activities"); font.bold: true; font.pixelSize: 15 }
        Repeater {
            model: panel.days
            delegate: Rectangle {
                required property var modelData
                objectName: "timelineDay"
                width: rightCol.width; height: dayCol.implicitHeight + 12; radius: 8; color: "#F5F5F5"
                Column {
                    id: dayCol
                    x: 8; y: 6; width: parent.width - 16; spacing: 3
                    Text { textFormat: Text.PlainText; text: MilkScreens.dateTime(String(parent.parent.modelData.date || ""), LocalString.revision); font.bold: true; font.pixelSize: 12 }
                    Repeater {
                        model: parent.parent.modelData.activities || []
                        delegate: Row {
                            required property var modelData
                            spacing: 6; width: dayCol.width
                            Rectangle { width: 5; height: 5; radius: 2.5; color: panel.activityColour(parent.modelData.type); anchors.verticalCenter: parent.verticalCenter }
                            Text { textFormat: Text.PlainText; text: String(parent.modelData.time || "") + " - " + LocalString.sentText(String(parent.modelData.description || ""), LocalString.revision)
                                   elide: Text.ElideRight; width: dayCol.width - 12; font.pixelSize: 12 }
                        }
                    }
                }
            }
        }
    }
}
