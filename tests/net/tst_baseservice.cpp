// The HTTP service against the stand-in backend: bearer rules, body decoding, failure rewriting,
// the 401 state machine, limits, cancellation, multipart forms and the shared file upload.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/FileUploadRepo.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

using kiravo::test::TestBackend;

namespace {
// Drives the event loop until the task ends and hands back its result. An exception raised in the
// task comes out here, so a test that expects success fails on an unexpected HttpError.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

// Runs the task and returns the failure it raised (a default failure when it succeeded).
template <class T> std::optional<RequestFailure> failureOf(QCoro::Task<T> task)
{
    // HttpError alone is turned into a value. Any other exception passes on to the test, so an
    // unrelated error is not taken for a failed request.
    try {
        kiravo::test::await(std::move(task));
    } catch (const HttpError &e) {
        return e.failure();
    }
    // Success gives an empty optional, which is why the tests write QVERIFY(failure) before they
    // read a field of it.
    return std::nullopt;
}

// A missing header gives the marker "<absent>", which keeps it apart from a header sent with an
// empty value. The tests pass names in lower case.
QString header(const Json &request, const char *name)
{
    const Json &h = request["headers"];
    return h.contains(name) ? json::qs(h[name].get<std::string>()) : QStringLiteral("<absent>");
}

// Gives a null Json when the path was never requested; bearerMatrix relies on this to prove that
// nothing was sent. The result is a copy, as the list it comes from ends with the function.
Json lastRequest(TestBackend &b, const QString &path)
{
    const Json all = b.requests(path);
    return all.empty() ? Json() : all.back();
}

// Builds the usual envelope. Left out, data is written as JSON null and not omitted.
Json answer(bool status, const char *message, Json data = nullptr)
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = message;
    j["data"] = std::move(data);
    return j;
}
} // namespace

class BaseServiceTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the preference files and the files to be uploaded. QTemporaryDir deletes the directory
    // when the test object goes.
    QTemporaryDir files;
    // Counts the "session expired" dialogs asked for since init() set it to 0. Tests read it to
    // prove that a session ended once, or not at all.
    int dialogs = 0;

    // Replaces both tokens in the stored session. An empty string stands for signed out, so
    // saveTokens("", "") leaves nothing to send and nothing to refresh with.
    void saveTokens(const QString &access, const QString &refresh)
    {
        SessionManager s;
        s.saveToken(access);
        s.saveRefreshToken(refresh);
    }

