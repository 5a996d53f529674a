/*
 * Sends the store's setting, promotion, gallery, support and QR requests and answers with a
 * BaseResponse. The usual path is to build the query or form, await BaseService, hand the body to
 * envelopeUnlessRefused and turn an HttpError into a failureEnvelope. Exceptions of other kinds
 * pass to the awaiting caller, except in getQrCode, which catches every standard exception. Staff
 * ids come from the store controller's login record, and a missing store id from the session.
 */
#include "store/SettingRepo.h"

#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "net/ApiRoutes.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "store/StoreRepo.h"

#include <QDebug>

using namespace json;
using storewire::envelopeUnlessRefused;
using storewire::failureEnvelope;

std::optional<qint64> SettingRepo::staffIdForSettings()
{
    const QString type = TavoConfig::instance().userType();
    // Both tests must hold: a STAFF or MANAGER user type here and a login marked isStaff below.
    // Other user types return before the store controller is looked up.
    if (type != QLatin1String("STAFF") && type != QLatin1String("MANAGER"))
        return std::nullopt;
    const LoginData &login = Registry::instance().find<StoreController>()->loginRecord();
    if (login.isStaff.value_or(false))
        return login.id;
    return std::nullopt;
}

QCoro::Task<BaseResponse> SettingRepo::getStoreSetting(QString storeId)
{
    // An empty id falls back to the one saved in the session; if that is missing too, the check
    // below answers without a request.
    if (storeId.isEmpty())
        storeId = SessionManager().getSelectedStoreId().value_or(QString());
    qDebug().noquote() << "storeId: " + storeId;
    // The text "null" is refused as well, since it would otherwise go out as if it were a store
    // id.
    if (storeId.isEmpty() || storeId == QLatin1String("null")) {
        BaseResponse r;
        r.status = false;
        r.message = kInvalidStoreId;
        co_return r;
    }
    const auto staffId = staffIdForSettings();
    // Without a staff id the key stays in the query with an invalid QVariant.
    const QVariantMap query{{"storeId", storeId}, {"staffId", staffId ? QVariant(*staffId) : QVariant()}};
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::storeSetting, true, query);
        co_return envelopeUnlessRefused(reply.body(), QString());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::updateStoreSetting(Json settings, FormFiles imageBody)
{
    qDebug().noquote() << "updateStoreSetting function";
    // Read outside the try, so an exception raised here goes to the caller and does not become a
    // failure envelope. The id goes into the path, and settings is still sent whole.
    const QString storeId = reqString(settings, "storeId");
    qDebug().noquote() << "updateStoreSetting function 2";
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::updateStoreSetting, storeId);
        HttpResponse reply =
            co_await BaseService().postMultiPartData(settings, path, imageBody);
        co_return envelopeUnlessRefused(reply.body());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::getAllInvoiceFormats(std::optional<QString> orderId, QString storeId)
{
    const QVariantMap query{{"storeId", storeId}, {"orderId", orderId ? QVariant(*orderId) : QVariant()}};
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getAllInvoiceFormats, true, query);
        BaseResponse r;
        // The whole body becomes the data, so no status inside it is checked: a reply that raises
        // no HttpError counts as success.
        r.status = true;
        r.message = QStringLiteral("Invoice formats fetched successfully");
        r.data = reply.body();
        co_return r;
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::getPromotionalSetting(QString storeId)
{
    QVariantMap query;
    query.insert(QStringLiteral("storeId"), storeId);
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::promotionalSetting, true, query);
        co_return envelopeUnlessRefused(reply.body());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::updatePromotionalSetting(Json settings)
{
    FormFiles files;
    // A missing or null "files" entry means an upload without files. Otherwise each key names a
    // form field and its text a path: {"banner": "/tmp/a.png"} gives the one pair banner and
    // /tmp/a.png.
    if (settings.is_object() && settings.contains("files") && !settings["files"].is_null()) {
        const Json &map = settings["files"];
        // A wrong shape throws before the try, so nothing is sent and the caller gets the
        // JsonTypeError.
        if (!map.is_object())
            throw JsonTypeError("promotional settings: \"files\" must be a map of files");
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().is_string())
                throw JsonTypeError("promotional settings: file paths must be texts");
            files.append({qs(it.key()), qs(it.value().get<std::string>())});
        }
    }
    try {
        HttpResponse reply = co_await BaseService().postMultiPartData(settings, ApiRoutes::promotionalSetting, files);
        co_return envelopeUnlessRefused(reply.body());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::getBusinessCardGallery()
{
    try {
        HttpResponse reply = co_await BaseService().getData(QStringLiteral("gallery/getAllBusinessGallery"), true);
        co_return envelopeUnlessRefused(reply.body());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::getHelpAndSupport(std::optional<QString> referencePage)
{
    QVariantMap query;
    // The key is left out when no page is given; an empty text is still sent.
    if (referencePage)
        query.insert("referencePage", *referencePage);
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getHelpAndSupport, true, query);
        co_return envelopeUnlessRefused(reply.body(), QString());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::requestContactUs(Json form)
{
    try {
        HttpResponse reply = co_await BaseService().postData(form, ApiRoutes::contactUs, true);
        co_return envelopeUnlessRefused(reply.body());
    } catch (const HttpError &e) {
        co_return failureEnvelope(e.failure());
    }
}

QCoro::Task<BaseResponse> SettingRepo::getQrCode(QString imagePath)
{
    BaseResponse r;
    r.status = false;
    FormFiles files;
    files.append({QStringLiteral("file"), imagePath});
    try {
        const Json noFields = Json::object();
        HttpResponse reply =
            co_await BaseService().postMultiPartData(noFields, ApiRoutes::scanQr, files);
        const Json body = reply.body();
        // Only a boolean true accepts: {"status": "true"} or {"status": 1} ends in the refusal
        // branch. The type tests come first because get would throw on another type.
        const bool accepted = body.is_object() && body.contains("status") && body["status"].is_boolean()
            && body["status"].get<bool>();
        const auto message = body.is_object() && body.contains("message") && body["message"].is_string()
            ? std::optional<QString>(qs(body["message"].get<std::string>()))
            : std::nullopt;
        if (accepted) {
            r.status = true;
            r.message = message;
            r.data = body["data"];
        } else {
            // A refusal carries the server's message or this default, while an accepted reply may
            // leave the message unset.
            r.message = message.value_or(QStringLiteral("Failed to decode QR"));
        }
        co_return r;
    } catch (const std::exception &e) {
        // The details go to the log only; the caller gets a fixed text with status still false.
        qWarning().noquote() << "❌ getQrCode error: " + QString::fromUtf8(e.what()) + "\n(no stack trace)";
        r.message = QStringLiteral("Error Occured");
        co_return r;
    }
}
