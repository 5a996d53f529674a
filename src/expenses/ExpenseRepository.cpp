/*
 * Turns each expense operation into one HTTP request through BaseService and its outcome into a
 * value the caller can inspect. The reads, addExpense, editExpense and deleteExpense answer with a
 * BaseResponse, in which a refused or unanswered request (HttpError) becomes a failed envelope
 * instead of an exception. addExpenseCategory can also answer with nothing, and the two other
 * category changes give a plain bool. Adding and editing an expense share expenseBody, which
 * checks the amount before anything is sent. Apart from addExpense, which reads a "status" from
 * the body, a request that raises no error counts as a success.
 */
#include "expenses/ExpenseRepository.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>
#include <stdexcept>

using namespace json;

namespace {
// Takes the message as a plain text, so a caller that must report "no message" has to reset it
// afterwards, as editExpense does.
BaseResponse envelope(bool status, const QString &message, Json data)
{
    BaseResponse r;
    r.status = status;
    r.message = message;
    r.data = std::move(data);
    return r;
}

// The error body's "message" when it is a text.
std::optional<QString> failureMessage(const RequestFailure &f)
{
    // jsonBody is looked at only when the failure says its body is JSON. A "message" of another
    // type, such as a list of validation errors, counts as absent, and the callers use their own
    // fallback.
    if (f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && it->is_string())
            return qs(it->get<std::string>());
    }
    return std::nullopt;
}

// An absent text becomes an invalid QVariant, which stays distinct from an empty string in the
// query map.
QVariant textOrNull(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
} // namespace

Json ExpenseRepository::expenseBody(qint64 expenseCategoryId, const QString &amountText, const QString &note,
                                    const QString &name, const QDateTime &expenseDate, const QString &storeId)
{
    bool ok = false;
    const double amount = amountText.trimmed().toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("amount is not a number");
    Json body = Json::object();
    body["name"] = ss(name);
    body["amount"] = amount;
    body["note"] = ss(note);
    body["expenseCategoryId"] = expenseCategoryId;
    // Both adding and editing send this same type; callers have no say in it.
    body["type"] = "DEBIT";
    body["storeId"] = ss(storeId);
    // The date's own clock time without milliseconds or zone: 5 March 2024, 14:07:09 goes out as
    // "2024-03-05 14:07:09".
    body["expenseAddedOn"] = ss(expenseDate.toString(QString::fromUtf8("yyyy-MM-dd HH:mm:ss")));
    return body;
}

QCoro::Task<BaseResponse> ExpenseRepository::getExpense(QString storeId, int page, QString endDate,
                                                        std::optional<qint64> expenseCategoryId,
                                                        QString expenseLowerThan, QString expenseMoreThan,
                                                        int pageSize, QString period, QString keyword,
                                                        QString sortingId, QString startDate)
{
    // Filters arrive as plain texts, so an unused one is an empty string; only the category can be
    // absent, and then it is an invalid QVariant.
    const QVariantMap query{{"page", page},
                            {"pageSize", pageSize},
                            {"storeId", storeId},
                            {"period", period},
                            {"startDate", startDate},
                            {"endDate", endDate},
                            {"expenseMoreThan", expenseMoreThan},
                            {"expenseLowerThan", expenseLowerThan},
                            {"sortingId", sortingId},
                            {"expenseCategoryId", expenseCategoryId ? QVariant(*expenseCategoryId) : QVariant()},
                            {"keyword", keyword}};
    try {
        // Kept in a named variable ahead of the await, for the compiler reason given in
        // editExpense.
        const QString path = ApiRoutes::expense + "/" + ApiRoutes::getExpenseDateWise;
        HttpResponse reply =
            co_await BaseService().getData(path, true, query);
        const Json body = reply.body();
        // contains() comes first because [] on a const Json must not be given a missing key. A
        // reply without "data" is still a success, with null data, so callers have to accept null.
        co_return envelope(true, QString::fromUtf8("success"), body.is_object() && body.contains("data") ? body["data"] : Json());
    } catch (const HttpError &e) {
        // The server's own message is preferred; without one the exception's text is shown. The
        // HTTP status is not copied into this envelope.
        co_return envelope(false, failureMessage(e.failure()).value_or(QString::fromUtf8(e.what())), Json());
    }
}

// Asks for the first page only, with a page size of 100.
QCoro::Task<BaseResponse> ExpenseRepository::getExpenseCategories(QString storeId)
{
    const QVariantMap query{{"page", QString::fromUtf8("1")}, {"pageSize", QString::fromUtf8("100")}, {"storeId", storeId}};
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getExpenseCategoryWise, true, query);
        // The whole body is handed over, not its "data" member as in getExpense, so the caller
        // unwraps it.
        co_return envelope(true, QString::fromUtf8("success"), reply.body());
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
}

