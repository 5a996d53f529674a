import QtQuick
import Kiravo

// Empty-list block: the empty-box picture and a bold message ("No data found" when none is given).
Item {
    id: root
    property var message: undefined
    readonly property string shownMessage: message !== undefined && message !== null && String(message) !== ""
        ? String(message) : LocalString.tr("no_data_found", LocalString.revision)
    implicitWidth: parent ? parent.width : 300
    implicitHeight: column.implicitHeight + 20
    Column {
        id: column
        anchors.centerIn: parent
        spacing: 20
        EmptyBoxPicture { anchors.horizontalCenter: parent.horizontalCenter; size: 100 }
        Text {
            textFormat: Text.PlainText
            objectName: "emptyMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.shownMessage
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: 16
            color: "#212529"
        }
    }
}
