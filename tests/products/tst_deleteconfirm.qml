import QtQuick
import QtQuick.Controls
import QtTest
import Kiravo

// The product card's delete questions show their text: the table's "del_conf" for a product and for one
// of several variants, the whole-product warning for an only variant.
Item {
    id: root
    width: 1366
    height: 768

    ProductCardActions { id: actions }

    TestCase {
        name: "DeleteConfirmations"
        when: windowShown

        function shownMessage() {
            let found = null
            const walk = (item) => {
                if (found || !item) return
                if (item.objectName === "confirmationMessage" && item.visible) { found = item; return }
                for (let i = 0; i < item.children.length; ++i) walk(item.children[i])
            }
            walk(root.Window.window.contentItem)
            walk(Overlay.overlay)
            return found
        }

        function init() { TavoConfig.userType = "OWNER" }
        function cleanup() { TavoConfig.userType = "" }

        function test_messages_data() {
            const variants = [{ id: 11, name: "250 g" }, { id: 12, name: "500 g" }]
            return [
                { tag: "product", run: () => { actions.current = { id: 5, name: "Tea" }; actions.run(2) },
                  text: LocalString.tr("del_conf", LocalString.revision) },
                { tag: "one of two variants",
                  run: () => actions.variantAction({ id: 5, variants: variants, haveVariant: true }, variants[0], 1),
                  text: LocalString.tr("del_conf", LocalString.revision) },
                { tag: "only variant",
                  run: () => actions.variantAction({ id: 5, variants: [variants[0]], haveVariant: true }, variants[0], 1),
                  text: "Are you sure you want to delete this variant? It will Delete Full Product" },
            ]
        }
        function test_messages(data) {
            verify(data.text.length > 0 && data.text !== "del_conf")
            data.run()
            tryVerify(() => shownMessage() !== null, 3000)
            compare(shownMessage().text, data.text)
            const no = (function find(item) {
                if (!item) return null
                if (item.objectName === "confirmNo" && item.visible) return item
                for (let i = 0; i < item.children.length; ++i) { const f = find(item.children[i]); if (f) return f }
                return null
            })(Overlay.overlay)
            verify(no)
            mouseClick(no)
            tryVerify(() => shownMessage() === null, 3000)
        }
    }
}
