import QtQuick
import QtQuick.Controls
import Kiravo

// A product choice over a long catalogue: the typed text narrows the drop-down to the names holding it.
Column {
    id: picker
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var products: []
    property var current: null
    property string label: tt("mst_product")
    property string namePrefix: "productPicker"
    property int limit: 50
    signal picked(var product)
    spacing: 4
    readonly property var matches: {
        const q = search.text.trim().toLowerCase()
        const out = []
        for (let i = 0; i < products.length && out.length < limit; ++i)
            if (q === "" || String(products[i].name || "").toLowerCase().indexOf(q) >= 0) out.push(products[i])
        return out
    }
    MyTextField { id: search; objectName: picker.namePrefix + "Search"; width: picker.width; hintText: tt("mst_search_product") }
    MilkDropdown {
        width: picker.width; label: picker.label; namePrefix: picker.namePrefix
        choices: picker.matches.map((p) => p.name || "N/A")
        current: picker.current ? (picker.current.name || "N/A") : tt("mst_select_product")
        onChosen: (v) => picker.picked(picker.matches.find((p) => (p.name || "N/A") === v) || null)
    }
}
