#include "addons/AddOnsRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "net/RequestConduct.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QVariantMap>

namespace {

BaseResponse envelope(bool status, std::optional<QString> message, Json data = nullptr)
{
    BaseResponse r;
    r.status = status;
    r.message = std::move(message);
    r.data = std::move(data);
    return r;
}

// The error reply's "message", else the client's own text.
std::optional<QString> failureMessage(const RequestFailure &f) { return requestconduct::messageRule(f); }

std::optional<QString> optMessage(const Json &reply)
{
    return json::optString(reply, "message");
}

// A read's envelope: "status" must be a boolean (false when absent), "message" text.
BaseResponse readEnvelope(const HttpResponse &r)
{
    const Json body = r.body();
    json::requireObject(body, "reply");
    return envelope(json::optBool(body, "status").value_or(false), optMessage(body),
                    body.contains("data") ? body["data"] : Json(nullptr));
}

// An accepted write's envelope. A reply that says "status": false is a refusal.
BaseResponse writeEnvelope(const Json &body)
{
    json::requireObject(body, "reply");
    bool status = true;
    if (auto it = body.find("status"); it != body.end() && it->is_boolean())
        status = it->get<bool>();
    return envelope(status, optMessage(body), body.contains("data") ? body["data"] : Json(nullptr));
}

bool isTemporaryId(const Json &v) { return v.is_number_integer() && v.get<qint64>() < 0; }

bool is2xx(int code) { return code >= 200 && code < 300; }

} // namespace

Json AddOnsRepo::formFields(const AddOnForm &f, const std::optional<QString> &id)
{
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    Json j = Json::object();
    if (id) {
        j["id"] = json::ss(*id);
        j["name"] = json::ss(f.name);
        j["storeId"] = json::ss(f.storeId);
        j["price"] = json::ss(f.price);
        j["taxRate"] = json::ss(f.taxRate);
    } else {
        j["name"] = json::ss(f.name);
        j["price"] = json::ss(f.price);
        j["taxRate"] = json::ss(f.taxRate);
        j["storeId"] = json::ss(f.storeId);
    }
    j["isIncludeTax"] = flag(f.isIncludeTax);
    j["wantToManageStock"] = flag(f.wantToManageStock);
    j["stockQty"] = json::ss(f.stockQty);
    j["lowStockAlertQty"] = json::ss(f.lowStockAlertQty);
    j["hsnCode"] = json::ss(f.hsnCode);
    j["minQty"] = json::ss(f.minQty);
    j["maxQty"] = json::ss(f.maxQty);
    if (f.addOnCategoryId)
        j["addOnCategoryId"] = std::to_string(*f.addOnCategoryId);
    if (f.additionalPriceCategory.is_object() && !f.additionalPriceCategory.empty())
        j["additionalPriceCategory"] = json::dump(f.additionalPriceCategory).toStdString();
    return j;
}

Json AddOnsRepo::createPayloadBody(Json body)
{
    if (!body.is_object())
        return body;
    if (body.contains("id") && isTemporaryId(body["id"]))
        body.erase("id");
    if (body.contains("addOnCategoryId") && isTemporaryId(body["addOnCategoryId"]))
        body.erase("addOnCategoryId");
    return body;
}

Json AddOnsRepo::editPayloadBody(qint64 id, Json body)
{
    if (!body.is_object())
        body = Json::object();
    body["id"] = std::to_string(id);
    if (body.contains("addOnCategoryId") && isTemporaryId(body["addOnCategoryId"]))
        body.erase("addOnCategoryId");
    return body;
}

