/*
 * Runs the collection of dispatched goods by partners: it reads pickups and the gate queue from
 * the server's JSON, builds the request bodies and carries out the screens' loads and writes. The
 * functions in milk::pickup keep no state; PickupController holds the lists, the dispatch being
 * acknowledged and the received quantities, and passes them in. A partner's acknowledgement needs
 * its dispatch loaded first, since that load also fills the received quantities. Loads carry a
 * generation number, and a reply that is no longer the latest is dropped. Pickup writes go through
 * sendWrite and writeEnded, and a success reloads the lists it affects.
 */
#include "milk/dispatch/Pickup.h"
#include "milk/core/MilkFigures.h"
#include "core/Toast.h"
#include "milk/core/MilkMasterController.h"

#include "core/Detached.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/grn/Grn.h"
#include "milk/grn/GrnController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/dispatch/QrScanner.h"
#include "milk/core/UserAccess.h"
#include "net/FileUploadRepo.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include <ZXing/ReadBarcode.h>

namespace {

using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::text;
using milk::lenient::nameOf;
using milk::lenient::number;
using milk::lenient::textJson;

// One write of the pickup screens: none when the server took it, else its words (`fallback` without any), or
// "Error: …" for what was thrown.
QCoro::Task<std::optional<QString>> sendWrite(std::shared_ptr<MilkDistributionRepo> repo, const char *operation,
                                              Json args, const char *fallback)
{
    // The shared pointer was passed by value, so the coroutine keeps the repository alive even if
    // the controller goes during the call. Exceptions end here, which leaves the callers only
    // `self` and the returned text to test.
    try {
        QString name = QString::fromLatin1(operation);
        const BaseResponse answer = co_await repo->call(std::move(name), args);
        if (answer.ok())
            co_return std::nullopt;
        co_return answer.message.value_or(QString::fromLatin1(fallback));
    } catch (const std::exception &e) {
        co_return QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
}

// Gives null for metadata of the wrong type instead of throwing, so it cannot cut short the
// reading in readAll.
Json metadataOf(const Json &j)
{
    const Json *m = field(j, "metadata");
    return m && m->is_object() ? *m : Json();
}

// Reads the rows of `steps` in order; the first failure ends the reading with the rest null.
using Step = std::pair<const char *, std::function<Json(const Json &)>>;
// A record cut short is marked with "partial". If a pickup's items are not a list, for example,
// the fields from id to verifiedByName are kept, while items, metadata, createdAt and updatedAt
// stay null.
Json readAll(const Json &json, const std::vector<Step> &steps, const char *what)
{
    Json out = Json::object();
    // Every key is set beforehand, so a reader finds it present, though null, even after a failure
    // or for input that is not an object.
    for (const auto &s : steps)
        out[s.first] = nullptr;
    if (!json.is_object()) {
        out["partial"] = true;
        return out;
    }
    try {
        for (const auto &[key, read] : steps)
            out[key] = read(json);
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Error parsing %1: ").arg(QLatin1String(what)) + QString::fromUtf8(e.what());
        out["partial"] = true;
    }
    return out;
}

// Takes a number or a text that holds one: 12.5 and " 12.5 " both give 12.5. Anything else gives
// the fallback, 0 unless the caller names another.
double asNumber(const Json &v, double fallback = 0.0)
{
    if (v.is_number())
        return v.get<double>();
    bool ok = false;
    const double d = json::textForm(v).trimmed().toDouble(&ok);
    return ok ? d : fallback;
}

} // namespace

namespace milk::pickup {

Json readItem(const Json &json)
{
    // The table is built on the first call and then reused. Its order matters, because a failing
    // step loses those after it; the ids stand first and so survive a bad quantity.
    static const std::vector<Step> steps = {
        {"id", [](const Json &j) { return textJson(j, "id"); }},
        {"pickupId", [](const Json &j) { return textJson(j, "pickupId"); }},
        {"dispatchItemId", [](const Json &j) { return textJson(j, "dispatchItemId"); }},
        {"productId", [](const Json &j) { return integer(j, "productId"); }},
        {"productName", [](const Json &j) { return nameOf(j, "product", "name", "productName"); }},
        {"variantId", [](const Json &j) { return integer(j, "variantId"); }},
        {"variantName", [](const Json &j) { return nameOf(j, "variant", "name", "variantName"); }},
        {"quantityDispatched", [](const Json &j) { return number(j, "quantityDispatched", true); }},
        {"quantityReceived", [](const Json &j) { return number(j, "quantityReceived", true); }},
        {"batchId", [](const Json &j) { return integer(j, "batchId"); }},
        {"batchNumber", [](const Json &j) { return text(j, "batchNumber"); }},
        {"unit", [](const Json &j) { return text(j, "unit"); }},
        {"metadata", metadataOf},
        {"createdAt", [](const Json &j) { return text(j, "createdAt"); }},
        {"updatedAt", [](const Json &j) { return text(j, "updatedAt"); }},
    };
    return readAll(json, steps, "PickupItem");
}

// Reads one pickup with its items. A bad item is caught inside its own readItem and marked partial
// there, so it neither drops out of the list nor spoils the pickup around it.
Json readPickup(const Json &json)
{
    static const std::vector<Step> steps = {
        {"id", [](const Json &j) { return textJson(j, "id"); }},
        {"storeId", [](const Json &j) { return textJson(j, "storeId"); }},
        {"dispatchId", [](const Json &j) { return textJson(j, "dispatchId"); }},
        {"partnerId", [](const Json &j) { return integer(j, "partnerId"); }},
        {"partnerName", [](const Json &j) { return nameOf(j, "partner", "name", "partnerName"); }},
        {"partnerPhone", [](const Json &j) { return nameOf(j, "partner", "phone", "partnerPhone"); }},
        {"partnerType", [](const Json &j) { return nameOf(j, "partner", "partnerType", "partnerType"); }},
        {"status", [](const Json &j) { return text(j, "status"); }},
        {"expectedGateAmount", [](const Json &j) { return number(j, "expectedGateAmount", false); }},
        {"temperature", [](const Json &j) { return number(j, "temperature", true); }},
        {"photoUrl", [](const Json &j) { return text(j, "photoUrl"); }},
        {"paymentMethod", [](const Json &j) { return text(j, "paymentMethod"); }},
        {"gatePaymentAmount", [](const Json &j) { return number(j, "gatePaymentAmount", true); }},
        {"gatePaymentMethod", [](const Json &j) { return text(j, "gatePaymentMethod"); }},
        {"gatePaymentReceipt", [](const Json &j) { return text(j, "gatePaymentReceipt"); }},
        {"scheduledTime", [](const Json &j) { return text(j, "scheduledTime"); }},
        {"acknowledgedAt", [](const Json &j) { return text(j, "acknowledgedAt"); }},
        {"verifiedAt", [](const Json &j) { return text(j, "verifiedAt"); }},
        {"verifiedBy", [](const Json &j) { return integer(j, "verifiedBy"); }},
        {"verifiedByName", [](const Json &j) { return nameOf(j, "verifiedByUser", "name", "verifiedByName"); }},
        {"items",
         [](const Json &j) {
             // A missing list stays null, which differs from an empty one. A value of another type
             // throws, and readAll then marks the pickup as partial.
             const Json *v = field(j, "items");
             if (!v)
                 return Json();
             if (!v->is_array())
                 throw JsonTypeError("\"items\" is not a list");
             Json out = Json::array();
             for (const Json &e : *v)
                 out.push_back(readItem(e));
             return out;
         }},
        {"metadata", metadataOf},
        {"createdAt", [](const Json &j) { return text(j, "createdAt"); }},
        {"updatedAt", [](const Json &j) { return text(j, "updatedAt"); }},
    };
    // grnId is read outside the steps, so it comes through even when one of them failed. Unlike
    // the other keys it is absent, not null, when no GRN is named.
    Json out = readAll(json, steps, "Pickup");
    // The GRN the server made for this pickup, when it names one.
    if (const Json *g = field(json, "grnId"))
        out["grnId"] = json::ss(json::textForm(*g));
    return out;
}

// Both limits belong to the acceptable range: 2.0 and 8.0 pass, 1.9 and 8.1 warn. NaN is tested
// first because it fails both comparisons and would otherwise come out as a warning.
QString temperatureStatus(double t)
{
    if (std::isnan(t))
        return QStringLiteral("UNKNOWN");
    return t >= 2.0 && t <= 8.0 ? QStringLiteral("ACCEPTABLE") : QStringLiteral("WARNING");
}

QString temperatureColor(const QString &status)
{
    if (status == QLatin1String("ACCEPTABLE"))
        return QStringLiteral("#4CAF50");
    if (status == QLatin1String("WARNING"))
        return QStringLiteral("#FF9800");
    // UNKNOWN and any other status end here.
    return QStringLiteral("#9E9E9E");
}

// True as soon as one line's received quantity differs from the one sent. A line without an entry
// in `received` counts as 0, so 10 sent with nothing entered is a mismatch. Without a list there
// is nothing to compare and the answer is false.
bool quantityMismatch(const Json &items, const QVariantMap &received)
{
    if (!items.is_array())
        return false;
    for (const Json &i : items) {
        const QString id = json::lenient::toString(i, "id");
        const double got = received.contains(id) ? received.value(id).toDouble() : 0.0;
        const double sent = asNumber(i.value("quantity", Json()));
        // 9.99 against 10 is within (the binary difference of a hundredth lies just either side of it).
        if (std::abs(got - sent) > 0.01 + 1e-9)
            return true;
    }
    return false;
}

// Keeps the partner's own lines and those that carry no integer partnerId. For partner 7, lines
// marked 7, unmarked and 9 leave the first two.
Json ownLines(const Json &items, qint64 partnerId)
{
    Json out = Json::array();
    if (!items.is_array())
        return out;
    for (const Json &i : items) {
        const Json *p = field(i, "partnerId");
        if (!p || !p->is_number_integer() || p->get<qint64>() == partnerId)
            out.push_back(i);
    }
    return out;
}

// Adds quantity times productPrice. A line that lacks either adds nothing: 10 at 50 beside 5
// without a price gives 500.
double expectedGateAmount(const Json &items)
{
    double sum = 0.0;
    if (!items.is_array())
        return sum;
    for (const Json &i : items) {
        const Json *q = field(i, "quantity");
        const Json *p = field(i, "productPrice");
        if (q && p)
            sum += asNumber(*q) * asNumber(*p);
    }
    return sum;
}

// Takes the rows from a bare list or from an object that wraps one. An unknown shape gives no rows
// instead of an error.
std::vector<Json> queueRows(const Json &data)
{
    const Json *list = nullptr;
    if (data.is_array()) {
        list = &data;
    } else if (data.is_object()) {
        for (const char *key : {"data", "rows", "items"})
            if (const Json *v = field(data, key)) {
                // The first of the three keys that is present decides, even when it holds no list:
                // with an object under "data" and a list under "rows", the result is empty.
                list = v->is_array() ? v : nullptr;
                break;
            }
    }
    std::vector<Json> out;
    if (list)
        for (const Json &e : *list)
            out.push_back(e);
    return out;
}

// Builds a partner's acknowledgement. The gate fields are sent only for PAID_AT_GATE, compared
// exactly as written, and crate counts of zero or less are left out.
Json partnerBody(const QString &storeId, const Json &dispatch, qint64 partnerId, const Form &form)
{
    Json body{{"storeId", json::ss(storeId)},
              {"dispatchId", dispatch.value("id", Json())},
              {"partnerId", partnerId},
              {"temperature", form.temperature},
              {"photoUrl", json::ss(form.photoUrl)},
              {"paymentMethod", json::ss(form.paymentMethod)}};
    if (form.paymentMethod == QLatin1String("PAID_AT_GATE")) {
        body["gatePaymentAmount"] = form.gatePaymentAmount;
        body["gatePaymentMethod"] = json::ss(form.gatePaymentMethod);
        if (!form.gatePaymentReceipt.isEmpty())
            body["gatePaymentReceipt"] = json::ss(form.gatePaymentReceipt);
    }
    Json items = Json::array();
    if (const Json *list = field(dispatch, "items"); list && list->is_array())
        for (const Json &i : *list) {
            const QString id = json::lenient::toString(i, "id");
            const Json *q = field(i, "quantity");
            // The entered quantity wins, then the quantity sent, then 0. Testing contains() first
            // keeps an entered 0 as "nothing received" instead of falling back to what was sent.
            const double received = form.received.contains(id) ? form.received.value(id).toDouble() : q ? asNumber(*q) : 0.0;
            items.push_back(Json{{"dispatchItemId", i.value("id", Json())}, {"quantityReceived", received}});
        }
    // Without lines the key is left out, so the server does not get an empty list.
    if (!items.empty())
        body["items"] = items;
    if (form.cratesGiven > 0)
        body["cratesGiven"] = form.cratesGiven;
    if (form.cratesReturned > 0)
        body["cratesReturned"] = form.cratesReturned;
    return body;
}

// Builds the body for an acknowledgement at the factory's counter. It carries no temperature,
// photo or item lines. None is returned only for a bad gate amount, with the reason in `refusal`
// when the caller passed a place for it.
std::optional<Json> counterBody(const QString &storeId, const Counter &c, QString *refusal)
{
    const QString method = c.paymentMethod.trimmed().toUpper();
    Json body{{"storeId", json::ss(storeId)}, {"dispatchId", json::ss(c.dispatchId)}, {"partnerId", c.partnerId},
              {"paymentMethod", json::ss(method)}};
    if (method == QLatin1String("PAID_AT_GATE")) {
        // Written as "not greater than zero" so that NaN is refused along with zero and negative
        // amounts.
        if (!c.gatePaymentAmount || !(*c.gatePaymentAmount > 0)) {
            if (refusal)
                *refusal = QStringLiteral("Valid gate payment amount is required");
            return std::nullopt;
        }
        body["gatePaymentAmount"] = *c.gatePaymentAmount;
        body["gatePaymentMethod"] = json::ss(c.gatePaymentMethod.trimmed().toUpper());
        if (!c.gatePaymentReceipt.isEmpty())
            body["gatePaymentReceipt"] = json::ss(c.gatePaymentReceipt);
    }
    if (c.cratesGiven && *c.cratesGiven > 0)
        body["cratesGiven"] = *c.cratesGiven;
    if (c.cratesReturned && *c.cratesReturned > 0)
        body["cratesReturned"] = *c.cratesReturned;
    return body;
}

// This request names its fields differently from the acknowledgements: "amount" and
// "receiptNumber", not gatePaymentAmount and gatePaymentReceipt. The amount is not checked here;
// recordGatePayment does that before it calls.
Json gatePaymentBody(const QString &storeId, double amount, const QString &method, const QString &receipt)
{
    Json body{{"storeId", json::ss(storeId)}, {"amount", amount}, {"paymentMethod", json::ss(method)}};
    if (!receipt.trimmed().isEmpty())
        body["receiptNumber"] = json::ss(receipt.trimmed());
    return body;
}

// Returns the text of a QR code in the image. An empty result means either a null image or no
// readable code.
QString decodeQr(const QImage &image)
{
    if (image.isNull())
        return {};
    // `view` only points at these pixels, so `grey` must stay alive until ReadBarcode has
    // finished.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    // The row length is passed because QImage pads each row to a multiple of 4 bytes: at a width
    // of 101 a grey row takes 104. Read as 101, every row would start further out of place.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    if (!r.isValid())
        return {};
    return QString::fromStdWString(r.text());
}

} // namespace milk::pickup

using namespace milk::pickup;

// Sets up the delayed search and ties the two list models to the lists. A change to m_pickups or
// m_queue must be followed by its signal, or the model will not follow it.
PickupController::PickupController(QObject *parent) : MilkMasterController(parent), m_searchTimer(new QTimer(this))
{
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchPauseMs);
    // The flag is read when the timer fires, so if both lists asked for a reload within the pause,
    // only the one that asked last is loaded.
    connect(m_searchTimer, &QTimer::timeout, this, [this] { m_searchQueue ? reloadQueue() : reloadPickups(); });
    // A new temperature is announced as receivedChanged too, so whatever is bound to that signal
    // is read again.
    connect(this, &PickupController::temperatureChanged, this, &PickupController::receivedChanged);
    m_pickupsModel.follow(
        this, &PickupController::pickupsChanged, [this] { return pickups(); }, QStringLiteral("id"));
    m_queueModel.follow(
        this, &PickupController::pickupQueueChanged, [this] { return pickupQueue(); }, QStringLiteral("id"));
}

