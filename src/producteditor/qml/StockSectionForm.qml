import QtQuick

// The stock engine's batch and serial sections name the product form's fields their own way
// (batchNumberText, warrantyPeriodText, ...): this object shows them the form's fields (ProductFormState)
// under those names and writes every change back, both ways.
QtObject {
    id: root
    property var fields: null
    // [name here, name in the form's fields]
    readonly property var pairs: [
        ["wantToManageStock", "wantToManageStock"], ["batchTrackingEnabled", "batchTrackingEnabled"],
        ["allowBatchSelection", "allowBatchSelection"], ["createNewBatch", "createNewBatch"],
        ["selectedBatchId", "selectedBatchId"], ["batchManufacturingDate", "batchManufacturingDate"],
        ["batchExpiryDate", "batchExpiryDate"], ["trackManufacturingDate", "trackManufacturingDate"],
        ["requiresSerialNumber", "requiresSerialNumber"], ["trackIMEI", "trackIMEI"],
        ["trackMACAddress", "trackMACAddress"], ["serialNumberFormat", "serialNumberFormat"],
        ["hasWarranty", "hasWarranty"], ["warrantyPeriodMonths", "warrantyPeriodMonths"], ["warrantyType", "warrantyType"],
        ["batchNumberText", "batchNumberController"], ["batchManufacturingDateText", "batchManufacturingDateController"],
        ["batchExpiryDateText", "batchExpiryDateController"], ["purchasePriceText", "purchasePriceController"],
        ["warrantyPeriodText", "warrantyMonthsController"]]
    property bool wantToManageStock: false
    property bool batchTrackingEnabled: false
    property bool allowBatchSelection: false
    property bool createNewBatch: false
    property var selectedBatchId: undefined
    property var batchManufacturingDate: undefined
    property var batchExpiryDate: undefined
    property bool trackManufacturingDate: true
    property bool requiresSerialNumber: false
    property bool trackIMEI: false
    property bool trackMACAddress: false
    property string serialNumberFormat: ""
    property bool hasWarranty: true
    property int warrantyPeriodMonths: 12
    property string warrantyType: "MANUFACTURER"
    property string batchNumberText: ""
    property string batchManufacturingDateText: ""
    property string batchExpiryDateText: ""
    property string purchasePriceText: ""
    property string warrantyPeriodText: "12"
    property var variantBatchManufacturingDates: []
    property var variantBatchManufacturingDateTexts: []

    // An invalid date on the controller's side is "no date" (undefined) here.
    function _here(v) { return v instanceof Date && isNaN(v.getTime()) ? undefined : v }
    function _same(a, b) {
        a = _here(a); b = _here(b)
        return a === b || (a instanceof Date && b instanceof Date && a.getTime() === b.getTime())
    }
    function _pull(p) { if (fields && !_same(root[p[0]], fields[p[1]])) root[p[0]] = _here(fields[p[1]]) }
    function _push(p) {
        if (!fields || _same(root[p[0]], fields[p[1]]))
            return
        const v = root[p[0]]
        fields[p[1]] = (v === undefined || v === null) && fields[p[1]] instanceof Date ? new Date(NaN) : v
    }

    // The controller outlives this object: its connections are taken down with it.
    property var _links: []
    Component.onCompleted: {
        if (!fields)
            return
        const links = []
        for (const p of pairs) {
            _pull(p)
            const pair = p
            const push = () => root._push(pair), pull = () => root._pull(pair)
            root[pair[0] + "Changed"].connect(push)
            fields[pair[1] + "Changed"].connect(pull)
            links.push([fields, pair[1] + "Changed", pull])
        }
        _links = links
    }
    Component.onDestruction: {
        for (const l of _links)
            if (l[0])
                l[0][l[1]].disconnect(l[2])
        _links = []
    }
}
