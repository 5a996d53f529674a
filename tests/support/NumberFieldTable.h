/*
 * Pairs a hand-kept list of expected rows with a text scan of the QML sources, so that a check can
 * set one against the other. The scan goes through the sources in path order, cuts out the braces
 * of each field it recognises and numbers those with a numeric marker. Path and number, joined by
 * key(), are the identity that a row and a scanned block have in common. The block's text travels
 * with the result, so sharedRule() can be matched against it to read the rule's name. QML is never
 * parsed here, only matched as text, and the sources must be on disk when the scan runs.
 */
#pragma once
// The number-fields table: every field of the app that takes an amount, a quantity, a percentage, a count or a
// limit (a text field whose keyboard, filter, validator or input hints are numeric), found from the QML sources,
// with its rule. ui/tst_numberfields holds every field to its row; app/tst_numberwalkwindow types the inputs into
// every field on the shared rule that a screen reaches.

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kiravo::test::numberfields {

// One expected row. Path and ordinal together must name the same field that numberFields() finds,
// so a change to a QML file can move rows that it does not touch: a new numeric field placed above
// unitPriceField in UnitDialog.qml makes that field number 3 and unitTotalField number 4, and both
// rows have to follow. The strings are literals, so a row owns nothing and can be copied freely.
struct Field
{
    // Relative to the source root, with forward slashes and beginning with "src/". This is the
    // form numberFields() leaves after cutting the root off, so an absolute path or one with "./"
    // in front would match no scanned field.
    const char *file;
    // Counts from 1 and starts again in each file. A text field without a numeric marker takes no
    // number, so turning a plain field into a numeric one shifts the numeric fields after it.
    int ordinal;      // the file's n-th number field, in source order
    // Tells a reader which field is meant, but does not identify it to key(). Names repeat across
    // files (amountCollectedField stands in three of them) and several rows hold only "-", so a
    // lookup by name alone would be ambiguous.
    const char *name; // its objectName, else its label's key
    // Plain text rather than an enum, so a misspelt rule still compiles. To be compared with what
    // sharedRule() captures, it must be spelled exactly as in the QML, including case.
    const char *rule; // NumberRules' rule; "code": digits that are no figure (a phone, a PIN, a port)
    // In the rows below this is false for the "code" rows and true for all the others. A new row
    // that breaks this pairing would be the first of its kind.
    bool shared;      // true: the field checks its text with NumberRules.error and this rule
};

// clang-format off
inline const Field kFields[] = {
    {"src/addons/qml/AddOnCategoryScreen.qml", 1, "categoryOrderField", "count", true},
    {"src/addons/qml/AddOnFormDialog.qml", 1, "addOnPriceField", "amountOrZero", true},
    {"src/appointments/qml/AppointmentCustomerSection.qml", 1, "appt_customer_mobile", "code", false},
    {"src/appointments/qml/AppointmentPriceDialog.qml", 1, "apptPriceQty", "wholeQuantity", true},
    {"src/appointments/qml/AppointmentPriceDialog.qml", 2, "apptPriceField", "amountOrZero", true},
    {"src/appointments/qml/AppointmentSummaryScreen.qml", 1, "-", "amountOrZero", true},
    {"src/appointments/qml/AppointmentSummaryScreen.qml", 2, "apptSplitCash", "amountOrZero", true},
    {"src/auth/qml/OtpScreen.qml", 1, "otpField", "code", false},
    {"src/auth/qml/PhoneScreen.qml", 1, "phoneField", "code", false},
    {"src/auth/qml/PinEntryWidget.qml", 1, "currentPinField", "code", false},
    {"src/auth/qml/PinEntryWidget.qml", 2, "pinField", "code", false},
    {"src/auth/qml/PinEntryWidget.qml", 3, "confirmPinField", "code", false},
    {"src/auth/qml/StaffForm.qml", 1, "staffMobileField", "code", false},
    {"src/billing/qml/CartSettingScreen.qml", 1, "defaultTaxRate", "percent", true},
    {"src/billing/qml/OtherChargeFormDialog.qml", 1, "chargeValueField", "amountOrZero", true},
    {"src/billing/qml/OtherChargeFormDialog.qml", 2, "chargeTaxField", "percent", true},
    {"src/billingscreen/qml/BillDiscountDialog.qml", 1, "billDiscountField", "percent", true},
    {"src/billingscreen/qml/CartProductEdit.qml", 1, "lineQuantityField", "stock", true},
    {"src/billingscreen/qml/UnitDialog.qml", 1, "unitQuantityField", "quantity", true},
    {"src/billingscreen/qml/UnitDialog.qml", 2, "unitPriceField", "amountOrZero", true},
    {"src/billingscreen/qml/UnitDialog.qml", 3, "unitTotalField", "amountOrZero", true},
    {"src/billingscreen/qml/WeightDialog.qml", 1, "customPriceField", "amountOrZero", true},
    {"src/billingscreen/qml/WeightDialog.qml", 2, "customWeightInput", "quantity", true},
    {"src/billingscreen/qml/WeightDialog.qml", 3, "customWeightField", "quantity", true},
    {"src/billingscreen/qml/WeightDialog.qml", 4, "totalAmountField", "amountOrZero", true},
    {"src/billingscreen/qml/WeightDialog.qml", 5, "weightPriceField", "amount", true},
    {"src/bulk/qml/BulkInventoryUpdatePage.qml", 1, "bulkTaxRate", "percent", true},
    {"src/checkout/qml/CartSummaryScreen.qml", 1, "customerMobileField", "code", false},
    {"src/checkout/qml/CartSummaryScreen.qml", 2, "lineQty_", "quantity", true},
    {"src/checkout/qml/CartSummaryScreen.qml", 3, "amountCollectedField", "amountOrZero", true},
    {"src/checkout/qml/CartSummaryScreen.qml", 4, "chargeAmount_", "amountOrZero", true},
    {"src/checkout/qml/CartSummaryScreen.qml", 5, "splitCashField", "amountOrZero", true},
    {"src/checkout/qml/CartSummaryScreen.qml", 6, "guestsField", "wholeQuantity", true},
    {"src/contacts/qml/AddSupplierPage.qml", 1, "supplierField_openingBalance", "signedAmount", true},
    {"src/contacts/qml/ContactBottom.qml", 1, "dueMoreThanField", "signedWhole", true},
    {"src/contacts/qml/ContactBottom.qml", 2, "dueLessThanField", "signedWhole", true},
    {"src/contacts/qml/CustomerDueEdit.qml", 1, "dueAmountField", "amount", true},
    {"src/contacts/qml/CustomerForm.qml", 1, "customerMobileField", "code", false},
    {"src/contacts/qml/DueUpdateSupplier.qml", 1, "supplierDueAmount", "amount", true},
    {"src/contacts/qml/PageBar.qml", 1, "goToPageField", "wholeQuantity", true},
    {"src/discounts/qml/DiscountConditionCard.qml", 1, "conditionValue", "quantity", true},
    {"src/discounts/qml/DiscountOfferForm.qml", 1, "offerValue", "amount", true},
    {"src/discounts/qml/DiscountOfferForm.qml", 2, "offerPriority", "count", true},
    {"src/discounts/qml/DiscountOfferForm.qml", 3, "offerMaxDiscount", "amountOrZero", true},
    {"src/discounts/qml/DiscountOfferForm.qml", 4, "offerMinOrder", "amountOrZero", true},
    {"src/discounts/qml/DiscountOfferForm.qml", 5, "offerUsageLimit", "wholeQuantity", true},
    {"src/discounts/qml/DiscountOfferForm.qml", 6, "offerPerUserLimit", "wholeQuantity", true},
    {"src/discounts/qml/DiscountRuleCard.qml", 1, "ruleBuyQty", "wholeQuantity", true},
    {"src/discounts/qml/DiscountRuleCard.qml", 2, "ruleGetQty", "wholeQuantity", true},
    {"src/discounts/qml/DiscountRuleCard.qml", 3, "ruleComboMin", "wholeQuantity", true},
    {"src/expenses/qml/BankDetailsPage.qml", 1, "accountField", "code", false},
    {"src/expenses/qml/BankDetailsPage.qml", 2, "confirmField", "code", false},
    {"src/expenses/qml/EditBankDetailsPage.qml", 1, "accountField", "code", false},
    {"src/expenses/qml/EditBankDetailsPage.qml", 2, "confirmField", "code", false},
    {"src/expenses/qml/ExpenseFormDialog.qml", 1, "amountField", "amount", true},
    {"src/expenses/qml/ExpenseSummaryCard.qml", 1, "expenseMoreThanField", "amountOrZero", true},
    {"src/expenses/qml/ExpenseSummaryCard.qml", 2, "expenseLessThanField", "amountOrZero", true},
    {"src/help/qml/BookingScreen.qml", 1, "bookingMobile", "code", false},
    {"src/help/qml/BookingScreen.qml", 2, "bookingPincode", "code", false},
    {"src/invoices/qml/EditInvoiceSettings.qml", 1, "alt_mobile_number", "code", false},
    {"src/invoices/qml/EditInvoiceSettings.qml", 2, "billSerialField", "wholeQuantity", true},
    {"src/invoices/qml/EditInvoiceSettings.qml", 3, "kotSerialField", "wholeQuantity", true},
    {"src/marketplace/qml/DocumentRegistration.qml", 1, "docMobile", "code", false},
    {"src/marketplace/qml/VendaloCard.qml", 1, "prepTimeField", "count", true},
    {"src/milk/analytics/qml/ReportLeakageEventDialog.qml", 1, "leakageQuantity", "quantity", true},
    {"src/milk/analytics/qml/ReportLeakageEventDialog.qml", 2, "leakageValue", "amountOrZero", true},
    {"src/milk/demands/qml/DemandApprovalScreen.qml", 1, "approvalAmount", "amountOrZero", true},
    {"src/milk/demands/qml/DemandApprovalScreen.qml", 2, "approvalQuantity_", "amountOrZero", true},
    {"src/milk/demands/qml/DemandCreateScreen.qml", 1, "demandSheetQuantity", "amountOrZero", true},
    {"src/milk/demands/qml/SubscriptionCreateScreen.qml", 1, "subscriptionCustomerId", "code", false},
    {"src/milk/demands/qml/SubscriptionCreateScreen.qml", 2, "subscriptionQuantity", "amountOrZero", true},
    {"src/milk/dispatch/qml/CashCollectionScreen.qml", 1, "cashAmount", "amountOrZero", true},
    {"src/milk/dispatch/qml/DispatchCreateScreen.qml", 1, "crates_", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 1, "startOdometer", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 2, "endOdometer", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 3, "completeCrates_", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 4, "stopCrates", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 5, "deliverQty_", "amountOrZero", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 6, "deliverOneCrates", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 7, "counterAmount", "amountOrZero", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 8, "counterCratesGiven", "count", true},
    {"src/milk/dispatch/qml/DispatchDetailScreen.qml", 9, "counterCratesReturned", "count", true},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml", 1, "ackTemperature", "signedAmount", true},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml", 2, "ackGateAmount", "amount", true},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml", 3, "ackCratesGiven", "count", true},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml", 4, "ackCratesReturned", "count", true},
    {"src/milk/dispatch/qml/PickupAcknowledgeScreen.qml", 5, "ackReceived_", "amountOrZero", true},
    {"src/milk/dispatch/qml/PickupQueueScreen.qml", 1, "gateAmount", "amount", true},
    {"src/milk/dispatch/qml/TripCloseScreen.qml", 1, "closeEndOdometer", "count", true},
    {"src/milk/grn/qml/DisputeResolutionScreen.qml", 1, "rejectQty_", "amountOrZero", true},
    {"src/milk/grn/qml/GrnConfigScreen.qml", 1, "grnAutoForceHours", "wholeQuantity", true},
    {"src/milk/grn/qml/GrnConfigScreen.qml", 2, "grnDisputeHours", "wholeQuantity", true},
    {"src/milk/grn/qml/GrnConfigScreen.qml", 3, "reconcileTolerance", "amountOrZero", true},
    {"src/milk/grn/qml/GrnReceiveScreen.qml", 1, "grnOtp", "code", false},
    {"src/milk/grn/qml/GrnReceiveScreen.qml", 2, "received_", "amountOrZero", true},
    {"src/milk/grn/qml/GrnReceiveScreen.qml", 3, "accepted_", "amountOrZero", true},
    {"src/milk/grn/qml/GrnReceiveScreen.qml", 4, "rejected_", "amountOrZero", true},
    {"src/milk/masters/qml/RouteFormScreen.qml", 1, "routeDistance", "distance", true},
    {"src/milk/masters/qml/RouteFormScreen.qml", 2, "routeMinutes", "count", true},
    {"src/milk/masters/qml/RouteStopsScreen.qml", 1, "stopSequence", "count", true},
    {"src/milk/masters/qml/RouteStopsScreen.qml", 2, "stopDistance", "distance", true},
    {"src/milk/masters/qml/RouteStopsScreen.qml", 3, "stopMinutes", "count", true},
    {"src/milk/masters/qml/RouteStopsScreen.qml", 4, "editStopSequence", "count", true},
    {"src/milk/masters/qml/RouteStopsScreen.qml", 5, "editStopDistance", "distance", true},
    {"src/milk/masters/qml/RouteStopsScreen.qml", 6, "editStopMinutes", "count", true},
    {"src/milk/masters/qml/VehicleFormScreen.qml", 1, "vehicleCapacity", "quantity", true},
    {"src/milk/partners/qml/PartnerCreateScreen.qml", 1, "assignedProductId", "code", false},
    {"src/milk/partners/qml/PartnerCreateScreen.qml", 2, "assignedVariantId", "code", false},
    {"src/milk/partners/qml/PartnerCreateScreen.qml", 3, "partnerCreditLimit", "amountOrZero", true},
    {"src/milk/partners/qml/PartnerCreateScreen.qml", 4, "partnerCrateLimit", "count", true},
    {"src/milk/partners/qml/PartnerDetailScreen.qml", 1, "paymentAmount", "amount", true},
    {"src/milk/partners/qml/PricingCalculatorScreen.qml", 1, "pricingCalcQuantity", "quantity", true},
    {"src/milk/partners/qml/PricingRuleCreateScreen.qml", 1, "pricingRulePriority", "wholeQuantity", true},
    {"src/milk/partners/qml/PricingRuleCreateScreen.qml", 2, "pricingRuleMinQuantity", "quantity", true},
    {"src/milk/partners/qml/PricingRuleCreateScreen.qml", 3, "pricingRulePrice", "amountOrZero", true},
    {"src/milk/partners/qml/ProfitSharingScreen.qml", 1, "profitPool", "amountOrZero", true},
    {"src/milk/stock/qml/BatchFormScreen.qml", 1, "batchInitial", "quantity", true},
    {"src/milk/stock/qml/BatchFormScreen.qml", 2, "batchAvailable", "amountOrZero", true},
    {"src/milk/stock/qml/CrateHubScreen.qml", 1, "crateStockQuantity", "wholeQuantity", true},
    {"src/milk/stock/qml/CratePolicyScreen.qml", 1, "policyDeposit", "amountOrZero", true},
    {"src/milk/stock/qml/CratePolicyScreen.qml", 2, "policyAgingDays", "wholeQuantity", true},
    {"src/milk/stock/qml/CratePolicyScreen.qml", 3, "policyPenalty", "amountOrZero", true},
    {"src/milk/stock/qml/CratePolicyScreen.qml", 4, "policyAutoCharge", "wholeQuantity", true},
    {"src/milk/stock/qml/CrateTransactionFormScreen.qml", 1, "crateQuantity", "wholeQuantity", true},
    {"src/milk/stock/qml/ReturnQcScreen.qml", 1, "qcTemperature", "signedAmount", true},
    {"src/milk/stock/qml/ReturnQcScreen.qml", 2, "qcAccepted_", "amountOrZero", true},
    {"src/milk/stock/qml/ReturnQcScreen.qml", 3, "qcRejected_", "amountOrZero", true},
    {"src/milk/stock/qml/ReturnRequestScreen.qml", 1, "returnItemQuantity", "quantity", true},
    {"src/milk/stock/qml/TransferCreateScreen.qml", 1, "transferItemQuantity", "quantity", true},
    {"src/milk/stock/qml/TransferCreateScreen.qml", 2, "transferItemPrice", "amountOrZero", true},
    {"src/orders/qml/PaymentUpdateDialog.qml", 1, "amountCollectedField", "amount", true},
    {"src/orders/qml/PaymentUpdateDialog.qml", 2, "cashSplitField", "amountOrZero", true},
    {"src/printing/qml/PrinterScreen.qml", 1, "networkAddressField", "code", false},
    {"src/printing/qml/PrinterScreen.qml", 2, "networkPortField", "code", false},
    {"src/producteditor/qml/AddOnMappingCard.qml", 1, "addOnPrice_", "amountOrZero", true},
    {"src/producteditor/qml/BarcodeLabelDialog.qml", 1, "labelCopies", "wholeQuantity", true},
    {"src/producteditor/qml/DeleteVariantDialog.qml", 1, "deleteVariantMrp", "amountOrZero", true},
    {"src/producteditor/qml/DeleteVariantDialog.qml", 2, "deleteVariantPrice", "amountOrZero", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 1, "productMrp", "amountOrZero", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 2, "productPurchasePrice", "amountOrZero", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 3, "productPrice", "amountOrZero", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 4, "priceCategory_", "amountOrZero", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 5, "lowStockAlert", "stock", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 6, "gstRate", "percent", true},
    {"src/producteditor/qml/ProductEditorScreen.qml", 7, "shelfLife", "wholeQuantity", true},
    {"src/producteditor/qml/SelectedAddOnsListScreen.qml", 1, "selectedAddOnVariantPrice", "amountOrZero", true},
    {"src/producteditor/qml/StockEntryBlock.qml", 1, "productStock", "stock", true},
    {"src/producteditor/qml/UnitSelector.qml", 1, "unitValueField", "quantity", true},
    {"src/producteditor/qml/VariantEditor.qml", 1, "quickMrp_", "amountOrZero", true},
    {"src/producteditor/qml/VariantEditor.qml", 2, "quickPurchase_", "amountOrZero", true},
    {"src/producteditor/qml/VariantEditor.qml", 3, "quickPrice_", "amountOrZero", true},
    {"src/producteditor/qml/VariantRow.qml", 1, "variantMrp_", "amountOrZero", true},
    {"src/producteditor/qml/VariantRow.qml", 2, "variantPurchase_", "amountOrZero", true},
    {"src/producteditor/qml/VariantRow.qml", 3, "variantPriceCategory_", "amountOrZero", true},
    {"src/producteditor/qml/VariantRow.qml", 4, "variantPrice_", "amountOrZero", true},
    {"src/products/qml/BatchListScreen.qml", 1, "mst_quantity", "quantity", true},
    {"src/products/qml/ProductCardActions.qml", 1, "labelCopiesField", "wholeQuantity", true},
    {"src/products/qml/ProductList.qml", 1, "bulkStockValue", "signedWhole", true},
    {"src/products/qml/ProductStockDialog.qml", 1, "stockQuantityField", "stock", true},
    {"src/products/qml/SerialNumberManagementScreen.qml", 1, "serialCount", "wholeQuantity", true},
    {"src/products/qml/VariantStockDialog.qml", 1, "variantQuantity_", "stock", true},
    {"src/purchases/qml/ParsedBillEditorDialog.qml", 1, "billItemTotal", "amountOrZero", true},
    {"src/purchases/qml/ParsedBillEditorDialog.qml", 2, "billTotalTax", "amountOrZero", true},
    {"src/purchases/qml/ParsedBillEditorDialog.qml", 3, "billAmountPaid", "amountOrZero", true},
    {"src/purchases/qml/ParsedBillEditorDialog.qml", 4, "billChargeAmount", "amount", true},
    {"src/purchases/qml/PurchaseCreateScreen.qml", 1, "itemTotalField", "amountOrZero", true},
    {"src/purchases/qml/PurchaseCreateScreen.qml", 2, "totalTaxField", "amountOrZero", true},
    {"src/purchases/qml/PurchaseCreateScreen.qml", 3, "amountPaidField", "amountOrZero", true},
    {"src/purchases/qml/PurchaseCreateScreen.qml", 4, "chargeAmountField", "amount", true},
    {"src/purchases/qml/PurchaseDiscountView.qml", 1, "discountValueField", "percent", true},
    {"src/purchases/qml/PurchaseLineDialog.qml", 1, "lineQuantity", "wholeQuantity", true},
    {"src/purchases/qml/PurchaseLineDialog.qml", 2, "linePrice", "amountOrZero", true},
    {"src/purchases/qml/PurchaseLineDialog.qml", 3, "lineTax", "percent", true},
    {"src/reports/qml/DailyReportSettingsScreen.qml", 1, "-", "code", false},
    {"src/stock/qml/AddBatchDialog.qml", 1, "quantityField", "quantity", true},
    {"src/stock/qml/AddBatchDialog.qml", 2, "priceField", "amountOrZero", true},
    {"src/stock/qml/AddSerialDialog.qml", 1, "serialPriceField", "amountOrZero", true},
    {"src/stock/qml/BatchFormFields.qml", 1, "Purchase Price", "amountOrZero", true},
    {"src/stock/qml/BatchFormFields.qml", 2, "initialQuantityField", "quantity", true},
    {"src/stock/qml/ResponsiveBatchTrackingSection.qml", 1, "batchPurchasePrice", "amountOrZero", true},
    {"src/stock/qml/SerialNumberWarrantySection.qml", 1, "warrantyMonthsField", "count", true},
    {"src/store/qml/SelfDeliveryEditScreen.qml", 1, "freeAboveField", "amountOrZero", true},
    {"src/store/qml/SelfDeliveryEditScreen.qml", 2, "deliveryChargeField", "amountOrZero", true},
    {"src/store/qml/SelfDeliveryEditScreen.qml", 3, "extraDistanceField", "distance", true},
    {"src/store/qml/SelfDeliveryEditScreen.qml", 4, "extraChargeField", "amountOrZero", true},
    {"src/tables/qml/KotPanel.qml", 1, "kotEditQuantity", "wholeQuantity", true},
    {"src/tables/qml/PendingPaymentBody.qml", 1, "amountCollectedField", "amountOrZero", true},
    {"src/tables/qml/PendingPaymentBody.qml", 2, "cashField", "amountOrZero", true},
    {"src/tables/qml/PendingPaymentBody.qml", 3, "upiField", "amountOrZero", true},
    {"src/tables/qml/StoreTablesScreen.qml", 1, "tableCountField", "wholeQuantity", true},
    {"src/tables/qml/TableFormBody.qml", 1, "tableNoField", "count", true},
    {"src/tables/qml/TableFormBody.qml", 2, "tableChargeField", "amountOrZero", true},
    {"src/tables/qml/TableFormBody.qml", 3, "tableTaxField", "percent", true},
    {"src/tables/qml/TableFormBody.qml", 4, "tableCapacityField", "count", true},
    {"src/ui/qml/Gallery.qml", 1, "-", "code", false},
    {"src/ui/qml/Gallery.qml", 2, "-", "code", false},
};
// clang-format on

