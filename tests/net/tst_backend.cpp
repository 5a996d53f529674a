// The stand-in backend and its test launcher: sign-in round trip, scripted answers, request log,
// reset and the live channel's handshake, spoken over plain HTTP.

#include "TestBackend.h"
#include "TestMain.h"
#include "core/Json.h"

#if __has_include("net/ApiRoutes.h")
#include "net/ApiRoutes.h"
// Records that the route table's header was found. clientPointsHere uses it to choose between its
// check and a skip, so the file also builds without that header.
#define KIRAVO_HAVE_API_ROUTES 1
#endif

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Serves both as the limit for waiting on a reply and as the default transfer timeout in send.
constexpr int kWaitMs = 15000;

// A copy of what a reply held, which stays valid after finish has scheduled the reply itself for
// deletion.
struct Http
{
    // Stays 0 when no HTTP answer arrived, as the missing attribute converts to 0.
    // queuedDelayOutlastsClientTimeout relies on this.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray raw;
    QByteArray contentType;
    Json body;
};

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// Member of an object, null when absent (never asserts on a malformed answer).
Json at(const Json &j, const char *key)
{
    // Returns by value, so calls can be nested: at(at(x, "a"), "b") gives null when either level
    // is missing. A member that is present but null looks the same as an absent one, so a test
    // that cares about the difference has to ask contains.
    return j.is_object() && j.contains(key) ? j[key] : Json();
}
QString text(const Json &j, const char *key)
{
    return json::lenient::toString(j, key);
}

} // namespace

// Compares JSON values through their text, so a failure prints both.
#define QCOMPARE_JSON(actual, ...) QCOMPARE(json::dumpText(actual), json::dumpText(Json(__VA_ARGS__)))

class BackendTest : public QObject
{
    Q_OBJECT

    TestBackend m_backend;
    QNetworkAccessManager *m_network = nullptr;

    // Takes over the reply: it is scheduled for deletion here, so callers must not touch it after
    // the call. On a timeout it warns and still returns a result, leaving the caller's status
    // check to fail the test.
    Http finish(QNetworkReply *reply)
    {
        // The signal fires once. Waiting for it on a reply that has already finished would sit out
        // the full 15 seconds.
        if (!reply->isFinished()) {
            QSignalSpy finished(reply, &QNetworkReply::finished);
            if (!finished.wait(kWaitMs))
                qWarning("no answer to %s", qPrintable(reply->url().toString()));
        }
        Http result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = reply->error();
        // An aborted reply may already be closed, and reading from a closed device only yields a
        // warning.
        if (reply->isOpen())
            result.raw = reply->readAll();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // Runs for every answer, HTML and pictures included; tests of such answers look at raw
        // instead of body.
        result.body = json::parse(result.raw);
        reply->deleteLater();
        return result;
    }

    // The verb is free text, which lets one function serve GET, HEAD and POST. Any payload is
    // labelled as JSON, even the live channel's packets.
    Http send(const QByteArray &verb, const QString &url, const QByteArray &payload = {}, const Headers &headers = {},
              int transferTimeoutMs = kWaitMs)
    {
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(transferTimeoutMs);
        if (!payload.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Applied after the content type, so a caller's own header of that name would win.
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        return finish(m_network->sendCustomRequest(request, verb, payload));
    }

    Http post(const QString &path, const Json &body, const Headers &headers = {})
    {
        return send("POST", m_backend.apiUrl(path), json::dump(body), headers);
    }

    static Headers bearer(const QString &token) { return {{"Authorization", "Bearer " + token.toUtf8()}}; }

    // Returns the answer's data object, or null when the sign-in was refused. Callers notice a
    // refusal by finding the token empty. The number need not be known: a new one gets an account,
    // which resetRestoresSeed makes use of.
    Json signIn(const char *mobile)
    {
        const Http reply =
            post("auth/validateOtp",
                 Json{{"mobile", mobile}, {"otp", json::ss(TestBackend::devOtp())}, {"deviceToken", "Windows_test"}});
        return reply.status == 200 ? at(reply.body, "data") : Json();
    }

private Q_SLOTS:
    // The ports are known only after start has succeeded, so the address checks have to follow it.
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        QVERIFY(m_backend.restPort() > 0 && m_backend.socketPort() > 0);
        QCOMPARE(m_backend.hostUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(m_backend.restPort()));
        m_network = new QNetworkAccessManager(this);
        m_network->setProxy(QNetworkProxy::NoProxy);
    }

