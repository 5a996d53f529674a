/*
 * Sends GET and HEAD through one coroutine, send, which checks the address, waits for the reply
 * and copies what it needs into a plain Reply. All requests share one network manager, created on
 * first use.
 */
#include "ui/HttpFetch.h"
#include "core/AppLifetime.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace httpfetch {

namespace {
QNetworkAccessManager &network()
{
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager;
        kiravo::deleteBeforeAppExit(m);
        return m;
    }();
    return *nam;
}

QCoro::Task<Reply> send(QString url, bool headOnly, int timeoutMs)
{
    Reply out;
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        out.error = QStringLiteral("Not a web address: ") + url;
        co_return out;
    }
    QNetworkRequest request(address);
    // Qt applies this limit to a stretch without any transferred bytes, not to the whole request.
    request.setTransferTimeout(timeoutMs);
    QPointer<QNetworkReply> reply = headOnly ? network().head(request) : network().get(request);
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    // The reply may have been deleted during the wait, so the pointer is tested before it is read.
    if (!reply) {
        out.error = QStringLiteral("cancelled");
        co_return out;
    }
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.headers = reply->rawHeaderPairs();
    // Qt reports an error for a 404 as well; there the status is 404, the body is kept and error
    // stays empty.
    if (reply->error() != QNetworkReply::NoError && out.status == 0)
        out.error = reply->errorString();
    reply->deleteLater();
    co_return out;
}
} // namespace

// Names match in any letter case; of repeated headers the first is returned, and an absent one
// gives an empty array.
QByteArray Reply::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QCoro::Task<Reply> get(QString url, int timeoutMs)
{
    return send(std::move(url), false, timeoutMs);
}
QCoro::Task<Reply> head(QString url, int timeoutMs)
{
    return send(std::move(url), true, timeoutMs);
}

} // namespace httpfetch
