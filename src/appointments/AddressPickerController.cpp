/*
 * Keeps a map picker's position and address in step while geocoder, IP and device look-ups answer
 * in their own time. A drag or typed text changes the state at once and starts a debounce timer,
 * whose end sends the request. Reverse, search and location look-ups take a generation number, and
 * an answer whose number has been passed by a newer action is dropped. m_running counts look-ups
 * in flight for the loading flag, and addressCurrent holds a delivery confirmation back until
 * address and position belong together. Coroutines that touch the controller after a wait test a
 * QPointer first, as it may be gone.
 */
#include "appointments/AddressPickerController.h"
#include "core/Detached.h"

#include "appointments/AppointmentController.h"
#include "core/Registry.h"
#include "core/Seam.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/OutsideHosts.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QGeoPositionInfoSource>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

using namespace json;

namespace {

// Read from the environment once, at the first call; the reference returned lets setHosts()
// replace the value later, which the root functions see at their next call.
QString &geocoderSetting()
{
    static QString s = qEnvironmentVariable("KIRAVO_GEOCODE_HOST");
    return s;
}
QString &ipSetting()
{
    static QString s = qEnvironmentVariable("KIRAVO_PICKER_IP_HOST");
    return s;
}

// The roots are joined directly to paths such as "reverse?", so a host given without its closing
// slash would run into the path. Empty text stays empty.
QString withSlash(QString s)
{
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

// Outside a local build only https is asked.
bool allowed(const QString &url)
{
    return url.startsWith(QLatin1String("https://")) || outside_hosts::areLocal()
           || url.startsWith(QLatin1String("http://127.0.0.1")) || url.startsWith(QLatin1String("http://localhost"));
}

// The application named, as the public geocoder's usage policy asks (a placeholder name gets blocked).
const QString kUserAgent = QStringLiteral("in.kiravo.pos/1.0");
const QString kSearchAgent = QStringLiteral("in.kiravo.pos/1.0 (support@kiravo.in)");

// A timer that resumes the waiting coroutine.
struct Fired
{
    QTimer *timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // Single shot, so the handle is resumed once; a second timeout would resume a coroutine
        // already past this point.
        QObject::connect(timer, &QTimer::timeout, timer, [h] { h.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

QCoro::Task<std::optional<MapPosition>> platformPosition()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source)
        co_return std::nullopt;
    // A zero timer stands between the source's signals and the coroutine. Even a signal raised
    // inside requestUpdate() only starts it, and the timeout comes from the event loop later, when
    // the awaiter below has connected. The timer belongs to the source and is the context of both
    // connections, so they end together.
    auto *done = new QTimer(source.get());
    done->setSingleShot(true);
    std::optional<MapPosition> point;
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, done, [&point, done](const QGeoPositionInfo &info) {
        if (info.coordinate().isValid())
            point = MapPosition{info.coordinate().latitude(), info.coordinate().longitude()};
        done->start(0);
    });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, done,
                     [done](QGeoPositionInfoSource::Error) { done->start(0); });
    source->requestUpdate(10000);
    if (source->error() != QGeoPositionInfoSource::NoError)
        co_return std::nullopt;
    Fired fired{done};
    co_await fired;
    if (!point) {
        const QGeoPositionInfo last = source->lastKnownPosition();
        if (last.coordinate().isValid())
            point = MapPosition{last.coordinate().latitude(), last.coordinate().longitude()};
    }
    co_return point;
}

Seam<QCoro::Task<std::optional<MapPosition>>()> &devicePosition()
{
    static Seam<QCoro::Task<std::optional<MapPosition>>()> s = [] {
        Seam<QCoro::Task<std::optional<MapPosition>>()> seam("AddressPickerController.devicePosition", SeamBase::Optional);
        seam = platformPosition;
        return seam;
    }();
    return s;
}

// Up to 12 significant digits without trailing zeros: 20.5937 gives "20.5937", not
// "20.5937000000".
QString shortest(double v) { return QString::number(v, 'g', 12); }
} // namespace

