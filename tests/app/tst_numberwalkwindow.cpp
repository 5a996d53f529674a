// The number walk: the owner, signed in once in the application's window, types the table of bad and good inputs
// into every number field on the shared rule that a screen reaches, a form opened once for all its fields. The field
// shows what was typed ("1e309" stays "1e309"); an input the rule refuses is refused on the form's save with words
// that name the field, nothing is sent and the form stays; an input the rule takes is taken (no refusal).

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "WindowWalk.h"
#include "NumberFieldTable.h"
#include "core/Navigator.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "ui/NumberRules.h"
#include "ui/WriteRights.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::WindowDriver;

namespace {

using namespace kiravo::test::numberfields;

// A form of a screen and its number fields on the shared rule: where it is (a menu entry; the presses that open it,
// each of which must show: an objectName, "text:<words>" for an item found by its text, "type:<field>=<text>" for a
// value typed in, "wait:<objectName>" for an item to show, "key:<keys>" for a shortcut), the fields of one QML file it holds, and its save with the request that save would send ("" where
// the save sends nothing itself: a purchase line, a filter). Each field's rule is its row of the number-fields table.
struct Form
{
    // The path handed to walk::openMenu, its levels parted by slashes: "Inventory/Product" is the
    // entry Product in the group Inventory. openForm goes through it for a fresh opening, or when
    // the form's first field no longer shows.
    const char *menu;
    // Run strictly in order, since each step is looked up only after the one before it is done,
    // and the first that fails ends the opening. The list is empty where the menu entry alone
    // brings the fields up, as for defaultTaxRate.
    QStringList open;
    // Half of the key into kFields, so it must be spelled exactly as the table spells it. One file
    // may stand in several forms: ProductEditorScreen.qml has three, each with other fields or
    // other switches pressed.
    const char *file;
    // The objectNames as they are on screen, a repeated field with its index ("variantMrp_0"). The
    // list must not be empty: openForm takes the first name as the sign that the form is open, so
    // that field has to show as soon as the steps are done.
    QStringList fields;
    // A subset of `fields`. It excuses blank text only: "-1" in an optional field is still judged
    // by the rule. It also decides what the walk leaves behind, an empty field here and "1" in the
    // others.
    QStringList optional; // left empty, no refusal
    // The objectName of the button, pressed only after an input the rule refuses. An input that is
    // taken is never saved, so the form stays up for the next one.
    const char *save;
    // Method and route as walk::requestsTo counts them, with placeholders such as ":storeId" kept
    // as written. It must be "" and not null where there is no request, because sentTo reads its
    // first character.
    const char *sent;
};

// clang-format off
const QList<Form> kForms = {
    {"Contacts", {"suppliersTab", "addSupplierButton", "type:supplierField_name=Walk Supplier", "type:supplierField_mobile=9876500011"},
     "src/contacts/qml/AddSupplierPage.qml", {"supplierField_openingBalance"}, {"supplierField_openingBalance"},
     "supplierFormSave", "POST /api/suppliers/addSupplier"},
    {"Contacts", {"customersTab", "dueFilterButton"}, "src/contacts/qml/ContactBottom.qml",
     {"dueMoreThanField", "dueLessThanField"}, {"dueMoreThanField", "dueLessThanField"}, "dueRangeSubmit", "GET /api/customer"},
    {"Contacts", {"customersTab", "customerRow_0", "historyUpdateDue"}, "src/contacts/qml/CustomerDueEdit.qml",
     {"dueAmountField"}, {}, "dueSubmit", "POST /api/customer/updateCustomerDue"},
    {"Contacts", {"suppliersTab", "supplierRowMenu", "text:Update Due"}, "src/contacts/qml/DueUpdateSupplier.qml",
     {"supplierDueAmount"}, {}, "supplierDueSubmit", "POST /api/suppliers/createSupplierDue"},
    // The purchase screen's own totals, typed where no line gives them, and an other charge.
    {"Purchase/Purchase", {"createPurchaseButton"}, "src/purchases/qml/PurchaseCreateScreen.qml",
     {"itemTotalField", "totalTaxField", "amountPaidField"}, {"itemTotalField", "totalTaxField", "amountPaidField"},
     "savePurchase", "POST /api/purchase"},
    {"Purchase/Purchase", {"createPurchaseButton", "addOtherCharge", "type:chargeNameField=Freight"},
     "src/purchases/qml/PurchaseCreateScreen.qml", {"chargeAmountField"}, {}, "chargeAdd", ""},
    {"Purchase/Purchase", {"createPurchaseButton", "discountRow"}, "src/purchases/qml/PurchaseDiscountView.qml",
     {"discountValueField"}, {}, "discountSubmit", ""},
    {"Purchase/Purchase", {"createPurchaseButton", "type:purchaseProductSearch=Basmati Rice", "purchaseProductResult_4"},
     "src/purchases/qml/PurchaseLineDialog.qml", {"lineQuantity", "linePrice", "lineTax"}, {"linePrice", "lineTax"}, "lineConfirm", ""},
    {"Expense", {"expenseTab_expense", "amountFilterButton"}, "src/expenses/qml/ExpenseSummaryCard.qml",
     {"expenseMoreThanField", "expenseLessThanField"}, {"expenseMoreThanField", "expenseLessThanField"}, "expenseAmountSubmit",
     "GET /api/expense/getExpenseDateWise"},
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product"}, "src/producteditor/qml/ProductEditorScreen.qml",
     {"productMrp", "productPurchasePrice", "productPrice"}, {"productMrp", "productPurchasePrice", "productPrice"},
     "saveAndContinue", "POST /api/product"},
    // The editor's other figures, its stock managed: its GST rate and low-stock alert, a perishable product's shelf
    // life, its stock, a batch's price, the warranty's months.
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product", "dontManageStock_switch", "perishable_switch"},
     "src/producteditor/qml/ProductEditorScreen.qml", {"gstRate", "lowStockAlert", "shelfLife"}, {"gstRate", "lowStockAlert"},
     "saveAndContinue", "POST /api/product"},
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product", "dontManageStock_switch", "batchTrackingSwitch"},
     "src/stock/qml/ResponsiveBatchTrackingSection.qml", {"batchPurchasePrice"}, {"batchPurchasePrice"}, "saveAndContinue",
     "POST /api/product"},
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product", "dontManageStock_switch"},
     "src/stock/qml/SerialNumberWarrantySection.qml", {"warrantyMonthsField"}, {"warrantyMonthsField"}, "saveAndContinue",
     "POST /api/product"},
    // A product of variants: its first row's prices.
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product", "addVariantInline"},
     "src/producteditor/qml/VariantRow.qml", {"variantMrp_0", "variantPurchase_0", "variantPrice_0"},
     {"variantPurchase_0", "variantPrice_0"}, "saveAndContinue", "POST /api/product"},
    // The store's price category (Wholesale) on the product and on a variant's row.
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product"}, "src/producteditor/qml/ProductEditorScreen.qml",
     {"priceCategory_1"}, {"priceCategory_1"}, "saveAndContinue", "POST /api/product"},
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product", "addVariantInline", "type:variantMrp_0=100"},
     "src/producteditor/qml/VariantRow.qml", {"variantPriceCategory_0_1"}, {"variantPriceCategory_0_1"}, "saveAndContinue",
     "POST /api/product"},
    {"Inventory/Product", {"addProductButton", "type:productName=Walk Product", "dontManageStock_switch"},
     "src/producteditor/qml/StockEntryBlock.qml",
     {"productStock"}, {"productStock"}, "saveAndContinue", "POST /api/product"},
    // A product's stock from its card, and the selected products' stock at once.
    {"Inventory/Product", {"productsTab", "text:Amrit Milk Bread", "productAction_4"}, "src/products/qml/ProductStockDialog.qml",
     {"stockQuantityField"}, {}, "stockUpdateButton", "POST /api/stock"},
    {"Inventory/Product", {"productsTab", "selectAllToggle", "bulkUpdateStock"}, "src/products/qml/ProductList.qml",
     {"bulkStockValue"}, {}, "bulkStockUpdate", "POST /api/stock/update-bulk"},
    // The same menu group's add-ons: an add-on's price, a category's display order (its dialog closed by Escape
    // before the next page).
    {"Inventory/ADD-Ons", {"addOnsTab", "addAddOnButton", "type:addOnNameField=Walk Cheese"}, "src/addons/qml/AddOnFormDialog.qml",
     {"addOnPriceField"}, {}, "addOnSubmit", "POST /api/addons/add"},
    {"Inventory/ADD-Ons", {"addOnCategoriesTab", "addCategoryButton", "type:categoryNameField=Walk Extras"},
     "src/addons/qml/AddOnCategoryScreen.qml", {"categoryOrderField"}, {}, "categorySave", "POST /api/addonCategory/add"},
    {"Store Table", {"tablesTab", "tablesFab", "createOneByOne"}, "src/tables/qml/TableFormBody.qml",
     {"tableNoField", "tableChargeField", "tableTaxField", "tableCapacityField"},
     {"tableChargeField", "tableTaxField", "tableCapacityField"}, "tableFormSubmit", "POST /api/tables/create"},
    {"Store Table", {"tablesTab", "tablesFab", "createBulkTables"}, "src/tables/qml/StoreTablesScreen.qml",
     {"tableCountField"}, {}, "bulkSubmit", "POST /api/tables/createByCount/:storeId"},
    {"Contacts", {"customersTab"}, "src/contacts/qml/PageBar.qml", {"goToPageField"}, {}, "goButton", "GET /api/customer"},
    {"Settings/Additional Settings", {}, "src/billing/qml/CartSettingScreen.qml", {"defaultTaxRate"}, {"defaultTaxRate"},
     "saveChanges", "PUT /api/cart-settings/:storeId"},
    {"Settings/Charges Settings", {"addChargeButton", "type:chargeNameField=Walk charge"}, "src/billing/qml/OtherChargeFormDialog.qml",
     {"chargeValueField"}, {}, "chargeSave", "POST /api/cart-settings/:storeId/other-charges"},
    {"Settings/Charges Settings", {"addChargeButton", "type:chargeNameField=Walk charge", "chargeTaxable"},
     "src/billing/qml/OtherChargeFormDialog.qml", {"chargeTaxField"}, {}, "chargeSave", "POST /api/cart-settings/:storeId/other-charges"},
    {"Expense", {"expenseTab_expense", "addExpenseButton"}, "src/expenses/qml/ExpenseFormDialog.qml", {"amountField"}, {},
     "submitExpense", "POST /api/expense"},
    // The store's delivery charges: none is left empty once typed ("   " is no charge).
    {"Store Website", {"editDeliveryCharges"}, "src/store/qml/SelfDeliveryEditScreen.qml",
     {"freeAboveField", "deliveryChargeField", "extraDistanceField", "extraChargeField"}, {}, "saveDelivery",
     "POST /api/storeSetting/updateDeliveryCharge"},
    // A new offer's figures, its name typed: the save asks each of them before anything is sent.
    {"Settings/Discount Center", {"discountTab_Offers", "createOfferButton", "type:offerNameInput=Walk Offer"},
     "src/discounts/qml/DiscountOfferForm.qml",
     {"offerValue", "offerPriority", "offerMaxDiscount", "offerMinOrder", "offerUsageLimit", "offerPerUserLimit"},
     {"offerPriority", "offerMaxDiscount", "offerMinOrder", "offerUsageLimit", "offerPerUserLimit"}, "offerSaveButton",
     "POST /api/discount-offers"},
    // The counter last: its screen holds the window, with no side menu to leave by.
    {"Orders", {"createSaleButton", "wait:cartScreen", "key:Ctrl+D", "billDiscountType_percentage"},
     "src/billingscreen/qml/BillDiscountDialog.qml", {"billDiscountField"}, {"billDiscountField"}, "billDiscountSubmit", ""},
};
// clang-format on

