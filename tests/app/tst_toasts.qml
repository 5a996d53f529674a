import QtQuick
import QtTest
import Kiravo

// Toasts at the top centre of the window: each for about a second, several stacked one under the other,
// each with its own close button.
Item {
    id: root
    width: 1000
    height: 700

    ToastOverlay {
        id: overlay
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 0
    }

    TestCase {
        name: "Toasts"
        when: windowShown

        function bubbles() {
            const out = []
            const stack = findChild(overlay, "toastStack")
            for (let i = 0; stack && i < stack.children.length; ++i)
                if (stack.children[i].objectName === "toastBubble")
                    out.push(stack.children[i])
            return out
        }
        function textOf(bubble) { return findChild(bubble, "toastText").text }

        function cleanup() { tryVerify(() => bubbles().length === 0, 5000) }

        function test_topCentreAndGoneAfterASecond() {
            Toasts.requestAsSent("Saved")
            tryVerify(() => bubbles().length === 1 && bubbles()[0].opacity === 1, 2000)
            const b = bubbles()[0]
            compare(textOf(b), "Saved")
            const at = b.mapToItem(root, 0, 0)
            verify(at.y < root.height / 4, "near the top: " + at.y)
            fuzzyCompare(at.x + b.width / 2, root.width / 2, 1)
            compare(String(b.color), "#212121")
            compare(overlay.shownMs, 1000)
            // Gone on its own, well before a second message of the old kind (2.5 s) would have been.
            tryVerify(() => bubbles().length === 0, 2500)
        }

        function test_stackedNewestBelow() {
            Toasts.requestAsSent("First")
            Toasts.requestAsSent("Second")
            tryVerify(() => bubbles().length === 2, 2000)
            const list = bubbles()
            compare(textOf(list[0]), "First")
            compare(textOf(list[1]), "Second")
            tryVerify(() => list[1].mapToItem(root, 0, 0).y >= list[0].mapToItem(root, 0, 0).y + list[0].height, 1000,
                      "second at " + list[1].mapToItem(root, 0, 0).y + ", first at " + list[0].mapToItem(root, 0, 0).y)
        }

        function test_closeButton() {
            overlay.shownMs = 60000
            Toasts.requestAsSent("Stays until closed")
            tryVerify(() => bubbles().length === 1 && bubbles()[0].opacity === 1, 2000)
            const close = findChild(bubbles()[0], "toastClose")
            verify(close && close.visible)
            mouseClick(close)
            tryVerify(() => bubbles().length === 0, 2000)
            overlay.shownMs = 1000
        }

        // A toast without text says nothing: it is refused with a warning, no bubble shows.
        function test_emptyToastRefused() {
            for (const text of ["", "   "]) {
                ignoreWarning(/Empty toast refused/)
                Toasts.toastRequested(text)
            }
            Toasts.requestAsSent("After")
            tryVerify(() => bubbles().length === 1, 2000)
            compare(textOf(bubbles()[0]), "After")
        }

        // What the app itself shows is a key or a text of the tables, in the language in force: a key shows in its
        // words, a text a screen looked up already or filled shows as it is, and any other text shows with a
        // warning (the whole-app walk fails on it). A server's message shown as sent is not asked.
        function test_onlyTheTablesTexts() {
            Toasts.toastRequested("saved_lbl")
            Toasts.toastRequested(LocalString.tr("Settings saved successfully", LocalString.revision))
            Toasts.toastRequested(LocalString.trFill("log_as", "98765", LocalString.revision))
            tryVerify(() => bubbles().length === 3, 2000)
            compare(textOf(bubbles()[0]), LocalString.tr("saved_lbl", LocalString.revision))
            tryVerify(() => bubbles().length === 0, 5000)
            ignoreWarning(/Toast text is no key of the language tables: Stock saved, will sync later/)
            Toasts.toastRequested("Stock saved, will sync later")
            Toasts.requestAsSent("Product created by the server")
            tryVerify(() => bubbles().length === 2, 2000)
            compare(textOf(bubbles()[0]), "Stock saved, will sync later")
            compare(textOf(bubbles()[1]), "Product created by the server")
        }
    }
}
