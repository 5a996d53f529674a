import QtQuick
import Kiravo

// The page of a screen that is not part of the application yet. A whole page (`notice`) names itself and
// says it is coming; a part of a page stays an empty box.
Rectangle {
    id: page
    objectName: "placeholderPage"
    property string title: ""
    property bool notice: false
    color: "#F5F7FA"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        spacing: 8
        visible: page.notice
        Text { textFormat: Text.PlainText; objectName: "placeholderTitle"; width: parent.width; horizontalAlignment: Text.AlignHCenter
               wrapMode: Text.Wrap; text: page.title; font.family: Theme.fontFamily; font.pixelSize: 20; font.bold: true; color: "#212529" }
        Text { textFormat: Text.PlainText; objectName: "placeholderNotice"; width: parent.width; horizontalAlignment: Text.AlignHCenter
               wrapMode: Text.Wrap; text: LocalString.tr("coming_soon", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 16; color: "#0E7CF4" }
        Text { textFormat: Text.PlainText; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
               text: LocalString.tr("will_add_feat_soon", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 13; color: "#828282" }
    }
}