// The cast picks the QObject constructor. A bare nullptr would fit the shared pointer's
// constructor as well.
PickupController::PickupController(std::shared_ptr<MilkDistributionRepo> repo) : PickupController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

template <class T> void PickupController::detachLoad(QCoro::Task<T> task) { detached::start(std::move(task)); }
// The header's inline reloads call it from other units (moc's): an optimised build emits it only here.
template void PickupController::detachLoad<void>(QCoro::Task<void>);

// The access level chooses the first list: the gate queue for a factory owner or admin, the
// pickups for a distributor. Other levels, or none, load nothing.
void PickupController::onInit()
{
    if (!m_access || !m_access->accessLevel())
        return;
    const QString level = *m_access->accessLevel();
    if (level == QLatin1String("FACTORY_OWNER") || level == QLatin1String("ADMIN"))
        reloadQueue();
    else if (level == QLatin1String("DISTRIBUTOR"))
        reloadPickups();
}

// Turns an empty store id into none, so that callers test one thing before they send.
std::optional<QString> PickupController::storeId() const
{
    const QString id = milk::selectedStoreId();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// Without access data the user counts as partner-side. That is the narrower view, in which
// getPickups refuses to list anything without a partner id.
bool PickupController::partnerSide() const { return !(m_access && m_access->isFactorySide()); }

// Starting a running timer begins its pause anew, so a burst of keystrokes leads to one reload,
// kSearchPauseMs after the last.
void PickupController::reloadSoon(bool queue)
{
    m_searchQueue = queue;
    m_searchTimer->start();
}

// Opens a load of either list. `latest` is that list's own counter, so the two lists never cancel
// each other's loads. Each call raises the busy count and must be matched by one endLoad.
quint64 PickupController::beginLoad(Json &list, quint64 &latest, bool refresh, void (PickupController::*changed)())
{
    const quint64 generation = ++latest;
    // A refresh empties the list at once, so rows of the old filter do not stand under the new
    // one. A further page leaves the shown rows in place.
    if (refresh && !list.empty()) {
        list = Json::array();
        Q_EMIT(this->*changed)();
    }
    busy(+1);
    setErrorMessage(QString());
    return generation;
}

// Closes a load and says whether its rows may be used, which is so only for the latest load and
// only without a failure.
bool PickupController::endLoad(quint64 generation, quint64 latest, const QString &failure, bool toastIt)
{
    // The count goes down before the generation is compared, because a superseded load raised it
    // too.
    busy(-1);
    // An outdated load ends silently, its failure included, so an old error does not appear over
    // newer rows.
    if (generation != latest)
        return false;
    if (!failure.isEmpty()) {
        setErrorMessage(failure);
        if (toastIt)
            toast(failure);
        return false;
    }
    return true;
}

// Loads the pickups, replacing the list on a refresh and merging into it otherwise. The rows are
// gathered in a local list, and m_pickups changes only once endLoad has accepted them.
QCoro::Task<> PickupController::getPickups(bool refresh)
{
    QPointer<PickupController> self(this);
    const quint64 generation = beginLoad(m_pickups, m_pickupsGeneration, refresh, &PickupController::pickupsChanged);
    QString failure;
    bool toastIt = true;
    std::vector<Json> rows;
    try {
        const auto store = storeId();
        Json args = Json::object();
        const std::optional<qint64> partner = m_access ? m_access->userAccess().partnerId : std::nullopt;
        if (partnerSide() && !partner) {
            // A partner-side user without a partner id would list every partner's pickups.
            failure = QString::fromUtf8(kNoPartner);
        } else if (!store) {
            failure = QStringLiteral("Store ID not found");
            // A missing store sets the error message without a toast.
            toastIt = false;
        } else {
            // A user with a partner id gets that partner's pickups only. On the factory side,
            // without one, the list is not narrowed by partner.
            if (partner)
                args["partnerId"] = *partner;
            // The search text is sent as a dispatch id here, while the queue sends it as "search".
            if (!searchQuery().trimmed().isEmpty())
                args["dispatchId"] = json::ss(searchQuery().trimmed());
            args["status"] = json::ss(statusFilter());
            if (!dateFilter().isEmpty())
                args["date"] = json::ss(dateFilter());
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPickups"), args);
            if (!answer.ok() || answer.data.is_null()) {
                failure = answer.message.value_or(QStringLiteral("Failed to load pickups"));
            } else {
                const Json *inner = field(answer.data, "data");
                const Json &list = inner ? *inner : answer.data;
                // Unlike the queue, this list must have a known shape. The throw is caught below
                // and shown as a failed load.
                if (!list.is_array())
                    throw JsonTypeError("the pickups are not a list");
                for (const Json &e : list)
                    rows.push_back(readPickup(e));
            }
        }
    } catch (const std::exception &e) {
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // `self` is tested first because endLoad works on members. After a failed refresh the list
    // stays empty, as beginLoad left it.
    if (!self || !endLoad(generation, m_pickupsGeneration, failure, toastIt))
        co_return;
    Json next = refresh ? Json::array() : m_pickups;
    for (Json &r : rows) {
        // A page appended never holds a pickup twice.
        const Json id = r.value("id", Json());
        bool seen = false;
        // A repeated pickup replaces the earlier row in its place: ids 1, 2 followed by a page of
        // 2, 3 give 1, the new 2, and 3. Rows without an id are always appended, since nothing
        // shows them to be the same.
        for (Json &e : next)
            if (!id.is_null() && e.value("id", Json()) == id) {
                e = r;
                seen = true;
            }
        if (!seen)
            next.push_back(std::move(r));
    }
    m_pickups = next;
    Q_EMIT pickupsChanged();
}

// Loads the gate queue, for factory-side users only; others are refused before any request. The
// steps are those of getPickups, with a separate counter and list.
QCoro::Task<> PickupController::getPickupQueue(bool refresh)
{
    QPointer<PickupController> self(this);
    const quint64 generation = beginLoad(m_queue, m_queueGeneration, refresh, &PickupController::pickupQueueChanged);
    QString failure;
    bool toastIt = true;
    std::vector<Json> rows;
    try {
        if (!m_access || !m_access->isFactorySide()) {
            failure = QString::fromUtf8(kNotFactory);
        } else if (!storeId()) {
            failure = QStringLiteral("Store ID not found");
            toastIt = false;
        } else {
            Json args{{"status", json::ss(statusFilter())}};
            if (!dateFilter().isEmpty())
                args["date"] = json::ss(dateFilter());
            if (!searchQuery().isEmpty())
                args["search"] = json::ss(searchQuery());
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPickupQueue"), args);
            if (!answer.ok() || answer.data.is_null())
                failure = answer.message.value_or(QStringLiteral("Failed to load pickup queue"));
            else
                for (const Json &e : queueRows(answer.data))
                    rows.push_back(readPickup(e));
        }
    } catch (const std::exception &e) {
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self || !endLoad(generation, m_queueGeneration, failure, toastIt))
        co_return;
    Json next = refresh ? Json::array() : m_queue;
    for (Json &r : rows)
        next.push_back(std::move(r));
    m_queue = next;
    Q_EMIT pickupQueueChanged();
}

QVariantMap PickupController::dispatchForAcknowledgment() const
{
    return m_dispatch ? json::toVariant(*m_dispatch).toMap() : QVariantMap();
}

// Works on the loaded lines. For a partner these have already been cut down to its own, so the
// amount leaves out what others pay.
double PickupController::expectedGateAmount() const
{
    return m_dispatch ? milk::pickup::expectedGateAmount(m_dispatch->value("items", Json())) : 0.0;
}

// Loads the dispatch to be acknowledged and prepares the form's quantities. The one loaded before
// stays in m_dispatch during the wait and is replaced or dropped at the end.
QCoro::Task<bool> PickupController::loadDispatchForAcknowledgment(QString dispatchId)
{
    QPointer<PickupController> self(this);
    const quint64 generation = ++m_dispatchGeneration;
    m_dispatchLoading = true;
    m_dispatchFor = dispatchId;
    busy(+1);
    setErrorMessage(QString());
    Q_EMIT dispatchChanged();
    std::optional<Json> read;
    QString failure;
    try {
        const Json args{{"id", json::ss(dispatchId)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDispatchById"), args);
        if (!answer.ok() || answer.data.is_null()) {
            failure = answer.message.value_or(QStringLiteral("Failed to load dispatch"));
        } else {
            read = milk::dispatch::readDispatch(answer.data);
            // Only the dispatch asked for is acknowledged, never one another screen loaded.
            if (json::lenient::toString(*read, "id") != dispatchId)
                throw JsonTypeError("the answer names another dispatch");
        }
    } catch (const std::exception &e) {
        // The check of the id throws after `read` was filled, so it must be emptied here, or the
        // wrong dispatch would go on as a success.
        read.reset();
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    // Lowered before the generation test, since every load raised the count. An outdated one then
    // leaves m_dispatchLoading to the newer load.
    busy(-1);
    if (generation != m_dispatchGeneration)
        co_return false;
    m_dispatchLoading = false;
    // A failure also drops the dispatch loaded before, so it cannot be acknowledged under the id
    // just asked for.
    if (!read) {
        m_dispatch.reset();
        setErrorMessage(failure);
        toast(failure);
        Q_EMIT dispatchChanged();
        co_return false;
    }
    // A partner sees and acknowledges only its own lines of a dispatch that carries several partners'.
    const std::optional<qint64> partner = m_access ? m_access->userAccess().partnerId : std::nullopt;
    if (partnerSide() && partner && field(*read, "items") && (*read)["items"].is_array())
    {
        (*read)["items"] = ownLines((*read)["items"], *partner);
        // The total is added up again from the lines kept. With 10 of its own beside another
        // partner's 20, the partner sees 10, not 30.
        double total = 0.0;
        for (const Json &i : (*read)["items"])
            total += asNumber(i.value("quantity", Json()));
        (*read)["totalQuantity"] = total;
    }
    m_dispatch = read;
    const Json *items = field(*read, "items");
    if (items && items->is_array()) {
        // Each line starts with the quantity sent as the quantity received, so there is no
        // mismatch until the user changes one. Entries of an earlier dispatch are cleared first.
        m_received.clear();
        for (const Json &i : *items)
            m_received.insert(json::lenient::toString(i, "id"), asNumber(i.value("quantity", Json())));
        Q_EMIT receivedChanged();
    }
    Q_EMIT dispatchChanged();
    co_return true;
}

void PickupController::loadDispatch(const QString &dispatchId)
{
    if (dispatchId.isEmpty())
        return;
    detached::start(loadDispatchForAcknowledgment(dispatchId));
}

// Stores the figure without checking the id or the range. An id that is not among the dispatch's
// lines is never sent, because partnerBody walks the lines and not this map.
void PickupController::setQuantityReceived(const QString &dispatchItemId, double quantity)
{
    m_received.insert(dispatchItemId, quantity);
    Q_EMIT receivedChanged();
}

bool PickupController::hasQuantityMismatch() const
{
    return m_dispatch && quantityMismatch(m_dispatch->value("items", Json()), m_received);
}

QString PickupController::getTemperatureColor() const { return temperatureColor(getTemperatureStatus()); }

QString PickupController::temperatureTone(double celsius) { return temperatureColor(temperatureStatus(celsius)); }

// Empties the form and forgets the dispatch. acknowledgePickup calls it only after a success, so a
// failed attempt keeps what was entered.
void PickupController::resetAcknowledgmentForm()
{
    m_dispatch.reset();
    m_dispatchFor.clear();
    Q_EMIT dispatchChanged();
    // Zero stands for "not entered yet": acknowledgePickup refuses a temperature that is not above
    // it.
    setTemperature(0.0);
    setPhotoUrl(QString());
    setPaymentMethod(QStringLiteral("CREDIT"));
    setCratesGiven(0);
    setCratesReturned(0);
    setGatePaymentAmount(0.0);
    setGatePaymentMethod(QStringLiteral("CASH"));
    setGatePaymentReceipt(QString());
    m_received.clear();
    Q_EMIT receivedChanged();
}

// Sends the partner's own acknowledgement. A dispatch, a temperature and a photo must be there
// first, and each missing one is told to the user in that order.
QCoro::Task<bool> PickupController::acknowledgePickup()
{
    if (!m_dispatch) {
        toast(LocalString::instance().text(QStringLiteral("mpk_scan_or_enter_dispatch")));
        co_return false;
    }
    // The negated test refuses NaN as well as zero and below.
    if (!(temperature() > 0)) {
        toast(LocalString::instance().text(QStringLiteral("mpk_enter_temperature")));
        co_return false;
    }
    if (photoUrl().isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("mpk_capture_photo_first")));
        co_return false;
    }
    if (isSubmitting())
        co_return false;
    // A dispatch that was read only in part may lack lines or quantities, and the acknowledgement
    // would then state wrong figures for them.
    if (m_dispatch->value("partial", false)) {
        toast(LocalString::instance().text(QStringLiteral("mpk_dispatch_partial_load")));
        co_return false;
    }
    // From here on, every exit with the controller alive must lower the flag again, or later
    // attempts would return at the check above.
    setIsSubmitting(true);
    setErrorMessage(QString());
    QPointer<PickupController> self(this);
    const auto store = storeId();
    const std::optional<qint64> partner = m_access ? m_access->userAccess().partnerId : std::nullopt;
    // A partner id is required whatever the user's side. Factory users acknowledge for a partner
    // through acknowledgePickupAtCounter, where the id comes with the input.
    if (!store || !partner) {
        setErrorMessage(!store ? QStringLiteral("Store ID not found") : QString::fromUtf8(kNoPartner));
        setIsSubmitting(false);
        co_return false;
    }
    Form form;
    form.temperature = temperature();
    form.photoUrl = photoUrl();
    form.paymentMethod = paymentMethod();
    form.gatePaymentAmount = gatePaymentAmount();
    form.gatePaymentMethod = gatePaymentMethod();
    form.gatePaymentReceipt = gatePaymentReceipt();
    form.received = m_received;
    form.cratesGiven = cratesGiven();
    form.cratesReturned = cratesReturned();
    // The body is complete before the wait, so edits made while the request is under way do not
    // change it.
    const Json body = partnerBody(*store, *m_dispatch, *partner, form);
    const Json args{{"body", body}};
    const std::optional<QString> failed =
        co_await sendWrite(m_repo, "acknowledgePickup", args, "Failed to acknowledge pickup");
    if (!self)
        co_return false;
    setIsSubmitting(false);
    if (!writeEnded(failed, "mpk_ack_done"))
        co_return false;
    resetAcknowledgmentForm();
    reloadPickups();
    co_return true;
}

// Acknowledges on a partner's behalf at the factory. It needs no loaded dispatch and sends the
// same operation as acknowledgePickup with the smaller body of counterBody. It shares the
// submitting flag, so the two cannot overlap.
QCoro::Task<bool> PickupController::acknowledgePickupAtCounter(Counter counter)
{
    if (!m_access || !m_access->isFactorySide()) {
        toast(QString::fromUtf8(DispatchController::kNoAccess));
        co_return false;
    }
    if (isSubmitting())
        co_return false;
    setIsSubmitting(true);
    setErrorMessage(QString());
    QPointer<PickupController> self(this);
    const auto store = storeId();
    if (!store) {
        setErrorMessage(QStringLiteral("Store ID not found"));
        setIsSubmitting(false);
        co_return false;
    }
    QString refusal;
    const std::optional<Json> body = counterBody(*store, counter, &refusal);
    // The refusal is only toasted; errorMessage stays empty because nothing was sent.
    if (!body) {
        toast(refusal);
        setIsSubmitting(false);
        co_return false;
    }
    const Json args{{"body", *body}};
    const std::optional<QString> failed =
        co_await sendWrite(m_repo, "acknowledgePickup", args, "Failed to acknowledge pickup");
    if (!self)
        co_return false;
    setIsSubmitting(false);
    // The shortage is recognised by the words of the failure, in any case. The user sees the
    // advice below, while errorMessage keeps the original text.
    const bool noCrates = failed && failed->toLower().contains(QLatin1String("insufficient crate stock"));
    if (!writeEnded(failed, "mpk_ack_done",
                    noCrates ? QStringLiteral("Insufficient crate stock at factory. Add stock from Crate Management.")
                             : QString()))
        co_return false;
    // Both lists move: the gate queue and the pickups.
    reloadQueue();
    reloadPickups();
    co_return true;
}

// Confirms a pickup. It has its own flag, so a running acknowledgement does not block it, but a
// second verify during the first is ignored. Only the queue is reloaded afterwards.
QCoro::Task<bool> PickupController::verifyPickup(QString pickupId)
{
    if (pickupId.isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("mpk_pickup_id_not_found")));
        co_return false;
    }
    if (isVerifying())
        co_return false;
    setIsVerifying(true);
    setErrorMessage(QString());
    QPointer<PickupController> self(this);
    const auto store = storeId();
    if (!store) {
        setErrorMessage(QStringLiteral("Store ID not found"));
        setIsVerifying(false);
        co_return false;
    }
    const Json args{{"id", json::ss(pickupId)}, {"body", Json{{"storeId", json::ss(*store)}}}};
    const std::optional<QString> failed = co_await sendWrite(m_repo, "verifyPickup", args, "Failed to verify pickup");
    if (!self)
        co_return false;
    setIsVerifying(false);
    if (!writeEnded(failed, "mpk_verified"))
        co_return false;
    reloadQueue();
    co_return true;
}

QCoro::Task<bool> PickupController::recordGatePayment(QString pickupId, QString method, QString receipt, double amount)
{
    if (pickupId.isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("mpk_pickup_id_not_found")));
        co_return false;
    }
    // NaN fails the first test and infinity the second, so only a finite amount above zero goes
    // into the body.
    if (!(amount > 0) || !std::isfinite(amount)) {
        toast(LocalString::instance().text(QStringLiteral("mpk_enter_valid_amount")));
        co_return false;
    }
    QPointer<PickupController> self(this);
    busy(+1);
    setErrorMessage(QString());
    const auto store = storeId();
    if (!store) {
        setErrorMessage(QStringLiteral("Store ID not found"));
        // This exit must balance the busy(+1) above, or the screen would stay busy.
        busy(-1);
        co_return false;
    }
    const Json args{{"id", json::ss(pickupId)}, {"body", gatePaymentBody(*store, amount, method, receipt)}};
    const std::optional<QString> failed =
        co_await sendWrite(m_repo, "recordGatePayment", args, "Failed to record payment");
    if (!self)
        co_return false;
    busy(-1);
    if (!writeEnded(failed, "mms_msg_payment_recorded_successfully"))
        co_return false;
    reloadQueue();
    co_return true;
}