AddressPickerController::AddressPickerController(QObject *parent) : QObject(parent)
{
    m_suggestionRows.follow(this, &AddressPickerController::suggestionsChanged, [this] { return suggestions(); },
                            QStringLiteral("place_id"));
    m_network = new QNetworkAccessManager(this);
    m_positionDebounce.setSingleShot(true);
    m_positionDebounce.setInterval(500);
    m_searchDebounce.setSingleShot(true);
    m_searchDebounce.setInterval(300);
    // The position is read when the timer ends, not when it starts, so a drag in several steps
    // asks once, for the last one.
    connect(&m_positionDebounce, &QTimer::timeout, this, [this] {
        detached::start(getAddressFromLatLng({selectedLatitude(), selectedLongitude()}));
    });
    connect(&m_searchDebounce, &QTimer::timeout, this, [this] { detached::start(searchSuggestions(m_pendingQuery)); });
}

AddressPickerController::~AddressPickerController() = default;

QString AddressPickerController::geocoderRoot()
{
    if (!geocoderSetting().isEmpty())
        return withSlash(geocoderSetting());
    if (outside_hosts::areLocal())
        return ApiRoutes::hostUrl() + QStringLiteral("geo/nominatim/");
    return QStringLiteral("https://nominatim.openstreetmap.org/");
}

QString AddressPickerController::ipRoot()
{
    if (!ipSetting().isEmpty())
        return withSlash(ipSetting());
    if (outside_hosts::areLocal())
        return ApiRoutes::hostUrl() + QStringLiteral("geo/ip/");
    return QStringLiteral("https://ipapi.co/");
}

void AddressPickerController::setHosts(const QString &geocoder, const QString &ip)
{
    geocoderSetting() = geocoder;
    ipSetting() = ip;
}

void AddressPickerController::setDevicePosition(std::function<QCoro::Task<std::optional<MapPosition>>()> source)
{
    devicePosition() = std::move(source);
}

QString AddressPickerController::reverseUrl(double latitude, double longitude)
{
    return geocoderRoot() + QStringLiteral("reverse?format=json&lat=") + shortest(latitude) + QStringLiteral("&lon=") + shortest(longitude);
}

QString AddressPickerController::searchUrl(const QString &query)
{
    // The query is percent-encoded so that an & or = in an address cannot end the parameter: "A &
    // B" goes out as A%20%26%20B. The viewbox lists longitude before latitude, 68.1 to 97.4 and
    // 8.0 to 35.5, and bounded=1 keeps the results inside it.
    return geocoderRoot() + QStringLiteral("search?q=") + QString::fromUtf8(QUrl::toPercentEncoding(query))
           + QStringLiteral("&format=json&limit=5&countrycodes=in&viewbox=68.1,8.0,97.4,35.5&bounded=1");
}

// The address is shown but not marked current, since no position belongs to it; confirmDelivery()
// then still needs a look-up.
void AddressPickerController::startWithAddress(const QString &address)
{
    reset();
    if (address.trimmed().isEmpty())
        return;
    setAddress(address);
    setSearchController(address);
    m_placeholder = false;
}

void AddressPickerController::reset()
{
    // Timers are stopped and all three generations raised, so neither a waiting request nor one
    // already sent can write its address into the fresh state. m_running is left alone: look-ups
    // in flight still count themselves down when they return.
    m_positionDebounce.stop();
    m_searchDebounce.stop();
    ++m_reverseGeneration;
    ++m_searchGeneration;
    m_confirmPending = false;
    setSelectedLatitude(kDefaultLatitude);
    setSelectedLongitude(kDefaultLongitude);
    setAddress(LocalString::instance().text(QStringLiteral("appt_loading_address")));
    m_placeholder = true;
    ++m_locationGeneration;
    setAddressCurrent(false);
    setIsLoading(true);
    setIsMapReady(false);
    setShowSuggestions(false);
    setSuggestions({});
    setKeepInitialPosition(false);
    setSearchController(QString());
}

