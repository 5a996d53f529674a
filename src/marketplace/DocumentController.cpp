/*
 * Loads the offered document types with their prices, tracks which are chosen, and sends a request
 * for them with the store's contact details. Replies pass through guarded(), which turns HTTP
 * failures and other exceptions into a BaseResponse, so the controller only tests ok() and then
 * parses r.data. The choice is kept as indexes into the type list, so whatever replaces the list
 * must clear the choice with it. After a change to either one, the matching signal has to be
 * emitted and the total worked out again.
 */
#include "marketplace/DocumentController.h"

#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "store/CurrentStore.h"
#include "store/StoreModels.h"
#include "store/StoreRepo.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

using namespace json;

namespace {
// A missing key and an explicit null both give nullopt. Any other value that is not a string
// throws, so a number under "createdAt" refuses the record instead of being converted.
std::optional<QString> optText(const Json &j, const char *key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" must be a text");
    return qs(it->get<std::string>());
}

// A missing "data" becomes a JSON null, so callers can test its type without looking for the key
// first. What is thrown here is caught by guarded().
BaseResponse envelopeOf(const HttpResponse &reply)
{
    const Json body = reply.body();
    requireObject(body, "answer");
    BaseResponse r;
    r.status = optBool(body, "status");
    r.message = optString(body, "message");
    r.data = body.contains("data") ? body["data"] : Json(nullptr);
    return r;
}

QCoro::Task<BaseResponse> guarded(QCoro::Task<HttpResponse> request)
{
    try {
        HttpResponse reply = co_await std::move(request);
        co_return envelopeOf(reply);
    } catch (const HttpError &e) {
        // HttpError has its own branch because it carries a failure record to build the envelope
        // from; other exceptions offer only their what() text.
        co_return storewire::failureEnvelope(e.failure());
    } catch (const std::exception &e) {
        BaseResponse r;
        r.status = false;
        r.message = QString::fromUtf8(e.what());
        co_return r;
    }
}
} // namespace

DocumentType DocumentType::fromJson(const Json &j)
{
    requireObject(j, "document type");
    DocumentType t;
    const auto id = j.find("id");
    if (id != j.end() && !id->is_null()) {
        // 7 is accepted, while "7" and 7.5 throw. A missing or null id is allowed and leaves the
        // field empty.
        if (!id->is_number_integer())
            throw JsonTypeError("document type \"id\" must be an integer");
        t.id = id->get<qint64>();
    }
    t.documentType = optText(j, "documentType");
    const auto price = j.find("price");
    if (price == j.end() || price->is_null())
        throw JsonTypeError("document type without a price");
    bool ok = false;
    const QString priceText = price->is_string() ? qs(price->get<std::string>()) : textForm(*price);
    t.price = priceText.trimmed().toDouble(&ok);
    // The type is tested as well as the parse, so a boolean, list or object is refused whatever
    // its text form looks like.
    if (!ok || (!price->is_string() && !price->is_number()))
        throw JsonTypeError("document type price is not a number: " + ss(priceText));
    t.createdAt = optText(j, "createdAt");
    t.updatedAt = optText(j, "updatedAt");
    t.deletedAt = j.contains("deletedAt") ? j["deletedAt"] : Json(nullptr);
    return t;
}