// Ends a write for its caller: none in `failed` means success. `shown` changes only the toast, so
// errorMessage always holds the real failure. Reloading is left to the caller.
bool PickupController::writeEnded(const std::optional<QString> &failed, const char *doneKey, const QString &shown)
{
    if (failed) {
        setErrorMessage(*failed);
        toast(shown.isEmpty() ? *failed : shown);
        return false;
    }
    toast(LocalString::instance().text(QString::fromLatin1(doneKey)));
    return true;
}

// The screen's entry to acknowledgePickup. Every outcome, early refusals included, comes back as
// acknowledged(ok) while the controller lives.
void PickupController::acknowledge()
{
    QPointer<PickupController> self(this);
    QCoro::connect(acknowledgePickup(), this, [self](bool ok) {
        if (self)
            Q_EMIT self->acknowledged(ok);
    });
}

// Takes the counter form as the screen holds it, checks the typed figures, turns them into a
// Counter and starts the write. It reports through counterFinished, also when the figures are
// refused before anything starts.
void PickupController::acknowledgeAtCounter(const QVariantMap &input)
{
    // The figures as typed, in the rule's words; the amount only where it is paid at the gate.
    QVariantMap typed{{QStringLiteral("cratesGiven"), input.value(QStringLiteral("cratesGiven"))},
                      {QStringLiteral("cratesReturned"), input.value(QStringLiteral("cratesReturned"))}};
    if (input.value(QStringLiteral("paymentMethod")).toString() == QLatin1String("PAID_AT_GATE"))
        typed.insert(QStringLiteral("gatePaymentAmount"), input.value(QStringLiteral("gatePaymentAmount")));
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("acknowledgePickup"), typed); !refused.isEmpty()) {
        ToastBus::show(refused);
        Q_EMIT counterFinished(false);
        return;
    }
    Counter c;
    c.dispatchId = input.value(QStringLiteral("dispatchId")).toString();
    c.partnerId = input.value(QStringLiteral("partnerId")).toLongLong();
    c.paymentMethod = input.value(QStringLiteral("paymentMethod")).toString();
    bool okAmount = false;
    const double amount = input.value(QStringLiteral("gatePaymentAmount")).toString().trimmed().toDouble(&okAmount);
    // Text that is not a number leaves the amount unset. counterBody refuses that only when
    // payment is at the gate and ignores the amount otherwise.
    if (okAmount)
        c.gatePaymentAmount = amount;
    c.gatePaymentMethod = input.value(QStringLiteral("gatePaymentMethod")).toString();
    c.gatePaymentReceipt = input.value(QStringLiteral("gatePaymentReceipt")).toString().trimmed();
    // Runs the same parsing for both counts through pointers to their fields: " 3 " becomes 3,
    // while an empty text leaves the field unset and counterBody omits it.
    for (auto [key, slot] : {std::pair{"cratesGiven", &c.cratesGiven}, std::pair{"cratesReturned", &c.cratesReturned}}) {
        bool okCount = false;
        const qint64 n = input.value(QString::fromLatin1(key)).toString().trimmed().toLongLong(&okCount);
        if (okCount)
            *slot = n;
    }
    QPointer<PickupController> self(this);
    QCoro::connect(acknowledgePickupAtCounter(c), this, [self](bool ok) {
        if (self)
            Q_EMIT self->counterFinished(ok);
    });
}

