import QtQuick
import QtQuick.Controls
import Kiravo

// A product choice over a long catalogue (a keyed model or a list): the typed text narrows the drop-down to
// the names holding it.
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
    // The source's product of that id, shown or not (empty when there is none).
    function find(id) { return matches.find(id) }
    MilkProductMatches { id: matches; source: picker.products; text: search.text; limit: picker.limit }
    MyTextField { id: search; objectName: picker.namePrefix + "Search"; width: picker.width; hintText: tt("mst_search_product") }
    MilkRecordDropdown {
        width: picker.width; label: picker.label; namePrefix: picker.namePrefix
        rows: matches; textOf: (p) => p.name || LocalString.tr("N/A", LocalString.revision)
        currentKey: picker.current ? picker.current.id : null
        emptyText: picker.current ? (picker.current.name || LocalString.tr("N/A", LocalString.revision)) : tt("mst_select_product")
        onChosen: (p) => picker.picked(p)
    }
}
