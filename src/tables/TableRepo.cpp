/*
 * Sends the table requests and turns each reply into a response object. Listing the tables and
 * creating them by count catch failures themselves and answer with a failed response. The
 * remaining methods pass their request to run, which is given a Conduct value for how to treat
 * errors. Store ids come from the session in some methods and from the caller in others, so check
 * which one applies before changing a request.
 */
#include "tables/TableRepo.h"

#include "core/Json.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/RequestConduct.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <QVariantMap>

using namespace requestconduct;

namespace {

// A table without an id is addressed as "0", so callers should pass a table that has one.
QString tableIdText(const BulkTables &table) { return QString::number(table.id.value_or(0)); }

// Keeps "no store selected" apart from an empty id by sending JSON null; the path-building methods
// use an empty string instead.
Json storeIdOrNull()
{
    const std::optional<QString> id = SessionManager().getSelectedStoreId();
    return id ? Json(id->toStdString()) : Json(nullptr);
}

} // namespace

QCoro::Task<BulkTableResponse> TableRepo::getStoreTables(std::optional<QString> tableCategoryId)
{
    const QString storeId = SessionManager().getSelectedStoreId().value_or(QString());
    qDebug().noquote() << "storeId hai ye:" + storeId;
    QVariantMap q;
    // The category filter is added only when given; without it the query stays empty.
    if (tableCategoryId)
        q.insert(QStringLiteral("tableCategoryId"), *tableCategoryId);
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::getAllTables, storeId);
        const HttpResponse reply =
            co_await BaseService().getData(path, true, q);
        co_return BulkTableResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        const QString m = messageRule(e.failure()).value_or(QString());
        // An error without a usable message still gets a general text, so the caller has something
        // to show.
        co_return BulkTableResponse::failed(m.isEmpty() ? QStringLiteral("Something went Wrong") : m);
    } catch (const std::exception &e) {
        qInfo().noquote() << e.what();
        qDebug().noquote() << "QWERTY " + QString::fromUtf8(e.what());
        co_return BulkTableResponse::failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> TableRepo::createTable(Json body)
{
    // Named arguments: GCC 12 destroys braced temporaries passed to a coroutine inside co_await twice.
    FailureText noFailureText;
    // The empty array goes along as the data for a failed outcome; it is moved because it is not
    // used again here.
    Json failedData = Json::array();
    co_return co_await run(BaseService().postData(body, ApiRoutes::createTable, true), Conduct::CatchAll, fromReply,
                           std::move(noFailureText), std::move(failedData));
}

// The store goes in the path, while the count and category go in the body. The category is passed
// on as given, so a null Json is sent as null.
QCoro::Task<BulkTableResponse> TableRepo::createTableByCount(int count, Json tableCategoryId)
{
    const QString storeId = SessionManager().getSelectedStoreId().value_or(QString());
    Json body = Json::object();
    body["tableCount"] = count;
    body["tableCategoryId"] = tableCategoryId;
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::createTablesByCount, storeId);
        const HttpResponse reply =
            co_await BaseService().postData(body, path, true);
        co_return BulkTableResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        // Here a missing message stays empty, unlike in getStoreTables, so the caller has to cope
        // with a blank text.
        co_return BulkTableResponse::failed(messageRule(e.failure()).value_or(QString()));
    } catch (const std::exception &e) {
        qInfo().noquote() << e.what();
        co_return BulkTableResponse::failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> TableRepo::createTempTable(Json body)
{
    Json noTables = Json::array();
    co_return co_await run(BaseService().postData(body, ApiRoutes::createTempTables, true), Conduct::CatchAll,
                           fromReply, {}, std::move(noTables));
}

// The table and body are taken by value, so they live in the coroutine for as long as the request
// is awaited, even if the caller's own objects are gone by then.
QCoro::Task<BaseResponse> TableRepo::editTable(BulkTables table, Json body)
{
    Json noTables = Json::array();
    const QString path = ApiRoutes::appendId(ApiRoutes::editTable, tableIdText(table));
    co_return co_await run(
        BaseService().putData(body, path),
        Conduct::RequestsOnly, fromReply, {}, std::move(noTables));
}

QCoro::Task<BaseResponse> TableRepo::deleteTable(BulkTables table)
{
    Json body = Json::object();
    // The delete request carries a body as well: the id in the path names the table, and the body
    // names the store.
    body["storeId"] = storeIdOrNull();
    Json noTables = Json::array();
    const QString path = ApiRoutes::appendId(ApiRoutes::deleteTable, tableIdText(table));
    co_return co_await run(
        BaseService().deleteData(path, body),
        Conduct::RequestsOnly, fromReply, {}, std::move(noTables));
}

QCoro::Task<BaseResponse> TableRepo::assignTable(BulkTables table, Json body)
{
    Json noTables = Json::array();
    const QString path = ApiRoutes::appendId(ApiRoutes::assignTable, tableIdText(table));
    co_return co_await run(
        BaseService().postData(body, path, true),
        Conduct::CatchAll, fromReply, {}, std::move(noTables));
}

// The store id comes from the caller here, not from the session, and the ids go into the body
// unchecked.
QCoro::Task<BaseResponse> TableRepo::mergeTables(Json mainTableId, QString storeId, Json tableIds)
{
    Json body = Json::object();
    body["storeId"] = storeId.toStdString();
    body["mainTableId"] = mainTableId;
    body["tableIds"] = tableIds;
    co_return co_await run(BaseService().postData(body, ApiRoutes::mergeTables, true), Conduct::CatchAll);
}

QCoro::Task<BaseResponse> TableRepo::unmergeTables(Json groupId, Json mainTableId, QString storeId)
{
    Json body = Json::object();
    body["storeId"] = storeId.toStdString();
    // A null id is left out instead of being sent as null. With group 5 and no main table, the
    // body holds only storeId and groupId; with both null, only storeId.
    if (!groupId.is_null())
        body["groupId"] = groupId;
    if (!mainTableId.is_null())
        body["mainTableId"] = mainTableId;
    co_return co_await run(BaseService().postData(body, ApiRoutes::unmergeTables, true), Conduct::CatchAll);
}
