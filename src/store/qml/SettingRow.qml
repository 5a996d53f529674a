import QtQuick
import QtQuick.Layouts
import Kiravo

// One row of the settings tab: blue icon, title 18, grey subtitle 15, optional trailing item. A row that
// needs a right shows the no-permission box when the user lacks it.
Item {
    id: row
    property string icon: "settings"
    property string title: ""
    property string subtitle: ""
    property string permission: ""          // module key; empty = everyone
    property bool showArrow: false
    property Component trailing: null
    signal tapped()
    readonly property bool allowed: permission === "" || Utils.hasPermission(permission, "view", Utils.permissionRevision)
    width: parent ? parent.width : 300
    implicitHeight: allowed ? Math.max(56, texts.implicitHeight + 16) : 46

    Rectangle {
        visible: !row.allowed
        objectName: "noPermission_" + row.permission
        anchors.verticalCenter: parent.verticalCenter
        x: 16; width: 260; height: 38; radius: 8
        color: "#FFEBEE"; border.color: "#E53935"
        Text {
            textFormat: Text.PlainText
            anchors.fill: parent; anchors.leftMargin: 10
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: "#C62828"; font.pixelSize: 11
            text: "🔒 " + AdminPinHelper.deniedText(row.permission, LocalString.revision)
        }
    }
    RowLayout {
        visible: row.allowed
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 12
        spacing: 14
        KIcon { name: row.icon; color: Theme.primary; size: 24 }
        Column {
            id: texts
            Layout.fillWidth: true
            spacing: 5
            Text { textFormat: Text.PlainText; text: row.title; font.pixelSize: 18; color: "#212529"; elide: Text.ElideRight; width: parent.width }
            Text {
                textFormat: Text.PlainText
                visible: row.subtitle !== ""
                text: row.subtitle; font.pixelSize: 15; color: "#828282"
                wrapMode: Text.WordWrap; width: parent.width
            }
        }
        Loader { sourceComponent: row.trailing; active: row.trailing !== null }
        KIcon { visible: row.showArrow; name: "chevron_right"; color: "#828282"; size: 20 }
    }
    MouseArea {
        anchors.fill: parent
        enabled: row.allowed
        z: -1
        onClicked: row.tapped()
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#14000000" }
}
