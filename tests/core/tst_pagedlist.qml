import QtQuick
import QtTest
import Kiravo

// The paged list behind a ListView, its pages answered from QML: a late answer of an older refresh is dropped,
// the next page appends when the view reaches its end, and a changed row updates its delegate in place.
// Delegates read `record`: on Qt 6.4 a `modelData` delegate keeps a changed row's old record.
Item {
    id: root
    width: 300
    height: 200

    property var asked: []

    PagedListModel {
        id: pages
        onPageWanted: function(page, request) { root.asked = root.asked.concat([{ page: page, request: request }]) }
    }

    ListView {
        id: list
        anchors.fill: parent
        model: pages
        delegate: Text {
            property var made: ({})
            text: record.id + ":" + record.name
            height: 80
        }
        cacheBuffer: 1000
        onAtYEndChanged: if (atYEnd && pages.hasMore) pages.fetchMore()
    }

    TestCase {
        name: "PagedList"
        when: windowShown

        function texts(view) {
            view.forceLayout()
            const out = []
            for (let i = 0; i < view.count; ++i) {
                const item = view.itemAtIndex(i)
                out.push(item ? item.text : "?")
            }
            return out
        }

        function rows(from, to) {
            const out = []
            for (let i = from; i <= to; ++i) out.push({ id: "r" + i, name: "Row " + i })
            return out
        }

        function test_pagesThroughTheView() {
            compare(pages.bodyState, "loading")
            pages.reload()
            pages.reload()
            compare(root.asked.length, 2)
            const older = root.asked[0].request, newer = root.asked[1].request
            pages.answerPage(newer, { data: rows(1, 3), currentPage: 1, totalPages: 2 })
            pages.answerPage(older, { data: [{ id: "stale", name: "Stale" }], currentPage: 1, totalPages: 1 })
            compare(pages.isLoading, false)
            compare(pages.count, 3)
            compare(texts(list), ["r1:Row 1", "r2:Row 2", "r3:Row 3"])
            compare(pages.items.length, 3)
            compare(pages.get(1).name, "Row 2")
            compare(pages.bodyState, "content")

            // Three rows of 80 overfill 200: the next page is asked for when the view reaches its end.
            compare(root.asked.length, 2)
            list.positionViewAtEnd()
            tryCompare(root.asked, "length", 3)
            compare(root.asked[2].page, 2)
            const first = list.itemAtIndex(0)
            first.made = { kept: true }
            const changed = rows(2, 4)
            changed[0].name = "Row 2 again"
            pages.answerPage(root.asked[2].request, { data: changed, currentPage: 2, totalPages: 2 })
            compare(pages.hasMore, false)
            compare(texts(list), ["r1:Row 1", "r2:Row 2 again", "r3:Row 3", "r4:Row 4"])
            compare(list.itemAtIndex(0), first)
            compare(list.itemAtIndex(0).made.kept, true)

            // A refusal keeps the rows; the body stays on them.
            pages.reload()
            pages.refusePage(root.asked[3].request, "offline")
            compare(pages.error, "offline")
            compare(pages.count, 4)
            compare(pages.bodyState, "content")
        }
    }
}
