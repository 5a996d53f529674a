import QtQuick
import QtQuick.Controls
import Kiravo

// A product choice over a long catalogue (a keyed model or a list): the typed text narrows the drop-down to
// the names holding it. A picker over the store's catalogue also hears `searched(text)` and gives back `found`
// with its `foundText`: the catalogue's matches, which reach the products on pages the list has not loaded.
Column {
    id: picker
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var products: []
    property var current: null
    property string label: tt("mst_product")
    property string namePrefix: "productPicker"
    property int limit: 50
    property var found: null
    property string foundText: ""
    signal picked(var product)
    signal searched(string text)
    spacing: 4
    // The source's product of that id, shown or not (empty when there is none).
    function find(id) { return matches.find(id) }
    MilkProductMatches { id: matches; source: picker.products; text: search.text; limit: picker.limit
                         found: picker.found; foundText: picker.foundText }
    MyTextField { id: search; objectName: picker.namePrefix + "Search"; width: picker.width; hintText: tt("mst_search_product")
                  onTextChanged: if (text.trim() !== "") picker.searched(text) }
    MilkRecordDropdown {
        width: picker.width; label: picker.label; namePrefix: picker.namePrefix
        rows: matches; textOf: (p) => p.name || LocalString.tr("N/A", LocalString.revision)
        currentKey: picker.current ? picker.current.id : null
        emptyText: picker.current ? (picker.current.name || LocalString.tr("N/A", LocalString.revision)) : tt("mst_select_product")
        onChosen: (p) => picker.picked(p)
    }
}
