#pragma once
// Network-error helpers: is the internet reachable (a cached probe), does a caught error mean the server
// was out of reach, does a server message report a conflict, and the server's message of a failed request.
// None of them throws.
//
// Also the small request helper the reachability probes and the speed test share: one request whose
// connect and receive limits run on the process Clock, so tests drive them with a FakeClock.

#include "net/BaseResponse.h"
#include "net/HttpTypes.h"
#include "net/OutsideHosts.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

// A socket-level failure raised outside the HTTP client (raw TCP transports, host lookups).
class SocketError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where `isOffline` looks. The defaults are the build's probe hosts (public endpoints, or the stand-in backend
// in a DEV_LOCAL build); tests point them at loopback.
struct OfflineProbeSettings
{
    // Tried in order; the first answering with a status from 200 to 299 means online.
    QList<QUrl> endpoints = outside_hosts::connectivityProbeUrls();
    // Resolved when every endpoint failed; an address means online.
    QString dnsHost = outside_hosts::dnsProbeHost();
    // Receive limit of each endpoint request and limit of the host lookup.
    int limitMs = 3000;
};

void setOfflineProbeSettings(const OfflineProbeSettings &settings);
OfflineProbeSettings offlineProbeSettings();
// Forgets the cached probe result (tests).
void resetOfflineCache();

// True when offline. A result is reused for 5 s after the end of the probe that produced it; concurrent
// callers without a fresh result each run their own probe.
QCoro::Task<bool> isOffline();
// The probe itself, without the cache: the endpoints, then the host lookup. True when offline.
QCoro::Task<bool> checkInternet();

// What the requests saw of the link to the server: an answer (any status) means up, a request that got
// none (a connection error, a time-out) or an `isOffline` probe that found the device offline means maybe
// down. The one observer (the offline queue's watch) is told of each; it must not send from inside the call.
namespace linkstate {
void report(bool up);
void setObserver(std::function<void(bool up)> observer);
} // namespace linkstate

// True for a connection error and the connect, send and receive time-outs of the HTTP client, and for a
// SocketError; false for every other error (a failing status, a cancellation, format errors, no error).
bool isNetworkError(const RequestFailure &failure);
bool isNetworkError(const std::exception &error);
bool isNetworkError(const std::exception_ptr &error);

// True when the message contains "conflict", "409", "concurrent", "already modified", "already exists" or
// "duplicate", ignoring case.
bool isConflictMessage(const QString &message);

// The server's "message" of a failed request, or nothing. For an answered request: the JSON object body's
// non-null "message" as text, else the message found in a text body; otherwise the message found in the
// error's own text.
std::optional<QString> getClientErrorMessage(const RequestFailure &failure);
std::optional<QString> getClientErrorMessage(const std::exception &error);
std::optional<QString> getClientErrorMessage(const std::exception_ptr &error);

// The non-null "message" of a JSON object text; for text that is not JSON, the first `"message": "..."`
// string in it with escaped double quotes unescaped.
std::optional<QString> parseMessageFromJsonString(const QString &text);

namespace probe {

struct Limits
{
    int connectMs = 0; // until the request is written; 0: no limit
    int receiveMs = 0; // from the request written to the first byte, then between chunks; 0: no limit
    // Statuses from acceptFrom to acceptBelow - 1 are answers; others fail with Kind::BadStatus.
    int acceptFrom = 200;
    int acceptBelow = 300;
};

struct Answer
{
    int statusCode = 0;
    QByteArray body;
};

// Kind name as the console shows it ("connectionTimeout", "badResponse", ...).
QString kindName(RequestFailure::Kind kind);

// One request (redirects followed, no cache). Throws HttpError on failure.
QCoro::Task<Answer> send(QNetworkAccessManager &network, QByteArray verb, QUrl url, Limits limits);

} // namespace probe
