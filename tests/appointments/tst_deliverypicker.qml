import QtQuick
import QtTest
import Kiravo

// The delivery picker opened with the store's address and no saved position shows that address and puts
// it in the search field; with neither it starts at "Loading address...".
Item {
    id: root
    width: 700
    height: 600

    Component { id: pickerPage; DeliveryAddressPickerWindows {} }

    TestCase {
        name: "DeliveryPickerStart"
        when: windowShown

        function test_start_data() {
            return [
                { tag: "address only", address: "12 MG Road, Bengaluru", shown: "12 MG Road, Bengaluru", search: "12 MG Road, Bengaluru" },
                { tag: "neither", address: "", shown: LocalString.tr("appt_loading_address", LocalString.revision), search: "" },
            ]
        }
        function test_start(data) {
            const p = createTemporaryObject(pickerPage, root, { initialAddress: data.address, initialLocation: null })
            verify(p)
            compare(p.picker.address, data.shown)
            compare(p.picker.searchController, data.search)
        }
    }
}