// reset() comes first because it clears keepInitialPosition and the address set here. Without an
// address text, addressCurrent stays false and confirming looks it up.
void AddressPickerController::startAt(double latitude, double longitude, const QString &address)
{
    reset();
    setSelectedLatitude(latitude);
    setSelectedLongitude(longitude);
    setKeepInitialPosition(true);
    if (!address.isEmpty()) {
        setAddress(address);
        setSearchController(address);
        setAddressCurrent(true);
        m_placeholder = false;
    }
    setIsLoading(false);
}

// Gives status and parsed body for an answer with an HTTP status, so a 404 comes back as a pair
// for the caller to test. A refused address gives nullopt; a failure without a status, such as no
// connection, is thrown. A timeoutMs of 0 means 30 seconds.
QCoro::Task<std::optional<std::pair<int, Json>>> AddressPickerController::get(QString url, QString userAgent, int timeoutMs)
{
    if (!allowed(url)) {
        qDebug().noquote() << "Refused a plain-http address: " + url;
        co_return std::nullopt;
    }
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    req.setTransferTimeout(timeoutMs > 0 ? timeoutMs : 30000);
    // The reply is a child of the network manager, which goes with the controller; the QPointer
    // tells whether it outlived the wait.
    QPointer<QNetworkReply> reply = m_network->get(req);
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0)
        throw std::runtime_error(reply->errorString().toStdString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return std::make_pair(status, json::parse(reply->readAll()));
}

void AddressPickerController::onMapReady()
{
    setIsMapReady(true);
    if (!keepInitialPosition())
        getCurrentLocation();
}

void AddressPickerController::onPositionChanged(double latitude, double longitude, bool hasGesture)
{
    // Moves the program itself asked for come without a gesture; reacting to them would discard
    // the address just set.
    if (!hasGesture)
        return;
    setSelectedLatitude(latitude);
    setSelectedLongitude(longitude);
    setAddressCurrent(false);
    // The look-up of an earlier position, and a position search still running, are no longer wanted.
    ++m_reverseGeneration;
    ++m_locationGeneration;
    m_positionDebounce.start();
}

