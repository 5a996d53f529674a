import QtQuick
import QtQuick.Controls
import Kiravo

// The shared period sheet in a popup, over the caller's own period list and index; answers the chosen index,
// label and custom dates ("yyyy-MM-dd", empty when not given).
Popup {
    id: root
    DialogKeys.onEscapePressed: root.close()
    objectName: "periodPickerDialog"
    property var periods: []
    property int selectedIndex: 0
    property string customStart: ""
    property string customEnd: ""
    property bool keysFromLabels: false
    // The shared date range, when registered, computes the presets' dates and takes the chosen index.
    property bool useSharedRange: false
    signal chosen(int index, string start, string end)
    signal chosenWithLabel(int index, string label, string start, string end)

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 0
    width: Math.max(420, parent ? parent.width * 0.4 : 420)

    function keysOf(list) {
        const out = []
        for (let i = 0; i < list.length; ++i)
            out.push(keysFromLabels ? String(list[i]).toLowerCase().replace(/ /g, "_") : String(list[i]))
        return out
    }

    onAboutToShow: {
        picker.periodKeys = keysOf(periods)
        picker.periodLabels = periods
        picker.customIndex = periods.length - 1
        picker.setInitialValues(selectedIndex, customStart, customEnd)
        picker.open()
        sheet.reload() // the sheet lists the lists just given
    }

    PeriodPicker {
        id: picker
        useDateRangeController: root.useSharedRange
        ownValues: true
        onSelected: (result) => {
            const start = result.startDate ? String(result.startDate) : ""
            const end = result.endDate ? String(result.endDate) : ""
            root.close()
            root.chosen(result.selectedIndex, start, end)
            root.chosenWithLabel(result.selectedIndex, String(result.periodLabel), start, end)
        }
        onCloseRequested: root.close()
    }

    contentItem: Column {
        Row {
            width: parent.width
            layoutDirection: Qt.RightToLeft
            ToolButton { text: "✕"; onClicked: root.close() }
        }
        PeriodPickerSheet {
            id: sheet
            width: parent.width
            picker: picker
            autoOpen: false
        }
    }
}
