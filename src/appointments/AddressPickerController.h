#pragma once
// The state behind the two map pickers: the position under the centre pin and its address, reverse
// look-ups after a drag (500 ms after the last one), a forward search while typing (300 ms), the device
// position (10 s limit) with the IP-location service and then a default position as fallbacks, and the
// appointment picker's confirmation into the booking form. Late answers of superseded look-ups are dropped.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "core/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QNetworkAccessManager;

struct MapPosition
{
    double latitude = 20.5937;
    double longitude = 78.9629;
};

class AddressPickerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    KV_READONLY_PROPERTY(double, selectedLatitude, setSelectedLatitude, 20.5937)
    KV_READONLY_PROPERTY(double, selectedLongitude, setSelectedLongitude, 78.9629)
    KV_READONLY_PROPERTY(QString, address, setAddress, QStringLiteral("Loading address..."))
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, true)
    KV_READONLY_PROPERTY(bool, isMapReady, setIsMapReady, false)
    KV_READONLY_PROPERTY(bool, showSuggestions, setShowSuggestions, false)
    // The places found, kept by place id.
    Q_PROPERTY(KeyedRecordModel *suggestions READ suggestionRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, suggestions, setSuggestions, {})
    KV_READONLY_PROPERTY(bool, keepInitialPosition, setKeepInitialPosition, false)
    KV_PROPERTY(QString, searchController, setSearchController, {})
    // the address shown belongs to the selected position (no look-up for it is outstanding)
    KV_READONLY_PROPERTY(bool, addressCurrent, setAddressCurrent, false)

public:
    static constexpr double kDefaultLatitude = 20.5937;
    static constexpr double kDefaultLongitude = 78.9629;

    explicit AddressPickerController(QObject *parent = nullptr);
    ~AddressPickerController() override;

    // The geocoder (Nominatim API root) and IP-location service: KIRAVO_GEOCODE_HOST / KIRAVO_PICKER_IP_HOST,
    // else the stand-in in a local build, else the public https services.
    static QString geocoderRoot();
    static QString ipRoot();
    static void setHosts(const QString &geocoder, const QString &ip);
    // The device position; none when the location service is off or gives no fix in 10 s.
    static void setDevicePosition(std::function<QCoro::Task<std::optional<MapPosition>>()> source);

    // Starts fresh (default position, "Loading address...").
    Q_INVOKABLE void reset();
    // The delivery picker's start: a saved position (no look-up) and address.
    Q_INVOKABLE void startAt(double latitude, double longitude, const QString &address);
    // A start with an address and no position: fresh, the address shown and in the search field.
    Q_INVOKABLE void startWithAddress(const QString &address);
    Q_INVOKABLE void onMapReady();
    Q_INVOKABLE void onPositionChanged(double latitude, double longitude, bool hasGesture);
    Q_INVOKABLE void getCurrentLocation();
    QCoro::Task<> currentLocation();
    Q_INVOKABLE void onSearchChanged(const QString &text);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void selectSuggestion(int index);
    // The appointment picker's done: a fresh look-up of the position into the booking form; `confirmed` follows.
    Q_INVOKABLE void confirmAppointmentAddress();
    // The delivery picker's "Confirm Address": `deliveryConfirmed` once the position's address is there.
    Q_INVOKABLE void confirmDelivery();

    QCoro::Task<> getAddressFromLatLng(MapPosition p);
    QCoro::Task<> searchSuggestions(QString query);
    QCoro::Task<bool> setAddressFromLatLng(MapPosition p);
    QCoro::Task<std::optional<MapPosition>> getLocationFromIP();

    static QString reverseUrl(double latitude, double longitude);
    static QString searchUrl(const QString &query);
    int reverseRequests() const { return m_reverseSent; }
    int searchRequests() const { return m_searchSent; }
    KeyedRecordModel *suggestionRows() { return &m_suggestionRows; }

Q_SIGNALS:
    // The map is to move (program move, zoom 16).
    void moveMapRequested(double latitude, double longitude, int zoom);
    void confirmed();
    void deliveryConfirmed(const QString &address, double latitude, double longitude);

private:
    KeyedRecordModel m_suggestionRows;
    QCoro::Task<std::optional<std::pair<int, Json>>> get(QString url, QString userAgent, int timeoutMs);
    QCoro::Task<> setLocationAndAddress(MapPosition p);
    void maybeConfirmDelivery();

    QNetworkAccessManager *m_network = nullptr;
    QTimer m_positionDebounce, m_searchDebounce;
    quint64 m_reverseGeneration = 0, m_searchGeneration = 0, m_locationGeneration = 0;
    bool m_placeholder = true; // the address shown is "Loading address..." or "Address not found"
    int m_reverseSent = 0, m_searchSent = 0;
    int m_running = 0;
    bool m_confirmPending = false;
    QString m_pendingQuery;
};
