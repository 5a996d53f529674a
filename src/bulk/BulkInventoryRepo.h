#pragma once
// The two store-wide catalogue edits: a bulk price update (fixed prices, or a signed percentage or amount
// the server applies to chosen fields) and a bulk tax update. Each request is checked and its body built
// here (pure, testable), then posted; every expected failure comes back as a refusal with its message.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

struct BulkPriceUpdateItem
{
    qint64 productId = 0;
    std::optional<qint64> variantId;
    std::optional<double> price, mrp, purchasePrice;

    Json toJson() const;
    bool operator==(const BulkPriceUpdateItem &) const = default;
};

struct BulkPriceRequest
{
    std::optional<double> adjustAmount;
    std::optional<QStringList> adjustFields;
    std::optional<double> adjustPercent;
    bool applyToAll = false;
    bool isSelectAll = false;
    bool isSelectAllVariants = false;
    QList<BulkPriceUpdateItem> items;
    std::optional<double> mrp, price, purchasePrice;
};

struct BulkTaxRequest
{
    bool convertMrpPriceToExclusive = false;
    bool isIncludeTax = false;
    bool isSelectAll = false;
    QList<qint64> productIds;
    bool taxStatus = true;
    double taxRate = 0;
};

class BulkInventoryRepo
{
public:
    static constexpr qsizetype kMaxItems = 500;
    static constexpr qsizetype kMaxProductIds = 5000;

    // The body of a price update, or the refusal's message (nothing is sent then).
    static std::variant<Json, QString> priceBody(const BulkPriceRequest &r, const std::optional<QString> &storeId);
    static std::variant<Json, QString> taxBody(const BulkTaxRequest &r, const std::optional<QString> &storeId);
    // Adjust fields trimmed, kept when known, first occurrence of each; nothing when none is left.
    static std::optional<QStringList> normalizeAdjustFields(const std::optional<QStringList> &fields);
    // Lines merged by product and variant (a later line replaces the values, keeping the first place);
    // the message when a line carries no price and there is no adjustment.
    static std::variant<QList<BulkPriceUpdateItem>, QString> normalizeItems(const QList<BulkPriceUpdateItem> &items,
                                                                              bool hasAdjust);

    QCoro::Task<BaseResponse> bulkUpdatePrices(BulkPriceRequest request, std::optional<QString> storeId);
    QCoro::Task<BaseResponse> bulkTaxStatusUpdate(BulkTaxRequest request, std::optional<QString> storeId);

private:
    static std::optional<QString> resolveStoreId();
};
