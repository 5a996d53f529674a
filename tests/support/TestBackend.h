#pragma once
// The stand-in backend (backend/server.js) for one test executable: a node process on free loopback
// ports, scripted through its control path. The helpers block in a nested event loop (tests only).
//
//   TestBackend backend;
//   QVERIFY(backend.start());
//   backend.pointClientHere();
//   backend.queueAnswer("auth/sendOtp", 500, Json{{"status", false}, {"message", "down"}});
//
// Paths given to the helpers either start with "/" ("/api/auth/sendOtp") or are relative to the REST
// prefix like the client's path table ("auth/sendOtp" means "/api/auth/sendOtp").

#include "core/Json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QProcess;
class QNetworkAccessManager;

namespace kiravo::test {

// Sign-in data of the demo store the backend starts with.
namespace demo {
inline constexpr const char *kOwnerMobile = "9876543210";
inline constexpr qint64 kOwnerId = 1;
inline constexpr const char *kStaffMobile = "9876543211";
inline constexpr qint64 kStaffId = 7;
inline constexpr const char *kStoreId = "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11";
inline constexpr const char *kStoreName = "Kiravo Demo Mart";
} // namespace demo

class TestBackend
{
public:
    struct Reply
    {
        int status = 0; // HTTP status, 0 when no answer came
        QByteArray raw;
        Json body; // decoded raw; discarded when it is not JSON
    };

    TestBackend();
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    // Starts node and waits (at most 15 s) until both servers listen. False, with a warning, when node
    // or backend/node_modules is missing or the process does not come up.
    bool start();
    void stop();
    bool isRunning() const;

    int restPort() const { return m_restPort; }
    int socketPort() const { return m_socketPort; }
    QString hostUrl() const;                        // "http://127.0.0.1:R/"
    QString socketUrl() const;                      // "http://127.0.0.1:S"
    QString apiUrl(const QString &path = {}) const; // hostUrl() + "api/" + path

    // Makes the client's route table use this backend (no effect before net/ApiRoutes.h exists).
    void pointClientHere() const;

    // The one-time password the backend accepts (KIRAVO_DEV_OTP, else the backend's default).
    static QString devOtp();
    // Signs `mobile` in through the client's own road (auth/validateOtp with the dev OTP) and returns
    // the session token it gets; empty when the sign-in failed.
    static QString signInToken(const QString &mobile = QString::fromLatin1(demo::kOwnerMobile));

    // The next request to `path` (any method unless `method` is given) gets this answer instead.
    bool queueAnswer(const QString &path, int status, const Json &body, int delayMs = 0, const QString &method = {});
    bool queueRawAnswer(const QString &path, int status, const QByteArray &text, int delayMs = 0,
                        const QString &method = {});
    // Full form of the control body: "headers", "times", "drop" (close the connection unanswered), ...
    bool queue(const Json &answer);

    // Received requests in arrival order, all paths when `path` is empty:
    // [{method, path, query, headers (lower-case keys), body, bodyText, receivedAt}].
    Json requests(const QString &path = {});
    // Requests received since the start and those not answered yet (the control path's own not counted);
    // {-1, -1} when the stand-in did not answer.
    struct Traffic
    {
        int received = -1, open = -1;
    };
    Traffic traffic();
    // Emits a live event to every socket, or to a room ("user_<id>", "store_<storeId>").
    // Returns the number of sockets reached, -1 on failure.
    int emitEvent(const QString &event, const Json &data, const QString &room = {});
    // Several events written back to back in one turn of the server, so the client receives them together
    // (what emitEvent twice cannot promise: the client may answer the first before the second is sent).
    int emitTogether(const std::vector<std::pair<QString, Json>> &events, const QString &room = {});
    // Clears queued answers, recorded requests and socket events; state back to the demo seed.
    bool reset();
    // "ignore" (the default, as the real server): every write is carried out, a repeated "Idempotency-Key" too;
    // "honour": a repeat gets the first reply. A reset keeps the setting.
    bool setIdempotency(const char *mode);
    // false: every request but the control path is dropped unanswered (the link is lost); true: answered again.
    bool setLink(bool up);
    // The contract runs strict: a request the server would refuse answers 422 naming the operation and the
    // field, and its "CONTRACT VIOLATION" line fails the test. A test that sends a wrong body on purpose
    // says so first (the violation is then logged as expected) and reads it back:
    // [{op, kind: "request"|"reply", where: "query"|"body"|"data", path, keyword, message}].
    bool expectViolations(bool expected = true);
    Json takeViolations();
    bool expireToken(const QString &token);
    Json sockets();                               // [{id, auth, rooms, connectedAt}]
    Json socketEvents(const QString &event = {}); // [{socketId, event, data, args, receivedAt}]
    bool disconnectSockets();
    // The in-memory records, a copy: hold it in a local before ranging over a member of it
    // (`for (r : backend.state()["k"])` reads a destroyed temporary).
    Json state();
    // Only the records of these kinds ("orders", "customers", ...), and of the products only these when given.
    Json state(const QStringList &kinds, const QList<qint64> &productIds = {});

    // One control-path request: `path` like "/__control/reset"; a null body sends none. With `bearer` the
    // request carries that session token (a direct request to "/api/..." as that user).
    Reply control(const QByteArray &verb, const QString &path, const Json &body = nullptr, const QString &bearer = {});

    // "/api/x" for a path relative to the REST prefix, the path itself when it starts with "/".
    static QString absolutePath(const QString &path);

private:
    QString backendDir() const;

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_restPort = 0;
    int m_socketPort = 0;
};

} // namespace kiravo::test