QCoro::Task<> AddressPickerController::getAddressFromLatLng(MapPosition p)
{
    QPointer<AddressPickerController> self(this);
    // Raising the counter makes this the newest look-up: an answer to an older one still lowers
    // m_running below but leaves the address as it is.
    const quint64 generation = ++m_reverseGeneration;
    ++m_reverseSent;
    ++m_running;
    setIsLoading(true);
    try {
        const auto answer = co_await get(reverseUrl(p.latitude, p.longitude), kUserAgent, 0);
        if (!self)
            co_return;
        if (generation == m_reverseGeneration && answer && answer->first == 200 && answer->second.is_object()) {
            const Json &body = answer->second;
            // An answer without display_name still settles the position: the not-found text is
            // shown, addressCurrent becomes true, and the placeholder flag keeps that text out of
            // deliveryConfirmed.
            m_placeholder = !(body.contains("display_name") && body["display_name"].is_string());
            const QString text = !m_placeholder ? qs(body["display_name"].get<std::string>())
                                                : LocalString::instance().text(QStringLiteral("appt_address_not_found"));
            setAddress(text);
            setSearchController(text);
            setAddressCurrent(true);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << "Error getting address: " + QString::fromUtf8(e.what());
    }
    // Only the last look-up to end clears the loading flag. Under currentLocation() the count goes
    // 1, 2, 1, 0, so loading stays on through both steps.
    if (--m_running <= 0) {
        m_running = 0;
        setIsLoading(false);
    }
    maybeConfirmDelivery();
}

QCoro::Task<std::optional<MapPosition>> AddressPickerController::getLocationFromIP()
{
    try {
        QString url = ipRoot() + QStringLiteral("json/");
        const auto answer = co_await get(std::move(url), kUserAgent, 5000);
        if (answer && answer->first == 200 && answer->second.is_object()) {
            const Json &b = answer->second;
            if (b.contains("latitude") && b["latitude"].is_number() && b.contains("longitude") && b["longitude"].is_number())
                co_return MapPosition{b["latitude"].get<double>(), b["longitude"].get<double>()};
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "IP geolocation failed: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

void AddressPickerController::getCurrentLocation() { detached::start(currentLocation()); }

QCoro::Task<> AddressPickerController::currentLocation()
{
    QPointer<AddressPickerController> self(this);
    const quint64 generation = ++m_locationGeneration;
    ++m_running;
    setIsLoading(true);
    MapPosition target;
    try {
        const std::optional<MapPosition> ip = co_await getLocationFromIP();
        if (!self)
            co_return;
        // Order of preference: device, then IP, then the default members of MapPosition. An
        // exception caught below drops straight to the default.
        const MapPosition fallback = ip.value_or(MapPosition{});
        const std::optional<MapPosition> device = co_await devicePosition()();
        if (!self)
            co_return;
        target = device.value_or(fallback);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error in getCurrentLocation: " + QString::fromUtf8(e.what());
        target = MapPosition{};
    }
    if (!self)
        co_return;
    // A drag or a suggestion taken meanwhile chose the place: the map stays where the user put it.
    if (generation == m_locationGeneration)
        co_await setLocationAndAddress(target);
    if (!self)
        co_return;
    if (--m_running <= 0) {
        m_running = 0;
        setIsLoading(false);
    }
}

QCoro::Task<> AddressPickerController::setLocationAndAddress(MapPosition p)
{
    if (isMapReady())
        Q_EMIT moveMapRequested(p.latitude, p.longitude, 16);
    setSelectedLatitude(p.latitude);
    setSelectedLongitude(p.longitude);
    if (keepInitialPosition()) {
        setKeepInitialPosition(false);
        co_return;
    }
    setAddressCurrent(false);
    co_await getAddressFromLatLng(p);
}

void AddressPickerController::onSearchChanged(const QString &text)
{
    setSearchController(text);
    m_pendingQuery = text;
    m_searchDebounce.start();
}

void AddressPickerController::clearSearch()
{
    m_searchDebounce.stop();
    ++m_searchGeneration;
    setSearchController(QString());
    setShowSuggestions(false);
    setSuggestions({});
}

// An empty query clears the list without a request, and having raised the generation it also
// discards an answer still on its way. A failed request or another status leaves the shown
// suggestions standing.
QCoro::Task<> AddressPickerController::searchSuggestions(QString query)
{
    QPointer<AddressPickerController> self(this);
    const quint64 generation = ++m_searchGeneration;
    if (query.isEmpty()) {
        setSuggestions({});
        setShowSuggestions(false);
        co_return;
    }
    ++m_searchSent;
    try {
        const auto answer = co_await get(searchUrl(query), kSearchAgent, 0);
        if (!self || generation != m_searchGeneration)
            co_return;
        if (answer && answer->first == 200 && answer->second.is_array()) {
            const QVariantList list = json::toVariant(answer->second).toList();
            setSuggestions(list);
            setShowSuggestions(!list.isEmpty());
        }
    } catch (const std::exception &e) {
        if (self)
            qDebug().noquote() << "Error fetching suggestions: " + QString::fromUtf8(e.what());
    }
}

void AddressPickerController::selectSuggestion(int index)
{
    const QVariantList list = suggestions();
    if (index < 0 || index >= list.size())
        return;
    const QVariantMap s = list[index].toMap();
    // Latitude and longitude go through text, which reads them whether the answer gave strings or
    // numbers. An unreadable one stops here, before any state has changed.
    bool okLat = false, okLon = false;
    const double lat = s.value(QStringLiteral("lat")).toString().toDouble(&okLat);
    const double lon = s.value(QStringLiteral("lon")).toString().toDouble(&okLon);
    if (!okLat || !okLon)
        return;
    // The suggestion brings its own address: a pending reverse look-up or location search would
    // overwrite it, so both are outdated and the drag timer is stopped.
    ++m_reverseGeneration;
    ++m_locationGeneration;
    m_positionDebounce.stop();
    if (isMapReady())
        Q_EMIT moveMapRequested(lat, lon, 16);
    setSelectedLatitude(lat);
    setSelectedLongitude(lon);
    const QString text = s.value(QStringLiteral("display_name")).toString();
    setAddress(text);
    setSearchController(text);
    setAddressCurrent(true);
    m_placeholder = text.isEmpty();
    ++m_searchGeneration;
    setShowSuggestions(false);
    setSuggestions({});
    maybeConfirmDelivery();
}

// Fills the appointment form and answers true only when that happened: a registered form, status
// 200 and a JSON object are needed. The picker's own address and addressCurrent stay untouched.
QCoro::Task<bool> AddressPickerController::setAddressFromLatLng(MapPosition p)
{
    QPointer<AddressPickerController> self(this);
    ++m_running;
    setIsLoading(true);
    bool done = false;
    try {
        const auto answer = co_await get(reverseUrl(p.latitude, p.longitude), kUserAgent, 0);
        if (!self)
            co_return false;
        auto *form = Registry::instance().tryFind<AppointmentController>();
        if (form && answer && answer->first == 200 && answer->second.is_object()) {
            const Json &body = answer->second;
            const Json address = body.contains("address") && body["address"].is_object() ? body["address"] : Json::object();
            // Takes the first key present as text, so a village is used only if neither city nor
            // town is given. With none, the result is empty and overwrites the form's former
            // value.
            auto part = [&](std::initializer_list<const char *> keys) {
                for (const char *k : keys)
                    if (address.contains(k) && address[k].is_string())
                        return qs(address[k].get<std::string>());
                return QString();
            };
            // The placeholder of a position without an address is never stored as the booking's address.
            if (body.contains("display_name") && body["display_name"].is_string()) {
                const QString text = qs(body["display_name"].get<std::string>());
                form->setAddressLine1(text);
                form->setAddressLine1Controller(text);
                qDebug().noquote() << "📍 Address Line: " + text;
            }
            form->setLatitude(shortest(p.latitude));
            form->setLongitude(shortest(p.longitude));
            form->setCity(part({"city", "town", "village"}));
            form->setState(part({"state"}));
            form->setPincode(part({"postcode"}));
            form->setCountry(part({"country"}));
            done = true;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        qDebug().noquote() << "❌ Error getting address: " + QString::fromUtf8(e.what());
    }
    if (--m_running <= 0) {
        m_running = 0;
        setIsLoading(false);
    }
    co_return done;
}

void AddressPickerController::confirmAppointmentAddress()
{
    qDebug().noquote() << "Selected Address: " + address();
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while a capture would go with the temporary lambda. confirmed is emitted whether or not the
    // look-up filled the form.
    detached::start([](QPointer<AddressPickerController> self) -> QCoro::Task<> {
        co_await self->setAddressFromLatLng({self->selectedLatitude(), self->selectedLongitude()});
        if (self)
            Q_EMIT self->confirmed();
    }(QPointer<AddressPickerController>(this)));
}

void AddressPickerController::confirmDelivery()
{
    // The address must be that of the confirmed position: wait for an outstanding look-up.
    m_confirmPending = true;
    // A request is sent only if none is under way or about to be: an active debounce timer sends
    // its own, and getAddressFromLatLng() calls maybeConfirmDelivery() when it ends.
    if (!addressCurrent() && !m_positionDebounce.isActive() && m_running == 0)
        detached::start(getAddressFromLatLng({selectedLatitude(), selectedLongitude()}));
    maybeConfirmDelivery();
}

void AddressPickerController::maybeConfirmDelivery()
{
    if (!m_confirmPending || !addressCurrent())
        return;
    // Cleared before the signal, so one press is answered once even if a handler leads back here.
    m_confirmPending = false;
    // A position without an address gives none: the placeholder text is never handed on as one.
    Q_EMIT deliveryConfirmed(m_placeholder ? QString() : address(), selectedLatitude(), selectedLongitude());
}
