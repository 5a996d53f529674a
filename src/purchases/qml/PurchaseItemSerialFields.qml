import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The serial numbers of one purchase line: a quick input (comma or newline separated) and one field per
// number; every change reports the collected numbers. Fewer or more than required are accepted. The count,
// "Add Serial Number" and the warning follow every keystroke; `requiredCount` is the caller's (the line's
// quantity). A change of it grows the fields to that many, or drops the empty ones at the end beyond it;
// the add and remove buttons change them too.
Rectangle {
    id: root
    objectName: "purchaseSerialFields"
    property var serials: []          // the line's numbers when the panel opens
    property int requiredCount: 1
    property bool expanded: true
    property var fields: []
    property var current: []          // the numbers collected now
    signal updated(var serials)

    radius: 8; color: "#F1F8E9"; border.color: "#66BB6A"
    implicitHeight: column.implicitHeight + 16

    function reset(list, count) {
        serials = list || []
        quick.text = serials.join(", ")
        const f = []
        if (serials.length > 0) for (let i = 0; i < serials.length; ++i) f.push(serials[i])
        else for (let j = 0; j < count; ++j) f.push("")
        fields = f
        current = collected()
    }
    // As many fields as required: empty ones added, or empty ones at the end above the count dropped.
    function fitToCount() {
        const f = fields.slice()
        while (f.length < requiredCount) f.push("")
        while (f.length > requiredCount && String(f[f.length - 1]).trim() === "") f.pop()
        if (f.length !== fields.length) fields = f
    }
    onRequiredCountChanged: fitToCount()
    function collected() {
        const kept = fields.map((t) => String(t).trim()).filter((t) => t !== "")
        if (kept.length > 0) return kept
        if (quick.text.trim() !== "") return quick.text.split(/[,\n]/).map((t) => t.trim()).filter((t) => t !== "")
        return []
    }
    function report() { current = collected(); updated(current) }

    ColumnLayout {
        id: column
        x: 8; y: 8; width: parent.width - 16
        spacing: 6
        RowLayout { Layout.fillWidth: true
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: LocalString.tr("Serial Numbers (Required: ", LocalString.revision) + root.requiredCount + ")"; font.bold: true }
            Rectangle { objectName: "serialCount"; visible: root.current.length > 0; width: 24; height: 20; radius: 10; color: "#1B5E20"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: "white"; text: String(root.current.length) } }
            Text { textFormat: Text.PlainText; text: root.expanded ? "▲" : "▼" }
            TapHandler { onTapped: root.expanded = !root.expanded } }
        ColumnLayout {
            visible: root.expanded
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; text: LocalString.tr("Quick Input (comma or newline separated):", LocalString.revision); font.pixelSize: 12 }
            MyTextField { id: quick; objectName: "serialQuickInput"; Layout.fillWidth: true; name: LocalString.tr("Serial Numbers", LocalString.revision)
                hintText: LocalString.tr("SN001, SN002, SN003 or one per line", LocalString.revision); maxLines: 3; minLines: 3
                onEdited: root.report() }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Individual Serial Numbers:", LocalString.revision); font.pixelSize: 12 }
            Repeater {
                model: root.fields.length
                RowLayout { Layout.fillWidth: true
                    MyTextField { objectName: "serialField_" + index; Layout.fillWidth: true; name: LocalString.tr("Serial #", LocalString.revision) + (index + 1)
                        hintText: LocalString.tr("Enter serial number", LocalString.revision); isRequired: index < root.requiredCount
                        text: root.fields[index]
                        onEdited: (t) => { root.fields[index] = t; root.report() } }
                    Button { visible: root.fields.length > root.requiredCount; text: "✕"; palette.buttonText: "red"
                        onClicked: { const f = root.fields.slice(); f.splice(index, 1); root.fields = f; root.report() } } }
            }
            Button { objectName: "addSerialField"; visible: root.current.length < root.requiredCount; text: LocalString.tr("+ Add Serial Number", LocalString.revision); flat: true
                onClicked: { const f = root.fields.slice(); f.push(""); root.fields = f } }
            Text { textFormat: Text.PlainText; objectName: "serialsMissing"; visible: root.current.length < root.requiredCount; color: "#EF6C00"
                text: "\u26A0\uFE0F " + (root.requiredCount - root.current.length) + LocalString.tr(" more serial number(s) required", LocalString.revision) }
        }
    }
}
