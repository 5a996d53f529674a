#pragma once
// What the HTTP service hands back: a decoded answer, or an HttpError carrying the failure.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <exception>

struct HttpResponse
{
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    RequestFailure::BodyForm bodyForm = RequestFailure::BodyForm::None;
    Json json;    // when bodyForm == Json
    QString text; // when bodyForm == Text
    // The body's bytes, when the request kept them undecoded (bodyForm is then None until decodeRaw).
    QByteArray raw;
    bool rawKept = false;

    // Decodes kept bytes as every other answer's body is decoded.
    void decodeRaw();

    bool isJson() const { return bodyForm == RequestFailure::BodyForm::Json; }
    // The body as JSON: the decoded value, a text body as a JSON string, null when there is none.
    Json body() const;
    QByteArray header(const QByteArray &name) const;
    // The envelope of a JSON-object body (raises JsonTypeError for any other body).
    BaseResponse envelope() const;
};

class HttpError : public std::exception
{
public:
    explicit HttpError(RequestFailure failure);
    const char *what() const noexcept override { return m_what.constData(); }
    const RequestFailure &failure() const { return m_failure; }
    int statusCode() const { return m_failure.hasResponse ? m_failure.statusCode : 0; }
    bool isCancelled() const { return m_failure.kind == RequestFailure::Kind::Cancelled; }
    bool isTimeout() const;

private:
    RequestFailure m_failure;
    QByteArray m_what;
};

// Cancels a pending request (search as you type).
class CancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
