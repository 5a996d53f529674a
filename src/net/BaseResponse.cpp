#include "net/BaseResponse.h"

namespace {

QStringView leftStripped(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i).isSpace() || text.at(i) == QChar(0xFEFF)))
        ++i;
    return QStringView(text).mid(i);
}

bool startsAsHtmlPage(QStringView stripped)
{
    return stripped.startsWith(u"<!DOCTYPE") || stripped.startsWith(u"<html");
}

// "<!DOCTYPE" and "<html" are covered by "<".
bool startsAsMarkup(QStringView stripped)
{
    return stripped.startsWith(u'<');
}

// Candidate message of a body held as text (step 2.2 of the message rule).
std::optional<QString> candidateFromText(const QString &text)
{
    const QStringView stripped = leftStripped(text);
    if (startsAsMarkup(stripped))
        return std::nullopt;
    const Json decoded = json::parse(text);
    if (decoded.is_discarded())
        return std::nullopt;
    if (decoded.is_object()) {
        const auto it = decoded.find("message");
        if (it != decoded.end() && !it->is_null())
            return json::textForm(*it);
    }
    if (stripped.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> candidate(const RequestFailure &failure)
{
    if (!failure.hasResponse)
        return std::nullopt;
    switch (failure.bodyForm) {
    case RequestFailure::BodyForm::Text:
        return candidateFromText(failure.textBody);
    case RequestFailure::BodyForm::Json: {
        const Json &body = failure.jsonBody;
        if (body.is_object()) {
            const auto it = body.find("message");
            if (it == body.end() || it->is_null())
                return std::nullopt;
            return json::textForm(*it);
        }
        if (body.is_string()) // a decoded text is read as text
            return candidateFromText(json::qs(body.get<std::string>()));
        return std::nullopt;
    }
    case RequestFailure::BodyForm::None:
        break;
    }
    return std::nullopt;
}

Json messageObject(const QString &message)
{
    Json object = Json::object();
    object["message"] = json::ss(message);
    return object;
}

} // namespace

QString describeFailure(RequestFailure::Kind kind, int statusCode, const QString &underlying, int limitSeconds)
{
    using Kind = RequestFailure::Kind;
    const QString limit = QString::number(limitSeconds) + QStringLiteral(" s");
    switch (kind) {
    case Kind::BadStatus:
        return QStringLiteral("Request failed with status code ") + QString::number(statusCode);
    case Kind::ConnectTimeout:
        return QStringLiteral("Connection timed out after ") + limit;
    case Kind::SendTimeout:
        return QStringLiteral("Sending the request timed out after ") + limit;
    case Kind::ReceiveTimeout:
        return QStringLiteral("Receiving the response timed out after ") + limit;
    case Kind::Cancelled:
        return QStringLiteral("Request cancelled");
    case Kind::Connection:
        return underlying.trimmed().isEmpty() ? QStringLiteral("Connection error")
                                              : QStringLiteral("Connection error: ") + underlying.trimmed();
    case Kind::Unknown:
        break;
    }
    return underlying;
}

QString requestErrorMessage(const RequestFailure &failure)
{
    try {
        if (const auto text = candidate(failure)) {
            const QString trimmed = text->trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
    } catch (...) {
        // Fall back to the description.
    }
    const QString description = failure.description.trimmed();
    if (!description.isEmpty())
        return description;
    return QStringLiteral("Request failed");
}

std::optional<Json> decodeResponseText(const QString &text)
{
    if (startsAsHtmlPage(leftStripped(text)))
        return std::nullopt;
    Json decoded = json::parse(text);
    if (decoded.is_discarded())
        return std::nullopt;
    return decoded;
}

RequestFailure normalizedFailure(RequestFailure failure)
{
    if (!failure.hasResponse)
        return failure;

    Json decoded; // null for a missing body
    std::optional<QString> text;
    switch (failure.bodyForm) {
    case RequestFailure::BodyForm::Text:
        if (auto value = decodeResponseText(failure.textBody))
            decoded = std::move(*value);
        else
            text = failure.textBody;
        break;
    case RequestFailure::BodyForm::Json:
        decoded = failure.jsonBody;
        break;
    case RequestFailure::BodyForm::None:
        break;
    }
    if (!text && decoded.is_string())
        text = json::qs(decoded.get<std::string>());

    Json body;
    if (text)
        body = messageObject(startsAsMarkup(leftStripped(*text)) ? QStringLiteral("Server error") : *text);
    else if (decoded.is_object())
        body = std::move(decoded);
    else if (decoded.is_null())
        body = messageObject(QStringLiteral("Request failed"));
    else
        body = messageObject(json::textForm(decoded));

    failure.bodyForm = RequestFailure::BodyForm::Json;
    failure.jsonBody = std::move(body);
    failure.textBody.clear();
    return failure;
}

BaseResponse BaseResponse::fromJson(const Json &json)
{
    BaseResponse response = fromJsonWithData(json, nullptr);
    if (const auto it = json.find("data"); it != json.end())
        response.data = *it;
    return response;
}

BaseResponse BaseResponse::fromJsonWithData(const Json &json, Json data)
{
    json::requireObject(json, "response envelope");
    BaseResponse response;
    response.status = json::optBool(json, "status");
    response.message = json::optString(json, "message");
    response.data = std::move(data);
    return response;
}

BaseResponse BaseResponse::fromRequestError(const RequestFailure &failure)
{
    BaseResponse response;
    response.status = false;
    response.message = requestErrorMessage(failure);
    response.neverSent = failure.neverSent;
    return response;
}

Json BaseResponse::toJson() const
{
    Json object = Json::object();
    object["status"] = status ? Json(*status) : Json(nullptr);
    object["message"] = message ? Json(json::ss(*message)) : Json(nullptr);
    object["data"] = data;
    return object;
}
