import QtQuick

// What the returns, transfer, crate, batch and expiry screens read while their controller is missing
// (a user without milk access, or after sign-out): empty figures, and actions that do nothing.
QtObject {
    // common
    property bool isLoading: false
    property string errorMessage: ""
    property var list: null
    property var selected: null
    // returns
    property bool isFactory: false
    property string statusFilter: "ALL"
    property string reasonFilter: "ALL"
    property string startDate: ""
    property string endDate: ""
    property string factoryStatusTab: "REQUESTED"
    // transfers
    property var transfers: null
    property var partners: null
    property var recipients: null
    property bool isFactorySide: false
    property string ownPartnerId: ""
    property string pricingModeFilter: "ALL"
    property string directionFilter: "ALL"
    property string searchQuery: ""
    property real creditUsed: 0
    property bool isLoadingCredit: false
    property var senderStock: ({})
    property bool senderStockKnown: false
    // crates
    property var policy: ({})
    property bool hasPolicy: false
    property var ledger: ({})
    property bool hasLedger: false
    property string ledgerPartnerId: ""
    property var transactions: null
    property var agingReport: ({})
    property bool hasAging: false
    property string hubFace: ""
    property string currentPartnerId: ""
    property bool isPolicyLoading: false
    property string policyError: ""
    property bool isLedgerLoading: false
    property string ledgerError: ""
    property bool isTransactionsLoading: false
    property string transactionsError: ""
    property bool isAgingLoading: false
    property string agingError: ""
    property bool autoChargeEligibleOnly: false
    property int availableQuantity: 0
    property int distributed: 0
    property int totalInCirculation: 0
    property bool isInventoryLoading: false
    property string inventoryError: ""
    // batches and expiry
    property string selectedStatus: "ALL"
    property var catalogue: null
    property var nearExpiry: null
    property var wastage: null
    property int hours: 6

    function reload() {}
    function open(id) {}
    function request(body) {}
    function act(action, id, reason) {}
    function decides(transfer) { return false }
    function fieldError(text) { return "" }
    function submitQc() {}
    function uploadPhoto(path) {}
    function loadAssigned(partnerId) {}
    function assignedProducts(products, assigned) { return [] }
    function create(body) {}
    function chooseRecipient(partnerId) {}
    function loadPartners() {}
    function credit() { return ({}) }
    function batchesFor() { return [] }
    function loadSenderStock(partnerId) {}
    function stockRefusal(items) { return "" }
    function loadPolicy() {}
    function savePolicy(policy) {}
    function loadLedger(partnerId) {}
    function loadAging() {}
    function loadInventory() {}
    function addStock(quantity, reason) {}
    function record() {}
    function applyFilters() {}
    function save(id, body) {}
    function remove(id) {}
    function loadAvailable() { return 0 }
    function expired(expiry) { return false }
    function expiringSoon(expiry) { return false }
    function loadCatalogue() {}
    function reloadNearExpiry() {}
    function chooseHours(hours) {}
    function reloadWastage() {}
}