// The dairy's forms the owner reaches from the milk menu ("Milk Distribution/<group>/<entry>"), walked in a case of
// their own after the shop's.
const QList<Form> kMilkForms = {
    {"Milk Distribution/Setup & configuration/Vehicles", {"addVehicleButton", "type:vehicleNumber=MH12 WK 1234"},
     "src/milk/masters/qml/VehicleFormScreen.qml", {"vehicleCapacity"}, {}, "saveVehicle", "POST /api/distribution/vehicles"},
    {"Milk Distribution/Setup & configuration/Routes", {"addRouteButton", "type:routeName=Walk Route"},
     "src/milk/masters/qml/RouteFormScreen.qml", {"routeDistance", "routeMinutes"}, {"routeDistance", "routeMinutes"},
     "saveRoute", "POST /api/distribution/routes"},
    {"Milk Distribution/Returns & stock/Crates", {"cratePolicyAction"}, "src/milk/stock/qml/CratePolicyScreen.qml",
     {"policyDeposit", "policyAgingDays", "policyPenalty"}, {}, "savePolicy", "PUT /api/distribution/crates/policy"},
    {"Milk Distribution/Returns & stock/Crates", {"addCrateStock"}, "src/milk/stock/qml/CrateHubScreen.qml",
     {"crateStockQuantity"}, {}, "confirmCrateStock", "POST /api/distribution/crates/inventory/receive"},
    {"Milk Distribution/Chains/Profit Sharing", {}, "src/milk/partners/qml/ProfitSharingScreen.qml", {"profitPool"}, {},
     "profitCalculate", "POST /api/distribution/profit-sharing/calculate"},
};