// Absent fields are written as null, so the keys are the same for each record and fromJson() reads
// the nulls back as absent.
Json DocumentType::toJson() const
{
    auto text = [](const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(nullptr); };
    Json j = Json::object();
    j["id"] = id ? Json(*id) : Json(nullptr);
    j["documentType"] = text(documentType);
    j["price"] = price;
    j["createdAt"] = text(createdAt);
    j["updatedAt"] = text(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

QCoro::Task<BaseResponse> DocumentRequestRepo::getDocumentTypePrice()
{
    QVariantMap query;
    query.insert(QStringLiteral("page"), 1);
    query.insert(QStringLiteral("pageSize"), 100);
    // The temporary BaseService lives until the end of the full expression, and so until the
    // awaited reply is there.
    co_return co_await guarded(BaseService().getData(ApiRoutes::getDocumentPricing, true, query));
}

QCoro::Task<BaseResponse> DocumentRequestRepo::createDocumentRequest(Json body)
{
    co_return co_await guarded(BaseService().postData(body, ApiRoutes::createDocument, true));
}

DocumentController::DocumentController(QObject *parent) : QObject(parent)
{
    // The row model gets the change signal, a way to read the current rows and the key "id". Code
    // that changes m_documentTypeList therefore emits documentTypeListChanged() afterwards.
    m_documentTypeRows.follow(this, &DocumentController::documentTypeListChanged, [this] { return documentTypeVariant(); },
                              QStringLiteral("id"));
}

QStringList DocumentController::businessTypes() const
{
    return {QStringLiteral("Proprietorship"), QStringLiteral("Partnership"), QStringLiteral("Private Limited"),
            QStringLiteral("Limited Liability Partnership"), QStringLiteral("One Person Company"),
            QStringLiteral("OTHERS")};
}

void DocumentController::onInit()
{
    m_documentTypeList.clear();
    m_selected.clear();
    Q_EMIT documentTypeListChanged();
    Q_EMIT selectedDocumentTypesChanged();
    if (auto *store = CurrentStore::find()) {
        // A detail the store lacks blanks its field; with no current store the fields keep what
        // they hold.
        const Store &s = store->record();
        setEmailController(s.email.value_or(QString()));
        setMobileController(s.mobile.value_or(QString()));
        setBusinessNameController(s.name.value_or(QString()));
        setAddressController(s.address.value_or(QString()));
    }
    // Not awaited: a QCoro task starts at once and runs on after onInit() returns.
    getDocumentTypePrice();
}

QCoro::Task<> DocumentController::getDocumentTypePrice()
{
    // The controller may be destroyed during the request, so members are touched again only after
    // this pointer is tested.
    QPointer<DocumentController> self(this);
    const BaseResponse r = co_await m_repo.getDocumentTypePrice();
    if (!self)
        co_return;
    if (!r.ok()) {
        Utils::showToast(QStringLiteral("Something went wrong"));
        co_return;
    }
    // Read into a local list first, so a failure leaves the shown types and the choice as they
    // were.
    std::vector<DocumentType> types;
    try {
        // When r.data is not an object, the load ends as an empty list without a toast.
        const Json *list = r.data.is_object() ? optArray(r.data, "data") : nullptr;
        if (list) {
            for (const Json &e : *list)
                types.push_back(DocumentType::fromJson(e));
        }
    } catch (const std::exception &e) {
        // The whole list is refused: a half-read offer would show wrong prices.
        qWarning().noquote() << "❌ Document types not read:" << e.what();
        Utils::showToast(QStringLiteral("Something went wrong"));
        co_return;
    }
    // Both members change before either signal goes out. A slot reading selectedIds() in between
    // would otherwise use old indexes, say 4 in a new list of two.
    m_documentTypeList = std::move(types);
    m_selected.clear();
    Q_EMIT documentTypeListChanged();
    Q_EMIT selectedDocumentTypesChanged();
    calculatePricing();
}

void DocumentController::markSelectedDocumentType(qint64 id)
{
    // The loop does not stop at the first match, so records sharing an id are switched together. A
    // record without an id never matches. Choosing positions 2 and 0 gives {2, 0}; marking 2 again
    // leaves {0}.
    for (size_t i = 0; i < m_documentTypeList.size(); ++i) {
        if (m_documentTypeList[i].id != id)
            continue;
        const auto it = std::find(m_selected.begin(), m_selected.end(), i);
        if (it != m_selected.end())
            m_selected.erase(it);
        else
            m_selected.push_back(i);
    }
    Q_EMIT selectedDocumentTypesChanged();
    calculatePricing();
}

void DocumentController::calculatePricing()
{
    // Summed afresh each time, so rounding errors do not build up over many switches; an empty
    // choice gives 0.
    double sum = 0.0;
    for (size_t i : m_selected)
        sum += m_documentTypeList[i].price;
    setTotalPrice(sum);
}

Json DocumentController::requestBody() const
{
    QStringList names;
    for (size_t i : m_selected)
        names.append(m_documentTypeList[i].documentType.value_or(QString()));
    QString storeId;
    if (auto *store = CurrentStore::find())
        storeId = store->id();
    Json b = Json::object();
    b["mobileNumber"] = ss(mobileController());
    b["businessName"] = ss(businessNameController());
    b["address"] = ss(addressController());
    b["email"] = ss(emailController());
    b["businessType"] = ss(selectedBusinessType());
    // Names stand in the order chosen, for example "GST,FSSAI".
    b["requestedDocuments"] = ss(names.join(QLatin1Char(',')));
    b["name"] = ss(nameController());
    b["storeId"] = ss(storeId);
    return b;
}

QCoro::Task<bool> DocumentController::createDocumentRequest()
{
    QPointer<DocumentController> self(this);
    Utils::showLoading();
    const BaseResponse r = co_await m_repo.createDocumentRequest(requestBody());
    // Reached after failures too, because guarded() returns them as an envelope instead of
    // throwing.
    Utils::hideLoading();
    if (!r.ok())
        Utils::showToast(QStringLiteral("Something went wrong"));
    co_return r.ok();
}

void DocumentController::submit(const QJSValue &done)
{
    if (m_selected.empty()) {
        Utils::showToast(QStringLiteral("Please Select at least 1 document type"));
        return;
    }
    QPointer<DocumentController> self(this);
    // The lambda captures nothing and takes its values as parameters, since parameters are copied
    // into the coroutine's frame. Captures would be lost with the lambda object when submit()
    // returns, while the request is still running.
    auto run = [](QPointer<DocumentController> self, QJSValue done) -> QCoro::Task<> {
        bool ok = false;
        if (self)
            ok = co_await self->createDocumentRequest();
        if (self && done.isCallable())
            done.call({QJSValue(ok)});
    };
    run(self, done);
}

QVariantList DocumentController::documentTypeVariant() const
{
    QVariantList out;
    for (const auto &t : m_documentTypeList)
        out.append(QVariantMap{{"id", t.id ? QVariant(*t.id) : QVariant()},
                               {"documentType", t.documentType.value_or(QString())},
                               {"price", t.price}});
    return out;
}

QVariantList DocumentController::selectedIds() const
{
    QVariantList out;
    for (size_t i : m_selected)
        out.append(m_documentTypeList[i].id ? QVariant(*m_documentTypeList[i].id) : QVariant());
    return out;
}

QString DocumentController::plainDecimal(double value)
{
    // 1500 becomes "1500.000000", then "1500." and finally "1500.0"; 499.5 becomes "499.5". With
    // six places there is always a point, which stops the loop before it reaches zeros of the
    // whole part.
    QString t = QString::number(value, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.append(QLatin1Char('0'));
    return t;
}

QString DocumentController::totalText() const { return plainDecimal(totalPrice()); }