void PickupController::verify(const QString &pickupId)
{
    QPointer<PickupController> self(this);
    QCoro::connect(verifyPickup(pickupId), this, [self](bool ok) {
        if (self)
            Q_EMIT self->verifyFinished(ok);
    });
}

void PickupController::recordPayment(const QString &pickupId, const QString &method, const QString &receipt, double amount)
{
    QPointer<PickupController> self(this);
    QCoro::connect(recordGatePayment(pickupId, method, receipt, amount), this, [self](bool ok) {
        if (self)
            Q_EMIT self->paymentFinished(ok);
    });
}

// Looks up the GRN made for a pickup and opens its page. An empty id, an unregistered
// GrnController and a look-up without result all show the same message.
void PickupController::openGrn(const QString &pickupId)
{
    const QString notFound = QStringLiteral("GRN not found for this pickup");
    auto *grns = Registry::instance().tryFind<GrnController>();
    if (pickupId.isEmpty() || !grns) {
        toast(notFound);
        return;
    }
    // The callback copies `notFound` because it may run after this function has returned.
    QCoro::connect(grns->grnIdByPickup(pickupId), this, [notFound](std::optional<QString> id) {
        if (!id)
            toast(notFound);
        else
            Navigator::instance().toNamed(QStringLiteral("/milkDistribution/grns/detail"), QVariantMap{{QStringLiteral("id"), *id}}, false);
    });
}

