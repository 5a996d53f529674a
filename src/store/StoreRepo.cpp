/*
 * Sends the store calls to the server and turns the replies into BaseResponse or a typed response.
 * A typical method builds a JSON body or query, awaits BaseService inside a try, and turns an
 * HttpError into a result with status false. Errors raised while reading a badly shaped reply are
 * not caught by these ordinary calls, so the awaiting caller has to handle them. Two paths do
 * more: getAllStores() saves its list for storedStores() to read back, and store creation goes
 * through createonce::send, which looks for the store after a lost reply before sending again.
 */
#include "store/StoreRepo.h"

#include "core/Preferences.h"
#include "core/Registry.h"
#include "db/CreateOnce.h"
#include "net/ApiRoutes.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"

#include <QDebug>

using namespace json;

namespace storewire {

// Picks the text to show for a failed request: the server's own "message" when the reply was a
// JSON object holding it as a string, otherwise the failure's description. The result is unset
// when both are lacking, so callers that need text add value_or.
std::optional<QString> failureMessage(const RequestFailure &failure)
{
    if (failure.hasResponse && failure.bodyForm == RequestFailure::BodyForm::Json && failure.jsonBody.is_object()) {
        auto it = failure.jsonBody.find("message");
        if (it != failure.jsonBody.end() && it->is_string())
            return qs(it->get<std::string>());
    }
    if (!failure.description.isEmpty())
        return failure.description;
    return std::nullopt;
}

BaseResponse failureEnvelope(const RequestFailure &failure)
{
    BaseResponse r;
    r.status = false;
    r.message = failureMessage(failure);
    return r;
}

// Reads the reply as a success unless it plainly says no: the status turns false just for a
// boolean false. {"status": false, "message": "Closed"} gives false with "Closed", while
// {"status": 0} or a reply that is no object stays true, the latter with defaultMessage.
// shopEnvelope() takes the opposite view of an absent status.
BaseResponse envelopeUnlessRefused(const Json &body, const QString &defaultMessage)
{
    BaseResponse r;
    r.status = true;
    r.message = defaultMessage;
    if (body.is_object()) {
        if (auto it = body.find("status"); it != body.end() && it->is_boolean() && !it->get<bool>())
            r.status = false;
        if (auto it = body.find("message"); it != body.end() && it->is_string())
            r.message = qs(it->get<std::string>());
        if (auto it = body.find("data"); it != body.end())
            r.data = *it;
    }
    return r;
}

} // namespace storewire

using storewire::failureEnvelope;
using storewire::failureMessage;

