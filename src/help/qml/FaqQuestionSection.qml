import QtQuick
import QtQuick.Controls
import Kiravo

// The question FAQs: one answer open at a time, the first open at start.
Rectangle {
    id: section
    objectName: "faqQuestionSection"
    property string referencePage: ""
    property int expandedIndex: 0
    readonly property var help: Registry.get("HelpSupportController")
    Component.onCompleted: if (help) help.getHelpAndSupport(referencePage)
    implicitHeight: content.height + 16
    color: "white"
    border.color: "#E0E0E0"
    radius: 8

    Column {
        id: content
        x: 8; y: 8
        width: parent.width - 16
        spacing: 6
        Text { textFormat: Text.PlainText; text: LocalString.tr("hs_faqs", LocalString.revision); font.bold: true; font.pixelSize: 20 }
        Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
        Item {
            visible: !!section.help && section.help.textFaqList.count === 0
            width: parent.width
            height: visible ? 200 : 0
            BusyIndicator { anchors.centerIn: parent; running: visible; visible: !!section.help && section.help.isLoading }
            EmptyStateRow { anchors.centerIn: parent; visible: !!section.help && !section.help.isLoading }
        }
        Repeater {
            model: section.help ? section.help.textFaqList : null
            Column {
                id: row
                required property var record
                required property int index
                readonly property bool open: section.expandedIndex === index
                objectName: "faqRow_" + index
                width: content.width
                spacing: 4
                Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: "#EEEEEE" }
                Item {
                    width: parent.width
                    height: Math.max(title.implicitHeight, 32)
                    MouseArea { anchors.fill: parent; onClicked: section.expandedIndex = row.open ? -1 : row.index }
                    Text { textFormat: Text.PlainText; id: title; anchors.left: parent.left; anchors.right: arrow.left; anchors.verticalCenter: parent.verticalCenter
                           text: row.record.title || ""; font.pixelSize: 18; font.bold: row.open; color: "#212529"; wrapMode: Text.WordWrap }
                    KIcon { id: arrow; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            name: row.open ? "keyboard_arrow_down" : "keyboard_arrow_right"; color: row.open ? "#212529" : "grey"
                            MouseArea { anchors.fill: parent; onClicked: console.log("clicked") } }
                }
                Text { textFormat: Text.PlainText; visible: row.open; width: parent.width; text: row.record.description || ""; color: "grey"; font.pixelSize: 18; wrapMode: Text.WordWrap }
            }
        }
    }
}