QCoro::Task<BaseResponse> AddOnsRepo::getAllAddOns(QString storeId)
{
    try {
        QVariantMap query{{QStringLiteral("storeId"), storeId}, {QStringLiteral("productId"), QString()}};
        const HttpResponse r = co_await BaseService().getData(ApiRoutes::getAddons, true, query);
        BaseResponse out = readEnvelope(r);
        // A record always states its current stock, so storing it replaces what the device held.
        if (out.data.is_array())
            for (Json &a : out.data)
                if (a.is_object() && (!a.contains("currentStockCount") || a["currentStockCount"].is_null()))
                    a["currentStockCount"] = a.contains("stockQty") ? a["stockQty"] : Json(nullptr);
        co_return out;
    } catch (const HttpError &e) {
        qWarning().noquote() << "❌ Add-ons load failed: " + QString::fromUtf8(e.what());
        co_return envelope(false, failureMessage(e.failure()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-ons load failed: " + QString::fromUtf8(e.what());
        co_return envelope(false, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::getAllAddOnCategories(QString storeId)
{
    try {
        QVariantMap query{{QStringLiteral("storeId"), storeId}};
        const HttpResponse r = co_await BaseService().getData(ApiRoutes::getAddonCategories, true, query);
        co_return readEnvelope(r);
    } catch (const HttpError &e) {
        qWarning().noquote() << "❌ Add-on categories load failed: " + QString::fromUtf8(e.what());
        co_return envelope(false, failureMessage(e.failure()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on categories load failed: " + QString::fromUtf8(e.what());
        co_return envelope(false, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::addAddons(AddOnForm form, QString imagePath)
{
    FormFiles files;
    if (!imagePath.isEmpty())
        files.append({QStringLiteral("addOnImage"), imagePath});
    try {
        const HttpResponse r = co_await BaseService().postMultiPartData(formFields(form, std::nullopt),
                                                                         ApiRoutes::addAddon, files);
        co_return writeEnvelope(r.body());
    } catch (const HttpError &e) {
        if (isNetworkError(e.failure()))
            throw;
        const auto message = failureMessage(e.failure());
        qWarning().noquote() << "❌ Add-on creation refused: " + message.value_or(QString());
        BaseResponse out = envelope(false, message);
        if (e.statusCode())
            out.httpStatus = e.statusCode(); // a refusal is told from a lost reply
        co_return out;
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::editAddons(QString id, AddOnForm form, QString imagePath)
{
    FormFiles files;
    if (!imagePath.isEmpty())
        files.append({QStringLiteral("addOnImage"), imagePath});
    const std::optional<HttpResponse> r =
        co_await BaseService().putMultiPartData(formFields(form, id), ApiRoutes::editAddon, files);
    if (!r) {
        RequestFailure f;
        f.kind = RequestFailure::Kind::Connection;
        f.description = QStringLiteral("Connection error");
        throw HttpError(f);
    }
    if (!is2xx(r->statusCode)) {
        const Json body = r->body();
        std::optional<QString> message;
        if (body.is_object() && body.contains("message") && !body["message"].is_null())
            message = json::textForm(body["message"]);
        qWarning().noquote() << "❌ Add-on edit refused: " + message.value_or(QString());
        co_return envelope(false, message ? message : QStringLiteral("Request failed"));
    }
    co_return writeEnvelope(r->body());
}

QCoro::Task<BaseResponse> AddOnsRepo::addAddonsWithPayload(Json body)
{
    try {
        const HttpResponse r = co_await BaseService().postData(createPayloadBody(std::move(body)),
                                                               ApiRoutes::addAddon, true);
        co_return writeEnvelope(r.body());
    } catch (const HttpError &e) {
        if (isNetworkError(e.failure()))
            throw;
        co_return envelope(false, failureMessage(e.failure()));
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::editAddonsWithPayload(qint64 id, Json body)
{
    Json fields = editPayloadBody(id, std::move(body));
    // Form fields are text: every value by its text, a missing one as empty text.
    Json form = Json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        form[it.key()] = it->is_null() ? std::string() : json::ss(json::textForm(*it));
    const std::optional<HttpResponse> r = co_await BaseService().putMultiPartData(form, ApiRoutes::editAddon, {});
    if (!r) {
        RequestFailure f;
        f.kind = RequestFailure::Kind::Connection;
        f.description = QStringLiteral("Connection error");
        throw HttpError(f);
    }
    if (!is2xx(r->statusCode)) {
        const Json b = r->body();
        std::optional<QString> message;
        if (b.is_object() && b.contains("message") && !b["message"].is_null())
            message = json::textForm(b["message"]);
        co_return envelope(false, message ? message : QStringLiteral("Request failed"));
    }
    co_return writeEnvelope(r->body());
}

QCoro::Task<BaseResponse> AddOnsRepo::deleteAddOn(QString id)
{
    try {
        const QString path = ApiRoutes::deleteAddon + QLatin1Char('/') + id;
        const HttpResponse r = co_await BaseService().deleteData(path);
        const Json body = r.body();
        std::optional<QString> message;
        bool ok = true;
        if (body.is_object()) {
            if (body.contains("message") && !body["message"].is_null())
                message = json::textForm(body["message"]);
            auto it = body.find("status");
            if (it != body.end() && !it->is_null()) {
                ok = (it->is_boolean() && it->get<bool>()) || (it->is_string() && it->get<std::string>() == "true") ||
                     (it->is_number_integer() && it->get<qint64>() == 1);
            }
        }
        if (ok)
            co_return envelope(true, message, body.is_object() && body.contains("data") ? body["data"] : Json(nullptr));
        co_return envelope(false, message ? message : QStringLiteral("Failed to delete add-on."));
    } catch (const HttpError &e) {
        co_return envelope(false, failureMessage(e.failure()));
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::addAddOnCategory(QString name, QString storeId, qint64 displayOrder, bool active)
{
    QElapsedTimer timer;
    timer.start();
    Json body = Json::object();
    body["name"] = json::ss(name);
    body["storeId"] = json::ss(storeId);
    body["displayOrder"] = std::to_string(displayOrder);
    body["isActive"] = active ? "true" : "false";
    qInfo().noquote() << "➡️ Add-on category create: " + ApiRoutes::addAddonCategory + " " + json::dumpText(body);
    try {
        const HttpResponse r = co_await BaseService().postData(body, ApiRoutes::addAddonCategory, true);
        const Json reply = r.body();
        json::requireObject(reply, "reply");
        BaseResponse out = envelope(json::optBool(reply, "status").value_or(true), optMessage(reply),
                                    reply.contains("data") ? reply["data"] : Json(nullptr));
        qInfo().noquote() << QStringLiteral("✅ Add-on category create answered in %1 ms").arg(timer.elapsed());
        co_return out;
    } catch (const HttpError &e) {
        qWarning().noquote() << "❌ Add-on category create failed: " + QString::fromUtf8(e.what());
        if (isNetworkError(e.failure()))
            throw;
        BaseResponse out = envelope(false, failureMessage(e.failure()));
        if (e.statusCode())
            out.httpStatus = e.statusCode(); // a refusal is told from a lost reply
        co_return out;
    } catch (const std::exception &e) {
        co_return envelope(false, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::editAddOnCategory(QString id, QString name, qint64 displayOrder, bool active)
{
    Json body = Json::object();
    body["id"] = json::ss(id);
    body["name"] = json::ss(name);
    body["displayOrder"] = std::to_string(displayOrder);
    body["isActive"] = active ? "true" : "false";
    try {
        const HttpResponse r = co_await BaseService().putData(body, ApiRoutes::editAddonCategory);
        const Json reply = r.body();
        json::requireObject(reply, "reply");
        co_return envelope(json::optBool(reply, "status").value_or(true), optMessage(reply),
                           reply.contains("data") ? reply["data"] : Json(nullptr));
    } catch (const HttpError &e) {
        if (isNetworkError(e.failure()))
            throw;
        co_return envelope(false, failureMessage(e.failure()));
    } catch (const std::exception &e) {
        co_return envelope(false, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> AddOnsRepo::deleteAddOnCategory(QString id)
{
    try {
        const QString path = ApiRoutes::deleteAddonCategory + QLatin1Char('/') + id;
        const HttpResponse r = co_await BaseService().deleteData(path);
        co_return writeEnvelope(r.body());
    } catch (const HttpError &e) {
        if (isNetworkError(e.failure()))
            throw;
        co_return envelope(false, failureMessage(e.failure()));
    }
}