// Tells four outcomes apart: saved, refused inside a 2xx, failed with an HTTP error, and answered
// unreadably.
QCoro::Task<BaseResponse> ExpenseRepository::addExpense(qint64 expenseCategoryId, QString amountText, QString note,
                                                        QString name, QDateTime expenseDate, QString storeId)
{
    // Stays outside the try: a bad amount is the caller's mistake and must reach whoever awaits
    // this task, not turn into a failed server answer.
    const Json body = expenseBody(expenseCategoryId, amountText, note, name, expenseDate, storeId);
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::expense, true);
        const Json r = reply.body();
        json::requireObject(r, "expense answer");
        // A missing "status" counts as success. {"message":"Saved"} gives true with "Saved", {}
        // gives true with the default text, and {"status":false} gives a failure.
        BaseResponse out = envelope(optBool(r, "status").value_or(true),
                                    optString(r, "message").value_or(QString::fromUtf8("Expense Added Successfully")),
                                    r.is_object() && r.contains("data") ? r["data"] : Json());
        // A 2xx that says "status": false keeps the server's own text apart.
        if (!out.ok())
            out.serverMessage = optString(r, "message");
        co_return out;
    } catch (const HttpError &e) {
        const Json &b = e.failure().jsonBody;
        // Stays false unless the error body holds a real boolean; the text "true" does not change
        // it.
        bool status = false;
        if (b.is_object() && b.contains("status") && b["status"].is_boolean())
            status = b["status"].get<bool>();
        BaseResponse out = envelope(status, failureMessage(e.failure()).value_or(QString::fromUtf8("Expense Error")), Json());
        // httpStatus is filled only when an answer came. Together with neverSent it lets the
        // caller tell a refusal, a request that never left and a lost reply apart, which matters
        // before sending the same expense again.
        if (e.failure().hasResponse)
            out.httpStatus = e.failure().statusCode;
        out.neverSent = e.failure().neverSent;
        co_return out;
    } catch (const JsonTypeError &) {
        // An answer that cannot be read does not say the expense was saved.
        co_return envelope(false, QString::fromUtf8("Expense Error"), Json());
    }
}

// Sends the complete body, not just the changed fields, so the caller passes every value. As in
// addExpense, a bad amount raises before the try.
QCoro::Task<BaseResponse> ExpenseRepository::editExpense(qint64 expenseCategoryId, QString amountText, QString note,
                                                         qint64 id, QString name, QDateTime expenseDate,
                                                         QString storeId)
{
    const Json body = expenseBody(expenseCategoryId, amountText, note, name, expenseDate, storeId);
    try {
        // The path built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const QString path = ApiRoutes::expense + "/" + QString::number(id);
        HttpResponse reply = co_await BaseService().putData(body, path);
        const Json r = reply.body();
        const std::optional<QString> message = r.is_object() ? optString(r, "message") : std::nullopt;
        BaseResponse out = envelope(true, message.value_or(QString()), r.is_object() && r.contains("data") ? r["data"] : Json());
        // envelope was given an empty text in place of the missing message; the reset restores "no
        // message", so the caller can choose its own wording.
        if (!message)
            out.message.reset();
        co_return out;
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
}

// The dates are optional here, unlike in getExpense: an absent one goes into the query as an
// invalid QVariant, not as an empty text.
QCoro::Task<BaseResponse> ExpenseRepository::getExpenseInsights(std::optional<QString> endDate, QString period,
                                                                std::optional<QString> startDate, QString storeId)
{
    const QVariantMap query{{"storeId", storeId}, {"period", period}, {"startDate", textOrNull(startDate)},
                            {"endDate", textOrNull(endDate)}};
    try {
        const QString path = ApiRoutes::expense + "/insights";
        HttpResponse reply = co_await BaseService().getData(path, true, query);
        const Json body = reply.body();
        co_return envelope(true, QString::fromUtf8("success"), body.is_object() && body.contains("data") ? body["data"] : Json());
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
}

// On success the data is the reply's whole body, without unwrapping "data".
QCoro::Task<BaseResponse> ExpenseRepository::deleteExpense(qint64 id)
{
    try {
        const QString path = ApiRoutes::expense + "/" + QString::number(id);
        HttpResponse reply = co_await BaseService().deleteData(path);
        co_return envelope(true, QString::fromUtf8("success"), reply.body());
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
}

// Three outcomes: a successful envelope, a failed one for an HttpError, and nothing for any other
// exception. Callers must check the optional before reading the envelope.
QCoro::Task<std::optional<BaseResponse>> ExpenseRepository::addExpenseCategory(QString name, QString storeId)
{
    qDebug().noquote() << "Body: " + name + ", Store ID: " + storeId;
    Json body = Json::object();
    body["name"] = ss(name);
    body["storeId"] = ss(storeId);
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::expenseCategory, true);
        const Json r = reply.body();
        BaseResponse out;
        out.status = true;
        // Left unset when the server gives no text, so no default wording is made up here.
        out.message = r.is_object() ? optString(r, "message") : std::nullopt;
        out.data = r.is_object() && r.contains("data") ? r["data"] : Json();
        co_return out;
    } catch (const HttpError &e) {
        // The server's message wins; failing that, the description of an answered request. With no
        // answer at all the message stays empty, and the caller has to supply the words.
        QString message = failureMessage(e.failure()).value_or(QString());
        if (message.isEmpty() && e.failure().hasResponse)
            message = e.failure().description;
        BaseResponse out = envelope(false, message, Json());
        if (e.statusCode())
            out.httpStatus = e.statusCode(); // a refusal is told from a lost reply
        co_return out;
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Add expense category failed: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

// The reply's body is not read: a request that does not throw is a success. HTTP failures are
// logged and come back as false, so the caller learns that it failed but not why.
QCoro::Task<bool> ExpenseRepository::editExpenseCategory(qint64 id, QString name)
{
    Json body = Json::object();
    body["name"] = ss(name);
    try {
        const QString path = ApiRoutes::expenseCategory + "/" + QString::number(id);
        co_await BaseService().putData(body, path);
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Edit expense category failed: " + QString::fromUtf8(e.what());
    }
    co_return false;
}

// Reports in the same way as editExpenseCategory: true once the request completes, false after a
// logged failure.
QCoro::Task<bool> ExpenseRepository::deleteExpenseCategory(qint64 id)
{
    try {
        const QString path = ApiRoutes::expenseCategory + "/" + QString::number(id);
        co_await BaseService().deleteData(path);
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Delete expense category failed: " + QString::fromUtf8(e.what());
    }
    co_return false;
}