namespace {

// Replaces null values alone; other values keep the JSON type they came with. {"name": "A",
// "logo": null} becomes {"name": "A", "logo": ""}, and input that is not an object gives an empty
// object.
Json textFields(const Json &fields)
{
    // Multipart fields go as text; an absent value as the empty text.
    Json out = Json::object();
    if (!fields.is_object())
        return out;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out[it.key()] = it.value().is_null() ? Json("") : it.value();
    return out;
}

CreateStoreResponse createFailure(const std::optional<QString> &message)
{
    CreateStoreResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// The envelope of the shop-settings calls: the reply's status (false when absent), message and data.
BaseResponse shopEnvelope(const Json &body)
{
    BaseResponse r;
    r.status = false;
    if (body.is_object()) {
        r.status = optBool(body, "status").value_or(false);
        r.message = optString(body, "message");
        if (body.contains("data"))
            r.data = body["data"];
    }
    return r;
}

// The failure form for the shop-settings and banner calls: its text comes from
// requestErrorMessage(), not failureMessage(), so the wording can differ from that of the other
// calls.
BaseResponse trimmedFailure(const RequestFailure &failure)
{
    BaseResponse r;
    r.status = false;
    r.message = requestErrorMessage(failure).trimmed();
    return r;
}

// Gives an empty string when no store is selected; callers pass that on in the path or query
// without checking it.
QString selectedStoreId() { return SessionManager().getSelectedStoreId().value_or(QString()); }

} // namespace

TableChargesResponse TableChargesResponse::fromJson(const Json &json)
{
    requireObject(json, "table charges reply");
    TableChargesResponse r;
    r.status = reqBool(json, "status");
    r.message = reqString(json, "message");
    // The charges live in the nested "data" object, so a reply without one is an error here, even
    // when its status is false.
    const Json *d = optObject(json, "data");
    if (!d)
        throw JsonTypeError("table charges reply: \"data\" must be an object");
    r.data.tableNo = reqString(*d, "tableNo");
    r.data.storeId = reqString(*d, "storeId");
    r.data.tableChargesType = reqString(*d, "tableChargesType");
    r.data.tableCharges = reqString(*d, "tableCharges");
    // The tax rate may come as a number or as text, so it is stored in its text form. Missing or
    // null leaves the field at its default.
    if (d->contains("tableChargesTaxRate") && !(*d)["tableChargesTaxRate"].is_null())
        r.data.tableChargesTaxRate = textForm((*d)["tableChargesTaxRate"]);
    r.data.inTime = optString(*d, "inTime");
    r.data.outTime = optString(*d, "outTime");
    return r;
}

namespace {
const QString kStoredStoresKey = QStringLiteral("STORE_LIST");
} // namespace

// Gives back the list saved by getAllStores(), or nothing when there is none to use: no saved
// text, another mobile number, an empty list or unreadable content. It is all or nothing, since
// one store that Store::fromJson rejects ends the read and drops the others too.
std::optional<std::vector<Store>> StoreRepo::storedStores()
{
    const QString mobile = Preferences::shared().getString(prefkey::mobileNumber).value_or(QString());
    const QString text = Preferences::shared().getString(kStoredStoresKey).value_or(QString());
    if (text.isEmpty())
        return std::nullopt;
    try {
        const Json saved = parse(text);
        requireObject(saved, "stored store list");
        // The saved list belongs to the number it was fetched for. After a sign-in with a
        // different number it must not show, so a mismatch counts as no list.
        if (reqString(saved, "mobile") != mobile)
            return std::nullopt;
        const Json *list = optArray(saved, "stores");
        if (!list || list->empty())
            return std::nullopt;
        std::vector<Store> stores;
        for (const Json &element : *list)
            stores.push_back(Store::fromJson(element));
        return stores;
    } catch (const std::exception &e) {
        qWarning().noquote() << "The stored store list cannot be read: " + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

void StoreRepo::forgetStoredStores() { Preferences::shared().remove(kStoredStoresKey); }

// An unset result means the request failed, while an empty vector means the server answered with
// no stores. `unreachable` may be null; otherwise it must stay valid until the task ends. It is
// written on failure alone, so the caller should set it to false beforehand.
QCoro::Task<std::optional<std::vector<Store>>> StoreRepo::getAllStores(bool *unreachable)
{
    // Read before the await and used again for saving, so the list is stored under the number it
    // was asked for even if the preference changes during the wait.
    const QString mobile = Preferences::shared().getString(prefkey::mobileNumber).value_or(QString());
    Json body = Json::object();
    body["mobile"] = ss(mobile);
    HttpResponse reply;
    try {
        reply = co_await BaseService().postData(body, ApiRoutes::getRelatedStores, true);
    } catch (const HttpError &e) {
        qWarning().noquote() << "e.message" << failureMessage(e.failure()).value_or(QString());
        // Separates a server that could not serve the call from one that turned it down: no
        // response or a 503 gives true, a 404 gives false.
        if (unreachable)
            *unreachable = !e.failure().hasResponse || e.failure().statusCode >= 500;
        co_return std::nullopt;
    }
    const Json answer = reply.body();
    requireObject(answer, "store list reply");
    const Json *list = optArray(answer, "data");
    if (!list)
        throw JsonTypeError("store list reply: \"data\" must be a list");
    std::vector<Store> stores;
    for (const Json &element : *list)
        stores.push_back(Store::fromJson(element));
    // Saving comes after the whole list has been read, so a list that Store::fromJson rejects does
    // not replace the saved one. An empty list is not saved either, which leaves the earlier copy
    // in place. The server's own elements are stored, not the parsed stores written back.
    if (!stores.empty()) {
        Json saved = Json::object();
        saved["mobile"] = ss(mobile);
        saved["stores"] = *list;
        Preferences::shared().setString(kStoredStoresKey, dumpText(saved));
    }
    co_return stores;
}

QCoro::Task<CreateStoreResponse> StoreRepo::createNewOwnerAndStore(Json fields, FormFiles files)
{
    // A new store goes exactly once: a lost, unreadable, 5xx or "status": false reply is looked up among the
    // owner's stores (those listed before the send left out) before anything is sent again.
    const Json sent = textFields(fields);
    // Holds the full reply for after the send. The closure is moved into createonce::send and
    // returns a BaseResponse, yet the Made case needs the whole body to read the store and the
    // tokens. Sharing the pointer lets both sides see the same object.
    auto raw = std::make_shared<Json>();
    // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
    std::function<QCoro::Task<BaseResponse>()> post = [sent, files, raw]() -> QCoro::Task<BaseResponse> {
        try {
            // The body is put in *raw before BaseResponse::fromJson reads it, so both readings
            // work on the same reply.
            const HttpResponse reply = co_await BaseService().postMultiPartData(sent, ApiRoutes::createStoreAndOwner, files);
            *raw = reply.body();
        } catch (const HttpError &e) {
            if (!e.failure().hasResponse)
                throw; // no answer: the server may have made it
            // The server did answer, so the failure is returned, not thrown. The HTTP status goes
            // along because a 5xx has to be told apart from a plain refusal: it leaves open
            // whether the store was made.
            BaseResponse refused;
            refused.status = false;
            refused.message = failureMessage(e.failure());
            refused.httpStatus = e.statusCode();
            co_return refused;
        }
        co_return BaseResponse::fromJson(*raw);
    };
    const createonce::Result once = co_await createonce::send("createNewOwnerAndStore", sent, std::move(post));
    // Made reads the kept reply, Refused passes on the server's message, and Found builds a
    // success from the looked-up record. The remaining outcomes become a failure whose text comes
    // from createonce::windowText.
    switch (once.outcome) {
    case createonce::Outcome::Made:
        co_return CreateStoreResponse::fromJson(*raw);
    case createonce::Outcome::Refused:
        co_return createFailure(once.answer.message);
    case createonce::Outcome::Found: {
        // The store is made; its reply (and the session's tokens for it) was lost: the caller asks for them.
        CreateStoreResponse found;
        found.status = true;
        found.message = createonce::windowText("createNewOwnerAndStore", once, "");
        // refreshToken and authToken stay unset here, which is how the caller can tell this result
        // from a normal creation that brought them.
        found.data = Store::fromJson(once.record);
        co_return found;
    }
    default:
        co_return createFailure(createonce::windowText("createNewOwnerAndStore", once, ""));
    }
}

// Unlike a creation, an edit is posted directly, with no lookup after a lost reply: it names an
// existing store by the id in its path.
QCoro::Task<CreateStoreResponse> StoreRepo::editOwnerAndStore(Json fields, FormFiles files)
{
    const QString storeId = Preferences::shared().getString(prefkey::selectedStoreId).value_or(QString());
    // A blank id or the literal text "null" counts as no selection, and the call ends before
    // anything is sent. Otherwise that text would become part of the request path.
    if (storeId.trimmed().isEmpty() || storeId == QLatin1String("null"))
        co_return createFailure(kNoStoreSelected);
    HttpResponse reply;
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::editOwnerAndStore, storeId);
        const Json sent = textFields(fields);
        reply = co_await BaseService().postMultiPartData(sent, path,
                                                         files);
    } catch (const HttpError &e) {
        co_return createFailure(failureMessage(e.failure()));
    }
    co_return CreateStoreResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> StoreRepo::setDefaultStore(QString storeId)
{
    const QString refresh = SessionManager().getRefreshToken().value_or(QString());
    // The refresh token is part of the request body, so without one the call ends at once with the
    // session message and no request goes out.
    if (refresh.isEmpty()) {
        BaseResponse r;
        r.status = false;
        r.message = kSessionTimeOut;
        co_return r;
    }
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    body["token"] = ss(refresh);
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::setDefaultStore, true);
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        qWarning().noquote() << "Failed to refresh token: " + failureMessage(e.failure()).value_or(QString());
        co_return failureEnvelope(e.failure());
    }
}

