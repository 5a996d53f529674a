import QtQuick
import QtQuick.Controls
import Kiravo

// Which store details go on the poster. Switching on one the store has no value for says so and stays off.
Column {
    id: root
    property var builder
    readonly property var store: Registry.get("StoreController") ? Registry.get("StoreController").selectedStore : ({})
    readonly property var items: [["storeName", "Store name", ""], ["mobile", "Mobile", "mobile"], ["altMobile", "Alt mobile", ""],
                                  ["email", "Email", "email"], ["address", "Address", "address"], ["gst", "GST", "gstNumber"],
                                  ["fssai", "FSSAI", "fssaiNumber"], ["logo", "LOGO", "logo"]]
    readonly property var flags: ({ storeName: builder.includeStoreName, mobile: builder.includeMobile, altMobile: builder.includeAltMobile,
                                    email: builder.includeEmail, address: builder.includeAddress, gst: builder.includeGst,
                                    fssai: builder.includeFssai, logo: builder.includeLogo })
    spacing: 8
    function valueOf(key) { const v = store ? store[key] : undefined; return v === undefined || v === null ? "" : String(v).trim() }
    Flow {
        width: parent.width; spacing: 8
        Repeater {
            model: root.items
            PromoChip {
                objectName: "storeDetail_" + modelData[0]
                label: modelData[1]
                selected: root.flags[modelData[0]] === true
                onTapped: {
                    const on = !selected
                    if (on && modelData[2] !== "" && root.valueOf(modelData[2]) === "") {
                        Utils.showToast("Store " + modelData[1].toLowerCase() + " not found")
                        return
                    }
                    root.builder.toggleStoreDetail(modelData[0], on)
                }
            }
        }
    }
    TextField {
        objectName: "promoAltMobile"
        visible: root.builder.includeAltMobile
        width: parent.width
        placeholderText: "Alternate mobile number"
        inputMethodHints: Qt.ImhDialableCharactersOnly
        text: root.builder.altMobile
        onTextEdited: root.builder.altMobile = text
    }
}
