#pragma once
// The partner records and rules: the partner and its policy read from the server's answers and written
// back, and the partner form's bodies and checks (defined in MilkMastersPartners.cpp, beside
// `PartnerController`).

#include "core/Json.h"

#include <QVariantMap>
#include <optional>

namespace milk {
// The partner record (raises JsonTypeError for a value of another kind).
Json readPartner(const Json &json);
// The thirteen keys in order (null when empty), then "currentBalance" and "availableCredit" when set.
Json partnerToJson(const Json &partner);
// The nine policy keys: texts or null, flags or null (a flag written as text is refused with JsonTypeError);
// "canManagePartners" is read for a missing or null "allowPartnerManagement".
Json readPartnerPolicy(const Json &json);
Json partnerPolicyToJson(const Json &policy);
// The body a partner save sends: an agent holds no crates.
Json partnerBody(Json body);
// The partner form's body from its texts and choices ("name", "phone", "email", "address", "gstNumber",
// "partnerType", "status", "creditLimit", "crateLimit", "code", "ownershipModel", "parentPartnerId",
// "allowDriverManagement", "allowVehicleManagement"): trimmed texts, null for an empty optional text,
// numbers that do not read as 0, the booth keys only where they apply.
Json partnerFormBody(const QVariantMap &form);
// The form's refusals by field ("name", "phone", "address"); empty when the form may be saved.
QVariantMap partnerFormErrors(const QVariantMap &form);
// The policy body: the nine keys in order, each given or its default.
Json partnerPolicyBody(const QVariantMap &form);
// The ledger payment of a partner from the figures its form passes: the call's arguments ("id", "amount",
// "paymentMethod", "note" when given).
Json ledgerPaymentArgs(qint64 partnerId, double amount, const QString &paymentMethod, const std::optional<QString> &note);
// An assigned-product list without the entries of this product and variant (null matches null).
Json withoutAssigned(const Json &list, qint64 productId, const Json &variantId);
} // namespace milk
