import QtQuick
import Kiravo

// Shows `child` when the user holds the right, otherwise nothing.
Item {
    id: root
    property string permission: ""
    property Component child: null
    readonly property bool allowed: AdminPinHelper.holdsRight(permission, Utils.permissionRevision)
    visible: allowed
    implicitWidth: allowed && loader.item ? loader.item.implicitWidth : 0
    implicitHeight: allowed && loader.item ? loader.item.implicitHeight : 0
    Loader {
        id: loader
        anchors.fill: parent
        active: root.allowed
        sourceComponent: root.child
    }
}