// Reads a QR code from a chosen picture. A file that cannot be loaded and a picture without a code
// have different toasts, but both return an empty text.
QString PickupController::scanImage(const QUrl &file)
{
    // QUrl does not count a plain path without "file:" as a local file, so its text is used as it
    // stands.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QImage image;
    if (path.isEmpty() || !image.load(path)) {
        toast(LocalString::instance().text(QStringLiteral("mpk_error_scanning")) + LocalString::instance().text(QStringLiteral("mpk_qr_unreadable")));
        return {};
    }
    const QString code = decodeQr(image);
    if (code.isEmpty())
        toast(LocalString::instance().text(QStringLiteral("mpk_error_scanning")) + LocalString::instance().text(QStringLiteral("mpk_qr_none")));
    return code;
}

bool PickupController::cameraPresent() const { return QrFrameScanner::cameraPresent(); }

// Uploads one photo at a time; a call during an upload or with an empty path is ignored.
// acknowledgePickup needs the address that this stores.
void PickupController::uploadPhoto(const QString &path)
{
    if (isUploading() || path.isEmpty())
        return;
    setIsUploading(true);
    QPointer<PickupController> self(this);
    // The path is a parameter and not a capture: the lambda object is gone after this statement,
    // while parameters are copied into the coroutine and last until it ends.
    auto task = [](QString file) -> QCoro::Task<QString> {
        try {
            const QString url = co_await FileUploadRepo().uploadFile(file);
            toast(url.isEmpty() ? QStringLiteral("Failed to upload photo") : QStringLiteral("Photo uploaded successfully"));
            co_return url;
        } catch (const std::exception &e) {
            toast(LocalString::instance().text(QStringLiteral("mst_photo_upload_error")) + QString::fromUtf8(e.what()));
            co_return QString();
        }
    }(path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path);
    QCoro::connect(std::move(task), this, [self](const QString &url) {
        if (!self)
            return;
        // A failed upload arrives as an empty text and leaves the earlier photo in place. The
        // address is set before the flag is lowered, so whoever reacts to the end of the upload
        // already finds it.
        if (!url.isEmpty())
            self->setPhotoUrl(url);
        self->setIsUploading(false);
    });
}
