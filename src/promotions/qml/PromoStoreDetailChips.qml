import QtQuick
import QtQuick.Controls
import Kiravo

// Which store details go on the poster. Switching on one the store has no value for says so and stays off.
Column {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var builder
    readonly property var store: Registry.get("StoreController") ? Registry.get("StoreController").selectedStore : ({})
    readonly property var items: [["storeName", "promo_det_store_name", ""], ["mobile", "promo_det_mobile", "mobile"], ["altMobile", "promo_det_alt_mobile", ""],
                                  ["email", "promo_det_email", "email"], ["address", "promo_det_address", "address"], ["gst", "promo_det_gst", "gstNumber"],
                                  ["fssai", "promo_det_fssai", "fssaiNumber"], ["logo", "promo_det_logo", "logo"]]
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
                label: root.t(modelData[1])
                selected: root.flags[modelData[0]] === true
                onTapped: {
                    const on = !selected
                    if (on && modelData[2] !== "" && root.valueOf(modelData[2]) === "") {
                        Utils.showToast(LocalString.trFill("promo_store_not_found", root.t(modelData[1]).toLowerCase(), LocalString.revision))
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
        placeholderText: root.t("promo_alt_mobile_hint")
        inputMethodHints: Qt.ImhDialableCharactersOnly
        text: root.builder.altMobile
        onTextEdited: root.builder.altMobile = text
    }
}
