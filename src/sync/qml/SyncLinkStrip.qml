import QtQuick
import Kiravo

// The app-wide pill of the sync engine at the bottom-left corner, over every page: a catalogue pull that
// runs (page of pages, a bar) and the server out of reach (changes are kept and sent when it answers).
// It takes no input, so the pages below stay usable.
Item {
    id: root
    property var controller: Registry.get("SyncStatusController")
    readonly property bool pulling: !!controller && controller.pullRunning
    readonly property bool offline: !!controller && !controller.isOnline
    readonly property int page: controller ? controller.pullPage : 0
    readonly property int pages: controller ? controller.pullPages : 0

    Column {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 6

        Rectangle {
            objectName: "offlinePill"
            visible: root.offline
            radius: 14
            color: "#C62828"
            width: offlineText.implicitWidth + 24
            height: offlineText.implicitHeight + 12
            Text {
                id: offlineText
                objectName: "offlineText"
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: LocalString.tr("link_offline", LocalString.revision)
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }

        // Offline with part of the catalogue on this device (its pull never completed): what the counter lists
        // is not the whole catalogue.
        Rectangle {
            objectName: "catalogueIncompletePill"
            visible: root.offline && !root.pulling && !!root.controller && root.controller.catalogueIncomplete
            radius: 14
            color: "#B45309"
            width: Math.min(incompleteText.implicitWidth + 24, 460)
            height: incompleteText.implicitHeight + 12
            Text {
                id: incompleteText
                objectName: "catalogueIncompleteText"
                textFormat: Text.PlainText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, 436)
                wrapMode: Text.Wrap
                text: LocalString.tr("cat_incomplete_offline", LocalString.revision)
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }

        Rectangle {
            objectName: "pullProgressPill"
            visible: root.pulling
            radius: 14
            color: "#0E7CF4"
            width: Math.max(220, pullText.implicitWidth + 24)
            height: pullText.implicitHeight + 22
            Text {
                id: pullText
                objectName: "pullProgressText"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.top: parent.top
                anchors.topMargin: 6
                text: LocalString.tr("cat_pull_running", LocalString.revision)
                      + (root.pages > 0 ? "  " + root.page + " / " + root.pages : "")
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                height: 4
                radius: 2
                color: "#66FFFFFF"
                Rectangle {
                    objectName: "pullProgressBar"
                    height: parent.height
                    radius: 2
                    color: "#FFFFFF"
                    width: root.pages > 0 ? parent.width * Math.min(1, root.page / root.pages) : 0
                }
            }
        }
    }
}