struct Found
{
    // Has the same form as Field::file, for example "src/auth/qml/OtpScreen.qml", so the two can
    // be compared without any conversion of the path.
    QString file;
    // Follows the counting of Field::ordinal: 1 for the first numeric field of the file, with the
    // order taken from where each field's opening brace stands in the text.
    int ordinal;
    // The field's text from its opening brace to the matching closing one, both included. The type
    // name before the brace is not part of it, while the text of objects nested inside the field
    // is, so a search in it can also hit a child's property.
    QString block;
};

// Every text field of the QML sources whose own block is numeric: its keyboard, filter, validator, hints or rule (an
// offer's field: a figure's `numeric` or `numberRule`).
inline QList<Found> numberFields()
{
    // The offers' figure fields are the uses of their one component (DiscountField), each with its own rule.
    static const QRegularExpression start(QStringLiteral(R"(\b(MyTextField|AmountField|TextField|TextInput|SpinBox|DiscountField)\s*\{)"));
    // One hit anywhere in the block is enough. The quoted forms need their value straight after
    // the colon: `inputFilter: "digits"` counts, while an expression that only later yields
    // "digits" does not count through that alternative. `numeric:` and `numberRule:` count by
    // their presence, whatever value follows. The raw string carries the delimiter `re` because
    // the pattern itself contains `)"`, which would end a plain raw string too early. A new
    // numeric keyboard or filter name has to be added here, or fields that rely on it alone stay
    // out of the result.
    static const QRegularExpression marker(QStringLiteral(
        R"re(keyboardType:\s*"(number|decimal)"|numberRule:|DoubleValidator|IntValidator|Imh(DigitsOnly|FormattedNumbersOnly|PreferNumbers)|inputFilter:\s*"(digits|decimal|signedDecimal|signedNumber)"|\bnumeric:")re"));
    // The macro must expand to a string literal, since it is joined to "/" at compile time. The
    // trailing slash matters further down: cutting root.size() characters off a path then leaves
    // "src/..." with no slash in front. If the directory does not exist, the iterator yields
    // nothing and the function returns an empty list without any error, so a caller should not
    // take "no fields" for success.
    const QString root = QStringLiteral(KIRAVO_SOURCE_DIR "/");
    QStringList files;
    QDirIterator it(root + QStringLiteral("src"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, so sorting makes the result the same on every file system.
    // The ordinals do not depend on it, as they start again with each file. The rows of kFields
    // stand in this same path order, which keeps the two lists easy to read side by side.
    files.sort();
    QList<Found> out;
    for (const QString &path : files) {
        QFile f(path);
        // A file that cannot be opened is passed over in silence. Its fields are then missing from
        // the result, which shows only when the rows that expect them are looked up.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The whole file is held as one string because a block usually spans many lines. The match
        // positions and the indices used below both count UTF-16 units of this string, so they can
        // be mixed without conversion, even where the file holds characters outside ASCII.
        const QString s = QString::fromUtf8(f.readAll());
        // Declared inside the file loop so that the count starts again for each file, as
        // Field::ordinal expects. It holds the number of numeric fields found so far, not the
        // number of matches of `start`.
        int n = 0;
        auto m = start.globalMatch(s);
        while (m.hasNext()) {
            const auto one = m.next();
            // The start pattern allows only white space between the type name and its brace, so
            // the first brace from the match's start is the field's own. The search cannot fail
            // either, since that brace is part of the match.
            const qsizetype open = s.indexOf(u'{', one.capturedStart());
            // Starts at 0 because the loop begins on the opening brace itself, which raises it to
            // 1. For `{ a: { } }` it goes 1, 2, 1, 0, and the loop stops at the brace that brings
            // it back to 0.
            int depth = 0;
            // Declared outside the loop because its final value marks the end of the block. When
            // no closing brace matches, it ends at s.size().
            qsizetype j = open;
            for (; j < s.size(); ++j) {
                // The order of the tests in the second branch matters: the depth is lowered only
                // after the character has proved to be a closing brace. Swapping the two operands
                // would lower it on every ordinary character.
                if (s[j] == u'{')
                    ++depth;
                else if (s[j] == u'}' && --depth == 0)
                    break;
            }
            // The + 1 takes in the closing brace: with the opening brace at 10 and the closing one
            // at 25, the length is 16. If the text ran out before a match, the length asked for is
            // one more than what is left, and mid() shortens it to the rest of the file.
            const QString block = s.mid(open, j - open + 1);
            // The number is raised only for a block that passes this test: of three fields whose
            // second is plain, the first gets 1 and the third gets 2. Matching goes on right after
            // the opening brace rather than after the block, so a field nested in another is also
            // tried on its own. A marker in the inner one then yields two entries, the outer
            // first, because the outer block contains that text too.
            if (block.contains(marker))
                out << Found{path.mid(root.size()), ++n, block};
        }
    }
    // Ordered by path and, within a file, by ordinal. Each pair of the two occurs once, so key()
    // gives every entry a string of its own.
    return out;
}

// Builds the identity shared by a row and a scanned field: "src/auth/qml/PinEntryWidget.qml" with
// 2 gives "src/auth/qml/PinEntryWidget.qml#2". Both sides must go through this function, with the
// path relative to the source root, for their keys to be equal.
inline QString key(const QString &file, int ordinal) { return file + u'#' + QString::number(ordinal); }


// On the shared rule: the field's own check (NumberRules.error) or the field's rule (numberRule, the first rule of a
// choice between two). The rule's name is captured(1) + captured(2).
inline const QRegularExpression &sharedRule()
{
    // Only one side of the `|` takes part in a match and the other side's group stays empty, which
    // is why the two captures can simply be joined. `NumberRules.error(text, "percent")` fills
    // group 1; the rule must be the last argument and stand on the same line as the call.
    // `numberRule: kind === "percent" ? "percent" : "amount"` fills group 2: the optional part
    // swallows the condition up to the question mark, and the next quoted word, "percent", is
    // captured. That part needs a quoted word in the condition, so a choice on a bare flag does
    // not match. Another capturing group would shift these numbers.
    static const QRegularExpression shared(QStringLiteral(R"re(NumberRules\.error\([^\n]*?,\s*"(\w+)"\s*\))re") + u'|' +
                                           QStringLiteral("numberRule:\\s*(?:[^\\n\"]*\"\\w+\"\\s*[?]\\s*)?\"(\\w+)\""));
    // The reference is to a function-level static, built on the first call and kept until the
    // program ends, so callers may hold on to it and the pattern is not built again for each
    // field.
    return shared;
}

} // namespace kiravo::test::numberfields
