/*
 * Keeps one table of number fields and judges two kinds of input against it. A JSON body is
 * searched at each depth for a row's key, while a form of typed texts is looked up flat under the
 * same keys. Both checks go through the rows naming the operation in table order and stop at the
 * first refusal, so the order of the rows decides which field is named when several are wrong. A
 * key or operation the table lacks passes without a question. No state is kept between calls
 * except the table.
 */
#include "milk/core/MilkFigures.h"

#include "i18n/LocalString.h"
#include "ui/NumberRules.h"

namespace milk::figures {

// The rows are built on the first call and live until the program ends, so the returned reference
// and references to single rows may be kept. The labels are language keys, not words, which is why
// a table built once still follows a later change of language. The columns are positional: the
// sixth is `optional` and the seventh `wireRule`, so a row that needs a `wireRule` must spell out
// the `optional` before it, as paymentAmount does with false.
const std::vector<Figure> &table()
{
    // clang-format off
    static const std::vector<Figure> rows = {
        // Masters: vehicles, routes and their stops.
        {"vehicleCapacity", "createVehicle updateVehicle", "capacity", "quantity", "mms_capacity_req"},
        {"routeDistance", "createRoute updateRoute", "distance", "distance", "mms_distance", true},
        {"routeMinutes", "createRoute updateRoute", "expectedTime", "count", "mms_expected_time", true},
        {"stopSequence", "createRouteStop updateRouteStop", "sequence", "count", "mms_sequence_req"},
        {"stopDistance", "createRouteStop updateRouteStop", "distance", "distance", "mms_distance", true},
        {"stopMinutes", "createRouteStop updateRouteStop", "expectedTime", "count", "mms_expected_time", true},
        {"editStopSequence", "createRouteStop updateRouteStop", "sequence", "count", "mms_sequence_req"},
        {"editStopDistance", "createRouteStop updateRouteStop", "distance", "distance", "mms_distance", true},
        {"editStopMinutes", "createRouteStop updateRouteStop", "expectedTime", "count", "mms_expected_time", true},
        // Demands and subscriptions: the quantities asked and approved, the amount collected at creation.
        {"demandSheetQuantity", "createDemand updateDemand", "quantity", "amountOrZero", "mdm_quantity_req"},
        {"approvalQuantity_", "approveDemand", "quantity", "amountOrZero", "mdm_approved_field"},
        {"approvalAmount", "approveDemand", "amountCollectedAtCreation", "amountOrZero", "mdm_amount_field", true},
        {"subscriptionQuantity", "createSubscription", "quantity", "amountOrZero", "msub_quantity_req"},
        // Dispatch: the odometers, crates, quantities delivered and received, cash and gate payments.
        {"crates_", "createDispatch", "crateQuantity", "count", "mt_crate_quantity"},
        {"startOdometer", "startDispatchTrip", "startOdometer", "count", "mt_odometer_reading", true},
        {"endOdometer", "completeDispatchTrip", "endOdometer", "count", "mt_odometer", true},
        {"completeCrates_", "completeDispatchTrip", "cratesReturnedPerPartner", "count", "mt_returned", true},
        {"stopCrates", "deliverStop", "cratesReturned", "count", "mt_crates_returned", true},
        {"deliverQty_", "deliverStop", "quantityDelivered", "amountOrZero", "mt_delivered_l"},
        {"deliverOneCrates", "deliverDelivery", "cratesReturned", "count", "mt_crates_returned", true},
        {"counterAmount", "acknowledgePickup", "gatePaymentAmount", "amountOrZero", "mpk_amount", true},
        {"counterCratesGiven", "acknowledgePickup", "cratesGiven", "count", "mpk_crates_given", true},
        {"counterCratesReturned", "acknowledgePickup", "cratesReturned", "count", "mpk_crates_returned", true},
        {"ackTemperature", "acknowledgePickup", "temperature", "signedAmount", "mpk_temperature_c"},
        {"ackGateAmount", "acknowledgePickup", "gatePaymentAmount", "amount", "mpk_payment_amount", true},
        {"ackCratesGiven", "acknowledgePickup", "cratesGiven", "count", "mpk_crates_given", true},
        {"ackCratesReturned", "acknowledgePickup", "cratesReturned", "count", "mpk_crates_returned", true},
        {"ackReceived_", "acknowledgePickup", "quantityReceived", "amountOrZero", "mpk_received_quantity"},
        {"gateAmount", "recordGatePayment", "amount", "amount", "mpk_amount"},
        {"cashAmount", "recordCashForDelivery", "amountCollected", "amountOrZero", "mt_amount_collected"},
        {"closeEndOdometer", "closeTrip", "endOdometer", "count", "mt_end_odometer", true},
        // Goods receipts: the quantities received, accepted and rejected, a dispute's rejection, the settings.
        {"received_", "receiveGrn autoReceiveGrn", "quantityReceived", "amountOrZero", "mt_received"},
        {"accepted_", "receiveGrn autoReceiveGrn", "quantityAccepted", "amountOrZero", "mt_accepted"},
        {"rejected_", "receiveGrn autoReceiveGrn", "quantityRejected", "amountOrZero", "mt_rejected"},
        {"rejectQty_", "resolveDispute", "quantityRejected", "amountOrZero", "mt_reject_qty", true},
        {"grnAutoForceHours", "updateGrnConfig", "autoForceHours", "wholeQuantity", "mt_auto_force_hours_label", true},
        {"grnDisputeHours", "updateGrnConfig", "disputeWindowHours", "wholeQuantity", "mt_dispute_window_hours_label", true},
        {"reconcileTolerance", "reconcilePosSync", "tolerance", "amountOrZero", "mt_tolerance"},
        // Returns and transfers: the quantities asked, the check's figures, a custom price.
        {"returnItemQuantity", "requestReturn", "quantityRequested", "quantity", "mst_quantity_requested"},
        {"qcTemperature", "qcReturn", "temperatureC", "signedAmount", "mst_temperature_c", true},
        {"qcAccepted_", "qcReturn", "quantityAccepted", "amountOrZero", "mst_accepted", true},
        {"qcRejected_", "qcReturn", "quantityRejected", "amountOrZero", "mst_rejected", true},
        {"transferItemQuantity", "createTransfer", "quantity", "quantity", "mst_quantity_3"},
        {"transferItemPrice", "createTransfer", "unitPrice", "amountOrZero", "mst_unit_price", true},
        // Leakage: the quantity lost and its value.
        {"leakageQuantity", "createLeakageEvent", "quantity", "quantity", "lkg_quantity_req"},
        {"leakageValue", "createLeakageEvent", "value", "amountOrZero", "lkg_value_optional", true},
        // Partners: limits, ledger payments, pricing rules and the calculator, the profit pool.
        {"partnerCreditLimit", "createPartner updatePartner", "creditLimit", "amountOrZero", "mpt_credit_limit_rs", true},
        {"partnerCrateLimit", "createPartner updatePartner", "crateLimit", "count", "mpt_crate_limit", true},
        {"paymentAmount", "recordPartnerLedgerPayment", "amount", "amount", "mpt_amount_req", false, "signedAmount"},
        {"pricingRulePriority", "createPricingRule updatePricingRule", "priority", "wholeQuantity", "mpr_priority_req"},
        {"pricingRuleMinQuantity", "createPricingRule updatePricingRule", "minQuantity", "quantity", "mpr_min_quantity_req", true},
        {"pricingRulePrice", "createPricingRule updatePricingRule", "price", "amountOrZero", "mpr_price_req"},
        {"pricingCalcQuantity", "calculatePrice", "quantity", "quantity", "mpr_quantity_req"},
        {"profitPool", "calculateProfitSharing", "profitPool", "amountOrZero", "chn_pool_label"},
        // Stock: the crate policy, crate movements and receipts, milk batches.
        {"policyDeposit", "updateCratePolicy", "depositAmount", "amountOrZero", "mst_deposit_amount"},
        {"policyAgingDays", "updateCratePolicy", "agingDays", "wholeQuantity", "mst_aging_days"},
        {"policyPenalty", "updateCratePolicy", "damagePenalty", "amountOrZero", "mst_damage_penalty"},
        {"policyAutoCharge", "updateCratePolicy", "autoChargeAfter", "wholeQuantity", "mst_auto_charge_after_days"},
        {"crateQuantity", "createCrateTransaction", "quantity", "wholeQuantity", "mst_quantity_3"},
        {"crateStockQuantity", "receiveCrateStock", "quantity", "wholeQuantity", "mst_quantity"},
        {"batchInitial", "createMilkBatch updateMilkBatch", "initialQuantity", "quantity", "mst_initial_quantity_2"},
        {"batchAvailable", "createMilkBatch updateMilkBatch", "availableQuantity", "amountOrZero", "mst_available_quantity_2"},
    };
    // clang-format on
    return rows;
}

// Looked up on each call, so a refusal speaks the language in force at that moment.
QString label(const Figure &f)
{
    QString text = LocalString::instance().text(QString::fromLatin1(f.label));
    // Only the exact ending of a space and a star is cut: "Capacity *" gives "Capacity", while
    // "Capacity*" stays whole.
    if (text.endsWith(QLatin1String(" *")))
        text.chop(2);
    return text;
}

namespace {

// Compares whole names after splitting at the spaces. A plain substring search would find
// "createRoute" inside "createRouteStop" and apply the route's rules to its stops.
bool carries(const Figure &f, const QString &operation)
{
    return QString::fromLatin1(f.operations).split(u' ').contains(operation);
}

// The rule's word on one value of the body: a number asked as a figure, a text as typed.
QString valueRefusal(const Figure &f, const Json &v)
{
    // The body's rule is the row's `wireRule` when it has one. For paymentAmount that is
    // "signedAmount" here, while the typed text is asked under "amount" in textRefusal.
    const numberrules::Rule rule = numberrules::named(QString::fromLatin1(f.wireRule ? f.wireRule : f.rule));
    if (v.is_null())
        return {}; // left out: whether it may be is the server's rule and the form's
    // Integers are widened to double first, so 3 and 3.0 are judged alike.
    if (v.is_number())
        return numberrules::refusal(v.get<double>(), label(f), rule);
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>());
        // A blank text passes only for an optional figure; for a required one it goes on to the
        // rule like any other text.
        if (f.optional && text.trimmed().isEmpty())
            return {};
        return numberrules::error(text, label(f), rule);
    }
    // Each entry is judged by the same row through recursion, so an entry that is null passes, and
    // one that is an object is opened in turn. An empty object has nothing to refuse.
    if (v.is_object()) {
        // A figure per partner or per line: {"12": 3, "14": 0}.
        for (const auto &[k, one] : v.items())
            if (QString said = valueRefusal(f, one); !said.isEmpty())
                return said;
        return {};
    }
    // What is left is a boolean or an array, neither of which can be a figure here. The rule is
    // asked about a text that is no number, so that the answer comes in the rule's own words and
    // with the field's label.
    return numberrules::error(QStringLiteral("?"), label(f), rule);
}

