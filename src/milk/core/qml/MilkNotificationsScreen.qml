import QtQuick
import QtQuick.Controls
import Kiravo

// The milk notifications kept on the device for this store and user, grouped by day; a tap opens the
// record's screen.
Page {
    id: page
    objectName: "milkNotificationsScreen"
    property var controller: MilkScreens.notifications()
    property var access: MilkScreens.access()
    readonly property var rows: controller ? controller.notifications : null
    readonly property int shownCount: rows ? rows.count : 0
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // A group's day: "Today" and "Yesterday" in the language in force, any other day as its date.
    function dayTitle(key) { return key === "Today" ? t("period_today") : key === "Yesterday" ? t("period_yesterday") : key }
    readonly property bool anyRecord: controller ? controller.recordCount > 0 : false
    // What the user may see follows the access record.
    Connections {
        target: page.access
        ignoreUnknownSignals: true
        function onAccessChanged() { if (page.controller) page.controller.refreshShown() }
    }

    Component.onCompleted: if (controller) controller.loadNotifications()

    header: TavoToolBar {
        title: page.t("mnt_title")
        toolbarHeight: 60
        showBackButton: Navigator.depth > 1 && Navigator.currentRoute === "/milkDistribution/notifications"
        onBackRequested: Navigator.pop()
        MilkRefreshButton { onRefresh: if (page.controller) page.controller.loadNotifications() }
        ToolButton {
            objectName: "milkNotificationsMenu"
            visible: page.anyRecord
            text: "⋮"
            onClicked: moreMenu.open()
            Menu {
                id: moreMenu
                MenuItem { objectName: "markAllRead"; text: "✓✓ " + page.t("mnt_mark_all_read")
                           onTriggered: { page.controller.markAllAsRead(); Toasts.toastRequested("mnt_all_marked_read") } }
                MenuItem { objectName: "clearAll"; text: page.t("clear_all_lbl"); palette.windowText: "#E53935"
                           onTriggered: dialogs.showConfirmationDialog((d) => d.close(), (d) => {
                               page.controller.clearAllNotifications(); Toasts.toastRequested("mnt_all_cleared"); d.close()
                           }, { message: page.t("mnt_clear_q") }) }
            }
        }
        Item { width: 15; height: 1 }
    }

    UtilsWidget { id: dialogs }

    Column {
        anchors.centerIn: parent
        visible: page.shownCount === 0
        spacing: 10
        Text { textFormat: Text.PlainText; text: "🔔"; font.pixelSize: 48; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noMilkNotifications"; text: page.t("mnt_none_yet"); color: "grey"; font.pixelSize: 16 }
    }

    ListView {
        id: list
        objectName: "milkNotificationList"
        anchors.fill: parent
        anchors.margins: 12
        visible: page.shownCount > 0
        clip: true
        spacing: 8
        model: page.rows
        // Pulled down past its top: read again.
        onDragEnded: if (contentY < originY - 80 && page.controller) page.controller.loadNotifications()
        // A day's title row, then its records.
        delegate: Item {
            required property var record
            width: list.width
            height: record.kind === "day" ? dayTitle.height : cardLoader.height
            Text { id: dayTitle; visible: record.kind === "day"; textFormat: Text.PlainText; text: page.dayTitle(record.title); color: "grey"; font.bold: true; font.pixelSize: 13 }
            Loader {
                id: cardLoader
                width: parent.width
                active: record.kind === "note"
                sourceComponent: Component {
                    CustomContainer {
                        readonly property var n: record
                        objectName: "milkNotification_" + n.id
                        width: list.width
                        height: 74
                        radius: 10
                        elevation: 1
                        color: n.isRead ? "white" : "#E3F2FD"
                        onTapped: if (!page.controller.openNotification(n.id)) Toasts.toastRequested("mnt_link_failed")
                        Row {
                            x: 10; anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 60
                            spacing: 10
                            Rectangle {
                                width: 40; height: 40; radius: 20; anchors.verticalCenter: parent.verticalCenter
                                color: Qt.rgba(Qt.color(n.color).r, Qt.color(n.color).g, Qt.color(n.color).b, 0.1)
                                KIcon { anchors.centerIn: parent; name: n.icon; color: n.color; size: 20 }
                            }
                            Column {
                                width: parent.width - 50
                                anchors.verticalCenter: parent.verticalCenter
                                Row {
                                    spacing: 6
                                    Text { textFormat: Text.PlainText; text: MilkScreens.noticeText(n.title, LocalString.revision); font.weight: n.isRead ? Font.DemiBold : Font.Bold; font.pixelSize: 14 }
                                    Rectangle { objectName: "unreadDot_" + n.id; visible: !n.isRead; width: 8; height: 8; radius: 4; color: "#1E88E5"; anchors.verticalCenter: parent.verticalCenter }
                                }
                                Text { textFormat: Text.PlainText; width: parent.width; text: MilkScreens.noticeText(n.body, LocalString.revision); maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; text: DateTimeUtils.formatTimeAndDayFromEpoch(String(n.createdAt.getTime())); color: "grey"; font.pixelSize: 11 }
                            }
                        }
                        ToolButton {
                            objectName: "deleteMilkNotification_" + n.id
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            text: "🗑"
                            onClicked: dialogs.showConfirmationDialog((d) => d.close(), (d) => {
                                page.controller.deleteNotification(n.id); Toasts.toastRequested("mnt_deleted"); d.close()
                            }, { message: page.t("mnt_delete_q") })
                        }
                    }
                }
            }
        }
    }
}
