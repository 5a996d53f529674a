import QtQuick
import QtTest
import Kiravo

// The keyed record model behind a ListView: delegates read the one role `record`; a change of one record
// updates its delegate in place and leaves the others' delegates as they were.
Item {
    id: root
    width: 400
    height: 400

    KeyedRecordModel { id: records }

    ListView {
        id: list
        anchors.fill: parent
        model: records
        delegate: Text {
            objectName: "row_" + record.id
            property var made: ({})
            text: record.name
            height: 20
        }
    }

    TestCase {
        name: "KeyedRecords"
        when: windowShown

        function rows() {
            list.forceLayout()
            const out = []
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                out.push(item ? item.text : "?")
            }
            return out
        }

        function test_rowsFollowTheRecords() {
            records.setRecords([{ id: "1", name: "Tea" }, { id: "2", name: "Coffee" }, { id: "3", name: "Milk" }], "id")
            compare(records.count, 3)
            tryCompare(list, "count", 3)
            compare(rows(), ["Tea", "Coffee", "Milk"])
            compare(records.get(1).name, "Coffee")
            compare(records.get(7), ({}))

            const first = list.itemAtIndex(0), last = list.itemAtIndex(2)
            first.made = { kept: true }
            records.setRecords([{ id: "1", name: "Tea" }, { id: "2", name: "Latte" }, { id: "3", name: "Milk" }], "id")
            compare(rows(), ["Tea", "Latte", "Milk"])
            compare(list.itemAtIndex(0), first)
            compare(list.itemAtIndex(0).made.kept, true)
            compare(list.itemAtIndex(2), last)

            records.setRecords([{ id: "1", name: "Tea" }, { id: "3", name: "Milk" }], "id")
            compare(records.count, 2)
            tryCompare(list, "count", 2)
            compare(rows(), ["Tea", "Milk"])
            compare(list.itemAtIndex(0), first)
            compare(list.itemAtIndex(1), last)

            records.setRecords([], "id")
            compare(records.count, 0)
            tryCompare(list, "count", 0)
        }
    }
}
