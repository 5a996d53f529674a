#pragma once
// The response envelope every repository hands to its controller, and the rule that turns a failed
// request into the text the user sees.

#include "core/Json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The HTTP client's report of a failed request.
struct RequestFailure
{
    enum class Kind { BadStatus, ConnectTimeout, SendTimeout, ReceiveTimeout, Cancelled, Connection, Unknown };
    Kind kind = Kind::Unknown;
    bool hasResponse = false; // an answer arrived
    // The request never left the device: the connection was refused or the host not found (the server cannot
    // hold what it never received). A drop or a time-out after connecting may have reached it.
    bool neverSent = false;
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    enum class BodyForm { None, Json, Text };
    BodyForm bodyForm = BodyForm::None;
    Json jsonBody;       // when bodyForm == Json (object, array, scalar)
    QString textBody;    // when bodyForm == Text
    QString description; // the client's own description of the failure
};

// The client's description of a failure: the limit for time-outs, the status code for a failing
// status, the underlying error for connection errors.
QString describeFailure(RequestFailure::Kind kind, int statusCode = 0, const QString &underlying = {},
                        int limitSeconds = 50);

// The user text of a failed request: the body's message, else the client's description, else
// "Request failed". Never throws.
QString requestErrorMessage(const RequestFailure &failure);

// The rewrite the HTTP service applies to a failed answer's body before repositories read it:
// a JSON object stays; text starting (after blanks) with "<" becomes {"message":"Server error"}; other
// text becomes {"message": text}; decoded non-object JSON becomes {"message": its text form}; no body
// becomes {"message":"Request failed"}. A failure without an answer is returned unchanged.
RequestFailure normalizedFailure(RequestFailure failure);

// A body received as text, decoded: HTML (after blanks, "<!DOCTYPE" or "<html") and text that is not
// JSON give std::nullopt (the body stays text); anything else gives the decoded value, null included.
std::optional<Json> decodeResponseText(const QString &text);

struct BaseResponse
{
    std::optional<bool> status;
    std::optional<QString> message;
    Json data; // null when absent
    // The HTTP status of a failed answer that a repository turned into this envelope (not serialised).
    std::optional<int> httpStatus;
    // The failed answer's own "message", where the repository's `message` is another text (not serialised).
    std::optional<QString> serverMessage;
    // The request never reached the server (RequestFailure::neverSent; not serialised): nothing to look up.
    bool neverSent = false;

    // Raises JsonTypeError for a non-object, a non-boolean "status" or a non-text "message".
    static BaseResponse fromJson(const Json &json);
    // As fromJson, with `data` given by the caller; the "data" key is not read.
    static BaseResponse fromJsonWithData(const Json &json, Json data);
    // status false, the failure's user text, data null.
    static BaseResponse fromRequestError(const RequestFailure &failure);

    // {"status", "message", "data"} in this order; absent fields as null.
    Json toJson() const;
    bool ok() const { return status.value_or(false); }
};
