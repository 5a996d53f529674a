/*
 * Turns each bill operation into an HTTP request and its reply into a BaseResponse. An operation
 * builds path, query and body, and hands the BaseService task to run(), which sends 2xx replies to
 * read() and makes refusals of other statuses and of HttpError. The chosen Test says how much a
 * 2xx reply must contain to count as success. Several operations then reshape the data, so that
 * callers meet one form whatever the server left out. Errors in reading a reply can reach the
 * caller as exceptions, except in getSmartSuggestions, which makes them refusals too. No state is
 * kept between calls.
 */
#include "purchases/PurchaseAIRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>
#include <QUrl>

using namespace json;
using namespace purchaseai;

namespace {
// How strictly a 2xx reply is judged. Strict wants a status of true and data that is not null,
// StrictNoData wants the status alone, and Lenient also accepts a reply without a status. So
// {"message": "ok"} passes Lenient and fails the other two.
enum class Test { Strict, StrictNoData, Lenient };

// Leaves httpStatus untouched; run() fills it in when the server did answer.
BaseResponse refusal(std::optional<QString> message, Json data = nullptr)
{
    BaseResponse r;
    r.status = false;
    r.message = std::move(message);
    r.data = std::move(data);
    return r;
}

// A 2xx reply read by the test of its operation; a reply that cannot be read raises JsonTypeError.
BaseResponse read(const HttpResponse &reply, Test test, const QString &success, const std::optional<QString> &failure)
{
    const Json body = reply.body();
    requireObject(body, "reply");
    const auto message = optString(body, "message");
    bool ok = false;
    if (test == Test::Lenient) {
        ok = optBool(body, "status").value_or(true);
    } else {
        auto it = body.find("status");
        // Only the boolean true counts; a text "true" or the number 1 does not.
        ok = it != body.end() && it->is_boolean() && it->get<bool>();
        // The contains() test must come first, because operator[] on a const object may not be
        // used with an absent key.
        if (test == Test::Strict)
            ok = ok && body.contains("data") && !body["data"].is_null();
    }
    BaseResponse r;
    r.status = ok;
    // The server's message wins in both cases. With {"status": false}, a delete gives "Failed to
    // delete bill", while a retry has no failure text and leaves the message unset, so the caller
    // can choose its own.
    r.message = ok ? message.value_or(success) : (message ? message : failure);
    r.data = body.contains("data") ? body["data"] : Json(nullptr);
    return r;
}

// The texts and the request are taken by value, so the coroutine frame owns them while it is
// suspended.
QCoro::Task<BaseResponse> run(QCoro::Task<HttpResponse> request, Test test, QString success,
                              std::optional<QString> failure, QString fallback)
{
    try {
        const HttpResponse reply = co_await std::move(request);
        // read() runs inside this try block, but only HttpError is caught below, so a reply of the
        // wrong shape is not turned into a refusal here.
        if (reply.statusCode >= 200 && reply.statusCode < 300)
            co_return read(reply, test, success, failure);
        RequestFailure f;
        f.kind = RequestFailure::Kind::BadStatus;
        f.hasResponse = true;
        f.statusCode = reply.statusCode;
        const Json body = reply.body();
        // A body that is not JSON, such as a proxy's HTML page, is left out. The message then
        // comes from the description of the status set below.
        if (!body.is_discarded() && !body.is_null()) {
            f.bodyForm = RequestFailure::BodyForm::Json;
            f.jsonBody = body;
        }
        f.description = describeFailure(f.kind, f.statusCode);
        BaseResponse r = refusal(PurchaseAIRepo::extractApiErrorMessage(f, fallback));
        r.httpStatus = reply.statusCode; // a refusal is told from a lost reply
        co_return r;
    } catch (const HttpError &e) {
        BaseResponse r = refusal(PurchaseAIRepo::extractApiErrorMessage(e.failure(), fallback));
        // Set only when the error carries a status, so a request that got no answer stays
        // distinguishable from one the server turned down.
        if (e.statusCode())
            r.httpStatus = e.statusCode();
        co_return r;
    }
}

// Serves routes with either placeholder; the replacement that finds nothing changes nothing. The
// path is a copy because replace() works in place and the route constants must keep their
// placeholders. The id is encoded so that it stays within its path segment.
QString withId(QString path, const QString &id)
{
    return path.replace(QStringLiteral("{id}"), ApiRoutes::encodeId(id))
        .replace(QStringLiteral("{billId}"), ApiRoutes::encodeId(id));
}
} // namespace

