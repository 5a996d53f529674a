import QtQuick
import Kiravo

// A product's or a variant's description, shortened to its first 100 characters and two lines until
// "Read more" opens it whole.
Column {
    id: root
    objectName: "productDescription"
    property string text: ""
    property bool expanded: false
    readonly property bool isLong: text.length > 100
    spacing: 2
    Text {
        textFormat: Text.PlainText
        objectName: "descriptionText"
        width: root.width
        color: "#1565C0"
        wrapMode: Text.Wrap
        elide: root.expanded ? Text.ElideNone : Text.ElideRight
        maximumLineCount: root.expanded ? 100000 : 2
        text: !root.expanded && root.isLong ? root.text.substring(0, 100) + "... " : root.text
    }
    Text {
        textFormat: Text.PlainText
        objectName: "readMore"
        visible: root.isLong
        color: "#1565C0"; font.bold: true
        text: root.expanded ? LocalString.tr("producteditor_read_less", LocalString.revision) : LocalString.tr("producteditor_read_more", LocalString.revision)
        MouseArea { anchors.fill: parent; onClicked: root.expanded = !root.expanded }
    }
}
