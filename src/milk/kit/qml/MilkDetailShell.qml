import QtQuick
import QtQuick.Controls
import Kiravo

// A milk detail screen: the app bar, a header card (title, subtitle, status chip), tabs over the
// screen's pages and an action bar with the actions the record's status offers (the model's status →
// actions table). A tapped action runs for the id the screen was opened for, so an action is refused
// while the shared model holds another record; the model reloads the record after each action.
// Pages are the shell's children, shown one at a time by the current tab.
Page {
    id: shell
    property var model: null                 // a MilkDetailModel
    property string recordId: ""             // the id this screen was opened for
    property string headerTitle: ""
    property string headerSubtitle: ""
    property var tabs: []                    // tab titles, one per page
    property int currentTab: 0
    // A screen that asks for input before an action (a reason, an amount) handles the tap itself.
    property var actionInput: null           // function(name) -> input map, or null to run at once
    default property alias pages: pageArea.data
    readonly property bool holdsRecord: model !== null && model.recordId === recordId && model.slot.loaded
    readonly property var record: holdsRecord ? model.record : ({})
    signal actionTapped(string name)

    function run(name, input) { if (shell.model) shell.model.runAction(shell.recordId, name, input || {}) }

    Component.onCompleted: if (model && recordId !== "" && model.recordId !== recordId) model.open(recordId)

    header: MilkAppBar {
        title: shell.title
        ToolButton { objectName: "detailRefresh"; text: LocalString.tr("md_refresh", LocalString.revision); onClicked: if (shell.model) shell.model.open(shell.recordId) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator {
        objectName: "detailLoading"
        anchors.centerIn: parent
        running: !shell.holdsRecord && shell.model !== null && shell.model.slot.isLoading
        visible: running
    }
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !shell.holdsRecord && shell.model !== null && !shell.model.slot.isLoading
        Text { textFormat: Text.PlainText; objectName: "detailMissing"; text: LocalString.tr("mk_details_unavailable", LocalString.revision); color: "grey"; font.pixelSize: 15
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "detailRetry"; label: LocalString.tr("mk_retry", LocalString.revision); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: shell.model.open(shell.recordId) }
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        visible: shell.holdsRecord
        CustomContainer {
            id: headerCard
            objectName: "detailHeader"
            width: parent.width
            height: 64
            radius: 10
            elevation: 1
            Column {
                x: 14; anchors.verticalCenter: parent.verticalCenter
                width: parent.width - chip.width - 40
                Text { textFormat: Text.PlainText; objectName: "detailTitle"; text: shell.headerTitle; font.bold: true; font.pixelSize: 16; elide: Text.ElideRight; width: parent.width }
                Text { textFormat: Text.PlainText; visible: text !== ""; text: shell.headerSubtitle; color: "grey"; font.pixelSize: 12; elide: Text.ElideRight; width: parent.width }
            }
            MilkStatusChip {
                id: chip
                objectName: "detailStatus"
                anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter
                status: shell.model ? shell.model.status : ""
                visible: status !== ""
            }
        }
        TabBar {
            id: tabBar
            objectName: "detailTabs"
            width: parent.width
            visible: shell.tabs.length > 1
            currentIndex: shell.currentTab
            onCurrentIndexChanged: shell.currentTab = currentIndex
            Repeater {
                model: shell.tabs.length
                TabButton { objectName: "detailTab_" + index; text: shell.tabs[index] }
            }
        }
        Item {
            id: pageArea
            width: parent.width
            height: body.height - headerCard.height - (tabBar.visible ? tabBar.height + body.spacing : 0)
                    - (actionBar.visible ? actionBar.height + body.spacing : 0) - body.spacing
            clip: true
            // One page at a time: the child whose place matches the tab.
            onChildrenChanged: showTab()
            function showTab() { for (let i = 0; i < children.length; ++i) children[i].visible = i === shell.currentTab }
            Connections { target: shell; function onCurrentTabChanged() { pageArea.showTab() } }
        }
        Flow {
            id: actionBar
            objectName: "detailActions"
            width: parent.width
            spacing: 8
            visible: shell.model !== null && shell.model.actions.count > 0
            Repeater {
                model: shell.model ? shell.model.actions : null
                CustomButtons {
                    required property var record
                    objectName: "detailAction_" + record.name
                    label: record.label
                    color: shell.model.isRunning ? "#9E9E9E" : record.tone
                    buttonWidth: 150
                    onTapped: {
                        if (shell.model.isRunning) return
                        shell.actionTapped(record.name)
                        if (shell.actionInput === null) shell.run(record.name, {})
                    }
                }
            }
        }
    }
}
