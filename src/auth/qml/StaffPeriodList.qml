import QtQuick
import QtQuick.Controls
import Kiravo

// The shared period's presets as a single-choice list; choosing one stores it and closes the dialog.
Column {
    id: root
    property var dialog: null
    property var dateRange: Registry.get("DateRangeController")
    spacing: 4
    Repeater {
        model: root.dateRange ? root.dateRange.periodLabels.length - 1 : 0   // the custom range is left out
        delegate: RadioButton {
            required property int index
            objectName: "period" + index
            text: LocalString.tr(root.dateRange.periodLabels[index], LocalString.revision)
            checked: root.dateRange.selectedPeriodIndex === index
            onToggled: {
                root.dateRange.setSelectedPeriod(index)
                if (root.dialog)
                    root.dialog.closeWith(index)
            }
        }
    }
}