// Begins with "?", so it has to be the last part added to a path that has no query yet: the id
// "s1" gives "?storeId=s1".
QString PurchaseAIRepo::storeQuery(const QString &storeId) { return QStringLiteral("?storeId=") + ApiRoutes::encodeId(storeId); }

// Takes the most specific text available: the body's own message, then the one inside "error",
// then a sentence built from its field, then the description, and the fallback last.
QString PurchaseAIRepo::extractApiErrorMessage(const RequestFailure &failure, const QString &fallback)
{
    if (failure.bodyForm == RequestFailure::BodyForm::Json && failure.jsonBody.is_object()) {
        const Json &b = failure.jsonBody;
        // Gives empty text for an absent key or a value that is not a string, so an oddly shaped
        // error body cannot raise a new error while the first is being reported.
        auto textOf = [](const Json &o, const char *key) -> QString {
            auto it = o.find(key);
            return it != o.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
        };
        const QString message = textOf(b, "message");
        if (!message.trimmed().isEmpty())
            return message;
        auto e = b.find("error");
        if (e != b.end() && e->is_object()) {
            const QString inner = textOf(*e, "message");
            if (!inner.trimmed().isEmpty())
                return inner;
            const QString code = textOf(*e, "code"), field = textOf(*e, "field");
            // Needs both code and field but shows only the field: {"code": "X", "field": "total"}
            // gives "Invalid value for total. Please review and try again."
            if (!code.isEmpty() && !field.isEmpty())
                return QStringLiteral("Invalid value for ") + field + QStringLiteral(". Please review and try again.");
        }
    }
    // The description goes before the fallback, so the operation's own text appears only when the
    // description is empty.
    if (!failure.description.isEmpty())
        return failure.description;
    return fallback;
}

QCoro::Task<BaseResponse> PurchaseAIRepo::getParsedBills(std::optional<QString> keyword, int page,
                                                         std::optional<ParsedBillStatus> status, QString storeId)
{
    QVariantMap query;
    query.insert(QStringLiteral("storeId"), storeId);
    query.insert(QStringLiteral("page"), page);
    // Matches kPageSize in the controller by value only; changing one does not change the other.
    query.insert(QStringLiteral("limit"), 20);
    if (status)
        query.insert(QStringLiteral("status"), statusWire(*status));
    if (keyword && !keyword->isEmpty())
        query.insert(QStringLiteral("keyword"), *keyword);
    BaseResponse r = co_await run(BaseService().getData(ApiRoutes::parsedBills, true, query), Test::Strict,
                                  QStringLiteral("Success"), QStringLiteral("Failed to fetch parsed bills"),
                                  QStringLiteral("Unable to load parsed bills right now."));
    // Must come before the object check, because a refusal carries null data and would raise
    // there, losing its message.
    if (!r.ok())
        co_return r;
    requireObject(r.data, "bill page");
    // The server's "bills" become "rows", the name the controller reads. Without "bills" the page
    // is an empty array.
    Json rows = Json::array();
    if (const Json *bills = optArray(r.data, "bills"))
        rows = *bills;
    // Defaults for a reply without pagination: 7 bills then give a count of 7 and one page, so no
    // further page is asked for.
    qint64 total = qint64(rows.size()), pages = 1;
    if (const Json *p = optObject(r.data, "pagination")) {
        total = optInt(*p, "total").value_or(total);
        pages = optInt(*p, "totalPages").value_or(1);
    }
    r.data = Json{{"count", total}, {"rows", rows}, {"totalPages", pages}};
    co_return r;
}

