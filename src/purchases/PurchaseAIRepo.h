#pragma once
// The REST side of supplier-bill reading: upload, list, read, update, delete, retry and approve parsed
// bills; similar products and suppliers, AI suggestions and mapping feedback. Stateless. HTTP failures
// come back as an envelope with status false and a readable message; a reply that cannot be read raises
// JsonTypeError (the controller catches it), except the suggestions, which turn it into a failure.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "purchases/ParsedBill.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

struct RequestFailure;

class PurchaseAIRepo
{
public:
    // data: {"count", "rows" (bill maps as received), "totalPages"}.
    QCoro::Task<BaseResponse> getParsedBills(std::optional<QString> keyword, int page,
                                             std::optional<purchaseai::ParsedBillStatus> status, QString storeId);
    QCoro::Task<BaseResponse> getParsedBillById(QString id, QString storeId);
    QCoro::Task<BaseResponse> updateParsedBill(QString id, QString storeId, Json changes);
    QCoro::Task<BaseResponse> deleteParsedBill(QString id, QString storeId);
    QCoro::Task<BaseResponse> approveAndCreatePurchase(QString id, Json purchase, QString storeId);
    QCoro::Task<BaseResponse> retryProcessing(QString id, QString storeId);
    QCoro::Task<BaseResponse> uploadBills(QStringList files, QString storeId);
    // data: the suggestions as read (SmartSuggestionsResponse::toJson of each, under "suggestions").
    QCoro::Task<BaseResponse> getSmartSuggestions(QString billId, bool includeAnalysis, QString itemName,
                                                  std::optional<double> itemPrice, int itemQuantity, int limit,
                                                  std::optional<QString> storeId, QString supplierId);
    QCoro::Task<BaseResponse> findSimilarProducts(QString itemName, int limit, QString storeId, QString supplierId);
    QCoro::Task<BaseResponse> findSimilarSuppliers(QString storeId, Json supplierData);
    QCoro::Task<BaseResponse> recordMappingFeedback(purchaseai::MappingFeedback feedback, QString storeId);

    // The text of a failed request: the body's message, its error's message, the invalid-field text, the
    // client's own description, else the fallback.
    static QString extractApiErrorMessage(const RequestFailure &failure, const QString &fallback);
    // A query value appended to a path ("?storeId=" + value), encoded.
    static QString storeQuery(const QString &storeId);
};
