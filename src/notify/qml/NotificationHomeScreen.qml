import QtQuick
import QtQuick.Controls
import Kiravo

// The stored notifications, newest first: one card per entry (bell avatar, title, body, day label,
// delete button) between thin light-blue dividers, or the empty state. Reloaded when the screen opens.
Rectangle {
    id: root
    objectName: "notificationHomeScreen"
    color: "#FFFFFF"

    property var controller: Registry.get("NotificationController")
    property var utils: ApplicationWindow.window && ApplicationWindow.window.utilsWidget
                        ? ApplicationWindow.window.utilsWidget : localUtils
    readonly property var entries: controller ? controller.notificationList : null

    // The label under an entry: "" without "time", else "Today", "Yesterday" or "dd MMM yyyy".
    function timeLabel(entry) {
        if (!entry || entry.time === undefined || entry.time === null)
            return ""
        return DateTimeUtils.formatTimeAndDayFromEpoch(String(entry.time))
    }
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    // A record with neither title nor body (a data-only message) still reads as a notification.
    function titleOf(entry) {
        const t = textOf(entry.title)
        return t !== "" || textOf(entry.body) !== "" ? t : LocalString.tr("notif", LocalString.revision)
    }
    function tapEntry(entry) {
        console.log(entry ? entry.id : undefined)
    }
    // Asks first; "yes" deletes the entry at `position` (newest first) and says so.
    function askDelete(position) {
        return utils.showConfirmationDialog((dialog) => dialog.closeWith(false), (dialog) => {
            if (root.controller)
                root.controller.deleteNotification(position)
            Toasts.toastRequested("Notification Deleted")
            dialog.closeWith(true)
        })
    }

    Component.onCompleted: if (controller) controller.reload()

    UtilsWidget { id: localUtils }

    TavoToolBar {
        id: toolbar
        objectName: "notificationToolbar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: LocalString.tr("notif", LocalString.revision)
        toolbarHeight: 60
        networkController: Registry.get("NetworkController")
        socketController: Registry.get("SocketController")
    }

    Flickable {
        id: scroll
        objectName: "notificationScroll"
        anchors { left: parent.left; right: parent.right; top: toolbar.bottom; bottom: parent.bottom }
        contentHeight: Math.max(list.implicitHeight, empty.visible ? height : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        EmptyState {
            id: empty
            objectName: "notificationEmpty"
            visible: !root.entries || root.entries.count === 0
            width: scroll.width
            height: scroll.height
        }

        Column {
            id: list
            width: scroll.width
            visible: !!root.entries && root.entries.count > 0
            Repeater {
                model: root.entries
                delegate: Column {
                    id: entryItem
                    required property var record
                    required property int index
                    width: list.width

                    Rectangle {
                        objectName: "notificationDivider"
                        visible: entryItem.index > 0
                        width: parent.width
                        height: 1
                        color: "#C5E3FC"
                    }

                    Rectangle {
                        objectName: "notificationCard_" + entryItem.index
                        width: parent.width
                        height: Math.max(72, texts.implicitHeight + 24)
                        color: cardTap.pressed ? "#F1F6FE" : "#FFFFFF"

                        MouseArea {
                            id: cardTap
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.tapEntry(entryItem.record)
                        }

                        Rectangle {
                            id: avatar
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 44; height: 44; radius: 22
                            color: "#E3F0FE"
                            KIcon { anchors.centerIn: parent; name: "bell"; size: 22; color: Theme.primary }
                        }

                        Column {
                            id: texts
                            anchors {
                                left: avatar.right; leftMargin: 14
                                right: timeText.left; rightMargin: 12
                                verticalCenter: parent.verticalCenter
                            }
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                objectName: "notificationTitle"
                                width: parent.width
                                text: root.titleOf(entryItem.record)
                                visible: text !== ""
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                                color: "#212529"
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "notificationBody"
                                width: parent.width
                                text: root.textOf(entryItem.record.body)
                                visible: text !== ""
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: "#6C757D"
                                wrapMode: Text.WordWrap
                            }
                        }

                        Text {
                            textFormat: Text.PlainText
                            id: timeText
                            objectName: "notificationTime"
                            anchors { right: deleteButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                            text: root.timeLabel(entryItem.record)
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: "#828282"
                        }

                        AbstractButton {
                            id: deleteButton
                            objectName: "notificationDelete"
                            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            width: 40; height: 40
                            focusPolicy: Qt.NoFocus
                            onClicked: root.askDelete(entryItem.index)
                            background: Rectangle { radius: 20; color: deleteButton.pressed ? "#FDECEA" : "transparent" }
                            contentItem: Item { KIcon { anchors.centerIn: parent; name: "delete"; size: 20; color: "#E53935" } }
                        }
                    }
                }
            }
        }
    }
}
