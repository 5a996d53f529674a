import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// A product left without variants needs its own price: MRP and discounted price, then the product is
// saved without variants.
Popup {
    id: root
    objectName: "deleteVariantDialog"
    property ProductEditorForm form
    readonly property var fields: form ? form.fields : null
    property string mrpError: ""
    property string priceError: ""
    parent: Overlay.overlay; modal: true; anchors.centerIn: parent
    width: Math.max(320, (parent ? parent.width : 1000) * 0.35)
    background: Rectangle { radius: 12; color: "white" }
    onOpened: { mrpError = ""; priceError = ""; mrp.focusField() }
    function submit() {
        mrpError = root.form.validateVariantMrp(fields.mrpController)
        priceError = root.form.validateDiscountedPrice(fields.sellingPriceController, fields.mrpController)
        if (mrpError !== "" || priceError !== "")
            return
        form.submitWithoutVariants()
        close()
    }
    contentItem: ColumnLayout {
        Text { textFormat: Text.PlainText; text: LocalString.tr("upd_price_unit", LocalString.revision); font.bold: true; font.pixelSize: 16 }
        Text { textFormat: Text.PlainText; text: LocalString.tr("atl_one_var_or_price", LocalString.revision); wrapMode: Text.Wrap; Layout.fillWidth: true }
        MyTextField { id: mrp; objectName: "deleteVariantMrp"; Layout.fillWidth: true; name: LocalString.tr("bk_mrp", LocalString.revision); isRequired: true
                      keyboardType: "decimal"; numberRule: "amountOrZero"; text: root.fields ? root.fields.mrpController : ""
                      onEdited: (t) => { root.fields.mrpController = t; root.fields.calculateProductDiscountPercentage() } }
        Text { textFormat: Text.PlainText; visible: root.mrpError !== ""; text: root.mrpError; color: "red"; font.pixelSize: 11 }
        MyTextField {
            objectName: "deleteVariantPrice"; Layout.fillWidth: true; name: LocalString.tr("disc_price", LocalString.revision)
            keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true; text: root.fields ? root.fields.sellingPriceController : ""
            onEdited: (t) => { root.fields.sellingPriceController = t; root.fields.calculateProductDiscountPercentage() }
            onSubmitted: root.submit()
            suffixIcon: Component { Text { textFormat: Text.PlainText; text: root.fields ? root.form.discountBadge(root.fields.mrpController, root.fields.sellingPriceController, 0) : "" } }
        }
        Text { textFormat: Text.PlainText; objectName: "deleteVariantPriceError"; visible: root.priceError !== ""; text: root.priceError; color: "red"; font.pixelSize: 11 }
        Button { objectName: "submitDeleteVariant"; Layout.fillWidth: true; text: LocalString.tr("sub_del_var", LocalString.revision).toUpperCase()
                 onClicked: root.submit() }
    }
}