// The dairy's fields on the shared rule that the walk does not type into, each with why.
const QHash<QString, const char *> kMilkNotWalked = {
    {"src/milk/analytics/qml/ReportLeakageEventDialog.qml#leakageQuantity", "the leakage report dialog: held by milk/analytics tests, not walked yet"},
    {"src/milk/analytics/qml/ReportLeakageEventDialog.qml#leakageValue", "the leakage report dialog: held by milk/analytics tests, not walked yet"},
    {"src/milk/demands/qml/DemandApprovalScreen.qml#approvalAmount", "a submitted demand's approval: not walked yet"},
    {"src/milk/demands/qml/DemandApprovalScreen.qml#approvalQuantity_", "a submitted demand's approval: not walked yet"},
    {"src/milk/demands/qml/DemandCreateScreen.qml#demandSheetQuantity", "the demand form's product sheet: not walked yet"},
    {"src/milk/demands/qml/SubscriptionCreateScreen.qml#subscriptionQuantity", "the subscription form: not walked yet"},
    {"src/milk/dispatch/qml/CashCollectionScreen.qml#cashAmount", "a delivery's cash: not walked yet"},
    {"src/milk/dispatch/qml/DispatchCreateScreen.qml#crates_", "a route's approved demands for a new dispatch: the walk's dairy has none; milk/dispatch tests and ui/tst_numberfields hold it"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#startOdometer", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#endOdometer", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#completeCrates_", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#stopCrates", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#deliverQty_", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#deliverOneCrates", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#counterAmount", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#counterCratesGiven", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml#counterCratesReturned", "a dispatch on the road, its dialogs: not walked yet"},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml#ackTemperature", "a partner pickup being acknowledged: not walked yet"},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml#ackGateAmount", "a partner pickup being acknowledged: not walked yet"},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml#ackCratesGiven", "a partner pickup being acknowledged: not walked yet"},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml#ackCratesReturned", "a partner pickup being acknowledged: not walked yet"},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml#ackReceived_", "a partner pickup being acknowledged: not walked yet"},
    {"src/milk/dispatch/qml/PickupQueueScreen.qml#gateAmount", "a pickup at the gate: not walked yet"},
    {"src/milk/dispatch/qml/TripCloseScreen.qml#closeEndOdometer", "a completed trip's close: not walked yet"},
    {"src/milk/grn/qml/DisputeResolutionScreen.qml#rejectQty_", "a disputed GRN: not walked yet"},
    {"src/milk/grn/qml/GrnConfigScreen.qml#grnAutoForceHours", "the GRN settings: not walked yet"},
    {"src/milk/grn/qml/GrnConfigScreen.qml#grnDisputeHours", "the GRN settings: not walked yet"},
    {"src/milk/grn/qml/GrnConfigScreen.qml#reconcileTolerance", "the GRN settings: not walked yet"},
    {"src/milk/grn/qml/GrnReceiveScreen.qml#received_", "a dispatched GRN being received: not walked yet"},
    {"src/milk/grn/qml/GrnReceiveScreen.qml#accepted_", "a dispatched GRN being received: not walked yet"},
    {"src/milk/grn/qml/GrnReceiveScreen.qml#rejected_", "a dispatched GRN being received: not walked yet"},
    {"src/milk/masters/qml/RouteStopsScreen.qml#stopSequence", "a route's stop dialogs (a route with partners): not walked yet"},
    {"src/milk/masters/qml/RouteStopsScreen.qml#stopDistance", "a route's stop dialogs (a route with partners): not walked yet"},
    {"src/milk/masters/qml/RouteStopsScreen.qml#stopMinutes", "a route's stop dialogs (a route with partners): not walked yet"},
    {"src/milk/masters/qml/RouteStopsScreen.qml#editStopSequence", "a route's stop dialogs (a route with partners): not walked yet"},
    {"src/milk/masters/qml/RouteStopsScreen.qml#editStopDistance", "a route's stop dialogs (a route with partners): not walked yet"},
    {"src/milk/masters/qml/RouteStopsScreen.qml#editStopMinutes", "a route's stop dialogs (a route with partners): not walked yet"},
    {"src/milk/partners/qml/PartnerCreateScreen.qml#partnerCreditLimit", "the partner form below its required fields: not walked yet"},
    {"src/milk/partners/qml/PartnerCreateScreen.qml#partnerCrateLimit", "the partner form below its required fields: not walked yet"},
    {"src/milk/partners/qml/PartnerDetailScreen.qml#paymentAmount", "a partner's ledger payment form: walked by milk/partners/tst_milkpartnerroad, not here"},
    {"src/milk/partners/qml/PricingCalculatorScreen.qml#pricingCalcQuantity", "asked after a partner and a product are picked: not walked yet"},
    {"src/milk/partners/qml/PricingRuleCreateScreen.qml#pricingRulePriority", "a pricing plan's rule form: not walked yet"},
    {"src/milk/partners/qml/PricingRuleCreateScreen.qml#pricingRuleMinQuantity", "a pricing plan's rule form: not walked yet"},
    {"src/milk/partners/qml/PricingRuleCreateScreen.qml#pricingRulePrice", "a pricing plan's rule form: not walked yet"},
    {"src/milk/stock/qml/BatchFormScreen.qml#batchInitial", "the batch form after a product and dates are picked: not walked yet"},
    {"src/milk/stock/qml/BatchFormScreen.qml#batchAvailable", "the batch form after a product and dates are picked: not walked yet"},
    {"src/milk/stock/qml/CratePolicyScreen.qml#policyAutoCharge", "its bound is the aging days typed beside it (a refusal of its own): not walked yet"},
    {"src/milk/stock/qml/CrateTransactionFormScreen.qml#crateQuantity", "a crate movement for a partner: not walked yet"},
    {"src/milk/stock/qml/ReturnQcScreen.qml#qcTemperature", "a return at its check: not walked yet"},
    {"src/milk/stock/qml/ReturnQcScreen.qml#qcAccepted_", "a return at its check: not walked yet"},
    {"src/milk/stock/qml/ReturnQcScreen.qml#qcRejected_", "a return at its check: not walked yet"},
    {"src/milk/stock/qml/ReturnRequestScreen.qml#returnItemQuantity", "a return's item dialog after a partner and a product: not walked yet"},
    {"src/milk/stock/qml/TransferCreateScreen.qml#transferItemQuantity", "a transfer's item dialog after a product: not walked yet"},
    {"src/milk/stock/qml/TransferCreateScreen.qml#transferItemPrice", "a transfer's item dialog after a product: not walked yet"},
};

// The fields on the shared rule that the walk does not type into, each with why. Every other one has its form above.
const QHash<QString, const char *> kNotWalked = {
    {"src/billingscreen/qml/CartProductEdit.qml#lineQuantityField", "a cart line's edit dialog: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked and tst_billingscreenui"},
    {"src/billingscreen/qml/UnitDialog.qml#unitQuantityField", "a product sold by a loose unit: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/UnitDialog.qml#unitPriceField", "a product sold by a loose unit: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/UnitDialog.qml#unitTotalField", "a product sold by a loose unit: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/WeightDialog.qml#customPriceField", "a weighed product's dialog: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/WeightDialog.qml#customWeightInput", "a weighed product's dialog: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/WeightDialog.qml#customWeightField", "a weighed product's dialog: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/WeightDialog.qml#totalAmountField", "a weighed product's dialog: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/billingscreen/qml/WeightDialog.qml#weightPriceField", "a weighed product's dialog: held by billingscreen/tst_billingscreen looseDialogFiguresAreAsked"},
    {"src/checkout/qml/CartSummaryScreen.qml#lineQty_", "a sale's line in the checkout: held by checkout/tst_checkout typedQuantityIsAFigure"},
    {"src/discounts/qml/DiscountRuleCard.qml#ruleBuyQty", "an offer's rule drafted: held by offers/tst_offerroad everyTypedFigureIsAsked"},
    {"src/discounts/qml/DiscountRuleCard.qml#ruleGetQty", "an offer's rule drafted: held by offers/tst_offerroad everyTypedFigureIsAsked"},
    {"src/discounts/qml/DiscountRuleCard.qml#ruleComboMin", "a combo rule drafted: held by offers/tst_offerroad everyTypedFigureIsAsked"},
    {"src/discounts/qml/DiscountConditionCard.qml#conditionValue", "an offer's condition of an amount or a quantity, its type picked: held by offers/tst_offerroad everyTypedFigureIsAsked"},
    {"src/stock/qml/AddBatchDialog.qml#quantityField", "a batch-tracked product's batch list: not walked yet"},
    {"src/stock/qml/AddBatchDialog.qml#priceField", "a batch-tracked product's batch list: not walked yet"},
    {"src/appointments/qml/AppointmentPriceDialog.qml#apptPriceQty",
     "a booking's line: the menu offers bookings only in a service store, and the walk's store sells goods"},
    {"src/appointments/qml/AppointmentPriceDialog.qml#apptPriceField",
     "a booking's line: the menu offers bookings only in a service store, and the walk's store sells goods"},
    {"src/appointments/qml/AppointmentSummaryScreen.qml#-",
     "a booking's amount: the menu offers bookings only in a service store, and the walk's store sells goods"},
    {"src/appointments/qml/AppointmentSummaryScreen.qml#apptSplitCash",
     "a booking's split: the menu offers bookings only in a service store, and the walk's store sells goods"},
    {"src/bulk/qml/BulkInventoryUpdatePage.qml#bulkTaxRate", "the bulk update's tax step, after products are chosen: not walked yet"},
    {"src/checkout/qml/CartSummaryScreen.qml#amountCollectedField",
     "the checkout of a sale with lines: held by checkout/tst_checkout amountCollectedIsAFigure, not walked yet"},
    {"src/checkout/qml/CartSummaryScreen.qml#splitCashField",
     "the split of a sale with lines: held by checkout/tst_checkout split, not walked yet"},
    {"src/checkout/qml/CartSummaryScreen.qml#chargeAmount_",
     "a charge applied to a sale with lines, one field per charge: held by checkout/tst_checkout chargeAmountIsAFigure, not walked yet"},
    {"src/checkout/qml/CartSummaryScreen.qml#guestsField",
     "a dine-in sale's guests: held by checkout/tst_checkout guestsAreAWholeNumber, not walked yet"},
    {"src/invoices/qml/EditInvoiceSettings.qml#billSerialField", "read-only until the custom bill number switch is on: not walked yet"},
    {"src/invoices/qml/EditInvoiceSettings.qml#kotSerialField", "read-only until the custom bill number switch is on: not walked yet"},
    {"src/marketplace/qml/VendaloCard.qml#prepTimeField", "a live marketplace order's accept: the walk's store has no connected marketplace"},
    {"src/orders/qml/PaymentUpdateDialog.qml#amountCollectedField",
     "an order's status change to delivered: held by orders/tst_orderscreens paymentFormTakesFiguresOnly, not walked yet"},
    {"src/orders/qml/PaymentUpdateDialog.qml#cashSplitField",
     "an order's status change to delivered: held by orders/tst_orderscreens paymentFormTakesFiguresOnly, not walked yet"},
    {"src/tables/qml/KotPanel.qml#kotEditQuantity",
     "a running ticket's line: held by tables/tst_tables dineInService, not walked yet"},
    {"src/tables/qml/PendingPaymentBody.qml#amountCollectedField",
     "a table waiting for payment: held by tables/tst_tables settlementFiguresAreFigures, not walked yet"},
    {"src/tables/qml/PendingPaymentBody.qml#cashField",
     "a table waiting for payment: held by tables/tst_tables settlementFiguresAreFigures, not walked yet"},
    {"src/tables/qml/PendingPaymentBody.qml#upiField",
     "a table waiting for payment: held by tables/tst_tables settlementFiguresAreFigures, not walked yet"},
    // Reached only from a product that the walk's store does not hold, or from a file.
    {"src/purchases/qml/ParsedBillEditorDialog.qml#billItemTotal", "a read purchase bill's editor (an uploaded bill): not walked; purchases/tst_purchaseai reads bills"},
    {"src/purchases/qml/ParsedBillEditorDialog.qml#billTotalTax", "a read purchase bill's editor (an uploaded bill): not walked"},
    {"src/purchases/qml/ParsedBillEditorDialog.qml#billAmountPaid", "a read purchase bill's editor (an uploaded bill): not walked"},
    {"src/purchases/qml/ParsedBillEditorDialog.qml#billChargeAmount", "a read purchase bill's editor (an uploaded bill): not walked"},
    {"src/products/qml/BatchListScreen.qml#mst_quantity", "a batch's stock change: the walk's store holds no batch-tracked product with a batch"},
    {"src/products/qml/SerialNumberManagementScreen.qml#serialCount", "a serial-tracked product's serials: the walk's store holds none"},
    {"src/stock/qml/AddSerialDialog.qml#serialPriceField", "a serial-tracked product's serials: the walk's store holds none"},
    {"src/stock/qml/BatchFormFields.qml#Purchase Price", "a batch-tracked product's batch list: the walk's store holds none"},
    {"src/stock/qml/BatchFormFields.qml#initialQuantityField", "a batch-tracked product's batch list: the walk's store holds none"},
    {"src/products/qml/VariantStockDialog.qml#variantQuantity_", "a product with stock by variant: the walk's store holds none"},
    {"src/products/qml/ProductCardActions.qml#labelCopiesField", "label printing: a product with a barcode and a label printer; not walked"},
    {"src/producteditor/qml/BarcodeLabelDialog.qml#labelCopies", "label printing from the editor: a barcode and a label printer; not walked"},
    {"src/producteditor/qml/AddOnMappingCard.qml#addOnPrice_", "an add-on's price on a product: the walk's store maps no add-ons; not walked"},
    {"src/producteditor/qml/SelectedAddOnsListScreen.qml#selectedAddOnVariantPrice", "an add-on's price on a variant: not walked"},
    {"src/producteditor/qml/DeleteVariantDialog.qml#deleteVariantMrp", "deleting a product's last variant (an edited product of variants): not walked"},
    {"src/producteditor/qml/DeleteVariantDialog.qml#deleteVariantPrice", "deleting a product's last variant: not walked"},
    {"src/producteditor/qml/UnitSelector.qml#unitValueField", "the new unit's form of the unit picker: not walked yet"},
    {"src/producteditor/qml/VariantEditor.qml#quickMrp_", "the quick variant editor of a saved product: not walked yet"},
    {"src/producteditor/qml/VariantEditor.qml#quickPurchase_", "the quick variant editor of a saved product: not walked yet"},
    {"src/producteditor/qml/VariantEditor.qml#quickPrice_", "the quick variant editor of a saved product: not walked yet"},
};

// Builds the same spelling as the keys of kNotWalked and kMilkNotWalked, for example
// "src/contacts/qml/PageBar.qml#goToPageField", so walked fields, table rows and reasons can be
// compared as plain strings. theWalkFollowsTheFieldsTable splits such a key again at the '#'.
QString fieldKey(const QString &file, const QString &name) { return file + u'#' + name; }

// The table's row of a field on the shared rule; a row named "variantMrp_" is each of its repeated fields
// ("variantMrp_0").
const Field *sharedRow(const QString &file, const QString &name)
{
    // The first matching row wins. A row that is not `shared` is passed over, so a field with a
    // rule of its own gives the same null as a field the table does not know.
    for (const Field &f : kFields) {
        const QLatin1String row(f.name);
        // The prefix counts only for a row whose name ends in an underscore: "variantMrp_" takes
        // "variantMrp_0", while a row "linePrice" takes nothing but "linePrice". The exact
        // comparison also lets a row's own name through, which the keys of the not-walked lists
        // need, such as "variantQuantity_".
        if (f.shared && file == QLatin1String(f.file) && (name == row || (row.endsWith(u'_') && name.startsWith(row))))
            return &f;
    }
    // Null means "not on the shared rule". theWalkFollowsTheFieldsTable turns it into a finding;
    // the result otherwise points into kFields and is not the caller's to free.
    return nullptr;
}

// One row of the input table. It holds no expected outcome, because the same text may be right for
// one field and wrong for another; walkField asks the field's rule each time.
struct Input
{
    // The label used in findings. It is kept apart from the text because three spaces or a line
    // break could not be read in a log.
    const char *name;
    // Held as a QString, since two of the inputs are digits outside Latin-1.
    QString text;
    // Decides how enter() delivers the text: false sends one key per character, true sends the
    // whole text in one commit. Only the input with the line break sets it, so that the break
    // arrives as text and not as a key press.
    bool pasted = false;
};

// The table is the same for every field and every rule. A row added here is typed into each walked
// field of both lists, so it lengthens both walks.
QList<Input> inputs()
{
    // Several of these are texts that a loose conversion would misread. "1e309" is beyond the
    // largest double (about 1.8e308) and would become infinity, twenty 9s are beyond a 64-bit
    // integer (about 9.2e18), and "0x10" reads as 16 in hexadecimal. The two Indian-script rows
    // both write twelve, and "12.5" is a plain decimal that a rule for whole numbers can still
    // refuse.
    return {{"-1", QStringLiteral("-1")},
            {"0", QStringLiteral("0")},
            {"0.001", QStringLiteral("0.001")},
            {"1e309", QStringLiteral("1e309")},
            {"NaN", QStringLiteral("NaN")},
            {"Infinity", QStringLiteral("Infinity")},
            {"0x10", QStringLiteral("0x10")},
            {"12.345.6", QStringLiteral("12.345.6")},
            {"twenty 9s", QString(20, u'9')},
            {"pasted newline", QStringLiteral("12\n"), true},
            {"Devanagari digits", QStringLiteral("१२")},
            {"Bengali digits", QStringLiteral("১২")},
            {"spaces", QStringLiteral("   ")},
            {"12.5", QStringLiteral("12.5")}};
}

} // namespace

