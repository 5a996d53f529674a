#pragma once
// The device location report after sign-in: position (platform, else the IP-location service when
// one is set, else zero), a reverse-geocoded address, posted once to "auth/updateUserPrivateData". Nothing waits for it.

#include "core/Seam.h"
#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;
};

// Where the position comes from; replaced in tests.
class PositionSource
{
public:
    virtual ~PositionSource() = default;
    // The current position, or none when the platform cannot give one.
    virtual QCoro::Task<std::optional<GeoPoint>> currentPosition() = 0;
};

// Qt Positioning's default source, with no time limit of its own beyond the platform's.
class PlatformPositionSource : public PositionSource
{
public:
    QCoro::Task<std::optional<GeoPoint>> currentPosition() override;
};

class MetaDataRepo
{
public:
    // POST "auth/updateUserPrivateData" with the token; any 2xx answer is a success.
    QCoro::Task<BaseResponse> updateUserPrivateData(Json body);
};

// What the report reads of the selected store and the signed-in user.
struct LocationReportContext
{
    std::optional<qint64> storeOwnerId;
    std::optional<QString> userType;
};

class MetaDataController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 10'000;
    // How long a report waits for a selected store, checking at each step.
    static constexpr int kStoreWaitMs = 30'000;
    static constexpr int kStoreWaitStepMs = 500;

    // Run settings: the reverse-geocoding service (Nominatim API root) and the IP-location service
    // (answers {"lat", "lon"}; only an https address is asked). Empty disables the step. Defaults come
    // from KIRAVO_GEOCODE_HOST (else the public service) and KIRAVO_IP_LOCATION_HOST (else none).
    static QString geocodingHost();
    static void setGeocodingHost(const QString &host);
    static QString ipLocationHost();
    static void setIpLocationHost(const QString &host);
    static Seam<LocationReportContext()> &reportContext();

    explicit MetaDataController(QObject *parent = nullptr);
    void setPositionSource(std::unique_ptr<PositionSource> source);

    // Schedules the report 10 s later (the timer outlives the page that started it).
    Q_INVOKABLE void fetchAndUpdateLocation();
    // Gathers and sends the report; completes once the request is handed over.
    QCoro::Task<> updateUserPrivateData();
    Q_INVOKABLE void startUpdateUserPrivateData();

    QCoro::Task<GeoPoint> getCurrentLocation();
    // The address object of the reverse-geocoding answer; an empty object on any failure.
    QCoro::Task<Json> getPlacemarkFromCoordinates(double latitude, double longitude);
    static QString _formatFullAddress(const Json &address);
    // The request body of the report.
    static Json buildBody(const LocationReportContext &ctx, const GeoPoint &point, const QString &address,
                          const QString &deviceToken);

Q_SIGNALS:
    // The request was handed over (tests).
    void reportSent(const Json &body);
    void answered(bool ok);

private:
    QCoro::Task<std::optional<GeoPoint>> ipFallback();

    std::unique_ptr<PositionSource> m_source;
    MetaDataRepo m_repo;
};
