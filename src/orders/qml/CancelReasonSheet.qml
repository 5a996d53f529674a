import QtQuick
import QtQuick.Controls
import Kiravo

// Why an order is cancelled or rejected: one of the fixed reasons (sent in English) and an optional
// comment; closes with the reason, or nothing by its close button.
Item {
    id: root
    objectName: "cancelReasonSheet"
    property var dialog: null
    property var details: null // OrderDetailsModel
    property string status: ""
    property int selected: 0
    readonly property var reasons: OrderScreens.cancelReasons()

    Column {
        x: 16; y: 4
        width: parent.width - 32
        spacing: 10
        Text { textFormat: Text.PlainText; text: ("✕  " + LocalString.tr("orders_reason_for", LocalString.revision) + " ") + root.status.toUpperCase(); color: "#FF5252"; font.pixelSize: 18; font.weight: Font.DemiBold }
        Text { textFormat: Text.PlainText; text: LocalString.tr("orders_please_select_a_reason_for", LocalString.revision); color: "#757575"; font.pixelSize: 13 }
        Text { textFormat: Text.PlainText; text: LocalString.tr("orders_add_comment_optional", LocalString.revision); font.bold: true }
        TextArea {
            objectName: "statusCommentField"
            width: parent.width
            height: 64
            wrapMode: TextEdit.Wrap
            text: root.details ? root.details.statusComments : ""
            onTextChanged: if (root.details) root.details.statusComments = text
            background: Rectangle { radius: 8; border.color: "#BDBDBD" }
        }
        ListView {
            width: parent.width
            height: (Overlay.overlay ? Overlay.overlay.height : 700) * 0.4
            clip: true
            spacing: 6
            model: root.reasons
            delegate: Rectangle {
                required property string modelData
                required property int index
                width: ListView.view.width
                height: 40
                radius: 10
                border.color: root.selected === index ? "#0E7CF4" : "#E0E0E0"
                RadioButton {
                    anchors.fill: parent
                    text: modelData
                    checked: root.selected === index
                    onClicked: root.selected = index
                }
            }
        }
        OrderButton {
            objectName: "reasonSubmit"
            width: parent.width
            text: LocalString.tr("submit_caps", LocalString.revision)
            onClicked: if (root.dialog) root.dialog.closeWith(root.reasons[root.selected])
        }
    }
}
