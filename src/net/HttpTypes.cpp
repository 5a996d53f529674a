/*
 * Gives a response's body as JSON whatever form it was decoded to, looks up headers, and prepares
 * the text an HttpError reports.
 */
#include "net/HttpTypes.h"

Json HttpResponse::body() const
{
    switch (bodyForm) {
    case RequestFailure::BodyForm::Json:
        return json;
    case RequestFailure::BodyForm::Text:
        return json::ss(text);
    case RequestFailure::BodyForm::None:
        break;
    }
    return nullptr;
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // With duplicate headers the first match wins.
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

BaseResponse HttpResponse::envelope() const { return BaseResponse::fromJson(body()); }

HttpError::HttpError(RequestFailure failure) : m_failure(std::move(failure))
{
    // Kept as a member because what() returns a pointer into these bytes.
    m_what = m_failure.description.toUtf8();
    if (m_what.isEmpty())
        m_what = "Request failed";
}

bool HttpError::isTimeout() const
{
    using K = RequestFailure::Kind;
    return m_failure.kind == K::ConnectTimeout || m_failure.kind == K::ReceiveTimeout ||
           m_failure.kind == K::SendTimeout;
}
