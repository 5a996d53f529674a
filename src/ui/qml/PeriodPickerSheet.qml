import QtQuick
import QtQuick.Controls
import Kiravo

// The period sheet over a PeriodPicker: one tile per period, the custom range fields (start and end
// picked on a CalendarPicker limited to the picker's first and last selectable dates) and, while custom
// is chosen, the submit bar. Placed inside a dialog (`dialog`, e.g. a ModalFrame): the picker's close
// request closes it with the chosen result; the dialog closing any other way closes the picker.
// Tiles are named "periodTile_<index>".
Rectangle {
    id: root
    objectName: "periodPickerSheet"

    property PeriodPicker picker: null
    property var dialog: null
    property bool autoOpen: true      // calls picker.open() on completion

    readonly property var keys: _keys
    readonly property bool customSelected: !!picker && picker.isCustomSelected
    readonly property alias datePopup: datePopup

    signal selected(var result)
    signal closeRequested()

    property var _keys: []
    property var _lastResult: undefined

    color: "#FAFAFA"
    implicitWidth: 420
    implicitHeight: list.contentHeight + 8 + (submitBar.visible ? submitBar.height : 0)

    function reload() {
        const k = []
        if (picker)
            for (let i = 0; picker.keyAt(i) !== ""; ++i) k.push(picker.keyAt(i))
        _keys = k
    }
    function openPicker() {
        if (!picker)
            return false
        const ok = picker.open()
        reload()
        return ok
    }
    function label(index) {
        const l = picker ? picker.labelAt(index) : ""
        return LocalString.tr(l, LocalString.revision)
    }
    function pickDate(forStart) {
        datePopup.forStart = forStart
        calendar.firstDate = picker.firstSelectableDate()
        calendar.lastDate = picker.lastSelectableDate()
        calendar.selectedDate = picker.initialPickerDate()
        calendar.showMonth(calendar.selectedDate.getFullYear(), calendar.selectedDate.getMonth())
        datePopup.open()
    }

    Component.onCompleted: if (autoOpen) openPicker(); else reload()

    Connections {
        target: root.picker
        function onSelected(result) {
            root._lastResult = result
            root.selected(result)
        }
        // The dialog closes once the press that chose the period is over (closed inside it, the window lost
        // its next press).
        function onCloseRequested() {
            root.closeRequested()
            const dialog = root.dialog
            const result = root._lastResult
            if (dialog && dialog.closeWith)
                Qt.callLater(() => dialog.closeWith(result))
        }
    }
    Connections {
        target: root.dialog && root.dialog.finished ? root.dialog : null
        ignoreUnknownSignals: true
        function onFinished() { if (root.picker) root.picker.close() }
    }

    // A tap outside the fields takes keyboard focus away.
    TapHandler { onTapped: root.forceActiveFocus() }

    component PeriodIcon: Canvas {
        id: icon
        property string name: "schedule"
        property color color: "#0E7CF4"
        width: 16; height: 16
        onNameChanged: requestPaint()
        onColorChanged: requestPaint()
        onPaint: {
            const c = getContext("2d")
            c.reset()
            c.save()
            c.scale(width / 24, height / 24)
            c.strokeStyle = icon.color; c.fillStyle = icon.color
            c.lineWidth = 2.2; c.lineCap = "round"; c.lineJoin = "round"
            const calendar = () => { c.beginPath(); c.rect(3, 5, 18, 16); c.stroke(); c.beginPath(); c.moveTo(3, 10); c.lineTo(21, 10); c.moveTo(8, 3); c.lineTo(8, 6); c.moveTo(16, 3); c.lineTo(16, 6); c.stroke() }
            switch (icon.name) {
            case "today": calendar(); c.fillRect(7, 13, 4, 4); break
            case "date_range": calendar(); c.fillRect(6, 13, 3, 3); c.fillRect(11, 13, 3, 3); c.fillRect(16, 13, 3, 3); break
            case "calendar_month": calendar(); for (let i = 0; i < 3; ++i) c.fillRect(6 + i * 5, 12.5, 2.5, 2.5), c.fillRect(6 + i * 5, 16.5, 2.5, 2.5); break
            case "calendar_view_month": c.beginPath(); c.rect(3, 4, 18, 16); c.moveTo(9, 4); c.lineTo(9, 20); c.moveTo(15, 4); c.lineTo(15, 20); c.moveTo(3, 12); c.lineTo(21, 12); c.stroke(); break
            case "all_inclusive":
                c.beginPath(); c.moveTo(12, 12)
                c.bezierCurveTo(16, 6, 22, 7, 22, 12); c.bezierCurveTo(22, 17, 16, 18, 12, 12)
                c.bezierCurveTo(8, 6, 2, 7, 2, 12); c.bezierCurveTo(2, 17, 8, 18, 12, 12); c.stroke(); break
            case "tune":
                c.beginPath(); c.moveTo(3, 6); c.lineTo(21, 6); c.moveTo(3, 12); c.lineTo(21, 12); c.moveTo(3, 18); c.lineTo(21, 18); c.stroke()
                c.fillRect(13, 3.5, 3, 5); c.fillRect(6, 9.5, 3, 5); c.fillRect(15, 15.5, 3, 5); break
            default:
                c.beginPath(); c.arc(12, 12, 9, 0, Math.PI * 2); c.moveTo(12, 7); c.lineTo(12, 12); c.lineTo(15.5, 14); c.stroke()
            }
            c.restore()
        }
    }

    component RangeField: AbstractButton {
        id: field
        property string value: ""
        property string placeholder: ""
        height: 40
        focusPolicy: Qt.NoFocus
        background: Rectangle { color: "white"; radius: 6; border.color: "#34000000"; border.width: 1 }
        contentItem: Row {
            leftPadding: 10
            spacing: 6
            PeriodIcon { name: "today"; color: "#828282"; width: 14; height: 14; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                width: field.width - 56
                anchors.verticalCenter: parent.verticalCenter
                text: field.value !== "" ? field.value : field.placeholder
                color: field.value !== "" ? "#212529" : "#BDBDBD"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text { textFormat: Text.PlainText; text: "▾"; color: "#828282"; font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.bottomMargin: submitBar.visible ? submitBar.height : 0
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        topMargin: 4
        bottomMargin: 4
        clip: true
        spacing: 8
        model: root._keys.length
        boundsBehavior: Flickable.StopAtBounds

        delegate: Column {
            id: tile
            required property int index
            readonly property bool selected: !!root.picker && root.picker.selectedIndex === index
            readonly property bool isCustom: !!root.picker && root.picker.isCustomSelected && selected
            width: ListView.view.width
            spacing: 8

            Rectangle {
                objectName: "periodTile_" + tile.index
                width: parent.width
                height: 56
                radius: 10
                color: tile.selected ? "#0E7CF4" : "white"
                border.color: tile.selected ? "#0E7CF4" : "#34000000"
                border.width: tile.selected ? 1.5 : 1
                Behavior on color { ColorAnimation { duration: 220 } }

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 32; height: 32; radius: 16
                        color: tile.selected ? "#33FFFFFF" : "#1A0E7CF4"
                        PeriodIcon {
                            anchors.centerIn: parent
                            name: root.picker ? root.picker.iconFor(root._keys[tile.index] || "") : "schedule"
                            color: tile.selected ? "white" : "#0E7CF4"
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "periodLabel_" + tile.index
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.label(tile.index)
                        color: tile.selected ? "white" : "#212529"
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: tile.selected ? Font.DemiBold : Font.Medium
                    }
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20; height: 20; radius: 10
                    color: tile.selected ? "white" : "transparent"
                    border.color: tile.selected ? "white" : "#828282"
                    border.width: 1.5
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: tile.selected; text: "✓"; color: "#0E7CF4"; font.pixelSize: 13; font.bold: true }
                }
                // The tile takes the press for itself: nothing under the sheet sees it.
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.picker.selectPeriod(tile.index) }
            }

            Item {
                width: parent.width
                height: tile.isCustom ? fields.height : 0
                clip: true
                visible: height > 0
                Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                Row {
                    id: fields
                    width: parent.width
                    spacing: 8
                    RangeField {
                        objectName: tile.isCustom ? "customStartField" : ""
                        width: (fields.width - 8) / 2
                        value: root.picker ? root.picker.startFieldText : ""
                        placeholder: LocalString.tr("start_date", LocalString.revision)
                        onClicked: root.pickDate(true)
                    }
                    RangeField {
                        objectName: tile.isCustom ? "customEndField" : ""
                        width: (fields.width - 8) / 2
                        value: root.picker ? root.picker.endFieldText : ""
                        placeholder: LocalString.tr("end_date", LocalString.revision)
                        onClicked: root.pickDate(false)
                    }
                }
            }
        }
    }

    Rectangle {
        id: submitBar
        visible: root.customSelected
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: submitButton.height + 12
        color: "white"
        Rectangle { width: parent.width; height: 1; color: "#14000000" }
        CustomButtons {
            id: submitButton
            objectName: "periodSubmit"
            anchors.centerIn: parent
            buttonWidth: Math.min(260, root.width - 40)
            label: LocalString.tr("submit", LocalString.revision)
            color: "#0E7CF4"
            textColor: "white"
            onTapped: root.picker.submit()
        }
    }

    Popup {
        id: datePopup
        DialogKeys.onEscapePressed: datePopup.close()
        objectName: "periodDatePopup"
        property bool forStart: true
        parent: Overlay.overlay
        modal: true
        dim: true
        anchors.centerIn: parent
        padding: 12
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { color: "white"; radius: 12 }
        contentItem: Column {
            spacing: 8
            CalendarPicker {
                id: calendar
                objectName: "periodCalendar"
                width: 300
                onPicked: (d) => {
                    if (datePopup.forStart)
                        root.picker.pickStartDate(d)
                    else
                        root.picker.pickEndDate(d)
                    datePopup.close()
                }
            }
            AbstractButton {
                anchors.right: parent.right
                text: LocalString.tr("canc", LocalString.revision)
                onClicked: datePopup.close()
                contentItem: Text { textFormat: Text.PlainText; text: LocalString.tr("canc", LocalString.revision); color: "#616161"; font.family: Theme.fontFamily; font.pixelSize: 14; padding: 6 }
                background: null
            }
        }
    }
}
