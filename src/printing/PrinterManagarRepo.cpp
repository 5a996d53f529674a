/*
 * Builds each printer request from the session, store and login as they are at that moment, sends
 * it through BaseService and turns the outcome into a BaseResponse, a toast or a
 * std::runtime_error. Reads pass through readGet, which throws on a body of the wrong shape, and
 * the catch around each read makes that a response with status false. Adding and editing share
 * printerBody, so both send the same keys. Adding also goes through createonce::send, whose
 * outcome picks the toast. Editing and deleting judge the reply with statusTrue, whether it came
 * back normally or inside an HttpError.
 */
#include "printing/PrinterManagarRepo.h"

#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "db/CreateOnce.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <stdexcept>

namespace {
// With no store selected this is an empty string, so requests still carry a storeId, only a blank
// one.
QString storeId()
{
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// No value when there is no CurrentStore. The callers treat that differently: printerBody sends a
// JSON null, fetchPrinters an empty text.
std::optional<qint64> ownerId()
{
    if (auto *store = CurrentStore::find())
        return store->record().ownerId;
    return std::nullopt;
}

// JSON null unless three things hold: the user type is exactly "STAFF" or "MANAGER" (the
// comparison is case-sensitive), the login is flagged as staff, and it has an id. Any other user
// type gives null even if the login has an id.
Json staffId()
{
    const QString type = TavoConfig::instance().userType();
    auto *store = CurrentStore::find();
    if (!store || (type != QLatin1String("STAFF") && type != QLatin1String("MANAGER")))
        return nullptr;
    const LoginData &login = store->login();
    if (login.isStaff.value_or(false) && login.id)
        return *login.id;
    return nullptr;
}

// The GET answers: status true, the body's message (or the fallback) and data.
BaseResponse readGet(const HttpResponse &r, const QString &fallback)
{
    const Json body = r.body();
    // A null body passes as an answer without data. A non-null body that is no object, such as a
    // bare list, is refused here, before the lookups below.
    if (!body.is_null() && !body.is_object())
        throw JsonTypeError("printer answer is not an object");
    BaseResponse out;
    out.status = true;
    out.message = fallback;
    if (body.is_object()) {
        // A missing or null message keeps the fallback. One of another type, such as a number,
        // fails the whole read.
        if (const auto it = body.find("message"); it != body.end() && !it->is_null()) {
            if (!it->is_string())
                throw JsonTypeError("message is not text");
            out.message = QString::fromStdString(it->get<std::string>());
        }
        if (const auto it = body.find("data"); it != body.end())
            out.data = *it;
    }
    return out;
}

// The key becomes a second parameter beside storeId: storeQuery("kotId", 7) gives the store and
// kotId = 7.
QVariantMap storeQuery(const char *key, qint64 value)
{
    QVariantMap q;
    q.insert(QStringLiteral("storeId"), storeId());
    q.insert(QString::fromLatin1(key), value);
    return q;
}

// The printer items of one ticket or one bill (`key` names it); a failure is the answer's own message.
QCoro::Task<BaseResponse> printerItems(QString route, const char *key, qint64 id)
{
    // Building the query is inside the try too, so a failure there also becomes a response instead
    // of reaching the awaiting caller.
    try {
        const QVariantMap query = storeQuery(key, id);
        const HttpResponse r = co_await BaseService().getData(route, true, query);
        // No fallback text here: an answer without a message gets an empty one.
        co_return readGet(r, {});
    } catch (const std::exception &e) {
        BaseResponse out;
        out.status = false;
        out.message = QString::fromUtf8(e.what());
        co_return out;
    }
}

// The type is checked before the value is read, so a status of "true" as text or 1 as a number
// counts as not confirmed instead of throwing.
bool statusTrue(const Json &body)
{
    return body.is_object() && body.contains("status") && body["status"].is_boolean() && body["status"].get<bool>();
}
} // namespace

// The case of type is left to the caller: addPrinter passes it in upper case, editPrinter as it
// received it.
Json PrinterManagarRepo::printerBody(const BluetoothPrinter &printer, const QString &type, PaperSize paperSize,
                                     const QStringList &operations, const QList<qint64> &categories,
                                     const QString &nickName)
{
    Json body = Json::object();
    body["name"] = printer.name.toStdString();
    body["nickName"] = nickName.toStdString();
    body["address"] = printer.address.toStdString();
    body["type"] = type.toStdString();
    body["paperSize"] = paperSize == PaperSize::mm58 ? "58mm" : "80mm";
    body["productId"] = printer.productId.toStdString();
    body["vendorId"] = printer.vendorId.toStdString();
    body["port"] = printer.port.toStdString();
    body["storeId"] = storeId().toStdString();
    // An unknown owner still gets its key, with null as the value, so the set of keys doesn't
    // depend on who is logged in.
    const auto owner = ownerId();
    body["ownerId"] = owner ? Json(*owner) : Json();
    body["staffId"] = staffId();
    // Starting from an array means an empty selection goes out as [] and not as null. Operations
    // are sent in upper case, so "kot" becomes "KOT".
    Json ops = Json::array();
    for (const QString &o : operations)
        ops.push_back(o.toUpper().toStdString());
    body["assignedOperations"] = ops;
    // Category ids travel as text: 12 is sent as "12".
    Json cats = Json::array();
    for (qint64 c : categories)
        cats.push_back(QString::number(c).toStdString());
    body["categories"] = cats;
    return body;
}

QCoro::Task<BaseResponse> PrinterManagarRepo::fetchPrinters()
{
    try {
        QVariantMap query;
        query.insert(QStringLiteral("storeId"), storeId());
        const auto owner = ownerId();
        query.insert(QStringLiteral("ownerId"), owner ? QString::number(*owner) : QString());
        const HttpResponse r = co_await BaseService().getData(ApiRoutes::getAllPrinters, true, query);
        BaseResponse out = readGet(r, QStringLiteral("Printers fetched successfully"));
        qDebug().noquote() << "🖨️ Printers data is a list:" << out.data.is_array()
                           << (out.data.is_array() ? int(out.data.size()) : 0);
        co_return out;
    } catch (const std::exception &e) {
        // The cause goes to the log only. The caller gets a fixed message, whereas printerItems
        // hands on the exception's own text.
        qWarning().noquote() << "❌ fetchPrinters failed:" << e.what();
        BaseResponse out;
        out.status = false;
        out.message = QStringLiteral("Failed to fetch printers. Try again later.");
        co_return out;
    }
}

QCoro::Task<BaseResponse> PrinterManagarRepo::getPrinterItemsByKotId(qint64 kotId)
{
    // Not a coroutine itself: it hands on the task of printerItems, which uses nothing of this
    // object, so the repo may be a temporary that is gone before the task ends.
    return printerItems(ApiRoutes::getPrinterItemsByKotId, "kotId", kotId);
}

QCoro::Task<BaseResponse> PrinterManagarRepo::getPrinterItemsByOrderId(qint64 orderId)
{
    return printerItems(ApiRoutes::getPrinterItemsByOrderId, "orderId", orderId);
}

QCoro::Task<> PrinterManagarRepo::addPrinter(BluetoothPrinter printer, QString type, PaperSize paperSize,
                                             QStringList operations, QList<qint64> categories, QString nickName)
{
    // Built once, before the sending closure, which holds its own copy, so each call of the
    // closure posts the same content.
    const Json body = printerBody(printer, type.toUpper(), paperSize, operations, categories, nickName);
    // A new printer goes exactly once: a lost reply is looked up before anything is sent again.
    // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
    std::function<QCoro::Task<BaseResponse>()> post = [body]() -> QCoro::Task<BaseResponse> {
        // Only an HttpError becomes an answer here, with its status code kept if there is one.
        // Other exceptions leave the closure.
        try {
            const HttpResponse r = co_await BaseService().postData(body, ApiRoutes::addPrinter, true);
            co_return BaseResponse::fromJson(r.body());
        } catch (const HttpError &e) {
            const RequestFailure &f = e.failure();
            if (f.hasResponse)
                qWarning().noquote() << "❌ Add printer answer:" << json::dumpText(f.jsonBody);
            BaseResponse out = BaseResponse::fromRequestError(f);
            out.message = LocalString::instance().text(QStringLiteral("Error adding printer: ")) + (f.description.isEmpty() ? QString::fromUtf8(e.what()) : f.description);
            if (e.statusCode())
                out.httpStatus = e.statusCode(); // a refusal is told from a lost reply
            co_return out;
        }
    };
    const createonce::Result once = co_await createonce::send("addPrinter", body, std::move(post));
    if (once.outcome == createonce::Outcome::Made)
        ToastBus::show(QStringLiteral("Printer added successfully!"));
    else if (once.outcome == createonce::Outcome::Refused)
        ToastBus::show(once.answer.message.value_or(QStringLiteral("Failed to add printer. Try after some time")));
    else
        ToastBus::show(createonce::windowText("addPrinter", once, ""));
}

QCoro::Task<> PrinterManagarRepo::editPrinter(QString printerId, BluetoothPrinter printer, QString type,
                                              PaperSize paperSize, QStringList operations, QList<qint64> categories,
                                              QString nickName)
{
    // Declared outside the try so that a normal reply and a refusal's body from the HttpError
    // reach the same check below.
    Json answer;
    try {
        const Json body = printerBody(printer, type, paperSize, operations, categories, nickName);
        const QString path = ApiRoutes::appendId(ApiRoutes::editPrinter, printerId);
        const HttpResponse r =
            co_await BaseService().putData(body, path);
        answer = r.body();
        // A reply without a body can't confirm the edit. This throw lands in the general handler
        // below, which shows the toast and raises "Failed to update printer: no answer body".
        if (answer.is_null())
            throw std::runtime_error("no answer body");
    } catch (const HttpError &e) {
        // An answer that refuses is a refusal, not a transport failure.
        if (!e.failure().hasResponse) {
            ToastBus::show(QStringLiteral("Something went wrong while updating printer"));
            throw std::runtime_error(std::string("Failed to update printer: ") + e.what());
        }
        answer = e.failure().jsonBody;
    } catch (const std::exception &e) {
        ToastBus::show(QStringLiteral("Something went wrong while updating printer"));
        throw std::runtime_error(std::string("Failed to update printer: ") + e.what());
    }
    // A refusal ends in a toast and a normal return, not an exception, so the controller's
    // editPrinter goes on to connect and reload after it.
    if (statusTrue(answer)) {
        ToastBus::show(QStringLiteral("Printer Updated Successfully"));
    } else {
        ToastBus::show(QStringLiteral("Failed to update printer. Try After some time"));
        qWarning().noquote() << "⚠️ Server refused the printer edit:"
                             << (answer.is_object() && answer.contains("message") ? json::textForm(answer["message"])
                                                                                   : QString());
    }
}

QCoro::Task<bool> PrinterManagarRepo::deletePrinter(QString printerId)
{
    Json answer;
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::deletePrinter, printerId);
        const HttpResponse r = co_await BaseService().deleteData(path);
        // A null body is no error here, unlike in editPrinter: statusTrue reads it as unconfirmed
        // and the result is false.
        answer = r.body();
    } catch (const HttpError &e) {
        // No toast on this path: the caller learns of it by the exception and tells the user
        // itself.
        if (!e.failure().hasResponse)
            throw std::runtime_error(std::string("Failed to delete printer: ") + e.what());
        answer = e.failure().jsonBody;
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("Failed to delete printer: ") + e.what());
    }
    if (statusTrue(answer)) {
        ToastBus::show(QStringLiteral("Printer Deleted Successfully"));
        co_return true;
    }
    ToastBus::show(QStringLiteral("Failed to delete printer. Try After some time"));
    co_return false;
}
