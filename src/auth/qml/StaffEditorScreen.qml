import QtQuick
import Kiravo

// The staff editor in its titled dialog: add (`edit` false) or edit the member `staffId`. The form's
// inputs live in the staff controller; the caller fills them before opening it for an edit.
StaffForm {
    objectName: "staffEditorScreen"
    editorMode: true
    Component.onCompleted: Registry.get("DateRangeController")
}