QCoro::Task<BaseResponse> PurchaseAIRepo::getParsedBillById(QString id, QString storeId)
{
    QVariantMap query{{QStringLiteral("storeId"), storeId}};
    const QString path = withId(ApiRoutes::getParsedBill, id);
    BaseResponse r = co_await run(BaseService().getData(path, true, query), Test::Strict,
                                  QStringLiteral("Success"), QStringLiteral("Failed to fetch parsed bill"),
                                  QStringLiteral("Unable to load this bill right now."));
    // Passing the data through ParsedBill and back gives it the same JSON form as any other bill
    // the program writes. A refusal is left alone, as it has no bill to read.
    if (r.ok())
        r.data = ParsedBill::fromJson(r.data).toJson();
    co_return r;
}

QCoro::Task<BaseResponse> PurchaseAIRepo::updateParsedBill(QString id, QString storeId, Json changes)
{
    // The store goes into the query here, so the body holds nothing but the changes.
    const QString path = withId(ApiRoutes::updateParsedBill, id) + storeQuery(storeId);
    BaseResponse r = co_await run(BaseService().putData(changes, path),
                                  Test::Strict, QStringLiteral("Parsed bill updated successfully"),
                                  QStringLiteral("Failed to update parsed bill"),
                                  QStringLiteral("Unable to save bill changes right now."));
    if (r.ok())
        r.data = ParsedBill::fromJson(r.data).toJson();
    co_return r;
}

QCoro::Task<BaseResponse> PurchaseAIRepo::deleteParsedBill(QString id, QString storeId)
{
    const QString path = ApiRoutes::purchaseById + QStringLiteral("/parsed-bills/") + ApiRoutes::encodeId(id) + storeQuery(storeId);
    // StrictNoData because a deletion has nothing to send back; Strict would call a reply without
    // data a failure.
    co_return co_await run(BaseService().deleteData(path), Test::StrictNoData, QStringLiteral("Bill deleted successfully"),
                           QStringLiteral("Failed to delete bill"), QStringLiteral("Unable to delete this bill right now."));
}

QCoro::Task<BaseResponse> PurchaseAIRepo::approveAndCreatePurchase(QString id, Json purchase, QString storeId)
{
    const QString path = withId(ApiRoutes::approveParsedBill, id) + storeQuery(storeId);
    co_return co_await run(BaseService().postData(purchase, path, true),
                           Test::Lenient, QStringLiteral("Purchase created successfully"), std::nullopt,
                           QStringLiteral("Unable to create purchase from this bill right now."));
}

QCoro::Task<BaseResponse> PurchaseAIRepo::retryProcessing(QString id, QString storeId)
{
    // The operation has no parameters beyond the path and the store, so the body is an empty
    // object.
    const Json body = Json::object();
    const QString path = withId(ApiRoutes::retryParsedBill, id) + storeQuery(storeId);
    co_return co_await run(BaseService().postData(body, path, true),
                           Test::Lenient, QStringLiteral("Processing retried successfully"), std::nullopt,
                           QStringLiteral("Unable to retry bill processing right now."));
}

QCoro::Task<BaseResponse> PurchaseAIRepo::uploadBills(QStringList files, QString storeId)
{
    FormFiles parts;
    // Each file gets its own indexed part name, so two files go out as files[0] and files[1], in
    // the order they were picked.
    for (qsizetype i = 0; i < files.size(); ++i)
        parts.append({QStringLiteral("files[%1]").arg(i), files[i]});
    // The store id is sent both as a form field and in the query.
    const Json fields{{"storeId", ss(storeId)}};
    const QString path = ApiRoutes::uploadPurchaseAi + storeQuery(storeId);
    co_return co_await run(BaseService().postMultiPartData(fields, path, parts),
                           Test::Lenient, QStringLiteral("Bills queued for processing"), std::nullopt,
                           QStringLiteral("Unable to upload bills right now. Please try again."));
}

