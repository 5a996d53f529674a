#include "auth/MetaDataController.h"

#include "core/Clock.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "ui/HttpFetch.h"
#include "ui/Utils.h"

#include <QCoroSignal>
#include <QDebug>
#include <QGeoPositionInfoSource>
#include <QGeoPositionInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString fromEnv(const char *name, const QString &fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isNull() ? fallback : QString::fromUtf8(value);
}

QString &geocodeSetting()
{
    static QString host = fromEnv("KIRAVO_GEOCODE_HOST", QStringLiteral("https://nominatim.openstreetmap.org"));
    return host;
}

QString &ipSetting()
{
    // Off unless set: without a platform position the report sends 0.0/0.0.
    static QString host = fromEnv("KIRAVO_IP_LOCATION_HOST", QString());
    return host;
}

QString trimmedHost(QString host)
{
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

} // namespace

QString MetaDataController::geocodingHost() { return geocodeSetting(); }
void MetaDataController::setGeocodingHost(const QString &host) { geocodeSetting() = host; }
QString MetaDataController::ipLocationHost() { return ipSetting(); }
void MetaDataController::setIpLocationHost(const QString &host) { ipSetting() = host; }

Seam<LocationReportContext()> &MetaDataController::reportContext()
{
    static Seam<LocationReportContext()> s("MetaDataController.reportContext");
    return s;
}

namespace {
// Resumes the waiting coroutine when the timer fires. (Awaiting QTimer::timeout through qCoro binds its
// private-signal argument to a null reference, which the undefined-behaviour sanitizer stops on.)
struct TimerFired
{
    QTimer *timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        QObject::connect(timer, &QTimer::timeout, timer, [handle] { handle.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};
} // namespace

QCoro::Task<std::optional<GeoPoint>> PlatformPositionSource::currentPosition()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source)
        co_return std::nullopt;
    // One signal for both outcomes, so a single await covers them.
    auto *done = new QTimer(source.get());
    done->setSingleShot(true);
    std::optional<GeoPoint> point;
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, done, [&point, done](const QGeoPositionInfo &info) {
        if (info.coordinate().isValid())
            point = GeoPoint{info.coordinate().latitude(), info.coordinate().longitude()};
        done->start(0);
    });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, done,
                     [done](QGeoPositionInfoSource::Error) { done->start(0); });
    source->requestUpdate(0);
    if (source->error() != QGeoPositionInfoSource::NoError)
        co_return std::nullopt;
    TimerFired fired{done};
    co_await fired;
    co_return point;
}

