import QtQuick
import QtTest
import Kiravo

// A paged list's delegate that declares `required property var record` follows its row: a record changed by
// the key diff shows in place, and a row inserted or removed in the middle leaves the other delegates as they
// were (with their new index), with no warning. A binding on `model.record.name` or the bare `record.name`
// warned as its row was removed (the record turns undefined under it); one on `modelData` kept the old record.
Item {
    id: root
    width: 300
    height: 400

    property var asked: []

    PagedListModel {
        id: pages
        onPageWanted: function(page, request) { root.asked = root.asked.concat([request]) }
    }

    Component {
        id: recordOnly
        Text {
            required property var record
            readonly property var row: record
            height: 20
            text: row.name
        }
    }
    Component {
        id: recordAndIndex
        Text {
            id: line
            required property var record
            required property int index
            height: 20
            text: line.index + ":" + line.record.name
        }
    }
    Component {
        id: view
        ListView { anchors.fill: parent; model: pages }
    }

    TestCase {
        name: "RecordDelegate"
        when: windowShown

        function texts(list) {
            list.forceLayout()
            const out = []
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                out.push(item ? item.text : "?")
            }
            return out
        }

        // A refresh answered with these rows (the model keeps the rows whose id stays).
        function answer(names) {
            pages.reload()
            pages.answerPage(root.asked[root.asked.length - 1], {
                data: names.map((n) => ({ id: n.split("=")[0], name: n.split("=").pop() })), currentPage: 1, totalPages: 1 })
        }

        function test_delegateFollowsItsRow_data() {
            return [
                { tag: "record", delegate: recordOnly, shown: (names) => names },
                { tag: "record and index", delegate: recordAndIndex, shown: (names) => names.map((n, i) => i + ":" + n) }
            ]
        }

        function test_delegateFollowsItsRow(data) {
            failOnWarning(/.*/)
            answer([])
            const list = createTemporaryObject(view, root, { delegate: data.delegate })
            answer(["a=A", "b=B", "c=C"])
            compare(texts(list), data.shown(["A", "B", "C"]))
            const a = list.itemAtIndex(0), b = list.itemAtIndex(1), c = list.itemAtIndex(2)

            answer(["a=A", "b=B changed", "c=C"])
            compare(texts(list), data.shown(["A", "B changed", "C"]))
            verify(list.itemAtIndex(1) === b, "the changed row keeps its delegate")

            answer(["a=A", "x=X", "b=B changed", "c=C"])
            compare(texts(list), data.shown(["A", "X", "B changed", "C"]))
            verify(list.itemAtIndex(0) === a && list.itemAtIndex(2) === b && list.itemAtIndex(3) === c)

            answer(["a=A", "c=C again"])
            compare(texts(list), data.shown(["A", "C again"]))
            verify(list.itemAtIndex(0) === a && list.itemAtIndex(1) === c)
        }
    }
}
