import QtQuick
import QtTest
import Kiravo

// The poster's quick style strip: "Theme: " and the chosen name with its close mark while one is chosen
// (not for a name of spaces), the chips of the styles, "No themes loaded" without any.
Item {
    id: root
    width: 800
    height: 200

    KeyedRecordModel { id: styles }
    PromoQuickStyleStrip { id: strip; width: 600; items: styles }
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
            styles.setRecords([{ title: "Holi" }, { title: "Diwali", subtitle: "Lights" }], "title")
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
            styles.setRecords([], "title")
            verify(find(strip, "noQuickStyles").visible)
            compare(find(strip, "noQuickStyles").text, LocalString.tr("promo_no_themes", LocalString.revision))
            styles.setRecords([{ title: "Holi" }], "title")
            verify(!find(strip, "noQuickStyles").visible)
            tryVerify(() => find(strip, "quickStyle_Holi") !== null)
            // A style added beside it leaves the chip drawn as it is.
            const holi = find(strip, "quickStyle_Holi")
            styles.setRecords([{ title: "Holi" }, { title: "Diwali" }], "title")
            tryVerify(() => find(strip, "quickStyle_Diwali") !== null && find(strip, "quickStyle_Diwali").x > holi.x)
            verify(find(strip, "quickStyle_Holi") === holi)
            mouseClick(find(strip, "quickStyle_Holi"))
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0].title, "Holi")
        }
    }
}
