import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One expense: its type mark, name and remark, Share, amount and day, the menu (edit, delete, share) and
// the editor and creator chips. A tap on the card edits it.
Rectangle {
    id: row
    objectName: "expenseListItem"
    property var item: ({})
    property var expense: null
    signal editRequested(var item)
    signal shareRequested(var item)
    readonly property bool credit: item.type === "CREDIT"
    readonly property bool wide: width >= 600
    readonly property color tone: credit ? "#43A047" : "#E53935"
    readonly property bool hasChips: present(item.editedByName) || present(item.createdByName)
    function present(v) { return v !== undefined && v !== null && String(v) !== "" }
    function capital(t) { t = String(t || ""); return t.length ? t.charAt(0).toUpperCase() + t.slice(1) : "" }
    function edit() {
        if (!Utils.checkForPermission("expense", "edit")) { Navigator.toNamed("/permissionDenied"); return }
        row.editRequested(row.item)
    }
    function remove() {
        if (!Utils.checkForPermission("expense", "delete")) { Navigator.toNamed("/permissionDenied"); return }
        confirm.open()
    }

    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: "white"
    border.color: "#EEEEEE"
    TapHandler { onTapped: row.edit() }

    ColumnLayout {
        id: content
        x: 10; y: 10
        width: row.width - 20
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                objectName: "typeMark"
                width: 50; height: 50; radius: 10
                color: Qt.rgba(row.tone.r, row.tone.g, row.tone.b, 0.12)
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: row.credit ? "↘" : "↖"; color: row.tone; font.pixelSize: 24; font.bold: true }
            }
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; text: row.capital(row.item.name); font.bold: true; font.pixelSize: row.wide ? 16 : 14 }
                Text { textFormat: Text.PlainText; visible: row.present(row.item.note); width: parent.width; text: row.item.note || ""; color: "grey"
                       font.pixelSize: row.wide ? 13 : 12; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
            }
            Rectangle {
                objectName: "shareButton"
                width: 36; height: 36; radius: 8; color: "#E3F2FD"
                KIcon { anchors.centerIn: parent; name: "share"; size: 18; color: "#0E7CF4" }
                TapHandler { onTapped: row.shareRequested(row.item) }
            }
            Column {
                Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "expenseAmount"; font.bold: true; font.pixelSize: row.wide ? 17 : 15; color: row.tone
                       text: "₹" + Number(row.item.amount || 0).toFixed(2) }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; font.pixelSize: row.wide ? 12 : 11; color: "grey"
                       text: row.present(row.item.createdAt) ? DateTimeUtils.formattedDateInEnglish(row.item.createdAt) : "" }
            }
            PermissionAwareWidget {
                permission: "expense_view"
                child: Component {
                    ToolButton {
                        objectName: "expenseMenuButton"
                        text: "⋮"
                        onClicked: menu.popup()
                        Menu {
                            id: menu
                            MenuItem { objectName: "expenseEditItem"; text: LocalString.tr("edit", LocalString.revision); onTriggered: row.edit() }
                            MenuItem { objectName: "expenseDeleteItem"; text: LocalString.tr("del", LocalString.revision); onTriggered: row.remove() }
                            MenuItem { text: LocalString.tr("Share", LocalString.revision); onTriggered: row.shareRequested(row.item) }
                        }
                    }
                }
            }
        }
        Row {
            objectName: "expenseChips"
            visible: row.hasChips
            Layout.alignment: Qt.AlignRight
            spacing: 6
            StatusChip { objectName: "editorChip"; visible: row.present(row.item.editedByName); label: row.capital(row.item.editedByName)
                         icon: "edit"; color: "#FD7E14"; size: row.wide ? 16 : 15 }
            StatusChip { objectName: "creatorChip"; visible: row.present(row.item.createdByName); label: row.capital(row.item.createdByName)
                         icon: "person"; color: "#0E7CF4"; size: row.wide ? 16 : 15 }
        }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        Text { textFormat: Text.PlainText; text: LocalString.tr("exp_delete_q", LocalString.revision) }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("no", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: LocalString.tr("yes", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: row.expense.removeExpense(row.item.id)
    }
}