// The reply's "data" is a list whose first element tells whether the change took effect, and
// r.data is reduced to that boolean. r.status is the reply's own status and may be unset, so the
// two have to be looked at separately.
QCoro::Task<BaseResponse> StoreRepo::updateStoreStatus(QString status, QString storeId)
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    body["status"] = ss(status);
    HttpResponse reply;
    try {
        reply = co_await BaseService().postData(body, ApiRoutes::updateStoreStatus, true);
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
    const Json answer = reply.body();
    requireObject(answer, "store status reply");
    BaseResponse r;
    r.status = optBool(answer, "status");
    r.message = optString(answer, "message");
    const Json *data = optArray(answer, "data");
    if (!data && !answer.contains("data"))
        throw JsonTypeError("store status reply: \"data\" missing");
    // Just a first element equal to the number 1 gives true: [1] and [1.0] do, while [0], ["1"]
    // and [] give false. A "data" key that is absent altogether has already raised an error above.
    r.data = data && !data->empty() && (*data)[0].is_number() && (*data)[0].get<double>() == 1;
    co_return r;
}

// The closing time comes first in the parameters. Both are strings, so swapped arguments would
// compile and exchange the hours. An empty time is left out of the body, which lets a caller send
// just one of the two.
QCoro::Task<BaseResponse> StoreRepo::updateOpenCloseTime(QString closeTime, QString openTime, QString storeId)
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    if (!openTime.isEmpty())
        body["openTime"] = ss(openTime);
    if (!closeTime.isEmpty())
        body["closeTime"] = ss(closeTime);
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::updateStoreTiming, true);
        BaseResponse r = storewire::envelopeUnlessRefused(reply.body());
        // A success gets this fixed text in place of the server's message, while a refusal keeps
        // the server's reason. The reply's data is dropped in both cases.
        if (r.ok())
            r.message = QStringLiteral("Store status updated successfully");
        r.data = nullptr;
        co_return r;
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> StoreRepo::getShopSettingsByStoreId()
{
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::getShopSettings, selectedStoreId());
        HttpResponse reply = co_await BaseService().getData(path, true);
        co_return shopEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return trimmedFailure(e.failure());
    }
}

