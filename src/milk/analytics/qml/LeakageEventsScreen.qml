import QtQuick
import QtQuick.Controls
import Kiravo

// The reported leakage events, narrowed on the client by status tab and free text; a card opens every
// detail; the add action reports a new event.
Page {
    id: page
    objectName: "leakageEventsScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initLeakageReportBindings", "LeakageReportController")
    readonly property var c: controller
    // The tab and search narrow the events the controller shows (`c.events`, a model); `c.eventCount` is every
    // event read.
    readonly property string tab: c ? c.eventsTab : "ALL"
    property var opened: null
    readonly property int readCount: c ? c.eventCount : 0
    readonly property int shownCount: c ? c.events.count : 0
    function tone(rule, v) { return c ? c.colour(rule, v || "") : "#9E9E9E" }
    function quantity(e) { return MilkScreens.realText(Number(e.quantity) || 0) + " " + MilkScreens.unitWord("L", LocalString.revision) }
    function money(v) { return "₹" + (Number(v) || 0).toFixed(2) }
    function has(v) { return v !== undefined && v !== null }
    Component.onCompleted: {
        // Each opening starts on every event, unsearched.
        if (page.c) {
            page.c.eventsTab = "ALL"
            page.c.eventsSearch = ""
        }
        Qt.callLater(function () { if (page.visible && page.c) page.c.getLeakageEvents() })
    }

    header: MilkAppBar {
        title: page.t("lkg_events_title")
        RoundButton { objectName: "leakageReportEvent"; text: "+"; onClicked: dialog.open() }
        RoundButton { objectName: "leakageEventsRefresh"; text: "⟳"; onClicked: if (page.c) page.c.getLeakageEvents() }
        Item { width: 12; height: 1 }
    }

    Flickable {
        id: tabStrip
        x: 12; y: 8; width: parent.width - 24; height: 36
        contentWidth: tabRow.width; clip: true; flickableDirection: Flickable.HorizontalFlick
        Row {
            id: tabRow; spacing: 8
            Repeater {
                model: [["ALL", "lkg_tab_all"], ["REPORTED", "lkg_tab_reported"], ["INVESTIGATING", "lkg_tab_investigating"],
                        ["RESOLVED", "lkg_tab_resolved"], ["CRITICAL", "lkg_tab_critical"]]
                delegate: Rectangle {
                    readonly property bool on: page.tab === modelData[0]
                    objectName: "leakageTab_" + modelData[0]
                    width: tabText.implicitWidth + 28; height: 34; radius: 17
                    color: on ? "#0E7CF4" : "white"; border.color: on ? "#0E7CF4" : "#BDBDBD"
                    Text { id: tabText; textFormat: Text.PlainText; anchors.centerIn: parent; text: page.t(modelData[1])
                           color: parent.on ? "white" : "#DE000000"; font.bold: parent.on }
                    MouseArea { anchors.fill: parent; onClicked: if (page.c) page.c.eventsTab = modelData[0] }
                }
            }
        }
    }
    TextField {
        id: searchField
        objectName: "leakageSearch"
        x: 12; y: tabStrip.y + tabStrip.height + 8; width: Math.min(parent.width - 24, 600)
        placeholderText: page.t("lkg_search_events")
        onTextChanged: if (page.c) page.c.eventsSearch = text
    }
    Item {
        id: area
        anchors.fill: parent; anchors.topMargin: searchField.y + searchField.height + 8
        BusyIndicator { objectName: "leakageEventsLoading"; anchors.centerIn: parent
                        running: !!page.c && page.c.isLoadingEvents && page.readCount === 0; visible: running }
        Column {
            anchors.centerIn: parent; spacing: 10
            visible: !!page.c && !page.c.isLoadingEvents && page.c.eventsError !== "" && page.readCount === 0
            Text { textFormat: Text.PlainText; objectName: "leakageEventsError"; text: page.c ? page.c.eventsError : ""; color: "#F44336" }
            Button { objectName: "leakageEventsRetry"; text: page.t("retry"); anchors.horizontalCenter: parent.horizontalCenter
                     onClicked: page.c.getLeakageEvents() }
        }
        Text { textFormat: Text.PlainText; objectName: "leakageNoEvents"; anchors.centerIn: parent; color: "grey"; text: page.t("lkg_no_events")
               visible: !!page.c && !(page.c.isLoadingEvents && page.readCount === 0)
                        && !(page.c.eventsError !== "" && page.readCount === 0) && page.shownCount === 0 }
        ListView {
            id: list
            anchors.fill: parent; anchors.margins: 12
            visible: page.shownCount > 0
            clip: true; spacing: 8
            model: page.c ? page.c.events : null
            onDragEnded: if (contentY < -60 && page.c) page.c.getLeakageEvents()
            delegate: CustomContainer {
                required property var record
                required property int index
                readonly property var e: record
                objectName: "leakageEvent_" + (e.id || index)
                width: list.width; height: card.height + 20; radius: 10; elevation: 1
                onTapped: { page.opened = e; details.open() }
                Column {
                    id: card; x: 10; y: 10; width: parent.width - 20; spacing: 6
                    Item {
                        width: parent.width; height: 22
                        Row { spacing: 6
                            MilkChip { text: MilkScreens.codeText(e.eventType || "UNKNOWN", LocalString.revision); tone: "#2196F3" }
                            MilkChip { text: MilkScreens.codeText(e.severity || "UNKNOWN", LocalString.revision); tone: page.tone("severity", e.severity) } }
                        MilkChip { anchors.right: parent.right; text: MilkScreens.codeText(e.status || "UNKNOWN", LocalString.revision); tone: page.tone("status", e.status) }
                    }
                    Text { textFormat: Text.PlainText; visible: page.has(e.description); text: e.description || ""; font.weight: Font.Medium
                           width: parent.width; maximumLineCount: 2; elide: Text.ElideRight; wrapMode: Text.Wrap }
                    Item {
                        width: parent.width; height: 18
                        Row { spacing: 12
                            Text { textFormat: Text.PlainText; objectName: "leakageEventValue"; text: page.money(e.value); color: "#F44336"; font.bold: true }
                            Text { textFormat: Text.PlainText; text: page.quantity(e); color: "#FF9800" } }
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "leakageEventWhen"
                               text: MilkScreens.dateTime(String(e.reportedAt || e.createdAt || ""), LocalString.revision); color: "#757575"; font.pixelSize: 12 }
                    }
                    Text { textFormat: Text.PlainText; visible: page.has(e.partnerName) || page.has(e.routeName); color: "#757575"; font.pixelSize: 12
                           text: [e.partnerName, e.routeName].filter(function (x) { return page.has(x) }).join("  •  ") }
                }
            }
        }
    }

    Popup {
        id: details
        objectName: "leakageEventDetails"
        parent: Overlay.overlay
        modal: true
        width: Math.min(parent ? parent.width : 600, 640); height: Math.min(parent ? parent.height * 0.8 : 500, 560)
        x: parent ? (parent.width - width) / 2 : 0; y: parent ? parent.height - height : 0
        background: Rectangle { color: "white"; radius: 16 }
        Flickable {
            anchors.fill: parent; contentHeight: sheet.height; clip: true
            Column {
                id: sheet; width: parent.width; spacing: 8
                readonly property var e: page.opened || ({})
                Text { textFormat: Text.PlainText; text: page.t("lkg_event_details"); font.pixelSize: 20; font.bold: true }
                Repeater {
                    model: {
                        const e = sheet.e, na = page.t("lkg_na")
                        const rows = [[page.t("lkg_event_type"), e.eventType || na], [page.t("lkg_severity"), e.severity || na],
                                      [page.t("lkg_status"), e.status || na], [page.t("lkg_quantity"), page.quantity(e)],
                                      [page.t("lkg_value"), page.money(e.value)], [page.t("lkg_description"), page.has(e.description) ? e.description : na]]
                        if (page.has(e.rootCause)) rows.push([page.t("lkg_root_cause"), e.rootCause])
                        if (page.has(e.partnerName)) rows.push([page.t("lkg_partner"), e.partnerName])
                        if (page.has(e.routeName)) rows.push([page.t("lkg_route"), e.routeName])
                        if (page.has(e.driverName)) rows.push([page.t("lkg_driver"), e.driverName])
                        rows.push([page.t("lkg_reported_by"), e.reportedBy || na])
                        rows.push([page.t("lkg_reported_at"), e.reportedAt || e.createdAt || na])
                        return rows
                    }
                    delegate: Row { spacing: 8
                        Text { textFormat: Text.PlainText; width: 100; text: modelData[0]; color: "grey"; font.weight: Font.Medium }
                        Text { textFormat: Text.PlainText; width: sheet.width - 108; text: modelData[1]; wrapMode: Text.Wrap } }
                }
                Text { textFormat: Text.PlainText; visible: page.has(sheet.e.investigationNotes); text: page.t("lkg_investigation_notes"); font.bold: true }
                Text { textFormat: Text.PlainText; visible: page.has(sheet.e.investigationNotes); text: sheet.e.investigationNotes || ""
                       width: sheet.width; wrapMode: Text.Wrap }
            }
        }
    }

    ReportLeakageEventDialog { id: dialog; controller: page.c }
}
