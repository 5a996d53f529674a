import QtQuick
import QtQuick.Controls
import Kiravo

// "Confirmation" box with a message, an optional extra component and the No / Yes buttons.
// Plain mode: the buttons only call onNo(dialog) / onYes(dialog) (closing is left to them); dismissable.
// `returnsBool` mode: not dismissable; No calls onNo then closes with false, Yes onYes then true.
// Keyboard: Yes has the focus when it opens, Tab moves between the buttons, Enter presses the focused
// one, Escape is No.
ModalFrame {
    id: root
    property var message: undefined
    property Component child: null
    property var onNo: null
    property var onYes: null
    property bool returnsBool: false
    property Item yesButton: null

    readonly property string shownMessage: message !== undefined && message !== null
        ? String(message) : (returnsBool ? "" : LocalString.tr("del_conf", LocalString.revision))

    dismissable: !returnsBool
    hidesKeyboard: false
    dimColor: "#52000000"
    width: Math.min(windowWidth - 40, Math.max(360, column.implicitWidth + 48))
    height: column.implicitHeight + 48
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 12; color: "white" }

    function pressNo() {
        if (typeof onNo === "function")
            onNo(root)
        if (returnsBool)
            closeWith(false)
    }
    function pressYes() {
        if (typeof onYes === "function")
            onYes(root)
        if (returnsBool)
            closeWith(true)
    }

    onOpened: if (yesButton) yesButton.forceActiveFocus(Qt.TabFocusReason)

    contentItem: Item {
        Keys.onEscapePressed: root.pressNo()
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Text {
                textFormat: Text.PlainText
                text: LocalString.tr("confirmation", LocalString.revision)
                font.pixelSize: 20
                font.bold: true
                color: "#212529"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "confirmationMessage"
                width: parent.width
                padding: 8
                text: root.shownMessage
                font.pixelSize: 16
                color: "#212529"
                wrapMode: Text.WordWrap
            }
            Loader {
                width: parent.width
                active: root.child !== null && !root.returnsBool
                sourceComponent: root.child
                onLoaded: root.attach(item)
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 40
                topPadding: 10
                Repeater {
                    model: [
                        { key: "no", color: "#F44336", yes: false },
                        { key: "yes", color: "#0E7CF4", yes: true }
                    ]
                    Button {
                        required property var modelData
                        objectName: modelData.yes ? "confirmYes" : "confirmNo"
                        leftPadding: 30; rightPadding: 30; topPadding: 14; bottomPadding: 14
                        focusPolicy: Qt.StrongFocus
                        Component.onCompleted: if (modelData.yes) root.yesButton = this
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Rectangle {
                            radius: 8; color: modelData.color; opacity: parent.pressed ? 0.8 : 1
                            border.width: parent.activeFocus ? 3 : 0; border.color: "#212529"
                        }
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: LocalString.tr(modelData.key, LocalString.revision)
                            color: "white"
                            font.pixelSize: 16
                            horizontalAlignment: Text.AlignHCenter
                        }
                        onClicked: modelData.yes ? root.pressYes() : root.pressNo()
                    }
                }
            }
        }
    }
}
