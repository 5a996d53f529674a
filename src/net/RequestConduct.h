#pragma once
// The failure conduct the REST repositories share: one request sent, its reply read into an envelope, and a
// failure turned into a failed envelope or raised, by the operation's conduct:
//  - CatchAll: every failure becomes a failed envelope;
//  - RequestsOnly: request failures become failed envelopes; other errors (a reply that cannot be read)
//    reach the caller;
//  - OfflineAware: connection errors and connect/send/receive time-outs are raised unchanged (HttpError,
//    `isNetworkError` true) so the caller can save the change offline or retry a replay; other request
//    failures become failed envelopes; other errors reach the caller.
// Message of a failed envelope: the error reply's "message", else the failure's own text, else none.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "net/HttpTypes.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace requestconduct {

enum class Conduct { CatchAll, RequestsOnly, OfflineAware };

// A reply body's "message" (as text), when it is an object with one.
std::optional<QString> bodyMessage(const Json &body);
// The error reply's "message" (as text), when the failure carries one.
std::optional<QString> replyMessage(const RequestFailure &f);
// The failure's own description, when it has one.
std::optional<QString> ownText(const RequestFailure &f);
// The message rule of a failed request: the reply's message, else the failure's own text.
std::optional<QString> messageRule(const RequestFailure &f);
BaseResponse failed(std::optional<QString> message, Json data = nullptr);
// The envelope of a failed answer keeps its HTTP status, so a caller can tell a refusal from a passing failure.
BaseResponse withStatusOf(BaseResponse r, const RequestFailure &f);
BaseResponse fromReply(const HttpResponse &r);

using ReplyReader = std::function<BaseResponse(const HttpResponse &)>;
using FailureText = std::function<BaseResponse(const RequestFailure &)>;

// Sends one request and applies the conduct. `onFailure` (optional) builds the failed envelope of a request
// failure that is not raised; by default the message rule.
QCoro::Task<BaseResponse> run(QCoro::Task<HttpResponse> request, Conduct conduct, ReplyReader read = fromReply,
                              FailureText onFailure = {}, Json failedData = nullptr);

} // namespace requestconduct