private Q_SLOTS:
    // Runs once before all tests. The backend has to be listening before the client is pointed at
    // it.
    void initTestCase()
    {
        QVERIFY(backend.start());
        backend.pointClientHere();
        // Two routes are enough: the tests start on the splash screen and an ended session leads
        // to the phone screen.
        Navigator::instance().setRoutes({{"/splashScreen", {}, {}, {}}, {"/phoneScreen", {}, {}, {}}});
        // The window would show the dialog; here its button is pressed at once.
        connect(&SessionExpiry::instance(), &SessionExpiry::dialogRequested, this, [this] {
            ++dialogs;
            // Queued, so login() runs from the event loop after the signal has returned and not in
            // the middle of the code that asked for the dialog. Tests therefore wait for the
            // change of route.
            QMetaObject::invokeMethod(&SessionExpiry::instance(), &SessionExpiry::login, Qt::QueuedConnection);
        });
    }

    // Runs before every test function and again before every data row, so rows do not inherit
    // tokens, flags or limits from one another.
    void init()
    {
        // Rows reuse the same paths, and many checks count requests or expect none, which needs a
        // fresh start for each row.
        QVERIFY(backend.reset());
        // Each row gets a preferences file of its own, named after function and row: sessionEnds
        // with the row "canRefresh as text" uses prefs-sessionEnds-canRefresh_as_text.json. Tokens
        // saved by one row are thus not found by the next.
        Preferences::resetShared(files.filePath(
            QString("prefs-%1-%2.json").arg(QTest::currentTestFunction(), QString(QTest::currentDataTag()).replace(" ", "_"))));
        SessionManager::signOutSteps() = {};
        // With this flag set an expired session shows no dialog, so it has to be cleared before
        // each test that counts dialogs.
        SessionExpiry::setTokenExpiredHandled(false);
        // A current screen is needed too: the dialog is not shown before the first one is up.
        Navigator::instance().offAllNamed("/splashScreen");
        // Undoes the short limits set by receiveLimit, which would otherwise hold for the requests
        // of later tests.
        BaseService::resetTimeLimits();
        dialogs = 0;
        // Signed in: an operation that needs the session is sent only with one.
        SessionManager().saveToken("tok-0");
    }

    // --- headers --------------------------------------------------------------------------

    void bearerMatrix_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("tokenSaved");
        QTest::addColumn<QString>("expected");
        const char *ops[] = {"getData", "getData(required)", "getDataKeepingBody(required)", "postData",
                             "postData(required)", "putData", "patchData", "deleteData", "getDataWithCancel",
                             "getProductPageWithCancel"};
        // Matches ops by position: true means the operation needs a session. Only the plain
        // getData and postData, at positions 0 and 3, may go out without a token. An entry added
        // to one list must be added to the other, and the loop bound raised.
        const bool always[] = {false, true, true, false, true, true, true, true, true, true};
        for (int i = 0; i < 10; ++i) {
            // Ten operations with two rows each make 20 rows. With a token all of them send the
            // bearer; without one the result is either a request with no authorization header or
            // no request at all.
            QTest::addRow("%s with token", ops[i]) << ops[i] << true << "Bearer tok-1";
            // An operation that needs the session is not sent before there is one.
            QTest::addRow("%s without token", ops[i]) << ops[i] << false << (always[i] ? "<not sent>" : "<absent>");
        }
    }
    void bearerMatrix()
    {
        QFETCH(QString, operation);
        QFETCH(bool, tokenSaved);
        // Overrides the token saved by init(). An empty token counts as no session.
        SessionManager().saveToken(tokenSaved ? "tok-1" : "");
        const QString path = "probe/echo";
        // Answers are queued for both targets because the two cancellable calls go to "product"
        // while the others use the probe path. Each row uses one of them.
        backend.queueAnswer(path, 200, answer(true, "ok"), 0);
        backend.queueAnswer("product", 200, answer(true, "ok"), 0);
        BaseService api;
        const Json body = Json::parse(R"({"a":1})");
        QString sentTo = path;
        std::optional<RequestFailure> failure;
        // Hides the helper of the same name within this function: it keeps the failure instead of
        // letting it out. The parameter is auto because the operations need not return the same
        // task type.
        auto run = [&failure](auto task) { failure = failureOf(std::move(task)); };
        if (operation == "getData")
            run(api.getData(path));
        else if (operation == "getData(required)")
            run(api.getData(path, true));
        else if (operation == "getDataKeepingBody(required)")
            run(api.getDataKeepingBody(path, true, {}));
        else if (operation == "postData")
            run(api.postData(body, path, false));
        else if (operation == "postData(required)")
            run(api.postData(body, path, true));
        else if (operation == "putData")
            run(api.putData(body, path));
        else if (operation == "patchData")
            run(api.patchData(path, body));
        else if (operation == "deleteData")
            run(api.deleteData(path, body, {{"storeId", 5}}));
        else {
            // The token is handed over by address, so it has to outlive the request. The local
            // run() waits for the end of the task, which keeps the token alive long enough.
            CancelToken cancel;
            if (operation == "getProductPageWithCancel")
                run(api.getProductPageWithCancel(&cancel, {{"search", "rice"}}));
            else
                run(api.getDataWithCancel(&cancel, {{"search", "rice"}}));
            sentTo = "product";
        }
        // Null when nothing reached the backend, which is the expected outcome in the "<not sent>"
        // rows.
        const Json req = lastRequest(backend, sentTo);
        QFETCH(QString, expected);
        if (expected == QLatin1String("<not sent>")) {
            QVERIFY(req.is_null());
            QVERIFY(failure);
            // The client itself raises this 401, with no server involved, and puts a translated
            // request to sign in into the description. Callers can handle it like a 401 from the
            // server.
            QCOMPARE(failure->statusCode, 401);
            QCOMPARE(failure->description, LocalString::instance().tr(QStringLiteral("sign_in_to_continue")));
            return;
        }
        // A request that went out must also have succeeded; the header is compared only after
        // that.
        QVERIFY(!failure);
        QVERIFY(!req.is_null());
        QCOMPARE(header(req, "authorization"), expected);
    }

    void standardHeadersAndBody_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    // Every request names the language the user chose ("lng"), so the server answers in it.
    void standardHeadersAndBody()
    {
        QFETCH(QString, locale);
        const QString before = LocalString::instance().locale();
        LocalString::instance().setLocale(locale);
        // The locale belongs to a shared object, and a failed QCOMPARE returns from the function
        // at once. The guard restores the locale on that path too.
        const auto back = qScopeGuard([&] { LocalString::instance().setLocale(before); });
        backend.queueAnswer("probe/h", 200, answer(true, "ok"));
        // A DELETE carries both a JSON body and query values here, so one request shows that
        // neither displaces the other.
        run(BaseService().deleteData("probe/h", Json::parse(R"({"ids":[1,2]})"), {{"storeId", "7"}}));
        const Json req = lastRequest(backend, "probe/h");
        QCOMPARE(header(req, "accept"), QStringLiteral("application/json"));
        QCOMPARE(header(req, "content-type"), QStringLiteral("application/json"));
        QCOMPARE(header(req, "os"), QStringLiteral("Windows"));
        QCOMPARE(header(req, "x-device-type"), QStringLiteral("Windows"));
        QCOMPARE(header(req, "x-app-source"), QStringLiteral("pos_windows"));
        // The header holds the locale code as it is, for example hi_IN, and not a shortened form
        // such as hi.
        QCOMPARE(header(req, "lng"), locale);
        QVERIFY(header(req, "x-device-id") != "<absent>");
        QCOMPARE(json::dumpText(req["body"]), QStringLiteral(R"({"ids":[1,2]})"));
        QCOMPARE(json::qs(req["query"]["storeId"].get<std::string>()), QStringLiteral("7"));
    }

    // --- decoding ---------------------------------------------------------------------------

    void successDecoding_data()
    {
        // isJson tells how the body column is to be read: as the printed JSON of the decoded body,
        // or as the text itself.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QString>("body"); // JSON text of the decoded body, or the text itself
        QTest::newRow("object") << 200 << QByteArray(R"({"status":true,"data":[1,2.0]})") << true
                                << R"({"status":true,"data":[1,2.0]})";
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << true << "[1,2]";
        // A bare JSON string counts as JSON, so the expected text keeps its quotes. The word done,
        // which has no quotes, stays plain text.
        QTest::newRow("json string") << 200 << QByteArray(R"("hi")") << true << R"("hi")";
        // A page in a successful answer is not an error at this level. It is passed on as text
        // with its leading blanks untouched.
        QTest::newRow("doctype page") << 200 << QByteArray("  <!DOCTYPE html><p>x") << false << "  <!DOCTYPE html><p>x";
        QTest::newRow("html page") << 200 << QByteArray("\n<html>x</html>") << false << "\n<html>x</html>";
        QTest::newRow("plain text") << 200 << QByteArray("done") << false << "done";
        QTest::newRow("created") << 201 << QByteArray(R"({"id":3})") << true << R"({"id":3})";
        // An empty body is not JSON null: it comes out as text, and that text is empty.
        QTest::newRow("no content") << 204 << QByteArray() << false << "";
    }
    void successDecoding()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        QFETCH(bool, isJson);
        QFETCH(QString, body);
        backend.queueRawAnswer("probe/d", status, raw);
        const HttpResponse r = run(BaseService().getData("probe/d"));
        QCOMPARE(r.statusCode, status);
        QCOMPARE(r.isJson(), isJson);
        // Looks at the field that was filled. Printing the JSON also checks that 2.0 has not
        // become 2.
        QCOMPARE(isJson ? json::dumpText(r.json) : r.text, body);
    }

    void failureRewrite_data()
    {
        // rewritten is the body that callers receive in the failure, userText the message finally
        // shown. They differ where the message has blanks around it or is empty.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QString>("userText");
        QTest::newRow("json message") << 400 << QByteArray(R"({"status":false,"message":"  Bad mobile "})")
                                      << R"({"status":false,"message":"  Bad mobile "})" << "Bad mobile";
        QTest::newRow("html page") << 500 << QByteArray("<!DOCTYPE html><h1>502</h1>")
                                   << R"({"message":"Server error"})" << "Server error";
        QTest::newRow("array") << 400 << QByteArray("[1,2]") << R"({"message":"[1,2]"})" << "[1,2]";
        QTest::newRow("plain text") << 404 << QByteArray(" not here ") << R"({"message":" not here "})"
                                    << "not here";
        // An empty body becomes an empty message. Since that is blank, the user gets the
        // description with the status code instead.
        QTest::newRow("empty") << 500 << QByteArray() << R"({"message":""})"
                               << "Request failed with status code 500";
        // An object is kept as it is, even without a message. No message is added to it, and the
        // description supplies the text.
        QTest::newRow("object without message") << 422 << QByteArray(R"({"status":false})")
                                                << R"({"status":false})" << "Request failed with status code 422";
    }
    void failureRewrite()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        backend.queueRawAnswer("probe/f", status, raw);
        const auto failure = failureOf(BaseService().postData(Json::object(), "probe/f", false));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, status);
        QCOMPARE(failure->bodyForm, RequestFailure::BodyForm::Json);
        // QTEST compares with the named column of the current row, so these two columns need no
        // QFETCH.
        QTEST(json::dumpText(failure->jsonBody), "rewritten");
        QTEST(BaseResponse::fromRequestError(*failure).message.value_or(""), "userText");
    }

    // --- limits and cancellation ------------------------------------------------------------

    void receiveLimit()
    {
        // Both limits, 2000 and 300 ms, lie below the 3000 ms the backend waits, so the answer
        // cannot come in time. The connection itself is made at once, which is why the failure is
        // a receive time-out.
        BaseService::setTimeLimits(2000, 300);
        backend.queueAnswer("probe/slow", 200, answer(true, "late"), 3000);
        const auto failure = failureOf(BaseService().getData("probe/slow"));
        QVERIFY(failure);
        QCOMPARE(failure->kind, RequestFailure::Kind::ReceiveTimeout);
        // A time-out has no answer, so the message has to come from the description, and that must
        // not be empty.
        QVERIFY(!failure->hasResponse);
        QVERIFY(!requestErrorMessage(*failure).isEmpty());
    }

    void connectionRefused()
    {
        // Port 1 on the local machine is expected to have no listener, so the connection is
        // refused straight away.
        ApiRoutes::setHostOverride("http://127.0.0.1:1/");
        const auto failure = failureOf(BaseService().getData("anything"));
        // Comes before the first check on purpose: a failed QVERIFY leaves the function, and
        // init() does not point the client back at the backend.
        backend.pointClientHere();
        QVERIFY(failure);
        QCOMPARE(failure->kind, RequestFailure::Kind::Connection);
    }

    void cancellation()
    {
        backend.queueAnswer("product", 200, answer(true, "late"), 3000);
        CancelToken cancel;
        // The timer fires while failureOf() is running the event loop, long before the 3000 ms
        // answer. With the token as context object, the timer does nothing if the token is already
        // gone.
        QTimer::singleShot(100, &cancel, &CancelToken::cancel);
        const auto failure = failureOf(BaseService().getDataWithCancel(&cancel, {{"search", "ri"}}));
        QVERIFY(failure);
        QCOMPARE(failure->kind, RequestFailure::Kind::Cancelled);
    }

    void detachedRequests()
    {
        backend.queueAnswer("probe/bg", 200, answer(true, "bg", 5));
        Json got;
        bool called = false;
        // The call returns before the answer is there, and the callback writes to locals by
        // reference. The test must therefore stay in this function until the callback has run.
        BaseService().getDataWithOutWait("probe/bg", [&](const Json &body) {
            got = body;
            called = true;
        });
        QTRY_VERIFY(called);
        QCOMPARE(got["data"].get<int>(), 5);
        backend.queueAnswer("probe/bg", 500, answer(false, "down"));
        called = false;
        BaseService().getDataWithOutWait("probe/bg", [&](const Json &) { called = true; });
        // The count covers the whole test, so 2 means that the second request has arrived. Only
        // then does it make sense to ask whether its callback stayed silent.
        QTRY_COMPARE(backend.requests("probe/bg").size(), size_t(2));
        // Gives the 500 time to travel back. Without the wait, called would still be false simply
        // because the answer had not arrived.
        QTest::qWait(50);
        QVERIFY(!called);
    }

    // --- 401 handling -----------------------------------------------------------------------

    void refreshAndRetry()
    {
        // The full path of a renewal: the first request gets a 401 that allows a refresh, the
        // refresh brings a new access token, and the first request is sent again. The caller sees
        // the second answer alone.
        saveTokens("old", "ref-1");
        backend.queueAnswer("probe/p", 401, Json::parse(R"({"status":false,"canRefresh":true})"));
        backend.queueAnswer("auth/refreshToken", 200, answer(true, "ok", Json::parse(R"({"accessToken":"new"})")));
        backend.queueAnswer("probe/p", 200, answer(true, "second"));
        const HttpResponse r = run(BaseService().getData("probe/p"));
        QCOMPARE(json::qs(r.json["message"].get<std::string>()), QStringLiteral("second"));
        QCOMPARE(SessionManager().getToken().value_or(""), QStringLiteral("new"));
        // The refresh answer names no new refresh token, so the stored one has to stay. Losing it
        // would make the next renewal impossible.
        QCOMPARE(SessionManager().getRefreshToken().value_or(""), QStringLiteral("ref-1"));
        const Json sent = backend.requests("probe/p");
        QCOMPARE(sent.size(), size_t(2));
        // The repeated request must read the token afresh; sent with "old" it would be refused
        // again.
        QCOMPARE(header(sent[1], "authorization"), QStringLiteral("Bearer new"));
        const Json refresh = lastRequest(backend, "auth/refreshToken");
        QCOMPARE(json::dumpText(refresh["body"]), QStringLiteral(R"({"refreshToken":"ref-1"})"));
        // The refresh call identifies itself by the refresh token in its body and leaves out the
        // expired bearer.
        QCOMPARE(header(refresh, "authorization"), QStringLiteral("<absent>"));
        QCOMPARE(dialogs, 0);
    }

    void sessionEnds_data()
    {
        QTest::addColumn<QByteArray>("body401");
        QTest::addColumn<bool>("refreshAnswered");
        // The value must be the boolean true. The text "true" does not permit a refresh, and the
        // session ends as it does with false.
        QTest::newRow("canRefresh as text") << QByteArray(R"({"canRefresh":"true"})") << false;
        QTest::newRow("canRefresh false") << QByteArray(R"({"canRefresh":false})") << false;
        // A 401 whose body is not JSON cannot carry the permission, so it too ends the session
        // without a refresh.
        QTest::newRow("html body") << QByteArray("<html>401</html>") << false;
        QTest::newRow("refresh refused") << QByteArray(R"({"canRefresh":true})") << true;
    }
    void sessionEnds()
    {
        QFETCH(QByteArray, body401);
        QFETCH(bool, refreshAnswered);
        saveTokens("old", "ref-1");
        backend.queueRawAnswer("probe/e", 401, body401);
        // Queued just for the row in which a refresh is really tried. There the backend refuses
        // the refresh itself, and the session ends after that second refusal.
        if (refreshAnswered)
            backend.queueAnswer("auth/refreshToken", 401, answer(false, "expired"));
        const auto failure = failureOf(BaseService().getData("probe/e"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 401);
        QCOMPARE(dialogs, 1);
        // The login step is queued, so the route changes some turns of the event loop after the
        // failure has been returned. A plain QCOMPARE would come too early.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/phoneScreen"));
        // Both tokens were emptied, then sign-out removed them.
        QVERIFY(SessionManager().getToken().value_or("").isEmpty());
        QVERIFY(SessionManager().getRefreshToken().value_or("").isEmpty());
        // One refresh in the row that allows it, none in the three others: a refused refresh is
        // not tried again.
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(refreshAnswered ? 1 : 0));
    }

    void unauthorisedWithoutSessionEndsNothing()
    {
        // Signed out (e.g. on the phone screen): a 401 is a plain failure, not an expired session.
        saveTokens("", "ref-1");
        // The body permits a refresh and a refresh token is stored. Even so nothing is renewed,
        // because the request went out without an access token.
        backend.queueAnswer("probe/n", 401, Json::parse(R"({"canRefresh":true})"));
        const auto failure = failureOf(BaseService().getData("probe/n"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 401);
        QCOMPARE(dialogs, 0);
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(0));
        // The refresh token is not emptied either: a 401 outside a session changes no stored
        // state.
        QCOMPARE(SessionManager().getRefreshToken().value_or(""), QStringLiteral("ref-1"));
    }

    // A request of an earlier session answered 401 fails alone: the new session, or the sign-in under way
    // after a sign-out (a catalogue page still out then ended it, and the next user's OTP screen with it),
    // stays.
    void expiredAnswerOfAnEarlierSessionKeepsTheNewOne_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<bool>("canRefresh");
        QTest::newRow("signed in again") << "new" << "ref-2" << false;
        QTest::newRow("signed out, signing in") << "" << "" << false;
        // Nothing to refresh with: no "Session expired" over the sign-in page.
        QTest::newRow("signed out, signing in, refreshable") << "" << "" << true;
    }
    void expiredAnswerOfAnEarlierSessionKeepsTheNewOne()
    {
        QFETCH(QString, token);
        QFETCH(QString, refresh);
        QFETCH(bool, canRefresh);
        saveTokens("old", "ref-1");
        // The counts are taken beforehand and compared at the end, so the last checks speak of
        // this request alone.
        const size_t logoutsBefore = backend.requests("auth/logout").size();
        const size_t refreshesBefore = backend.requests("auth/refreshToken").size();
        // The 300 ms delay leaves a gap in which the session can change while the request is still
        // out.
        backend.queueAnswer("probe/late", 401, Json{{"status", false}, {"canRefresh", canRefresh}}, 300);
        auto late = BaseService().getData("probe/late");
        // Waits until the backend has the request, which then surely carries "old". Were the
        // tokens replaced earlier, it might go out under the new session and the case would not be
        // tested.
        QTRY_COMPARE(backend.requests("probe/late").size(), size_t(1));
        // Plays the part of the user who signs in again, or signs out, before the late answer
        // arrives.
        saveTokens(token, refresh);
        const auto failure = failureOf(std::move(late));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 401);
        // The tokens are exactly those saved meanwhile. The late 401 neither emptied them nor
        // renewed them.
        QCOMPARE(SessionManager().getToken().value_or(""), token);
        QCOMPARE(SessionManager().getRefreshToken().value_or(""), refresh);
        QCOMPARE(dialogs, 0);
        // No sign-out was sent to the server either, which would have ended the new session there.
        QCOMPARE(backend.requests("auth/logout").size(), logoutsBefore);
        QCOMPARE(backend.requests("auth/refreshToken").size(), refreshesBefore);
    }

    void otherStatusesPassThrough()
    {
        saveTokens("tok", "ref");
        backend.queueAnswer("probe/x", 403, answer(false, "Forbidden"));
        const auto failure = failureOf(BaseService().getData("probe/x"));
        QVERIFY(failure);
        // Unlike a 401, a 403 refuses the one action and says nothing about the session, so the
        // token stays and no dialog appears.
        QCOMPARE(failure->statusCode, 403);
        QCOMPARE(SessionManager().getToken().value_or(""), QStringLiteral("tok"));
        QCOMPARE(dialogs, 0);
    }

    // An idle connection is closed by the client within seconds, before a server's keep-alive ends (one
    // that closes it unannounced failed the first press after an idle spell with "Connection error"): the
    // next request goes out on a new connection and is answered.
    void idleConnectionIsClosedByTheClient()
    {
        // A server of its own is used here because the test has to see connections being opened
        // and closed, not just requests. Listening without a port number picks a free one.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int opened = 0, closed = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them all.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++opened;
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    const QByteArray body = R"({"status": true, "message": "ok", "data": null})";
                    // Content-Length tells the client where the body ends while the connection
                    // stays open. Without it the client would have to wait for the close, and
                    // there would be no idle connection to watch.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n"
                                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                });
                // The server never closes a connection itself, so a disconnect counted here comes
                // from the client.
                connect(socket, &QTcpSocket::disconnected, socket, [&closed, socket] {
                    ++closed;
                    socket->deleteLater();
                });
            }
        });
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
        // Declared straight after the override, so the client goes back to the backend even if a
        // check below fails.
        const auto restore = qScopeGuard([this] { backend.pointClientHere(); });
        QCOMPARE(run(BaseService().getData("probe/idle")).statusCode, 200);
        QCOMPARE(opened, 1);
        // Waits up to 20 seconds for the client to drop the idle connection. The macro returns as
        // soon as the count reaches 1.
        QTRY_COMPARE_WITH_TIMEOUT(closed, 1, 20000);
        QCOMPARE(run(BaseService().getData("probe/idle")).statusCode, 200);
        // Two connections for two requests: the second did not try to use the closed one.
        QCOMPARE(opened, 2);
    }

    // A 408 (the server read no request) is sent once more, whatever the method; a second one is the failure.
    void requestTimeoutIsSentOnceMore()
    {
        backend.queueAnswer("probe/408", 408, answer(false, "Request Timeout"));
        backend.queueAnswer("probe/408", 200, answer(true, "ok"));
        const auto ok = run(BaseService().postData(Json{{"n", 1}}, "probe/408", false));
        QCOMPARE(ok.statusCode, 200);
        const Json sent = backend.requests("probe/408");
        QCOMPARE(sent.size(), size_t(2));
        // The repeat must carry the same body. A POST sent again with an empty body would pass the
        // check on the count but lose the data.
        QCOMPARE(sent[1]["body"], sent[0]["body"]);

        backend.queueAnswer("probe/408b", 408, answer(false, "Request Timeout"));
        backend.queueAnswer("probe/408b", 408, answer(false, "Request Timeout"));
        // A bait: a third attempt would get this 200 and succeed. The 408 and the count of 2 below
        // prove that the client stops after one repeat.
        backend.queueAnswer("probe/408b", 200, answer(true, "late"));
        const auto failure = failureOf(BaseService().getData("probe/408b"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 408);
        QCOMPARE(backend.requests("probe/408b").size(), size_t(2));
    }

    // A request that names the store without one never leaves: it fails at once as a refusal with the reason,
    // whatever the way of sending; a store given, it goes.
    void noRequestWithoutItsStore_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("storeId");
        // An empty id and one made of a blank both count as no store. Three ids with six ways of
        // sending them make 18 rows.
        for (const char *store : {"", " ", "demo-store-1"}) {
            for (const char *call : {"query", "body", "form", "path", "kot path", "path before a suffix"})
                QTest::addRow("%s, store \"%s\"", call, store) << call << store;
        }
    }
    void noRequestWithoutItsStore()
    {
        QFETCH(QString, call);
        QFETCH(QString, storeId);
        saveTokens("tok", "ref");
        // The test applies the rule it expects of the client: the id is trimmed before it is
        // judged, so " " is the same as "".
        const bool given = !storeId.trimmed().isEmpty();
        const QString id = storeId.trimmed();
        // The path rows carry the id in the address. With no store the first ends in a slash, the
        // kot path has nothing after its prefix, and the last has an empty part before
        // /other-charges. The client has to notice each of these gaps.
        const QString path = call == "query"  ? QStringLiteral("probe/list")
                             : call == "body" ? QStringLiteral("probe/create")
                             : call == "form" ? QStringLiteral("probe/upload")
                             : call == "path" ? ApiRoutes::getAllTables + u'/' + id
                             : call == "kot path" ? ApiRoutes::getKotList + id
                                                  : ApiRoutes::otherCharges + u'/' + id + QStringLiteral("/other-charges");
        // Queued for the refused rows as well: a request that did slip out would be answered and
        // the check for a failure would catch it.
        backend.queueAnswer(path, 200, answer(true, "ok"));
        std::optional<RequestFailure> failure;
        if (call == "query") {
            // The id is passed untrimmed in query, body and form, so the blank reaches the
            // client's own check.
            failure = failureOf(BaseService().getData(path, true, {{"storeId", storeId}, {"page", 1}}));
        } else if (call == "body") {
            failure = failureOf(BaseService().postData(Json{{"storeId", json::ss(storeId)}, {"name", "x"}}, path, true));
        } else if (call == "form") {
            failure = failureOf(BaseService().postMultiPartData(Json{{"storeId", json::ss(storeId)}}, path));
        } else {
            // Here the id appears nowhere but in the path, which leaves the path as the one thing
            // the client can judge by.
            failure = failureOf(BaseService().getData(path, true));
        }
        if (given) {
            QVERIFY(!failure);
            QCOMPARE(backend.requests(path).size(), size_t(1));
            return;
        }
        QVERIFY(failure);
        // The client makes up this 400 itself, and its message tells the user what to do. Since it
        // is not a 401, the session is not involved.
        QCOMPARE(failure->statusCode, 400);
        QCOMPARE(requestErrorMessage(*failure), QStringLiteral("Please select a store to continue"));
        // Called without a path it covers all requests, so a request to some other address would
        // be noticed too.
        QCOMPARE(backend.requests().size(), size_t(0));
        QCOMPARE(SessionManager().getToken().value_or(""), QStringLiteral("tok"));
    }

    void retryFailureAfterRefreshKeepsSession()
    {
        saveTokens("old", "ref-1");
        backend.queueAnswer("probe/r", 401, Json::parse(R"({"canRefresh":true})"));
        backend.queueAnswer("auth/refreshToken", 200, answer(true, "ok", Json::parse(R"({"accessToken":"new"})")));
        // The refresh worked and the repeated request then failed for a reason of its own. That
        // failure goes to the caller, and the renewed session stays.
        backend.queueAnswer("probe/r", 500, answer(false, "Database busy"));
        const auto failure = failureOf(BaseService().getData("probe/r"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 500);
        QCOMPARE(requestErrorMessage(*failure), QStringLiteral("Database busy"));
        QCOMPARE(SessionManager().getToken().value_or(""), QStringLiteral("new"));
        QCOMPARE(SessionManager().getRefreshToken().value_or(""), QStringLiteral("ref-1"));
        QCOMPARE(dialogs, 0);
    }

    void retry401EndsSessionOnce()
    {
        saveTokens("old", "ref-1");
        backend.queueAnswer("probe/q", 401, Json::parse(R"({"canRefresh":true})"));
        backend.queueAnswer("auth/refreshToken", 200, answer(true, "ok", Json::parse(R"({"accessToken":"new"})")));
        // The second 401 again says that a refresh is allowed. Following it could go round
        // forever, so a 401 to the repeated request ends the session.
        backend.queueAnswer("probe/q", 401, Json::parse(R"({"canRefresh":true})"));
        const auto failure = failureOf(BaseService().getData("probe/q"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 401);
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(1)); // no second refresh
        QCOMPARE(dialogs, 1);
    }

    void concurrent401sShareOneRefresh()
    {
        saveTokens("old", "ref-1");
        Json q = Json::object();
        q["path"] = "/api/probe/c";
        q["status"] = 401;
        q["body"] = Json::parse(R"({"canRefresh":true})");
        // One entry answers three requests, one for each call below. The entry is built by hand
        // for this, and its path carries the /api/ prefix that queueAnswer is not given.
        q["times"] = 3;
        QVERIFY(backend.queue(q));
        // The same entry is changed and queued again. times is still 3, so the three repeated
        // requests find their answers behind the three refusals.
        q["status"] = 200;
        q["body"] = answer(true, "ok");
        QVERIFY(backend.queue(q));
        // The 200 ms delay keeps the refresh running while the other refusals come in, which makes
        // them wait for it instead of finding it finished.
        backend.queueAnswer("auth/refreshToken", 200, answer(true, "ok", Json::parse(R"({"accessToken":"new"})")),
                            200);
        BaseService api;
        // All three tasks are created before the first is awaited, so their requests overlap.
        // Awaiting each in turn would test three separate requests.
        auto a = api.getData("probe/c");
        auto b = api.postData(Json::object(), "probe/c", true);
        auto c = api.putData(Json::object(), "probe/c");
        QCOMPARE(run(std::move(a)).statusCode, 200);
        QCOMPARE(run(std::move(b)).statusCode, 200);
        QCOMPARE(run(std::move(c)).statusCode, 200);
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(1));
        // Three first attempts and three repeats make 6, with a single refresh between them.
        QCOMPARE(backend.requests("probe/c").size(), size_t(6));
        QCOMPARE(dialogs, 0);
    }

    void concurrentExpiriesShareOneDialog()
    {
        // There is no refresh token, and the answers do not allow a refresh either, so each of the
        // three requests meets an ended session.
        saveTokens("old", "");
        Json q = Json::object();
        q["path"] = "/api/probe/z";
        q["status"] = 401;
        q["body"] = Json::parse(R"({"canRefresh":false})");
        q["times"] = 3;
        QVERIFY(backend.queue(q));
        BaseService api;
        auto a = api.getData("probe/z");
        auto b = api.getData("probe/z");
        auto c = api.getData("probe/z");
        QVERIFY(failureOf(std::move(a)));
        QVERIFY(failureOf(std::move(b)));
        QVERIFY(failureOf(std::move(c)));
        // Each caller gets its own failure, but the user sees one dialog and not three on top of
        // each other.
        QCOMPARE(dialogs, 1);
    }

    void noDialogAfterLoginPressedOrBeforeFirstScreen()
    {
        // The first half plays the time after the button was pressed: another late 401 must not
        // open the dialog again.
        SessionExpiry::setTokenExpiredHandled(true);
        saveTokens("t", "r");
        backend.queueAnswer("probe/n", 401, Json::parse(R"({"canRefresh":false})"));
        QVERIFY(failureOf(BaseService().getData("probe/n")));
        QCOMPARE(dialogs, 0);
        // The default "x" makes the check strict: the token has to be stored as empty. A token
        // missing from the preferences would give "x" and fail.
        QCOMPARE(SessionManager().getToken().value_or("x"), QString());

        SessionExpiry::setTokenExpiredHandled(false);
        // The second half has no current screen over which a dialog could stand. The tokens are
        // emptied all the same.
        Navigator::instance().reset();
        saveTokens("t", "r");
        backend.queueAnswer("probe/n", 401, Json::parse(R"({"canRefresh":false})"));
        QVERIFY(failureOf(BaseService().getData("probe/n")));
        QCOMPARE(dialogs, 0);
        QCOMPARE(SessionManager().getToken().value_or("x"), QString());
        // reset() is undone here, since init() opens /splashScreen for the next test and
        // initTestCase, which sets the routes, runs just once.
        Navigator::instance().setRoutes({{"/splashScreen", {}, {}, {}}, {"/phoneScreen", {}, {}, {}}});
    }

    // Before sign-in no token goes out: a 401 then is an ordinary failure, not an ended session.
    void signedOut401ShowsNoDialog()
    {
        // Takes away the token that init() saved, so the request goes out with no bearer.
        SessionManager().saveToken("");
        backend.queueAnswer("probe/s", 401, Json::parse(R"({"canRefresh":false})"));
        const auto failure = failureOf(BaseService().getData("probe/s"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, 401);
        QCOMPARE(dialogs, 0);
        // The user stays where they were: no login step ran and moved them to the phone screen.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splashScreen"));
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(0));
    }

    // --- multipart and uploads ----------------------------------------------------------------

    void multipartForm()
    {
        // The suffix is in upper case on purpose: the part must still be labelled image/png and
        // keep the file name as it was written.
        const QString png = files.filePath("logo.PNG");
        QFile f(png);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG....");
        f.close();
        backend.queueAnswer("probe/m", 200, answer(true, "ok"));
        // A form has no types: 12.5 goes out as the text "12.5", and null as an empty field that
        // is still present.
        const Json fields = Json::parse(R"({"name":"Tea","price":12.5,"note":null})");
        // Of the three files one exists. The empty path and the missing file are passed over
        // without failing the request, and no empty part is sent for them.
        run(BaseService().postMultiPartData(fields, "probe/m",
                                            FormFiles{{"image", png}, {"skipped", ""}, {"missing", "/no/such.png"}}));
        const Json req = lastRequest(backend, "probe/m");
        QVERIFY(header(req, "content-type").startsWith("multipart/form-data; boundary="));
        const Json &body = req["body"];
        QCOMPARE(json::qs(body["name"].get<std::string>()), QStringLiteral("Tea"));
        QCOMPARE(json::qs(body["price"].get<std::string>()), QStringLiteral("12.5"));
        QCOMPARE(json::qs(body["note"].get<std::string>()), QString());
        QCOMPARE(json::qs(body["image"]["filename"].get<std::string>()), QStringLiteral("logo.PNG"));
        QCOMPARE(json::qs(body["image"]["contentType"].get<std::string>()), QStringLiteral("image/png"));
        QVERIFY(!body.contains("skipped"));
        QVERIFY(!body.contains("missing"));
    }

    void putMultipartFailsOnUnreadableFile()
    {
        // PUT is stricter than POST: a file that cannot be read raises std::runtime_error instead
        // of being left out.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 run(BaseService().putMultiPartData(Json::object(), "probe/m", {{"f", "/no/such"}})));
        backend.queueAnswer("probe/m", 422, answer(false, "bad form"));
        const auto r = run(BaseService().putMultiPartData(Json::object(), "probe/m", {}));
        QVERIFY(r);
        QCOMPARE(r->statusCode, 422); // a failure's answer is returned, not raised
    }

    void multipartRetryRebuildsForm()
    {
        saveTokens("old", "ref");
        const QString doc = files.filePath("bill.pdf");
        QFile f(doc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        f.close();
        // The upload is refused once, renewed and sent again, as with a plain request. A form with
        // a file is the harder case, since its content was already used up by the first attempt.
        backend.queueAnswer("uploadFiles", 401, Json::parse(R"({"canRefresh":true})"));
        backend.queueAnswer("auth/refreshToken", 200, answer(true, "ok", Json::parse(R"({"accessToken":"new"})")));
        backend.queueAnswer("uploadFiles", 200, answer(true, "ok", Json::parse(R"([{"path":"uploads/bill.pdf"}])")));
        const QString url = run(FileUploadRepo().uploadFile(doc));
        // A PDF is placed under baseUrl, whereas the image rows of uploadUrlMapping expect
        // imageBaseUrl.
        QCOMPARE(url, ApiRoutes::baseUrl() + "uploads/bill.pdf");
        const Json sent = backend.requests("uploadFiles");
        QCOMPARE(sent.size(), size_t(2));
        // Looks into the second request: the form must have been built again with its file and not
        // resent empty.
        QCOMPARE(json::qs(sent[1]["body"]["file"]["filename"].get<std::string>()), QStringLiteral("bill.pdf"));
    }

    void uploadUrlMapping_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString img = ApiRoutes::imageBaseUrl();
        // The extension is matched without regard to case, but the path in the result keeps its
        // spelling.
        QTest::newRow("upper-case png") << 200 << "uploads/a.PNG" << img + "uploads/a.PNG";
        QTest::newRow("jpeg") << 200 << "u/b.jpeg" << img + "u/b.jpeg";
        // An extension that is not supported, or none at all, gives an empty address even though
        // the upload itself succeeded.
        QTest::newRow("docx") << 200 << "u/c.docx" << "";
        QTest::newRow("no extension") << 200 << "u/c" << "";
        // 200 alone counts as success. The same kind of path that works above gives an empty
        // address with a 201.
        QTest::newRow("created") << 201 << "u/d.png" << "";
    }
    void uploadUrlMapping()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        Json data = Json::array();
        data.push_back(Json::object({{"path", json::ss(path)}}));
        backend.queueAnswer("uploadFiles", status, answer(true, "ok", data));
        const QString file = files.filePath("x.png");
        // Creates an empty file, which is enough: the address is built from the path in the answer
        // and not from the file sent.
        QFile(file).open(QIODevice::WriteOnly);
        QTEST(run(FileUploadRepo().uploadFile(file)), "expected");
    }

    void uploadMultiple()
    {
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << files.filePath(QString("p%1.jpg").arg(i));
            QFile(paths.last()).open(QIODevice::WriteOnly);
        }
        backend.queueAnswer("uploadFiles", 200,
                            answer(true, "ok", Json::parse(R"([{"path":"a.jpg"},{"path":"b.pdf"},{"path":"c"}])")));
        const QStringList urls = run(FileUploadRepo().uploadMultipleFiles(paths));
        const QString img = ApiRoutes::imageBaseUrl();
        // The order of the answer is kept, and all three get the image address whatever their
        // extension. This differs from uploadFile, which sends a PDF elsewhere and gives nothing
        // for a path without an extension.
        QCOMPARE(urls, (QStringList{img + "a.jpg", img + "b.pdf", img + "c"}));
        const Json body = lastRequest(backend, "uploadFiles")["body"];
        // The fields are numbered from 0, so three files travel as file[0], file[1] and file[2].
        QVERIFY(body.contains("file[0]") && body.contains("file[1]") && body.contains("file[2]"));
    }

    void uploadMultipleToasts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("locale");
        // A 413 has a text of its own. The page in its body is not shown, and neither is a general
        // upload error.
        QTest::newRow("too large") << 413 << QByteArray("<html>413</html>")
                                   << "File size is too large. Please upload smaller files." << "en_US";
        // The server's own message is shown as received, so it stays in English although the
        // locale is Hindi.
        QTest::newRow("server message") << 400 << QByteArray(R"({"message":"Only images"})") << "Only images" << "hi_IN";
        QTest::newRow("other success") << 201 << QByteArray(R"({"status":true})") << "Upload failed" << "en_US";
        // The app's own words are in the session's language.
        QTest::newRow("other success, Hindi") << 201 << QByteArray(R"({"status":true})") << "अपलोड विफल" << "hi_IN";
        QTest::newRow("other success, Bengali") << 201 << QByteArray(R"({"status":true})") << "আপলোড ব্যর্থ" << "bn_IN";
    }
    void uploadMultipleToasts()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // The toast rows switch a shared locale; the guard puts it back even when a check ends the
        // function early.
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        backend.queueRawAnswer("uploadFiles", status, raw);
        // Has to exist before the upload starts, as a spy records just the signals sent after it
        // was created.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const QString file = files.filePath("y.png");
        QFile(file).open(QIODevice::WriteOnly);
        // The failure is not raised here: the caller gets an empty list, and the user learns the
        // reason from the toast.
        QVERIFY(run(FileUploadRepo().uploadMultipleFiles({file})).isEmpty());
        QCOMPARE(toasts.count(), 1);
        QTEST(toasts.first().first().toString(), "toast");
    }

    void downloadTemplate()
    {
        QString opened;
        // Stands in for the system's way of opening an address, so no browser starts. Returning
        // true reports success.
        BaseService::setUrlOpener([&](const QString &url) {
            opened = url;
            return true;
        });
        BaseService::downloadFile();
        QCOMPARE(opened, ApiRoutes::baseUrl() + "bulkupload/download");
        // An opener that reports false must lead to an exception naming the address, not to a
        // silent end.
        BaseService::setUrlOpener([](const QString &) { return false; });
        try {
            BaseService::downloadFile();
            QFAIL("expected a failure");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), "Could not launch " + ApiRoutes::baseUrl() + "bulkupload/download");
        }
        // Takes the stub out again, so later calls do not reach a function made for this test.
        BaseService::setUrlOpener(nullptr);
    }

    void responseTimesReachTheMonitor()
    {
        QList<qint64> times;
        BaseService::setResponseTimeSink([&](qint64 ms) { times << ms; });
        backend.queueAnswer("probe/t", 200, answer(true, "ok"));
        run(BaseService().getData("probe/t"));
        // The second request fails on purpose: a failed answer has a response time as well and
        // must be reported like a good one.
        backend.queueAnswer("probe/t", 500, answer(false, "no"));
        failureOf(BaseService().getData("probe/t"));
        // Removed before times goes out of scope, because the sink holds a reference to it and
        // would write to a dead list on a later request.
        BaseService::setResponseTimeSink(nullptr);
        QCOMPARE(times.size(), 2);
        QVERIFY(times[0] >= 0);
    }
};

// Written out instead of using the macro of the other tests, so that isolateHome() runs before the
// application object exists and before anything can look up a path in the user's home.
int main(int argc, char **argv)
{
    kiravo::test::isolateHome();
    QCoreApplication app(argc, argv);
    return kiravo::test::runAll<BaseServiceTest>(argc, argv);
}
#include "tst_baseservice.moc"