QCoro::Task<BaseResponse> PurchaseAIRepo::getSmartSuggestions(QString billId, bool includeAnalysis, QString itemName,
                                                              std::optional<double> itemPrice, int itemQuantity, int limit,
                                                              std::optional<QString> storeId, QString supplierId)
{
    QVariantMap query;
    query.insert(QStringLiteral("itemName"), itemName);
    query.insert(QStringLiteral("supplierId"), supplierId);
    query.insert(QStringLiteral("limit"), limit);
    // Sent as text, so the form in the query does not depend on how a boolean variant is
    // converted.
    query.insert(QStringLiteral("includeAnalysis"), includeAnalysis ? QStringLiteral("true") : QStringLiteral("false"));
    query.insert(QStringLiteral("storeId"), storeId.value_or(QString()));
    // An unknown price is left out rather than sent as 0, which would read as a real price.
    if (itemPrice)
        query.insert(QStringLiteral("itemPrice"), *itemPrice);
    query.insert(QStringLiteral("itemQuantity"), itemQuantity);
    // Covers the reading of the reply as well as the request, so malformed suggestions become a
    // refusal with the reason in its message.
    try {
        const QString path = withId(ApiRoutes::parsedBillSmartSuggestions, billId);
        BaseResponse r = co_await run(BaseService().getData(path, true, query),
                                      Test::Strict, QStringLiteral("Smart suggestions retrieved successfully"),
                                      QStringLiteral("Failed to get smart suggestions"),
                                      QStringLiteral("Unable to load AI suggestions right now."));
        if (r.ok()) {
            // Rebuilds the data as an object with just "suggestions", the form that the controller
            // parses again with the same class.
            Json list = Json::array();
            for (const SmartSuggestion &s : SmartSuggestionsResponse::fromJson(r.data).suggestions)
                list.push_back(s.toJson());
            r.data = Json{{"suggestions", list}};
        }
        co_return r;
    } catch (const std::exception &e) {
        co_return refusal(QStringLiteral("Failed to parse smart suggestions response: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> PurchaseAIRepo::findSimilarProducts(QString itemName, int limit, QString storeId, QString supplierId)
{
    QVariantMap query{{QStringLiteral("itemName"), itemName},
                      {QStringLiteral("supplierId"), supplierId},
                      {QStringLiteral("limit"), limit},
                      {QStringLiteral("storeId"), storeId}};
    const QString path = ApiRoutes::purchaseById + QStringLiteral("/similar-products");
    BaseResponse r = co_await run(BaseService().getData(path, true, query),
                                  Test::Strict, QStringLiteral("Similar products found"),
                                  QStringLiteral("No similar products found"),
                                  QStringLiteral("Unable to find similar products right now."));
    // Replaces the null data of a refusal with an empty array, so code that walks the result needs
    // no special case; r.ok() still tells the failure.
    if (!r.ok())
        r.data = Json::array();
    co_return r;
}

QCoro::Task<BaseResponse> PurchaseAIRepo::findSimilarSuppliers(QString storeId, Json supplierData)
{
    // Asks for at most three suppliers. The limit is fixed here, while the product lookup takes it
    // from its caller.
    const Json body{{"supplierData", supplierData}, {"limit", 3}};
    const QString path = ApiRoutes::suppliers + QStringLiteral("/similar-suppliers") + storeQuery(storeId);
    BaseResponse r = co_await run(BaseService().postData(body, path, true),
                                  Test::Strict, QStringLiteral("Similar suppliers found"),
                                  QStringLiteral("No similar suppliers found"),
                                  QStringLiteral("Unable to find similar suppliers right now."));
    // As with products, a failed lookup yields an empty array instead of null.
    if (!r.ok())
        r.data = Json::array();
    co_return r;
}

QCoro::Task<BaseResponse> PurchaseAIRepo::recordMappingFeedback(MappingFeedback feedback, QString storeId)
{
    const Json body = feedback.toJson();
    const QString path = ApiRoutes::mappingFeedback + storeQuery(storeId);
    // Lenient because only the acceptance matters: the caller uses r.ok() and ignores any data.
    co_return co_await run(BaseService().postData(body, path, true),
                           Test::Lenient, QStringLiteral("Mapping feedback recorded successfully"), std::nullopt,
                           QStringLiteral("Unable to save mapping feedback right now."));
}
