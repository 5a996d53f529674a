/*
 * Turns the outcome of one request into a BaseResponse. run() awaits the reply and passes it to
 * the reader; a failure is either rethrown or built into a failed envelope through the message
 * helpers.
 */
#include "net/RequestConduct.h"

#include "net/NetworkErrors.h"

namespace requestconduct {

std::optional<QString> bodyMessage(const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find("message");
    // {"message": null} counts as having no message, so messageRule() goes on to the failure's own
    // text.
    if (it == body.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

std::optional<QString> replyMessage(const RequestFailure &f)
{
    if (!f.hasResponse || f.bodyForm != RequestFailure::BodyForm::Json)
        return std::nullopt;
    return bodyMessage(f.jsonBody);
}

std::optional<QString> ownText(const RequestFailure &f)
{
    if (f.description.isEmpty())
        return std::nullopt;
    return f.description;
}

std::optional<QString> messageRule(const RequestFailure &f)
{
    // An empty reply message is still a message and wins over the description.
    if (auto m = replyMessage(f))
        return m;
    return ownText(f);
}

BaseResponse failed(std::optional<QString> message, Json data)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    r.data = std::move(data);
    return r;
}

BaseResponse withStatusOf(BaseResponse r, const RequestFailure &f)
{
    r.httpStatus = f.hasResponse ? f.statusCode : 0; // 0: no answer came
    r.serverMessage = replyMessage(f);
    r.neverSent = f.neverSent;
    return r;
}

BaseResponse fromReply(const HttpResponse &r)
{
    return BaseResponse::fromJson(r.body());
}

// With the default rule, a 404 carrying {"message": "No store"} gives status false, message "No
// store" and httpStatus 404. A time-out gives httpStatus 0, or is rethrown when OfflineAware.
QCoro::Task<BaseResponse> run(QCoro::Task<HttpResponse> request, Conduct conduct, ReplyReader read,
                              FailureText onFailure, Json failedData)
{
    try {
        const HttpResponse reply = co_await std::move(request);
        co_return read(reply);
    } catch (const HttpError &e) {
        if (conduct == Conduct::OfflineAware && isNetworkError(e.failure()))
            throw;
        if (onFailure)
            co_return withStatusOf(onFailure(e.failure()), e.failure());
        co_return withStatusOf(failed(messageRule(e.failure()), failedData), e.failure());
    } catch (const std::exception &e) {
        if (conduct != Conduct::CatchAll)
            throw;
        // No RequestFailure exists here, so the envelope gets no HTTP status from withStatusOf().
        co_return failed(QString::fromUtf8(e.what()), failedData);
    }
}

} // namespace requestconduct