QCoro::Task<BaseResponse> MetaDataRepo::updateUserPrivateData(Json body)
{
    BaseService service;
    try {
        const HttpResponse reply = co_await service.postData(body, ApiRoutes::updateUserPrivateData, true);
        const Json answer = reply.body();
        BaseResponse r;
        r.status = true;
        if (answer.is_object()) {
            if (answer.contains("message") && answer["message"].is_string())
                r.message = json::qs(answer["message"].get<std::string>());
            if (answer.contains("data"))
                r.data = answer["data"];
        }
        co_return r;
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
}

MetaDataController::MetaDataController(QObject *parent)
    : QObject(parent), m_source(std::make_unique<PlatformPositionSource>())
{
}

void MetaDataController::setPositionSource(std::unique_ptr<PositionSource> source) { m_source = std::move(source); }

void MetaDataController::fetchAndUpdateLocation()
{
    Clock::singleShot(kDelayMs, this, [this] { startUpdateUserPrivateData(); });
}

void MetaDataController::startUpdateUserPrivateData()
{
    QCoro::connect(updateUserPrivateData(), this, [] {});
}

QCoro::Task<std::optional<GeoPoint>> MetaDataController::ipFallback()
{
    const QString host = ipLocationHost();
    if (host.isEmpty())
        co_return std::nullopt;
    // The device's address goes only to an HTTPS service.
    const QUrl url(host);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        qWarning().noquote() << "⚠️ IP-location service refused: not an HTTPS address";
        co_return std::nullopt;
    }
    const httpfetch::Reply reply = co_await httpfetch::get(host, 10'000);
    if (!reply.ok())
        co_return std::nullopt;
    const Json answer = json::parse(reply.body);
    if (!answer.is_object())
        co_return std::nullopt;
    const auto lat = json::lenient::toOptDouble(answer, "lat");
    const auto lon = json::lenient::toOptDouble(answer, "lon");
    if (!lat || !lon)
        co_return std::nullopt;
    co_return GeoPoint{*lat, *lon};
}

QCoro::Task<GeoPoint> MetaDataController::getCurrentLocation()
{
    try {
        if (m_source)
            if (auto point = co_await m_source->currentPosition())
                co_return *point;
        if (auto point = co_await ipFallback())
            co_return *point;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Location unavailable:" << e.what();
    }
    co_return GeoPoint{};
}

QCoro::Task<Json> MetaDataController::getPlacemarkFromCoordinates(double latitude, double longitude)
{
    const QString host = trimmedHost(geocodingHost());
    if (host.isEmpty())
        co_return Json::object();
    QUrl url(host + QStringLiteral("/reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("lat"), Utils::shortestNumber(latitude));
    query.addQueryItem(QStringLiteral("lon"), Utils::shortestNumber(longitude));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("extratags"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("namedetails"), QStringLiteral("1"));
    url.setQuery(query);
    const httpfetch::Reply reply = co_await httpfetch::get(url.toString(), 15'000);
    if (!reply.ok())
        co_return Json::object();
    const Json answer = json::parse(reply.body);
    if (!answer.is_object() || !answer.contains("address") || !answer["address"].is_object())
        co_return Json::object();
    co_return answer["address"];
}

QString MetaDataController::_formatFullAddress(const Json &address)
{
    const std::pair<const char *, const char *> keys[] = {
        {"street", "road"},         {"subLocality", "suburb"},
        {"locality", "county"},     {"postalCode", "postcode"},
        {"country", "country"},     {"administrativeArea", "state_district"},
        {"subAdministrativeArea", "city"},
    };
    Json out = Json::object();
    for (const auto &[sent, used] : keys) {
        if (address.is_object() && address.contains(used) && !address[used].is_null())
            out[sent] = address[used];
        else
            out[sent] = nullptr;
    }
    return json::dumpText(out);
}

Json MetaDataController::buildBody(const LocationReportContext &ctx, const GeoPoint &point, const QString &address,
                                   const QString &deviceToken)
{
    Json body = Json::object();
    body["userId"] = ctx.storeOwnerId ? Json(*ctx.storeOwnerId) : Json();
    body["userType"] = ctx.userType ? Json(json::ss(*ctx.userType)) : Json();
    body["lastLocationLat"] = json::ss(Utils::shortestNumber(point.latitude));
    body["lastLocationLong"] = json::ss(Utils::shortestNumber(point.longitude));
    body["lastLoginAddress"] = json::ss(address);
    body["deviceToken"] = json::ss(deviceToken);
    return body;
}

QCoro::Task<> MetaDataController::updateUserPrivateData()
{
    // The controller may go (sign-out, store switch) while the location is looked up.
    QPointer<MetaDataController> self = this;
    // The report names the selected store's owner: it waits for a store to be chosen (the desktop shell
    // starts it before the store list has arrived) and is not sent without one.
    const auto ownerKnown = [] {
        const auto &fn = reportContext();
        return fn && fn().storeOwnerId.has_value();
    };
    for (int waited = 0; !ownerKnown(); waited += kStoreWaitStepMs) {
        if (waited >= kStoreWaitMs) {
            qWarning().noquote() << "⚠️ Location report not sent: no store selected";
            co_return;
        }
        co_await Clock::sleep(kStoreWaitStepMs);
        if (!self)
            co_return;
    }
    Json body;
    try {
        const QString deviceToken = SessionManager().getDeviceToken().value_or(QString());
        const GeoPoint point = co_await getCurrentLocation();
        const Json address = co_await getPlacemarkFromCoordinates(point.latitude, point.longitude);
        const auto &fn = reportContext();
        body = buildBody(fn ? fn() : LocationReportContext{}, point, _formatFullAddress(address), deviceToken);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Location report not sent:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    Q_EMIT reportSent(body);
    auto send = [](MetaDataRepo repo, Json body, QPointer<MetaDataController> self) -> QCoro::Task<> {
        const BaseResponse answer = co_await repo.updateUserPrivateData(std::move(body));
        if (answer.ok())
            qInfo().noquote() << "✅ Location report:" << json::dumpText(answer.data);
        else
            qWarning().noquote() << "⚠️ Location report refused:" << answer.message.value_or(QString());
        if (self)
            Q_EMIT self->answered(answer.ok());
    };
    QCoro::connect(send(m_repo, std::move(body), self), this, [] {});
}
