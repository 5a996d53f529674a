import QtQuick
import QtQuick.Controls
import Kiravo

// Shows `child` when the user holds the right, otherwise a small red tag naming the missing right.
// permission: "module" (action "view") or "module_action".
Item {
    id: root
    property string permission: ""
    property Component child: null
    property var size: undefined
    property var centered: undefined
    property var backgroundColor: undefined
    readonly property bool allowed: AdminPinHelper.holdsRight(permission, Utils.permissionRevision)

    // The child keeps its own size (the loader takes it), unless `fill` is set: then the child fills the
    // widget, which takes its size from its parent (a page or a tab) and has no implicit size of its own.
    // A child stretched to the widget whose size follows the child's is a binding loop, and Qt 6.4's
    // layouts crash when such a child is destroyed in a layout pass (a change of user).
    property bool fill: false
    // The tag as wide as its whole line (where its place has room for it) instead of 180 with the line moving.
    property bool wholeTag: false
    // Where even the tag's box has no room (a header beside the store's name): the lock and the right alone
    // ("NOTIFICATION (view)", "सूचनाएँ (देखें)"), whole, in a box as wide as they are; the whole refusal shows
    // as its tooltip, on a pointer resting on it or a tap.
    property bool brief: false
    readonly property string deniedWords: AdminPinHelper.deniedText(permission, LocalString.revision)
    readonly property real tagWidth: brief || wholeTag ? Math.max(brief ? 0 : 180, tagLine.implicitWidth + 12) : 180
    readonly property real tagHeight: brief ? 28 : 38
    implicitWidth: allowed ? (fill ? 0 : loader.width) : tagWidth
    implicitHeight: allowed ? (fill ? 0 : loader.height) : tagHeight

    Loader {
        id: loader
        objectName: "permissionChild"
        anchors.fill: root.fill ? parent : undefined
        anchors.centerIn: !root.fill && root.centered === true ? parent : undefined
        active: root.allowed
        sourceComponent: root.child
    }

    Rectangle {
        objectName: "noPermissionTag"
        visible: !root.allowed
        width: root.tagWidth; height: root.tagHeight
        color: root.backgroundColor !== undefined && root.backgroundColor !== null ? root.backgroundColor : "#0DF44336"
        border.color: "#F44336"
        border.width: 0.5
        radius: 4
        clip: true
        Row {
            id: tagLine
            objectName: "noPermissionLine"
            anchors.verticalCenter: parent.verticalCenter
            readonly property real startX: root.centered === true ? Math.max(6, (parent.width - width) / 2) : 6
            // How much of the line does not fit, and how far it has moved towards its end (0..1): the
            // position follows the line's width as it is laid out, so the line always covers the tag.
            readonly property real overflow: Math.max(0, width - (root.tagWidth - 12))
            property real progress: 0
            x: overflow > 0 ? 6 - progress * overflow : startX
            // A line longer than the tag waits, moves to its end over 5 seconds, waits, and moves back; only
            // while the tag is shown (a covered page's tag draws nothing).
            SequentialAnimation {
                running: !root.allowed && tagLine.overflow > 0 && tagLine.visible
                loops: Animation.Infinite
                onRunningChanged: if (!running) tagLine.progress = 0
                PauseAnimation { duration: 800 }
                NumberAnimation { target: tagLine; property: "progress"; from: 0; to: 1; duration: 5000; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: 800 }
                NumberAnimation { target: tagLine; property: "progress"; from: 1; to: 0; duration: 800; easing.type: Easing.OutQuad }
            }
            spacing: 4
            Text {
                textFormat: Text.PlainText
                text: "\uD83D\uDD12"
                font.family: "Noto Sans Symbols2"
                font.pixelSize: root.centered === true && root.size !== undefined && root.size !== null ? root.size : 14
                color: "#F44336"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "noPermissionText"
                text: root.brief ? AdminPinHelper.deniedSuffix(root.permission, LocalString.revision) : root.deniedWords
                font.family: Theme.fontFamily
                font.pixelSize: root.size !== undefined && root.size !== null ? root.size : 11
                color: "#F44336"
            }
        }
        Loader {
            active: root.brief && !root.allowed
            anchors.fill: parent
            sourceComponent: MouseArea {
                id: briefArea
                objectName: "noPermissionBrief"
                hoverEnabled: true
                property bool tapped: false
                onClicked: { tapped = !tapped; if (tapped) tapHold.restart() }
                Timer { id: tapHold; interval: 6000; onTriggered: briefArea.tapped = false }
                ToolTip {
                    objectName: "noPermissionTip"
                    visible: briefArea.containsMouse || briefArea.tapped
                    text: root.deniedWords
                }
            }
        }
    }
}
