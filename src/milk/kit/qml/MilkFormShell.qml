import QtQuick
import QtQuick.Controls
import Kiravo

// A milk form screen: the app bar, the fields (the shell's children) in a centred scrolling column and
// the save button. The form checks its fields only when saved (`validate`, a function returning true);
// a missing choice is reported by `missing(text)` in a snackbar titled "Error" (`notify(title, text, colour)`
// gives another title and background). While the save runs the
// button is grey and ignores taps; `finished(ok)` ends it: a success closes the form, a failure leaves it
// open with its input.
Page {
    id: shell
    property string saveLabel: LocalString.tr("mk_save", LocalString.revision)
    // False while what the form edits could not be read: Save is greyed and does nothing.
    property bool saveEnabled: true
    property string saveName: "milkFormSave"
    property var validate: null               // function() -> bool
    property Item firstField: null            // focused when the form opens
    property real formWidth: 640
    readonly property bool busy: saving
    property bool saving: false
    default property alias fields: column.data
    signal submit()

    function tapSave() {
        if (saving || !saveEnabled) return false
        if (validate && !validate()) return false
        saving = true
        submit()
        return true
    }
    function finished(ok) {
        saving = false
        if (ok) Navigator.pop()
    }
    function missing(text) { notify(LocalString.tr("mk_error", LocalString.revision), text, "#323232") }
    function notify(title, text, colour) {
        snackTitle.text = title
        snackText.text = text
        snackbar.color = colour
        snackbar.visible = true
        snackTimer.restart()
    }

    Component.onCompleted: if (firstField) (firstField.inputItem || firstField).forceActiveFocus()

    header: MilkAppBar { title: shell.title }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + saveButton.height + 60
        clip: true
        Column {
            id: column
            width: Math.min(shell.width - 40, shell.formWidth)
            x: (shell.width - width) / 2; y: 20
            spacing: 12
        }
        CustomButtons {
            id: saveButton
            objectName: shell.saveName
            label: shell.saveLabel
            x: column.x - 10; y: column.y + column.height + 12
            buttonWidth: column.width
            color: shell.saving || !shell.saveEnabled ? "#9E9E9E" : "#0E7CF4"
            onTapped: shell.tapSave()
        }
    }

    Rectangle {
        id: snackbar
        objectName: "milkFormSnackbar"
        visible: false
        anchors.bottom: parent.bottom; anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 480)
        height: snackColumn.height + 20
        radius: 8
        color: "#323232"
        Column {
            id: snackColumn
            x: 14; y: 10
            width: parent.width - 28
            Text { textFormat: Text.PlainText; id: snackTitle; objectName: "milkFormSnackbarTitle"; color: "white"; font.bold: true; font.pixelSize: 14 }
            Text { textFormat: Text.PlainText; id: snackText; objectName: "milkFormSnackbarText"; color: "white"; font.pixelSize: 13; wrapMode: Text.Wrap; width: parent.width }
        }
        Timer { id: snackTimer; interval: 3000; onTriggered: snackbar.visible = false }
    }
}
