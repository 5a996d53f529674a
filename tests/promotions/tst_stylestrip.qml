import QtQuick
import QtTest
import Kiravo

// The poster's quick style strip: "Theme: " and the chosen name with its close mark while one is chosen
// (not for a name of spaces), the chips of the styles, "No themes loaded" without any.
Item {
    id: root
    width: 800
    height: 200

    PromoQuickStyleStrip { id: strip; width: 600 }
    SignalSpy { id: clearedSpy; target: strip; signalName: "cleared" }
    SignalSpy { id: selectedSpy; target: strip; signalName: "selected" }

    TestCase {
        name: "QuickStyleStrip"
        when: windowShown

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) { const f = find(item.children[i], name); if (f) return f }
            return null
        }
        function init() { clearedSpy.clear(); selectedSpy.clear() }

        function test_chosenRow_data() {
            return [
                { tag: "chosen", name: "Holi", shown: true },
                { tag: "spaces", name: "   ", shown: false },
                { tag: "none", name: "", shown: false },
            ]
        }
        function test_chosenRow(data) {
            strip.items = [{ title: "Holi" }, { title: "Diwali", subtitle: "Lights" }]
            strip.selectedName = data.name
            compare(find(strip, "quickStyleChosen").visible, data.shown)
            if (!data.shown) return
            compare(find(strip, "quickStyleChosenName").text, "Holi")
            compare(find(strip, "quickStyleChosen").children[0].text, LocalString.tr("promo_theme_label", LocalString.revision))
            waitForRendering(strip)
            mouseClick(find(strip, "quickStyleClear"))
            compare(clearedSpy.count, 1)
            verify(find(strip, "quickStyle_Holi").selected)
        }

        function test_noThemes() {
            strip.selectedName = ""
            strip.items = []
            verify(find(strip, "noQuickStyles").visible)
            compare(find(strip, "noQuickStyles").text, LocalString.tr("promo_no_themes", LocalString.revision))
            strip.items = [{ title: "Holi" }]
            verify(!find(strip, "noQuickStyles").visible)
            tryVerify(() => find(strip, "quickStyle_Holi") !== null)
            mouseClick(find(strip, "quickStyle_Holi"))
            compare(selectedSpy.count, 1)
        }
    }
}