// The request names the setting but no wanted state, so sending it twice is not the same as
// sending it once. Id 7 gives a path ending in "/7/toggle".
QCoro::Task<BaseResponse> StoreRepo::updateShopSetting(qint64 id)
{
    try {
        // The path built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const QString path = ApiRoutes::toggleShopSetting + "/" + QString::number(id) + "/toggle";
        HttpResponse reply = co_await BaseService().patchData(path);
        co_return shopEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return trimmedFailure(e.failure());
    }
}

QCoro::Task<BaseResponse> StoreRepo::getParentStoreCategories()
{
    // One page of up to 300 entries is requested and no further page is fetched, so the result is
    // limited to what that page holds.
    const QVariantMap query{{"page", "1"}, {"pageSize", "300"}};
    HttpResponse reply;
    try {
        reply = co_await BaseService().getData(ApiRoutes::parentStoreCategory, true, query);
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

QCoro::Task<StoreCategoryResponse> StoreRepo::getStoreCategories(std::optional<QString> parentId)
{
    QVariantMap query{{"page", "1"}, {"pageSize", "300"}};
    // The key is put in the query even without a parent, then with an invalid QVariant, so "no
    // parent" differs from a parent whose id is an empty string.
    query.insert("parentId", parentId ? QVariant(*parentId) : QVariant());
    HttpResponse reply;
    try {
        reply = co_await BaseService().getData(ApiRoutes::storeCategory, true, query);
    } catch (const HttpError &e) {
        StoreCategoryResponse r;
        r.status = false;
        r.message = failureMessage(e.failure());
        co_return r;
    }
    co_return StoreCategoryResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> StoreRepo::deleteOwnerData(QString ownerId)
{
    Json body = Json::object();
    body["ownerId"] = ss(ownerId);
    HttpResponse reply;
    try {
        reply = co_await BaseService().postData(body, ApiRoutes::deleteUserData, true);
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> StoreRepo::deleteStoreData(QString storeId)
{
    HttpResponse reply;
    try {
        // The id travels in the path and no body is sent, unlike deleteOwnerData(), which posts
        // its id.
        const QString path = ApiRoutes::appendId(ApiRoutes::deleteStoreData, storeId);
        reply = co_await BaseService().deleteData(path);
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> StoreRepo::bulkSoftDeleteStoreData(QString storeId, QString startDate, QString endDate,
                                                             QStringList types, bool resetKotAndBillSerial)
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    body["startDate"] = ss(startDate);
    body["endDate"] = ss(endDate);
    // Built as an array up front so that an empty `types` is sent as [] and not as null.
    Json list = Json::array();
    for (const QString &t : types)
        list.push_back(ss(t));
    body["types"] = std::move(list);
    body["resetKotAndBillSerial"] = resetKotAndBillSerial;
    HttpResponse reply;
    try {
        reply = co_await BaseService().postData(body, ApiRoutes::bulkSoftDeleteStoreData, true);
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> StoreRepo::authLogout()
{
    // The controller must be registered before this is called, as the result of find is
    // dereferenced at once.
    StoreController &store = *Registry::instance().find<StoreController>();
    Json body = Json::object();
    // "userId" is the owner of the selected store, or null when the record has none, while "type"
    // comes from the login record and falls back to "OWNER". The body is complete before the
    // await, so clearing the session during the wait does not change what is sent.
    const auto ownerId = store.selectedStoreRecord().ownerId;
    body["userId"] = ownerId ? Json(*ownerId) : Json();
    body["type"] = ss(store.loginRecord().type.value_or(QStringLiteral("OWNER")));
    body["deviceToken"] = ss(SessionManager().getDeviceToken().value_or(QString()));
    body["refreshToken"] = ss(SessionManager().getRefreshToken().value_or(QString()));
    body["isEnable"] = true;
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::logout, true);
        const Json answer = reply.body();
        BaseResponse r;
        // The status stays unset when the reply is not an object, and r.data holds the whole
        // reply, not its "data" key. A failed request gives status false without a message; the
        // reason goes to the log alone.
        r.status = answer.is_object() ? optBool(answer, "status") : std::nullopt;
        r.data = answer;
        co_return r;
    } catch (const HttpError &e) {
        qWarning().noquote() << "e.message" << failureMessage(e.failure()).value_or(QString());
        BaseResponse r;
        r.status = false;
        co_return r;
    }
}

QCoro::Task<BaseResponse> StoreRepo::getHomeData(QVariantMap filter)
{
    QVariantMap query{{"storeId", selectedStoreId()}};
    // insert() replaces an existing key, so a filter with its own "storeId" overrides the selected
    // store. With store 5 selected and {"storeId": "9"} in the filter, the query asks for store 9.
    for (auto it = filter.begin(); it != filter.end(); ++it)
        query.insert(it.key(), it.value());
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getHomeData, true, query);
        const Json body = reply.body();
        BaseResponse r;
        // Any reply that arrives without an HttpError counts as a success here; a "status" key in
        // the body is not looked at.
        r.status = true;
        r.message = body.is_object() ? optString(body, "message") : std::nullopt;
        r.data = body.is_object() && body.contains("data") ? body["data"] : Json();
        co_return r;
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> StoreRepo::getPaymentByCategory(QVariantMap query, QVariantMap extra)
{
    // On a shared key the value from `extra` wins over the one in `query`. Nothing adds the
    // selected store, so the caller has to supply it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        query.insert(it.key(), it.value());
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getPaymentCategory, true, query);
        const Json body = reply.body();
        BaseResponse r;
        r.status = true;
        r.message = body.is_object() ? optString(body, "message") : std::nullopt;
        // The whole reply goes into data, so the caller reaches the list through the reply's own
        // keys, whereas getHomeData() has already unwrapped "data".
        r.data = body;
        co_return r;
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> StoreRepo::getBanner()
{
    HttpResponse reply;
    try {
        reply = co_await BaseService().getData(ApiRoutes::banner, true);
    } catch (const HttpError &e) {
        co_return trimmedFailure(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

// The numbers come new before old, but the ids old before new. To move table 3 to table 8 the
// arguments are 8, 3, the id of table 3, the id of table 8; a swap within either pair would still
// compile.
QCoro::Task<BaseResponse> StoreRepo::moveTable(QString storeId, qint64 newTableNo, qint64 tableNo, QString tableId,
                                               QString newTableId)
{
    Json body = Json::object();
    body["tableNo"] = tableNo;
    body["tableId"] = ss(tableId);
    body["storeId"] = ss(storeId);
    body["newTableNo"] = newTableNo;
    body["newTableId"] = ss(newTableId);
    HttpResponse reply;
    try {
        reply = co_await BaseService().postData(body, ApiRoutes::moveKotTable, true);
    } catch (const HttpError &e) {
        // The message is logged just when the server answered; a connection failure is still
        // reported through the returned envelope.
        if (e.failure().hasResponse)
            if (auto m = failureMessage(e.failure()))
                qWarning().noquote() << *m;
        co_return failureEnvelope(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

QCoro::Task<TableChargesResponse> StoreRepo::calculateTableCharges(QString storeId, qint64 tableNo, QString tableId)
{
    qDebug().noquote() << "storeId:" << storeId << "tableNo:" << tableNo;
    const QVariantMap query{{"storeId", storeId}, {"tableNo", tableNo}, {"tableId", tableId}};
    HttpResponse reply;
    try {
        reply = co_await BaseService().getData(ApiRoutes::calculateTableCharges, false, query);
    } catch (const HttpError &e) {
        const QString message = failureMessage(e.failure()).value_or(QString());
        qWarning().noquote() << message;
        qWarning().noquote() << "Error Response: " + dumpText(e.failure().jsonBody);
        // The failure reply is filled enough to display: the store id is echoed and the charge is
        // the text "0". A real charge of zero looks the same in the data, so the caller must check
        // the status. The message is an empty string, not unset, when the failure has no text.
        TableChargesResponse r;
        r.status = false;
        r.message = message;
        r.data.storeId = storeId;
        r.data.tableCharges = QStringLiteral("0");
        co_return r;
    }
    co_return TableChargesResponse::fromJson(reply.body());
}
