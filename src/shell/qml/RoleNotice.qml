import QtQuick
import QtQuick.Layouts
import Kiravo

// On the start page: what a role whose menu holds next to nothing of its own can do here (the dairy's driver).
Rectangle {
    id: notice
    objectName: "roleNotice"
    property var home: null
    readonly property string key: home ? home.roleNoticeKey(home.milkAccessRevision) : ""
    readonly property bool onStart: home !== null && home.menuOptions.count > 0
                                    && home.selectedBottomIndex === home.startIndex()
    visible: key !== "" && onStart
    implicitHeight: visible ? noticeText.implicitHeight + 24 : 0
    color: "#E7F5FF"
    Text {
        id: noticeText
        objectName: "roleNoticeText"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 12
        wrapMode: Text.WordWrap
        text: notice.key !== "" ? LocalString.tr(notice.key, LocalString.revision) : ""
        color: "#1864AB"
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }
}