// Searches the body depth first for the row's key. The match is by name alone, wherever the key
// sits, so an unrelated field of the same name in that operation's body would be judged as this
// figure too. A scalar that is not under the key has nothing to search and passes.
QString walk(const Figure &f, const Json &node)
{
    if (node.is_array()) {
        for (const Json &one : node)
            if (QString said = walk(f, one); !said.isEmpty())
                return said;
    } else if (node.is_object()) {
        for (const auto &[k, v] : node.items()) {
            // Under the key the value is judged, elsewhere it is searched. With the key
            // "quantity", {"items": [{"quantity": 5}]} goes through the object, the array and the
            // line, and only the 5 reaches valueRefusal.
            QString said = k == f.key ? valueRefusal(f, v) : walk(f, v);
            if (!said.isEmpty())
                return said;
        }
    }
    return {};
}

} // namespace

QString bodyRefusal(const QString &operation, const Json &body)
{
    // Rows may share an operation and a key, and then the value has to pass each of them: the
    // "distance" of createRouteStop is asked by stopDistance and again by editStopDistance. A
    // stricter row added for one form therefore binds the other forms of that operation.
    for (const Figure &f : table())
        if (carries(f, operation))
            if (QString said = walk(f, body); !said.isEmpty())
                return said;
    return {};
}

QString textRefusal(const QString &operation, const QVariantMap &form)
{
    for (const Figure &f : table()) {
        // A key absent from the form is passed over even when its figure is required; only the
        // texts present are judged. Nested values are not searched, unlike in bodyRefusal.
        const QString key = QString::fromLatin1(f.key);
        if (!carries(f, operation) || !form.contains(key))
            continue;
        const QString text = form.value(key).toString();
        if (f.optional && text.trimmed().isEmpty())
            continue;
        // Typed text is judged by `rule`, never by `wireRule`, since the sign of the figure sent
        // is not what the person typed.
        if (QString said = numberrules::error(text, label(f), numberrules::named(QString::fromLatin1(f.rule))); !said.isEmpty())
            return said;
    }
    return {};
}

} // namespace milk::figures
