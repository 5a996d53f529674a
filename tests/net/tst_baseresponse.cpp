/*
 * Checks how server answers and request failures turn into a BaseResponse and into the text a user
 * sees. The envelope tests pass JSON text through fromJson and toJson and compare the printed
 * result, so key order and number form count as well as values. The failure tests build a
 * RequestFailure by hand, read its message, pass it through normalizedFailure and read the message
 * again, because the rewrite may change what is shown. No network is used: inputs are literals in
 * the data tables, and a helper turns them into the failure structure.
 */
#include "TestMain.h"
#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoreApplication>

using Kind = RequestFailure::Kind;
using BodyForm = RequestFailure::BodyForm;
// QFETCH carries column values through QVariant, so an enum used as a column type has to be
// registered with the meta-type system. Without these two lines addColumn<Kind> and
// addColumn<BodyForm> would not compile.
Q_DECLARE_METATYPE(RequestFailure::Kind)
Q_DECLARE_METATYPE(RequestFailure::BodyForm)

namespace {

// A failure as the HTTP client reports it. For a JSON body `body` is JSON text, decoded here.
RequestFailure failure(bool hasResponse, BodyForm form, const QString &body, const QString &description)
{
    // Just the one body field that matches the form is filled: jsonBody for Json, textBody for
    // Text, neither for None. A test that reads the other field sees its default.
    RequestFailure f;
    f.kind = hasResponse ? Kind::BadStatus : Kind::Unknown;
    f.hasResponse = hasResponse;
    // 500 has to agree with the number in kStatus500, which most rows pass as the description.
    // Without an answer the code is 0 and the kind Unknown.
    f.statusCode = hasResponse ? 500 : 0;
    f.bodyForm = form;
    if (form == BodyForm::Json) {
        f.jsonBody = json::parse(body);
        // Catches a mistyped literal in a data table at once, instead of as a puzzling message
        // mismatch later. Q_ASSERT acts in debug builds.
        Q_ASSERT(!f.jsonBody.is_discarded());
    } else if (form == BodyForm::Text) {
        f.textBody = body;
    }
    f.description = description;
    return f;
}

// The fallback text of most failure rows. Where a row expects this string, the body gave nothing
// fit to show and the description was used.
const QString kStatus500 = QStringLiteral("Request failed with status code 500");

} // namespace

class EnvelopeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the input text, the text expected after reading and writing it back, and the
    // expected ok(). The last column shows that ok() needs status to be true: false, null and a
    // missing status all give false.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("ok");

        // 12.0 must come back as 12.0 and not as 12, so a number keeps its floating-point form on
        // the way through.
        QTest::newRow("status, message, two-element data")
            << R"({"status":true,"message":"Saved","data":[12.0,{"id":7}]})"
            << R"({"status":true,"message":"Saved","data":[12.0,{"id":7}]})" << true;
        // The envelope writes its own keys in the order status, message, data and drops "extra",
        // but inside data the order of arrival stays: "b" still stands before "a".
        QTest::newRow("keys out of order, extra keys dropped")
            << R"({"data":{"b":1,"a":2},"extra":1,"message":"m","status":false})"
            << R"({"status":false,"message":"m","data":{"b":1,"a":2}})" << false;
        // An absent key and an explicit null end up the same. Both this row and the next write all
        // three keys as null.
        QTest::newRow("empty object") << "{}"
                                      << R"({"status":null,"message":null,"data":null})" << false;
        QTest::newRow("explicit nulls") << R"({"status":null,"message":null,"data":null})"
                                        << R"({"status":null,"message":null,"data":null})" << false;
        QTest::newRow("scalar data") << R"({"status":true,"data":"x"})"
                                     << R"({"status":true,"message":null,"data":"x"})" << true;
    }

    void roundTrip()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(bool, ok);
        const BaseResponse r = BaseResponse::fromJson(json::parse(input));
        // Compares printed text rather than Json values, since equality of values would not notice
        // 12.0 turning into 12.
        QCOMPARE(json::dumpText(r.toJson()), output);
        QCOMPARE(r.ok(), ok);
    }

    void fieldsAreRead()
    {
        const BaseResponse r = BaseResponse::fromJson(Json::parse(R"({"status":true,"message":"ok","data":[1,2]})"));
        // QCOMPARE wants the same type on both sides, hence the explicit std::optional. It also
        // tells a field that was read as true from one that is unset.
        QCOMPARE(r.status, std::optional<bool>(true));
        QCOMPARE(r.message, std::optional<QString>(QStringLiteral("ok")));
        QCOMPARE(r.data, Json::parse("[1,2]"));
    }

    void allNullSerialisesEveryKey()
    {
        QCOMPARE(json::dumpText(BaseResponse{}.toJson()),
                 QStringLiteral(R"({"status":null,"message":null,"data":null})"));
    }

    void dataGivenByCallerReplacesPayload()
    {
        const Json built = Json::parse(R"({"built":true})");
        // The payload in the JSON, {"raw":1}, must vanish completely: the caller's value takes its
        // place and is not merged with it. Status and message still come from the JSON.
        const BaseResponse r =
            BaseResponse::fromJsonWithData(Json::parse(R"({"status":true,"message":"m","data":{"raw":1}})"), built);
        QCOMPARE(json::dumpText(r.toJson()), QStringLiteral(R"({"status":true,"message":"m","data":{"built":true}})"));
    }

    // Two groups of bad input: a top level that is not an object, and a status or message of the
    // wrong type. Nothing is converted, so "true" as text and 1 as a number are both refused as a
    // status.
    void typeErrors_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("array") << "[]";
        QTest::newRow("string") << R"("ok")";
        QTest::newRow("null") << "null";
        QTest::newRow("number") << "1";
        QTest::newRow("status as text") << R"({"status":"true"})";
        QTest::newRow("status as number") << R"({"status":1,"message":"m"})";
        QTest::newRow("message as number") << R"({"status":true,"message":5})";
        QTest::newRow("message as object") << R"({"message":{"text":"m"}})";
        QTest::newRow("message as array") << R"({"message":["m"]})";
    }

    void typeErrors()
    {
        QFETCH(QString, input);
        const Json j = json::parse(input);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BaseResponse::fromJson(j));
        // Data supplied by the caller does not relax the checks: the envelope around it must still
        // be an object with well-typed fields.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BaseResponse::fromJsonWithData(j, Json::array()));
    }
};

class RequestErrorMessageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // `raw`: the message from the body as the client left it; `served`: after the HTTP service's rewrite.
    void messages_data()
    {
        QTest::addColumn<bool>("hasResponse");
        QTest::addColumn<BodyForm>("form");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("served");

        // Short names keep the rows on few lines. Columns run: answer received, body form, body,
        // description, raw message, served message.
        const auto J = BodyForm::Json;
        const auto T = BodyForm::Text;
        const auto N = BodyForm::None;
        const QString d = kStatus500;

        // JSON objects
        QTest::newRow("object, message with blanks")
            << true << J << R"({"message":"  Out of stock \n"})" << d << "Out of stock"
            << "Out of stock";
        // A message of blanks counts as no message, so the text falls back to the description.
        QTest::newRow("object, blank message") << true << J << R"({"message":"  "})" << d << d << d;
        // Only "message" is consulted in an object; the "error" key beside it is not used as a
        // substitute.
        QTest::newRow("object, null message") << true << J << R"({"message":null,"error":"x"})" << d << d << d;
        QTest::newRow("object, no message") << true << J << R"({"error":"x"})" << d << d << d;
        // The last step of the fallback: no message and a description of blanks leave the fixed
        // text "Request failed".
        QTest::newRow("object, no message, blank description") << true << J << R"({"error":"x"})"
                                                               << " \t"
                                                               << "Request failed"
                                                               << "Request failed";
        // A number is accepted as a message here and shown as text, 42 becoming "42", whereas the
        // envelope's fromJson refuses a numeric message.
        QTest::newRow("object, numeric message") << true << J << R"({"message":42})" << d << "42"
                                                 << "42";
        // markup
        QTest::newRow("HTML page after blanks")
            << true << T << " \n<!DOCTYPE html><html><body>502</body></html>" << d << d << "Server error";
        // Markup is never shown to the user. Before the rewrite the description stands in for it,
        // afterwards the fixed text "Server error".
        QTest::newRow("html element") << true << T << "<html><body>Bad gateway</body></html>" << d << d
                                      << "Server error";
        QTest::newRow("other markup") << true << T << "\t<error>bad</error>" << d << d << "Server error";
        // The two columns part clearly here: with no description the raw text is "Request failed",
        // while the rewrite still recognises markup and gives "Server error".
        QTest::newRow("markup, no description") << true << T << "<html/>"
                                                << ""
                                                << "Request failed"
                                                << "Server error";
        // other texts
        QTest::newRow("plain text") << true << T << "  Gateway down \n" << d << d << "Gateway down";
        QTest::newRow("blank text") << true << T << " \n\t " << d << d << d;
        QTest::newRow("empty text") << true << T << "" << d << d << d;
        QTest::newRow("empty text, no description") << true << T << ""
                                                    << ""
                                                    << "Request failed"
                                                    << "Request failed";
        // Text that does not parse as JSON is treated like plain text: ignored in favour of the
        // description at first, then shown whole once the rewrite has put it into a message.
        QTest::newRow("broken JSON text") << true << T << R"({"message": oops)" << d << d << R"({"message": oops)";
        // JSON received as text
        QTest::newRow("JSON object text, message")
            << true << T << R"( {"message":" Invalid OTP "})" << d << "Invalid OTP"
            << "Invalid OTP";
        // Before the rewrite, valid JSON text without a message is shown as it stands. The rewrite
        // decodes it to an object, which has no message, and so the description is used.
        QTest::newRow("JSON object text, no message")
            << true << T << R"({"error":"x"})" << d << R"({"error":"x"})" << d;
        QTest::newRow("JSON object text, null message")
            << true << T << R"({"message":null})" << d << R"({"message":null})" << d;
        QTest::newRow("JSON array text") << true << T << R"([1, "a"])" << d << R"([1, "a"])"
                                         << R"([1,"a"])";
        // The served text is printed from the decoded value and not copied from the input, so
        // 12.50 becomes 12.5, just as the array above loses the blank after its comma.
        QTest::newRow("JSON number text") << true << T << "12.50" << d << "12.50"
                                          << "12.5";
        QTest::newRow("JSON string text") << true << T << R"("Try later")" << d << R"("Try later")"
                                          << "Try later";
        // The markup check also applies to the string inside the JSON quotes, so wrapping a page
        // in a JSON string does not bring it to the user.
        QTest::newRow("JSON string text holding markup") << true << T << R"("<b>x</b>")" << d << R"("<b>x</b>")"
                                                         << "Server error";
        QTest::newRow("JSON boolean text") << true << T << "false" << d << "false"
                                           << "false";
        // Served null gives "Request failed" even though a description exists. The rewrite has by
        // then stored that text as the message, which takes precedence over the description.
        QTest::newRow("JSON null text") << true << T << "null" << d << "null"
                                        << "Request failed";
        // JSON the client decoded itself
        QTest::newRow("decoded array") << true << J << R"([1,{"a":2}])" << d << d << R"([1,{"a":2}])";
        QTest::newRow("decoded number") << true << J << "404" << d << d << "404";
        QTest::newRow("decoded boolean") << true << J << "true" << d << d << "true";
        QTest::newRow("decoded string") << true << J << R"("Maintenance")" << d << d << "Maintenance";
        QTest::newRow("decoded null") << true << J << "null" << d << d << "Request failed";
        // no body, no answer
        QTest::newRow("answer without body") << true << N << "" << d << d << "Request failed";
        QTest::newRow("connect time-out")
            << false << N << "" << describeFailure(Kind::ConnectTimeout) << describeFailure(Kind::ConnectTimeout)
            << describeFailure(Kind::ConnectTimeout);
        QTest::newRow("receive time-out")
            << false << N << "" << describeFailure(Kind::ReceiveTimeout) << describeFailure(Kind::ReceiveTimeout)
            << describeFailure(Kind::ReceiveTimeout);
        QTest::newRow("cancelled") << false << N << "" << describeFailure(Kind::Cancelled)
                                   << describeFailure(Kind::Cancelled) << describeFailure(Kind::Cancelled);
        // The description is trimmed as well: blanks and the line break around it do not reach the
        // user.
        QTest::newRow("connection error, description trimmed") << false << N << ""
                                                               << "  Connection error: refused \n"
                                                               << "Connection error: refused"
                                                               << "Connection error: refused";
        QTest::newRow("no answer, blank description") << false << N << ""
                                                      << "  "
                                                      << "Request failed"
                                                      << "Request failed";
        // Without an answer the body is not looked at, even if the structure still holds one with
        // a message.
        QTest::newRow("no answer, stale body ignored") << false << J << R"({"message":"stale"})" << d << d << d;
    }

    void messages()
    {
        QFETCH(bool, hasResponse);
        QFETCH(BodyForm, form);
        QFETCH(QString, body);
        QFETCH(QString, description);
        QFETCH(QString, raw);
        QFETCH(QString, served);

        const RequestFailure f = failure(hasResponse, form, body, description);
        // The order matters: the untouched failure is read first, then its rewritten form, so one
        // row covers both readings of the same input.
        QCOMPARE(requestErrorMessage(f), raw);
        const RequestFailure rewritten = normalizedFailure(f);
        QCOMPARE(requestErrorMessage(rewritten), served);

        const BaseResponse r = BaseResponse::fromRequestError(rewritten);
        // A failed request always looks like a refused one to the caller: status false, the served
        // text as message, and null data.
        QCOMPARE(r.status, std::optional<bool>(false));
        QCOMPARE(r.message, std::optional<QString>(served));
        QVERIFY(r.data.is_null());
    }

    // The body the HTTP service hands on (and prints) after its rewrite.
    void rewrittenBody_data()
    {
        QTest::addColumn<bool>("hasResponse");
        QTest::addColumn<BodyForm>("form");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected"); // JSON text of the rewritten body; empty: left unchanged

        // A JSON object received as text is decoded and otherwise left alone: keys stay in the
        // order z, a, and 2.0 stays 2.0.
        QTest::newRow("object kept in key order") << true << BodyForm::Text << R"({"z":1,"a":[2.0]})"
                                                  << R"({"z":1,"a":[2.0]})";
        QTest::newRow("HTML page") << true << BodyForm::Text << "\n <!DOCTYPE html>"
                                   << R"({"message":"Server error"})";
        // Trimming happens when the message is read, not when the body is rewritten, so the blanks
        // are still here.
        QTest::newRow("plain text kept untrimmed") << true << BodyForm::Text << " down\n"
                                                   << R"({"message":" down\n"})";
        // An array becomes a message holding its compact text: [ 1, 2 ] turns into the string
        // "[1,2]".
        QTest::newRow("array text") << true << BodyForm::Text << R"([ 1, 2 ])"
                                    << R"({"message":"[1,2]"})";
        QTest::newRow("decoded array") << true << BodyForm::Json << R"([7,{"a":8}])"
                                       << "{\"message\":\"[7,{\\\"a\\\":8}]\"}";
        QTest::newRow("no body") << true << BodyForm::None << ""
                                 << R"({"message":"Request failed"})";
        QTest::newRow("no answer") << false << BodyForm::None << ""
                                   << "";
    }

    void rewrittenBody()
    {
        QFETCH(bool, hasResponse);
        QFETCH(BodyForm, form);
        QFETCH(QString, body);
        QFETCH(QString, expected);

        const RequestFailure before = failure(hasResponse, form, body, kStatus500);
        const RequestFailure after = normalizedFailure(before);
        // The rewrite touches the body alone. Description and status code must survive, as later
        // code falls back on the one and compares the other.
        QCOMPARE(after.description, before.description);
        QCOMPARE(after.statusCode, before.statusCode);
        // An empty expectation marks the row without an answer, where the rewrite must not invent
        // a body. There is then no JSON to compare, so the test stops after the form.
        if (expected.isEmpty()) {
            QCOMPARE(after.bodyForm, before.bodyForm);
            return;
        }
        QCOMPARE(after.bodyForm, BodyForm::Json);
        QCOMPARE(json::dumpText(after.jsonBody), expected);
    }

    void descriptionsNameTheFailure_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("mustContain");
        QTest::newRow("bad status") << Kind::BadStatus << "404";
        QTest::newRow("connect time-out") << Kind::ConnectTimeout << "50 s";
        QTest::newRow("send time-out") << Kind::SendTimeout << "50 s";
        QTest::newRow("receive time-out") << Kind::ReceiveTimeout << "50 s";
        QTest::newRow("cancelled") << Kind::Cancelled << "cancelled";
        QTest::newRow("connection") << Kind::Connection << "Host unreachable";
    }

    void descriptionsNameTheFailure()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, mustContain);
        // All kinds get the same code and detail, and each row names the part that must appear:
        // 404 for a bad status, the detail for a connection failure, the limit for a time-out.
        const QString text = describeFailure(kind, 404, QStringLiteral("Host unreachable"));
        QVERIFY2(text.contains(mustContain), qPrintable(text));
        // Time-outs are told apart.
        if (kind == Kind::ConnectTimeout)
            QVERIFY(text != describeFailure(Kind::ReceiveTimeout) && text != describeFailure(Kind::SendTimeout));
    }
};

// Runs both classes under one QCoreApplication type. The .moc include that follows is needed
// because classes with Q_OBJECT are defined in a .cpp file.
KIRAVO_TEST_MAIN(QCoreApplication, EnvelopeTest, RequestErrorMessageTest)
#include "tst_baseresponse.moc"
