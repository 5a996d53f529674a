#pragma once
// Plain GET and HEAD of a public address (pictures, logos), without the REST headers or token.
// Never throws: a transport failure gives status 0.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace httpfetch {

struct Reply
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString error;
    QByteArray header(const QByteArray &name) const;
    bool ok() const { return status == 200; }
};

// Only "http" and "https" addresses are fetched; anything else gives status 0.
QCoro::Task<Reply> get(QString url, int timeoutMs = 30'000);
QCoro::Task<Reply> head(QString url, int timeoutMs = 30'000);

} // namespace httpfetch
