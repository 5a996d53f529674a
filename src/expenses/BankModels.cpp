/*
 * Turns server JSON for banks and store bank accounts into typed records, and those records into
 * maps for QML. A required key that is missing or wrongly typed raises an exception, so callers
 * get a filled record or none.
 */
#include "expenses/BankModels.h"

#include "i18n/LocalString.h"

using namespace json;

BankModel BankModel::fromJson(const Json &j)
{
    requireObject(j, "bank");
    BankModel b;
    b.id = reqInt(j, "id");
    b.bankName = optString(j, "bankName");
    b.logoUrl = optString(j, "logoUrl");
    return b;
}

Json BankModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    // An absent name is written as an explicit null, so the key is present either way.
    j["bankName"] = bankName ? Json(ss(*bankName)) : Json();
    j["logoUrl"] = logoUrl ? Json(ss(*logoUrl)) : Json();
    return j;
}

QVariantMap BankModel::toVariant() const
{
    // Only the name gets a translated fallback; an absent logo becomes an empty string.
    return {{"id", id}, {"bankName", bankName.value_or(LocalString::instance().text(QStringLiteral("Unknown Bank")))}, {"logoUrl", logoUrl.value_or(QString())}};
}

BankModelOwner BankModelOwner::fromJson(const Json &j)
{
    requireObject(j, "bank account");
    BankModelOwner b;
    b.id = reqInt(j, "id");
    b.accountNo = reqString(j, "accountNo");
    b.ifsc = reqString(j, "ifsc");
    optBool(j, "isVerified");
    optString(j, "bankname");
    optString(j, "bankId");
    b.storeId = reqString(j, "storeId");
    reqString(j, "createdAt");
    reqString(j, "updatedAt");
    optString(j, "deletedAt");
    return b;
}

QVariantMap BankModelOwner::toVariant() const
{
    return {{"id", id}, {"accountNo", accountNo}, {"ifsc", ifsc}, {"storeId", storeId}};
}