    // Runs before each data row as well, so rows cannot see each other's requests, accounts or
    // queued answers.
    void init() { QVERIFY(m_backend.reset()); }

    // liveChannel leaves its polling session open, and this is where it is dropped.
    void cleanup() { QVERIFY(m_backend.disconnectSockets()); }

    void clientPointsHere()
    {
#ifdef KIRAVO_HAVE_API_ROUTES
        // Points ApiRoutes at this backend. baseUrl includes the api/ prefix, so apiUrl without a
        // path has to include it too.
        m_backend.pointClientHere();
        QCOMPARE(ApiRoutes::baseUrl(), m_backend.apiUrl());
        QCOMPARE(ApiRoutes::socketUrl(), m_backend.socketUrl());
        ApiRoutes::clearHostOverride();
#else
        QSKIP("no route table yet");
#endif
    }

    void outsideHostsOfALocalRun_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("size"); // -1: a picture
        QTest::newRow("probe") << "GET" << "generate_204" << 204 << 0;
        QTest::newRow("probe head") << "HEAD" << "generate_204" << 204 << 0;
        // 100 KB is counted in units of 1024: 100 * 1024 = 102400 bytes.
        QTest::newRow("speed test") << "GET" << "uploads/speedtest/100KB.bin" << 200 << 102400;
        QTest::newRow("store logo") << "GET" << "uploads/store/3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11/logo.png" << 200 << -1;
        QTest::newRow("banner") << "GET" << "uploads/banner/festive.png" << 200 << -1;
        QTest::newRow("uploaded product photo") << "GET" << "uploads/product/7/photo.jpg" << 200 << -1;
        QTest::newRow("video still") << "GET" << "vi/abc123/hqdefault.jpg" << 200 << -1;
        // The size -2 matches neither branch of the test, so only the status is checked for this
        // row.
        QTest::newRow("not a picture") << "GET" << "uploads/exports/list.xlsx" << 404 << -2;
    }
    void outsideHostsOfALocalRun()
    {
        // A DEV_LOCAL build sends its probes, speed test and image loads to the stand-in's root.
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, size);
        const Http reply = send(verb.toLatin1(), m_backend.hostUrl() + path);
        QCOMPARE(reply.status, status);
        if (size >= 0) {
            // A HEAD answer has headers but no body, whatever size the row names.
            QCOMPARE(reply.raw.size(), verb == "HEAD" ? 0 : size);
        } else if (size == -1) {
            QCOMPARE(reply.contentType, QByteArray("image/png"));
            QImage picture;
            // Decoding the bytes proves more than the content type does: the answer has to be a
            // real picture with some width.
            QVERIFY(picture.loadFromData(reply.raw));
            QVERIFY(!picture.isNull() && picture.width() > 0);
        }
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("otp");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isRegistered");
        QTest::addColumn<bool>("haveAnyStore");

        const QString otp = TestBackend::devOtp();
        QTest::newRow("owner") << demo::kOwnerMobile << otp << 200 << "Login successful"
                               << "OWNER" << true << true;
        QTest::newRow("staff") << demo::kStaffMobile << otp << 200 << "Login successful"
                               << "STAFF" << true << true;
        QTest::newRow("new number") << "9000000001" << otp << 200 << "Login successful"
                                    << "OWNER" << false << false;
        // Picks 000000 unless that is the valid code, and then 111111, so the code in this row is
        // wrong whatever devOtp returns.
        QTest::newRow("wrong otp") << demo::kOwnerMobile << (otp == "000000" ? "111111" : "000000") << 400
                                   << "Invalid OTP" << "" << false << false;
        QTest::newRow("otp of five digits") << demo::kOwnerMobile << otp.left(5) << 400
                                            << "Invalid OTP" << "" << false << false;
        // Outside the contract: refused before the sign-in runs.
        QTest::newRow("no mobile") << "" << otp << 422 << "validateOtp: /mobile must match pattern \"^\\d+$\""
                                   << "" << false << false;
    }

    void signIn()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, otp);
        QFETCH(int, httpStatus);
        QFETCH(QString, message);

        // Switched on before the first request and off after the second, since both carry the
        // empty mobile and break the contract.
        if (httpStatus == 422)
            QVERIFY(m_backend.expectViolations());
        const Http sent = post("auth/sendOtp", Json{{"mobile", json::ss(mobile)}, {"signature_id", ""}});
        // Sending a code depends on the mobile alone, so the rows with a wrong code still get 200
        // here and are refused one step later.
        QCOMPARE(sent.status, mobile.isEmpty() ? 422 : 200);
        QCOMPARE_JSON(at(sent.body, "status"), !mobile.isEmpty());

        const Http reply =
            post("auth/validateOtp",
                 Json{{"mobile", json::ss(mobile)}, {"otp", json::ss(otp)}, {"deviceToken", "Windows_test"}});
        QCOMPARE(reply.status, httpStatus);
        if (httpStatus == 422)
            QVERIFY(m_backend.expectViolations(false));
        QVERIFY2(reply.body.is_object(), reply.raw.constData());
        QCOMPARE(text(reply.body, "message"), message);
        // at returns a temporary. Binding it to a const reference keeps it alive until the end of
        // the function.
        const Json &data = at(reply.body, "data");
        if (httpStatus != 200) {
            QCOMPARE_JSON(at(reply.body, "status"), false);
            QVERIFY(data.is_null());
            // A refusal carries no account data, so the remaining columns are read only for
            // successful rows.
            return;
        }
        QFETCH(QString, type);
        QFETCH(bool, isRegistered);
        QFETCH(bool, haveAnyStore);
        QCOMPARE_JSON(at(reply.body, "status"), true);
        QCOMPARE(text(data, "mobile"), mobile);
        QCOMPARE(text(data, "type"), type);
        QCOMPARE_JSON(at(data, "isRegistered"), isRegistered);
        QCOMPARE_JSON(at(data, "haveAnyStore"), haveAnyStore);
        QVERIFY(at(data, "id").is_number_integer());
        QVERIFY(!text(data, "token").isEmpty());
        QVERIFY(!text(data, "refreshToken").isEmpty());
        QVERIFY(text(data, "token") != text(data, "refreshToken"));
        QCOMPARE_JSON(at(data, "isStaff"), type == "STAFF");
        if (type == "STAFF") {
            QCOMPARE_JSON(at(data, "id"), demo::kStaffId);
            QCOMPARE_JSON(at(at(data, "staffData"), "ownerId"), demo::kOwnerId);
            // The rights map travels as JSON text.
            QVERIFY(at(at(data, "staffData"), "assignedPermissions").is_string());
            // The permissions are a string inside the JSON answer, so they need a second parse
            // before a single right can be looked up.
            const Json rights = json::parse(text(at(data, "staffData"), "assignedPermissions"));
            QVERIFY(at(at(rights, "order"), "add").is_boolean());
        } else {
            // Asks contains directly, because at would return null both for a missing member and
            // for one set to null. For an owner the member must not be there at all.
            QVERIFY(!data.contains("staffData"));
        }
    }

    // Follows one session through its life: sign in, expire the access token, be refused, refresh,
    // sign out, and find both tokens dead.
    void sessionTokens()
    {
        const Json login = signIn(demo::kOwnerMobile);
        const QString token = text(login, "token");
        const QString refresh = text(login, "refreshToken");
        QVERIFY(!token.isEmpty());

        // canRefresh tells the client what to do after a 401. It is true only for a token that the
        // backend knows but that has run out; with a missing or unknown token a refresh would not
        // help.
        struct Refusal
        {
            const char *name;
            Headers headers;
            bool canRefresh;
        };
        // Ends the token's life on demand, so the test need not wait. The refresh token stays
        // usable, as the refresh below shows.
        QVERIFY(m_backend.expireToken(token));
        const Refusal refusals[] = {{"no header", {}, false},
                                    {"unknown token", bearer(QStringLiteral("not-a-token")), false},
                                    {"expired token", bearer(token), true}};
        for (const Refusal &r : refusals) {
            const Http reply = post("auth/logout", Json::object(), r.headers);
            QVERIFY2(reply.status == 401, r.name);
            // Compares the whole body, so an extra or missing member fails as well as a wrong
            // value.
            QVERIFY2(reply.body == Json({{"status", false}, {"message", "Unauthorized"}, {"canRefresh", r.canRefresh}}),
                     reply.raw.constData());
        }

        const Http refreshed = post("auth/refreshToken", Json{{"refreshToken", json::ss(refresh)}});
        QCOMPARE(refreshed.status, 200);
        const QString fresh = text(at(refreshed.body, "data"), "accessToken");
        QVERIFY(!fresh.isEmpty() && fresh != token);

        // The sign-out names the refresh token in its body and sends the new access token in the
        // header, which is how both can be ended together.
        const Json signOut{{"userId", demo::kOwnerId}, {"type", "OWNER"}, {"deviceToken", ""},
                           {"refreshToken", json::ss(refresh)}, {"isEnable", true}};
        const Http logout = post("auth/logout", signOut, bearer(fresh));
        QCOMPARE(logout.status, 200);
        QCOMPARE_JSON(at(logout.body, "status"), true);

        // Signed out: neither token works any more.
        QCOMPARE_JSON(at(post("auth/logout", Json::object(), bearer(fresh)).body, "canRefresh"), false);
        const Http again = post("auth/refreshToken", Json{{"refreshToken", json::ss(refresh)}});
        QCOMPARE(again.status, 401);
        QCOMPARE_JSON(at(again.body, "canRefresh"), false);
    }

    void relatedStores_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("staffType");
        QTest::newRow("owner") << demo::kOwnerMobile << 1 << "";
        QTest::newRow("staff") << demo::kStaffMobile << 1 << "STAFF";
        QTest::newRow("unknown") << "9000000003" << 0 << "";
    }

    void relatedStores()
    {
        QFETCH(QString, mobile);
        QFETCH(int, count);
        QFETCH(QString, staffType);

        const Http reply = post("auth/getRelatedStores", Json{{"mobile", json::ss(mobile)}});
        QCOMPARE(reply.status, 200);
        const Json &stores = at(reply.body, "data");
        QVERIFY(stores.is_array());
        QCOMPARE(int(stores.size()), count);
        // An unknown number is answered with 200 and an empty list, not an error. Leaving here
        // also keeps stores[0] from being read on an empty array.
        if (count == 0)
            return;
        const Json &store = stores[0];
        QCOMPARE(text(store, "id"), QString::fromLatin1(demo::kStoreId));
        QCOMPARE(text(store, "name"), QString::fromLatin1(demo::kStoreName));
        QCOMPARE_JSON(at(at(store, "user"), "id"), demo::kOwnerId);
        QCOMPARE_JSON(at(at(store, "user"), "storeLimit"), 2);
        // An empty staffType stands for the owner, whose entry has no staff data.
        if (staffType.isEmpty())
            QVERIFY(at(store, "staffData").is_null());
        else
            QCOMPARE(text(at(store, "staffData"), "type"), staffType);

        // The temporary byte array lives until the full expression ends, so the pointer stays
        // valid throughout the signIn call.
        const Json login = signIn(mobile.toLatin1().constData());
        // Two tokens travel in this call: the refresh token in the body under the name "token",
        // and the access token in the header. The answer brings a new pair.
        const Http chosen =
            post("auth/set-default-store", Json{{"storeId", demo::kStoreId}, {"token", at(login, "refreshToken")}},
                 bearer(text(login, "token")));
        QCOMPARE(chosen.status, 200);
        QVERIFY(!text(at(chosen.body, "data"), "authToken").isEmpty());
        QVERIFY(!text(at(chosen.body, "data"), "refreshToken").isEmpty());
    }

    void queuedAnswerServedOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("json, delayed") << 503 << QByteArray(R"({"status":false,"message":"Service down"})") << false
                                       << 150 << QByteArray("application/json; charset=utf-8");
        QTest::newRow("json scalar") << 200 << QByteArray(R"("just text")") << false << 0
                                     << QByteArray("application/json; charset=utf-8");
        QTest::newRow("html text") << 502 << QByteArray("<html>Bad gateway</html>") << true << 0
                                   << QByteArray("text/plain; charset=utf-8");
    }

    void queuedAnswerServedOnce()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, raw);
        QFETCH(int, delayMs);
        QFETCH(QByteArray, contentType);

        // The two calls name the route differently, as "auth/sendOtp" and "/api/auth/sendOtp".
        // Both must match the same request.
        QVERIFY(raw ? m_backend.queueRawAnswer("auth/sendOtp", status, answer, delayMs)
                    : m_backend.queueAnswer("/api/auth/sendOtp", status, json::parse(answer), delayMs));
        const Json body = {{"mobile", demo::kOwnerMobile}, {"signature_id", ""}};
        const Http first = post("auth/sendOtp", body);
        QCOMPARE(first.status, status);
        // Compared byte for byte. The JSON rows are parsed and written out again on the way, so
        // their text is kept free of extra spaces.
        QCOMPARE(first.raw, answer);
        QCOMPARE(first.contentType, contentType);

        // The queued answer is used up by now, so the same request gets the backend's normal
        // reply.
        const Http second = post("auth/sendOtp", body);
        QCOMPARE(second.status, 200);
        // The braces hold commas that the preprocessor would split into arguments; QCOMPARE_JSON
        // is variadic so that it can take such a list whole.
        QCOMPARE_JSON(second.body, {{"status", true}, {"message", "OTP sent successfully"}, {"data", nullptr}});
    }

    void queuedAnswerMatchesMethodAndCount()
    {
        // The method is given in lower case and still has to match a GET. The path is given
        // without a query, yet must match requests that have one.
        QVERIFY(m_backend.queue(Json{{"path", "/api/auth/getRelatedStores"},
                                     {"method", "get"},
                                     {"status", 500},
                                     {"body", {{"status", false}, {"message", "broken"}}},
                                     {"headers", {{"X-Test", "yes"}}},
                                     {"times", 2}}));
        // A POST to the same path must pass the queued answer by and leave both of its uses for
        // the GETs below.
        QCOMPARE(post("auth/getRelatedStores", Json{{"mobile", demo::kOwnerMobile}}).status, 200);

        QNetworkRequest request{QUrl(m_backend.apiUrl("auth/getRelatedStores?mobile=9876543210"))};
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = m_network->get(request);
            const Http served = finish(reply);
            QCOMPARE(served.status, 500);
            QCOMPARE(text(served.body, "message"), QStringLiteral("broken"));
        }
        // Spent: the GET reaches the router, which serves the path by POST only.
        QCOMPARE(send("GET", m_backend.apiUrl("auth/getRelatedStores?mobile=9876543210")).status, 405);
    }

    void queuedDelayOutlastsClientTimeout()
    {
        QVERIFY(m_backend.queueAnswer("auth/sendOtp", 200, Json{{"status", true}}, 10000));
        const QByteArray body = json::dump(Json{{"mobile", demo::kOwnerMobile}});
        // The client gives up after 200 ms while the answer is held for 10000 ms, so no status
        // line arrives.
        const Http late = send("POST", m_backend.apiUrl("auth/sendOtp"), body, {}, 200);
        QCOMPARE(late.status, 0);
        QVERIFY2(late.error == QNetworkReply::OperationCanceledError || late.error == QNetworkReply::TimeoutError,
                 qPrintable(QString::number(late.error)));
        // Sent with the default timeout of 15000 ms, which is longer than the queued delay.
        QCOMPARE(send("POST", m_backend.apiUrl("auth/sendOtp"), body).status, 200);
    }

    void requestsRecordedWithHeadersAndBodies()
    {
        const QByteArray payload = R"({"mobile":"9876543210","signature_id":""})";
        send("POST", m_backend.apiUrl("auth/sendOtp?lang=hi&page=2"), payload,
             {{"Authorization", "Bearer abc"}, {"X-Device-Id", "dev-42"}});

        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart field;
        field.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="name")");
        field.setBody("Chai Point");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="logo"; filename="logo.png")");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        file.setBody(QByteArray(16, '\x7f'));
        form->append(field);
        form->append(file);
        QNetworkReply *upload = m_network->post(QNetworkRequest(QUrl(m_backend.apiUrl("uploadLogo"))), form);
        // The form must outlive the upload, and its new owner, the reply, exists only once post
        // has returned. finish then deletes both together.
        form->setParent(upload);
        // The backend does not serve this path, but the request must be logged all the same, which
        // the count of 2 below confirms.
        QCOMPARE(finish(upload).status, 404);

        const Json all = m_backend.requests();
        QCOMPARE(int(all.size()), 2);
        QCOMPARE(text(all[0], "path"), QStringLiteral("/api/auth/sendOtp"));
        QCOMPARE(text(all[1], "path"), QStringLiteral("/api/uploadLogo"));

        const Json sent = m_backend.requests("auth/sendOtp");
        QCOMPARE(int(sent.size()), 1);
        const Json &r = sent[0];
        QCOMPARE(text(r, "method"), QStringLiteral("POST"));
        // Query values are logged as text, so page is "2" and not the number 2.
        QCOMPARE_JSON(at(r, "query"), {{"lang", "hi"}, {"page", "2"}});
        // Header names are logged in lower case, whatever case they were sent in.
        QCOMPARE(text(at(r, "headers"), "authorization"), QStringLiteral("Bearer abc"));
        QCOMPARE(text(at(r, "headers"), "x-device-id"), QStringLiteral("dev-42"));
        QCOMPARE_JSON(at(r, "body"), json::parse(payload));
        QCOMPARE(text(r, "bodyText"), QString::fromUtf8(payload));
        QVERIFY(!text(r, "receivedAt").isEmpty());

        const Json &multipart = all[1];
        QCOMPARE(text(at(multipart, "body"), "name"), QStringLiteral("Chai Point"));
        // An uploaded file is logged by name, type and length rather than by content: the 16 bytes
        // set above appear as size 16.
        QCOMPARE_JSON(at(at(multipart, "body"), "logo"),
                      {{"filename", "logo.png"}, {"contentType", "image/png"}, {"size", 16}});
        QVERIFY(text(multipart, "bodyText").contains(QStringLiteral("Chai Point")));
    }

    void resetRestoresSeed()
    {
        const Json login = signIn("9000000004");
        QVERIFY(!text(login, "token").isEmpty());
        // The seed has one owner, and signing in with an unknown number has added a second.
        QCOMPARE(int(at(m_backend.state(), "owners").size()), 2);
        // Left waiting on purpose. If reset kept it, the sendOtp call below would get 500 instead
        // of 200.
        QVERIFY(m_backend.queueAnswer("auth/sendOtp", 500, Json{{"status", false}}));

        QVERIFY(m_backend.reset());
        QCOMPARE_JSON(m_backend.requests(), Json::array());
        QCOMPARE(int(at(m_backend.state(), "owners").size()), 1);
        QCOMPARE(post("auth/sendOtp", Json{{"mobile", demo::kOwnerMobile}}).status, 200);
        const Http stale = post("auth/logout", Json::object(), bearer(text(login, "token")));
        QCOMPARE(stale.status, 401);
        // After a reset the old token counts as unknown, not expired, so the client is not told to
        // refresh.
        QCOMPARE_JSON(at(stale.body, "canRefresh"), false);
        // Just the sendOtp and logout calls made since the reset. The sign-in before it is gone,
        // and reading state and requests adds no entries.
        QCOMPARE(int(m_backend.requests().size()), 2);
    }

    // Engine.IO polling is enough to see the handshake verdict, a client event and a pushed event.
    void liveChannel()
    {
        const QString token = text(signIn(demo::kOwnerMobile), "token");
        const QString base = m_backend.socketUrl() + QStringLiteral("/socket.io/?EIO=4&transport=polling");
        // Opens a polling session in three steps: a GET that returns the session id, a POST of
        // "40" that asks to connect, and a GET that fetches the verdict. It returns the session's
        // URL with that verdict.
        auto open = [&](const QString &auth) {
            const Http handshake = send("GET", base, {}, {{"auth", auth.toUtf8()}});
            // The handshake answer starts with the packet type digit, which has to be dropped
            // before the rest parses as JSON.
            const Json info = json::parse(handshake.raw.mid(1));
            const QString url = base + QStringLiteral("&sid=") + text(info, "sid");
            send("POST", url, "40", {{"auth", auth.toUtf8()}});
            return std::pair{url, send("GET", url).raw};
        };

        // In a Socket.IO packet the leading 4 means message; 44 is a refused connection and 40 an
        // accepted one.
        QCOMPARE(open(QStringLiteral("not-a-token")).second, QByteArray(R"(44{"message":"TokenExpired"})"));
        const auto [url, verdict] = open(token);
        QVERIFY2(verdict.startsWith("40{"), verdict.constData());

        const Json sockets = m_backend.sockets();
        // Two sessions were opened, but the refused one must not be listed.
        QCOMPARE(int(sockets.size()), 1);
        QCOMPARE(text(sockets[0], "auth"), token);
        QCOMPARE_JSON(at(sockets[0], "rooms"), {"user_1", std::string("store_") + demo::kStoreId});

        // 42 marks an event, followed by an array of its name and data. Engine.IO answers a posted
        // packet with "ok".
        QCOMPARE(send("POST", url, R"(42["message","hello from the till"])").raw, QByteArray("ok"));
        const Json messages = m_backend.socketEvents(QStringLiteral("message"));
        QCOMPARE(int(messages.size()), 1);
        QCOMPARE(text(messages[0], "data"), QStringLiteral("hello from the till"));

        // emitEvent returns how many sockets it reached: 1 for the store's room, 0 for a room that
        // nobody joined.
        QCOMPARE(m_backend.emitEvent("Windows_test", Json{{"id", "n1"}}, QStringLiteral("store_") + demo::kStoreId), 1);
        QCOMPARE(m_backend.emitEvent("Windows_test", Json{{"id", "n2"}}, QStringLiteral("store_other")), 0);
        // The poll must deliver n1 alone. Had n2 leaked out of its room, the answer would hold a
        // second packet.
        QCOMPARE(send("GET", url).raw, QByteArray(R"(42["Windows_test",{"id":"n1"}])"));
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, BackendTest)
#include "tst_backend.moc"
