#pragma once
// Milk stock after delivery: returns (request, factory decisions, quality check), partner-to-partner
// transfers, the returnable-crate ledger, milk batches and the expiry lists. Records are read into
// plain JSON maps for the screens; every figure is the server's. Each open record sits in a slot bound
// to the id the screen asked for, so a screen never shows another record's figures.
//
// This file holds the records and rules; the controllers are `ReturnsController`, `TransferController`, `CrateController`, `milk::MilkBatchController` and
// `ExpiryController`, a file each.

#include "core/Json.h"
#include "milk/core/UserAccess.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <optional>

namespace milk {

// ---- records ------------------------------------------------------------------------------------

// A return and its lines, read leniently (a wrong type never fails a field); raises JsonTypeError when
// the return or one of its lines is not an object.
Json readReturn(const Json &json);
Json readReturnItem(const Json &json);
// A transfer: the read stops at the first key of a wrong kind, keeping what was read (the console
// names the key).
Json readTransfer(const Json &json);
// The crate records, strict: raises JsonTypeError for a value of another kind.
Json readCratePolicy(const Json &json);
Json readCrateLedger(const Json &json);
Json readCrateTransaction(const Json &json);
Json readCrateAging(const Json &json);
// A milk batch (strict; raises JsonTypeError), a near-expiry batch and a wastage record (lenient).
Json readMilkBatch(const Json &json);
Json readNearExpiry(const Json &json);
Json readWastage(const Json &json);

// A built request, or the reason none is sent.
struct Built
{
    Json body;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The returns list query: storeId; the user's partner (partners only); the factory tab or the status
// filter; the reason; the dates. A partner without a partner id is refused (no store-wide list).
Built returnsQuery(const QString &storeId, bool factory, std::optional<qint64> partnerId, const QString &tab,
                   const QString &status, const QString &reason, const QString &startDate, const QString &endDate);
// The request body: storeId first, the given keys in order, the resolved partner id last as an integer.
Built returnRequestBody(const Json &given, const QString &storeId, bool factory, std::optional<qint64> accessPartner);
// "Invalid" for a quantity field holding a negative number or a text that is no number; "" otherwise.
QString qcFieldError(const QString &text);
// The variants a return line of this product may name: those of the partner's assigned entries for
// the product ("variantId" an integer or its text); every variant when no entry names one.
QVariantList assignedVariants(const QVariantMap &product, const QVariantList &assigned);
// The quality-check lines {"id", "quantityAccepted", "quantityRejected"} for a return's lines and the
// typed fields (by position); the error names the first line that fails.
Built qcItems(const Json &returnRecord, const QStringList &accepted, const QStringList &rejected);

// The partner keys of the transfer list requests for a user, one request each: the factory (or a user
// without a partner) asks once with none; a partner asks {"senderPartnerId": id}, {"recipientPartnerId": id},
// or both (two requests) for its transfers on either side.
std::vector<Json> transferPartnerKeys(const QString &accessLevel, std::optional<qint64> partnerId, const QString &direction);
// The rows of several transfer lists as one: each id once (its first row), newest request first.
std::vector<Json> mergeTransferRows(const std::vector<std::vector<Json>> &lists);
// The loaded rows whose transfer number (or id), sender or recipient name holds the text, case-blind.
std::vector<Json> searchTransfers(const std::vector<Json> &rows, const QString &query);
// The batches a transfer line may take: available quantity above 0, not expired at `now`, of the
// product (and the variant when one is chosen); oldest production first, undated last.
Json transferBatches(const Json &batches, qint64 productId, std::optional<qint64> variantId, const QDateTime &now);
// The credit block: {"show", "available", "exceeds", "warning", "over"}; a recipient without a credit
// limit counts as 0 available.
QVariantMap creditBlock(const QVariant &creditLimit, double used, double total, const QString &pricingMode,
                        bool recipientChosen);

// A partner's stock by product (litres) from its day sheet's "closingStock" ({productId, totalStock}); a row
// without a whole product id is skipped, a stock that is no number counts as 0.
QMap<qint64, double> closingStock(const Json &sheet);
// The first product whose litres on the transfer lines ("productId", "quantity" in "unit", litres for a pack by
// its size) are above what the sender holds, with both figures; none when every product fits.
struct StockShort
{
    qint64 productId = 0;
    QString productName;
    double held = 0;
    double wanted = 0;
};
std::optional<StockShort> stockShortfall(const QMap<qint64, double> &stock, const Json &items);

// The pending crates of a "pending" answer: keys that are no whole number are skipped, values that are
// none count as 0.
QMap<qint64, int> pendingMap(const Json &data);
// The crate inventory count of one key: an integer, or a text of one; 0 otherwise.
int inventoryCount(const Json &data, const char *key);
// The hub's face for an access level once it has loaded: "owner" (factory side), "partner", or "".
QString crateHubFace(const QString &accessLevel, bool accessLoaded);
// A crate movement's body, the seven keys in order; or the first refusal of the form.
Built crateTransactionBody(std::optional<qint64> partnerId, const QString &type, const QString &quantity,
                           const QString &reason, const QString &referenceId, const QString &date);

// The expiry tests of a batch's expiry text at `now` (no zone: local time).
bool isExpired(const QString &expiry, const QDateTime &now);
bool isExpiringSoon(const QString &expiry, const QDateTime &now);

} // namespace milk

namespace milk {
// The live events' reload of the returns or batch list; false when that controller is not registered.
QCoro::Task<bool> reloadStockList(bool returns);
} // namespace milk
