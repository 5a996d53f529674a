import QtQuick
import Kiravo

// The rows a screen shows out of an array its controller filters, as an item model kept in step by id:
// a row read again changes in place and the other rows keep their delegates. Delegates declare
// `required property var record`.
KeyedRecordModel {
    property var rows: []
    onRowsChanged: setRecords(rows || [], "id")
}
