/*
 * Converts an order's extra charges and split-payment parts to JSON, reads the split parts back
 * with strict types, and decides when a payment sends its parts.
 */
#include "orders/OrderCharges.h"

#include "orders/OrderJson.h"

using namespace orderjson;

Json ExtraCharge::toJson() const
{
    Json j = Json::object();
    j["name"] = name.toStdString();
    j["amount"] = amount;
    j["taxRate"] = taxRate;
    j["isTaxable"] = isTaxable;
    j["value"] = value;
    j["type"] = type.toStdString();
    return j;
}

SplitPaymentMethod SplitPaymentMethod::fromJson(const Json &json)
{
    if (!json.is_object())
        throw OrderReadError("a split part must be an object");
    SplitPaymentMethod s;
    // A missing key leaves its field unset.
    s.paymentMethod = strictText(json, "paymentMethod");
    s.amount = strictNumber(json, "amount");
    s.remarks = strictText(json, "remarks");
    return s;
}

Json SplitPaymentMethod::toJson() const
{
    Json j = Json::object();
    j["paymentMethod"] = orNull(paymentMethod);
    j["amount"] = orNull(amount);
    j["remarks"] = orNull(remarks);
    return j;
}

Json paymentSplitList(const QString &method, const QList<SplitPaymentMethod> &parts)
{
    Json list = Json::array();
    // Case and outer spaces are ignored but inner ones count: " cash + upi " matches, while
    // "cash+upi" gives an empty list.
    if (method.trimmed().toUpper() == QLatin1String("CASH + UPI"))
        for (const SplitPaymentMethod &p : parts)
            list.push_back(p.toJson());
    return list;
}
