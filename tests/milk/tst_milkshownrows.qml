import QtQuick
import QtTest
import Kiravo

// The shown rows of a filtered milk list: the rows bound at creation show, a row read again changes its
// delegate in place, and a row the filter drops leaves the other delegates as they were.
Item {
    id: root
    width: 300
    height: 300

    property var filtered: [{ id: 1, name: "Tea" }, { id: 2, name: "Coffee" }, { id: 3, name: "Milk" }]

    MilkShownRows { id: shown; rows: root.filtered }

    ListView {
        id: list
        anchors.fill: parent
        model: shown
        delegate: Text {
            required property var record
            height: 20
            text: record.name
        }
    }

    TestCase {
        name: "MilkShownRows"
        when: windowShown

        function texts() {
            list.forceLayout()
            const out = []
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                out.push(item ? item.text : "?")
            }
            return out
        }

        function test_rowsFollowTheFilter() {
            failOnWarning(/.*/)
            compare(shown.count, 3)
            compare(texts(), ["Tea", "Coffee", "Milk"])
            const tea = list.itemAtIndex(0), coffee = list.itemAtIndex(1), milk = list.itemAtIndex(2)

            root.filtered = [{ id: 1, name: "Tea" }, { id: 2, name: "Latte" }, { id: 3, name: "Milk" }]
            compare(texts(), ["Tea", "Latte", "Milk"])
            verify(list.itemAtIndex(1) === coffee)

            root.filtered = [{ id: 1, name: "Tea" }, { id: 3, name: "Milk" }]
            compare(texts(), ["Tea", "Milk"])
            verify(list.itemAtIndex(0) === tea && list.itemAtIndex(1) === milk)

            root.filtered = []
            compare(shown.count, 0)
        }
    }
}