// One backend, one window and one sign-in serve all the test functions. Qt Test runs them in the
// order they are declared: the check of the lists, the dairy's walk, then the shop's walk. That
// order matters, because each walk starts from wherever the one before it left the window.
class NumberWalkWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Owns the QML engine, whose root objects reveal() searches. startSignedIn fills it, and
    // cleanupTestCase lets it go.
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Not owned here. enter() sends its key events to this window and cleanup() hands it on, so it
    // is used only between startSignedIn and the reset of the engine.
    QQuickWindow *window = nullptr;
    // The same driver goes to the walk helpers, so menu entries, steps and fields are all looked
    // up under these settings. As only drawn items are found, a field scrolled out of its view has
    // to be brought in with reveal() before find or waitFor is asked for it.
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 100, .lastFirst = true}};

    // A form without a request gives "" and gets 0 without asking the backend. Callers take the
    // count before and after a press and compare the two, so requests made earlier on the same
    // route do no harm.
    int sentTo(const char *route) { return *route ? kiravo::test::walk::requestsTo(backend, QString::fromLatin1(route)) : 0; }

    // The item a step names, once it shows; null when it does not.
    QQuickItem *stepItem(const QString &step) { return kiravo::test::walk::stepItem(drive, step); }

    // A shown item named `name` scrolled into its view: a long form's fields below the fold are not drawn.
    void reveal(const QString &name)
    {
        // A name can stand on more than one item, so each match under each root is looked at.
        // Nothing is waited for here: when no match shows yet, the call does nothing, and the
        // callers go on to wait for the item themselves.
        for (QObject *root : engine->rootObjects())
            for (QQuickItem *item : root->findChildren<QQuickItem *>(name)) {
                // Namesakes on pages that are not showing are left alone, or their views would be
                // scrolled for nothing. An item that is merely scrolled out of its view still
                // counts as visible in Qt Quick, so the ones this method is for get past this
                // line.
                if (!item->isVisible())
                    continue;
                // Climbs the visual parents and not the QObject parents, because only the visual
                // tree tells which view the item is scrolled in.
                for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
                    // Asked by class name because the class is declared in Qt's private headers.
                    // Types built on it, such as ListView, answer to the name too.
                    if (!p->inherits("QQuickFlickable"))
                        continue;
                    // The content item is what moves when the view scrolls. A position mapped to
                    // it is therefore the item's place in the whole content, whatever the current
                    // contentY, and can be compared with contentY directly.
                    auto *content = p->property("contentItem").value<QQuickItem *>();
                    // The furthest the view can scroll. Content of 2000 in a view of 600 gives
                    // 1400; content of 400 in the same view would give -200, so it is held at 0.
                    const qreal most = qMax(0.0, p->property("contentHeight").toReal() - p->height());
                    const qreal at = item->mapToItem(content, QPointF(0, 0)).y();
                    // A view moves only when the item's top lies above it or its bottom below it,
                    // so an item already in full view stays put. The new position sets the item a
                    // third of the way down. In a view of 600 with 1400 as the furthest, an item
                    // at 1500 gives 1300, one at 1900 gives 1700 and is held to 1400, and one at
                    // 100 gives -100 and is held to 0.
                    if (at < p->property("contentY").toReal() || at + item->height() > p->property("contentY").toReal() + p->height())
                        p->setProperty("contentY", qBound(0.0, at - p->height() / 3, most));
                    // Only the nearest view is moved; one further out keeps its place.
                    break;
                }
            }
    }

    // The form of `f`, opened afresh unless it is open already (the forms of one screen share one opening).
    bool openForm(const Form &f, bool afresh)
    {
        // The cheap way in, which walkField takes before each input. If the form's first field
        // shows, no step is repeated and the values typed so far remain; if the form has closed,
        // the code falls through and opens it from the menu.
        if (!afresh) {
            // Walking a later field may have scrolled the first one away. Without this the open
            // form would be taken for closed and opened all over again.
            reveal(f.fields.first());
            if (QQuickItem *first = drive.find(f.fields.first()); first && first->isVisible())
                return true;
        }
        // A dialog may still be up from the form before, since a refused save leaves its form
        // open. It has to go before the menu entry can be reached.
        kiravo::test::walk::closePopups(drive, *engine, {"lineDialogClose", "purchaseEntryClose", "dueCancel", "supplierDueCancel", "dialogClose"});
        // Without the menu entry no step is tried. walkForms fails the test on this result, while
        // walkField notes it as a finding and gives up the field.
        if (!kiravo::test::walk::openMenu(drive, QString::fromLatin1(f.menu)))
            return false;
        // Each step sets `done`, and the next one starts only when it is true, because a button or
        // field of a later step may not exist until the earlier one has opened its page.
        for (const QString &step : f.open) {
            bool done = false;
            // "type:supplierField_name=Walk Supplier" splits into the field "supplierField_name"
            // and the text "Walk Supplier". The text is everything after the first '=', so it may
            // hold that sign itself. No Enter is asked for, so that typing does not submit the
            // form, and the field is emptied first.
            if (step.startsWith(QLatin1String("type:")))
                done = drive.typeInto(step.mid(5).section(u'=', 0, 0), step.section(u'=', 1),
                                      WindowDriver::Typing{.enter = false, .clearFirst = true});
            else if (step.startsWith(QLatin1String("wait:")))
                done = stepItem(step.mid(5)) != nullptr;
            else if (step.startsWith(QLatin1String("key:"))) {
                // Takes the first combination of the sequence: "Ctrl+D" becomes the key D with the
                // Control modifier.
                const QKeyCombination keys = QKeySequence(step.mid(4))[0];
                drive.key(keys.key(), keys.keyboardModifiers());
                // A key press gives no answer, so this step counts as done at once. The step after
                // it shows whether the shortcut worked: on the counter,
                // billDiscountType_percentage can be pressed only if the dialog came up. The
                // "wait:cartScreen" before it keeps the key from being sent too early.
                done = true;
            } else {
                // reveal() looks items up by objectName. A step with a colon, such as "text:Update
                // Due", is not one, so it is clicked where it stands.
                if (!step.contains(u':'))
                    reveal(step);
                done = drive.click(stepItem(step));
            }
            // The step is logged here because the callers' messages name only the QML file or the
            // field, not the step at which the opening stopped.
            if (!done) {
                qWarning().noquote() << f.menu << step << "did not show";
                return false;
            }
        }
        // The opening is judged by the first field and not by the last press, since a press can
        // succeed while its page or dialog is still on the way. The wait gives it time to show.
        reveal(f.fields.first());
        return drive.waitFor(f.fields.first()) != nullptr;
    }

    // Types (or pastes) `in` into the field in place of its text; the field's text afterwards.
    QString enter(const QString &field, const Input &in)
    {
        // The field is brought into view before it is waited for, because one below the fold is
        // not drawn and would not be found.
        reveal(field);
        QQuickItem *item = drive.waitFor(field);
        // The click gives the field the focus, and the keys below go to whatever holds it. The
        // text returned on failure equals none of the inputs, so walkField reports it as a wrong
        // display.
        if (!item || !drive.click(item))
            return QStringLiteral("<no field>");
        // Select all and delete, so the input stands alone in the field. With an old "1" left in,
        // "-1" would end up as a mixed text such as "1-1" and the comparison in walkField would
        // mean nothing.
        drive.key(Qt::Key_A, Qt::ControlModifier);
        drive.key(Qt::Key_Backspace);
        if (in.pasted) {
            // Pasted text arrives in one piece, as an input method commits it (the offscreen platform has no
            // clipboard to paste from).
            QInputMethodEvent paste;
            // The line break travels inside the one commit together with the digits. Whether it
            // stays in the text is up to the field, and walkField accepts both.
            paste.setCommitString(in.text);
            // Sent to the item that has the focus and not to the named one, since the named item
            // may only wrap the editor inside it. With nothing focused nothing is entered, and the
            // text read back shows that.
            if (QQuickItem *focused = window->activeFocusItem())
                QCoreApplication::sendEvent(focused, &paste);
        } else {
            // Each key as a person's keyboard sends it, an Indian script's digit too.
            for (const QChar c : in.text) {
                // An ASCII character has a key that QTest can work out from the character itself.
                // A digit such as "१" has no such key, so its event carries the character as text
                // with an unknown key code. One QChar per digit is enough, as these digits need no
                // surrogate pair.
                if (c.unicode() < 0x80)
                    QTest::keyClick(window, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        // Read back from the field and not taken from the input, so any filtering or reformatting
        // by the field comes out in walkField's comparison.
        return item->property("text").toString();
    }

    // The field's own words on what it holds now: its message once checked.
    QString checked(const QString &field)
    {
        // For a field that says nothing until it is asked. It must be on screen already, as there
        // is no wait here.
        QQuickItem *item = drive.find(field);
        if (!item)
            return QStringLiteral("<no field>");
        // Called by name because the method belongs to the QML item. The call runs at once in the
        // same thread, so the errorText read on the next line is already the new one.
        QMetaObject::invokeMethod(item, "validate");
        return item->property("errorText").toString();
    }

    // Each input of the table typed into one field of an open form; what went wrong, in `bad`.
    void walkField(const Form &f, const QString &field, QStringList &bad)
    {
        // The row supplies the name of the rule that judges every input below. The field must
        // therefore have a row in kFields, which theWalkFollowsTheFieldsTable checks for all the
        // forms before the walks begin.
        const Field *row = sharedRow(QString::fromLatin1(f.file), field);
        const QString rule = QString::fromLatin1(row->rule);
        const bool optional = f.optional.contains(field);
        reveal(field);
        QQuickItem *item = drive.waitFor(field);
        // A field that never shows gives one finding and not one for each of the fourteen inputs.
        if (!item) {
            bad << field + QStringLiteral(": not shown");
            return;
        }
        // The name the rule's words give the field (a field on the rule names it without its required mark).
        const QString name = item->property("numberFieldName").isValid() ? item->property("numberFieldName").toString()
                                                                          : item->property("shownName").toString();
        // Findings are gathered and not asserted, so one bad input does not hide the results of
        // the others. After this point the field is looked up again by name each time, as a form
        // that was opened again may have new items.
        for (const Input &in : inputs()) {
            // Starts every finding about this input, for example: productMrp ‹1e309›.
            const QString what = field + QStringLiteral(" ‹") + QString::fromLatin1(in.name) + QStringLiteral("›");
            // The input before may have closed the form. One that cannot be brought back ends this
            // field, as the remaining inputs would all fail in the same way.
            if (!openForm(f, false)) {
                bad << what + QStringLiteral(": the form did not open again");
                return;
            }
            // The whole round for one input hangs on this text: first it is compared with what was
            // typed, then the rule is asked about it.
            const QString shown = enter(field, in);
            // What was typed, as typed; a one-line field may leave a pasted line break out.
            QString typed = in.text;
            // For the pasted "12\n" a field may show either "12\n" or "12", and both are right.
            // Any other text is a finding, and a typed input gets no such leave.
            if (in.pasted && shown != typed)
                typed.remove(u'\n');
            // An input that shows differently is not taken further, since the rule would then be
            // judging a text nobody typed.
            if (shown != typed) {
                bad << what + QStringLiteral(": shows \"") + shown + u'"';
                continue;
            }
            // The expected outcome comes from NumberRules itself, asked with the text as shown.
            // Three spaces in dueMoreThanField, an optional field, count as empty and are taken
            // without asking; in dueAmountField, which is not optional, the rule decides.
            const bool refused = !(optional && shown.trimmed().isEmpty()) && !NumberRules::error(shown, name, rule).isEmpty();
            if (!refused) {
                // A field on the rule says its own refusal; one that checks in its validator, once checked.
                QQuickItem *now = drive.find(field);
                // An item without a numberRule property gives an empty string here and so goes by
                // way of checked(). One that has a rule is only read, with no call to validate.
                const QString said = now->property("numberRule").toString().isEmpty() ? checked(field)
                                                                                        : now->property("numberError").toString();
                // A taken input ends here without a press on save, as saving could send the
                // request and close the form under the inputs still to come.
                if (!said.isEmpty())
                    bad << what + QStringLiteral(": refused, the rule takes it: ") + said;
                continue;
            }
            // Set up before the press so that a toast shown during the click is caught, and made
            // anew for each input so that an earlier refusal's toast cannot pass for this one's.
            QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
            const int before = sentTo(f.sent);
            // On a long form the save may lie outside the view while the field is in it.
            reveal(QString::fromLatin1(f.save));
            // A save that cannot be pressed is a finding of its own. The checks below would
            // otherwise be judging a press that never happened.
            if (!drive.click(QString::fromLatin1(f.save))) {
                bad << what + QStringLiteral(": no save to press");
                continue;
            }
            // Refused in words that name the field: under it, or in a toast.
            const bool said = QTest::qWaitFor([&] {
                // The field is looked up anew on every pass, since the press may have removed or
                // replaced it. The wait ends as soon as the name appears, so only a refusal
                // without the right words costs the full five seconds.
                QQuickItem *now = drive.find(field);
                if (now && now->property("errorText").toString().contains(name))
                    return true;
                // The toast's words are the first argument of toastRequested. Any toast since the
                // press that names the field will do, not just the first.
                for (const auto &t : toasts)
                    if (t.value(0).toString().contains(name))
                        return true;
                return false;
            }, 5000);
            // The words never show a required field's mark ("Price * must be…").
            if (QQuickItem *now = drive.find(field); now && now->property("errorText").toString().contains(u'*'))
                bad << what + QStringLiteral(": the words show the required mark: ") + now->property("errorText").toString();
            // The finding carries what there was to see: the words under the field, or "<gone>"
            // when the field has left the screen, and how many toasts came. A count of 0 with no
            // words under the field means the form refused in silence.
            if (!said) {
                QQuickItem *now = drive.find(field);
                bad << what + QStringLiteral(": refused without the field's name (under it: \"") +
                           (now ? now->property("errorText").toString() : QStringLiteral("<gone>")) + QStringLiteral("\"; toasts: ") +
                           QString::number(toasts.size()) + QStringLiteral(")");
            }
            // Compared with the count taken just before the press, so only a request from this
            // save counts. It is read after the wait above, which has let the window work through
            // its events.
            if (sentTo(f.sent) != before)
                bad << what + QStringLiteral(": sent ") + QString::fromLatin1(f.sent);
            // A refused value must leave the form open for correction, and the field still being
            // on screen is the sign of it.
            if (!drive.find(field))
                bad << what + QStringLiteral(": the form closed on a refused value");
        }
        // Left with a value every rule takes, so the next field's refusal is its own.
        if (openForm(f, false))
            (void)enter(field, optional ? Input{"empty", QString()} : Input{"1", QStringLiteral("1")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, before anything of the application runs that could read or write settings
        // in the home directory.
        kiravo::test::isolateHome();
        // The steps that find an item by its words, such as "text:Update Due", are written in
        // English, so the language is fixed before the window is built.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        // The backend has to run before the client is pointed at it. If it does not start, Qt Test
        // skips all the test functions and does not let each of them fail in turn.
        QVERIFY(backend.start());
        backend.pointClientHere();
        // Fills `engine` and `window`, on which every walk depends. It comes last because signing
        // in needs the backend that the client now talks to.
        kiravo::test::startSignedIn(engine, window, drive, {.menuRow = QStringLiteral("menuRow_Orders")});
    }

    // Every field on the shared rule has its form in the walk, or a reason it has none; every walked field is one.
    void theWalkFollowsTheFieldsTable()
    {
        // Works on the lists alone and touches no window. It holds three things together: every
        // walked field has a row, every shared row is walked or has a reason, and every reason
        // belongs to a shared row that is not walked.
        QStringList bad;
        QSet<QString> walked;
        for (const Form &f : kForms + kMilkForms)
            for (const QString &field : f.fields) {
                const Field *row = sharedRow(QString::fromLatin1(f.file), field);
                if (!row)
                    bad << fieldKey(QString::fromLatin1(f.file), field) + QStringLiteral(": walked, and no field on the shared rule");
                // The row's name is stored and not the field's, so "variantMrp_0" is recorded
                // under "variantMrp_" and one walked instance covers the whole repeated field. A
                // field without a row goes in under its own name and has already been reported.
                walked.insert(fieldKey(QString::fromLatin1(f.file), row ? QString::fromLatin1(row->name) : field));
            }
        for (const Field &f : kFields) {
            const QString k = fieldKey(QString::fromLatin1(f.file), QString::fromLatin1(f.name));
            // A new field in kFields marked `shared` fails here until it gets a form or an entry
            // in one of the two not-walked lists. Rows that are not shared are let through.
            if (f.shared && !walked.contains(k) && !kNotWalked.contains(k) && !kMilkNotWalked.contains(k))
                bad << k + QStringLiteral(": on the shared rule, with no walk and no reason");
        }
        // Keeps the reasons from going stale. When a field gets its form, its entry has to leave
        // the list, and a field renamed in the table has to be renamed here too. The key is cut at
        // the '#' into the file and the name that sharedRow takes.
        for (const auto *list : {&kNotWalked, &kMilkNotWalked})
            for (auto it = list->cbegin(); it != list->cend(); ++it)
                if (walked.contains(it.key()) || !sharedRow(it.key().section(u'#', 0, 0), it.key().section(u'#', 1)))
                    bad << it.key() + QStringLiteral(": listed as not walked, but walked or not on the shared rule");
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // The owner's dairy forms first: the milk menu is the owner's, the same window and sign-in (the shop's walk ends
    // at the counter).
    void eachInputInEachMilkField() { walkForms(kMilkForms); }

    // Must stay the last walk. Its final form leaves the window on the counter, which has no side
    // menu, so no form or test function that starts from the menu can come after it.
    void eachInputInEachField() { walkForms(kForms); }

private:
    // Stands outside the slots so that Qt Test does not take it for a test of its own. Both walks
    // share it and differ only in the list they pass.
    void walkForms(const QList<Form> &forms)
    {
        QStringList bad;
        int fields = 0;
        for (const Form &f : forms) {
            // Each form is opened afresh, even when the one before was on the same screen, so
            // values and switches from that form are not relied on. A form that does not open ends
            // this walk at once, unlike a wrong field, which is only noted in `bad`.
            QVERIFY2(openForm(f, true), qPrintable(QString::fromLatin1(f.file) + QStringLiteral(": form not opened")));
            for (const QString &field : f.fields) {
                // Timed per field, because one that refuses without the right words can wait five
                // seconds for each such input, and the log then shows where the time went.
                QElapsedTimer took;
                took.start();
                walkField(f, field, bad);
                qInfo().noquote() << "walked" << field << "in" << took.elapsed() << "ms";
                // Counts each field that was tried, also one that turned out not to show.
                ++fields;
            }
        }
        qInfo() << "fields walked:" << fields;
        // Every finding in the log: the failure's own message is cut short.
        for (const QString &finding : std::as_const(bad))
            qWarning().noquote() << finding;
        // Asserted only after every form has been walked, so a single run reports everything that
        // is wrong.
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

private Q_SLOTS:
    // Qt Test calls this by its name after each test function, whether it passed or failed. The
    // window still exists then, as the engine goes only in cleanupTestCase.
    void cleanup() { kiravo::test::renderFailure(window, QStringLiteral("numberwalk")); }
    // The window and its QML objects are taken down here, while the backend, a member that lives
    // as long as the test object, is still there for anything they do on the way out.
    void cleanupTestCase() { engine.reset(); }
};

// The class and its Q_OBJECT macro stand in this .cpp, so the generated meta-object code has to be
// included below, after the class is complete. Without it the program would not link.
KIRAVO_TEST_MAIN(QApplication, NumberWalkWindowTest)
#include "tst_numberwalkwindow.moc"
