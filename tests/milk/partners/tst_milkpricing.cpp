// Pricing records and bodies as tables: the plan and rule readers (a value of another kind ends a record's
// reading, numbers as text for price and minimum quantity, nested names), the rule order and the save bodies
// of the plan and rule forms compared as JSON with their types, from the form's values as a screen hands them.

#include "TestMain.h"
#include "core/QmlJson.h"
#include "milk/partners/Pricing.h"
#include "milk/core/UserAccess.h"

#include <QGuiApplication>
#include <QTest>

using namespace milk::pricing;

namespace {

// Goes through the client's own parser, so the readers get the same kind of values here as from a
// real answer.
Json parsed(const char *text) { return json::parse(QByteArray(text)); }
// Comparing the written text is stricter than comparing Json values: 45 and 45.0 are equal as
// values but differ as text, and the order of the keys counts too.
QString dumped(const Json &j) { return QString::fromUtf8(json::dump(j)); }

// A form as QML hands it over: numbers are doubles.
QVariantMap form(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // Every scope is filled in at once (partner 7, BOOTH, MORNING, quantity 10), so a body that
    // lets through a field of another rule type shows it. Only product and variant start out
    // empty.
    QVariantMap out{{"planId", "12"},        {"ruleType", "BASE"},     {"priority", "5"},   {"price", "45"},
                    {"priceType", "ABSOLUTE"}, {"status", "ACTIVE"},     {"validFrom", "2026-12-18"}, {"validTo", ""},
                    {"productId", QVariant()}, {"variantId", QVariant()}, {"partnerId", 7.0}, {"partnerType", "BOOTH"},
                    {"shift", "MORNING"},      {"minQuantity", "10"}};
    // Inserting under an existing key replaces the default, so a row names only the values it
    // changes.
    for (const auto &[k, v] : values)
        out.insert(QString::fromLatin1(k), v);
    return out;
}

} // namespace

// The tables are defined below the class: moc reads no raw string literals.
class PricingRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row.
    void ruleBodies_data();
    void ruleBodies();
    void planBodies_data();
    void planBodies();
    void rulesRead_data();
    void rulesRead();
    void plansRead();
    void rulesByPriorityAndLabels();
};

void PricingRulesTest::ruleBodies_data()
{
    // The column names and types must match the QFETCH lines of the test, which look them up by
    // name when it runs.
    QTest::addColumn<QVariantMap>("input");
    QTest::addColumn<QString>("expected");
    // Each type sends its own scope only, whatever else the form still holds.
    QTest::newRow("base, all products")
        << form({}) << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"BASE","priority":5,"price":45.0,"priceType":"ABSOLUTE","status":"ACTIVE","validFrom":"2026-12-18"})");
    // The doubles 3.0, 301.0 and 7.0 must go out as the whole numbers 3, 301 and 7, and the text
    // "24.5" as a number. The plan's id stays text.
    QTest::newRow("partner specific")
        << form({{"ruleType", "PARTNER_SPECIFIC"}, {"productId", 3.0}, {"variantId", 301.0}, {"price", "24.5"}})
        << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"PARTNER_SPECIFIC","priority":5,"price":24.5,"priceType":"ABSOLUTE","status":"ACTIVE","validFrom":"2026-12-18","productId":3,"variantId":301,"partnerId":7})");
    // A percentage uses the same price field as an amount, so "10" goes out as 10.0. The partner
    // id 7 still in the form is left out, because this type is scoped by the kind of partner.
    QTest::newRow("partner type")
        << form({{"ruleType", "PARTNER_TYPE"}, {"partnerType", "AGENT"}, {"priceType", "PERCENTAGE"}, {"price", "10"}})
        << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"PARTNER_TYPE","priority":5,"price":10.0,"priceType":"PERCENTAGE","status":"ACTIVE","validFrom":"2026-12-18","partnerType":"AGENT"})");
    // The end date is sent only when one is filled in; the default rows have it empty and carry no
    // validTo.
    QTest::newRow("shift, with an end date")
        << form({{"ruleType", "SHIFT"}, {"shift", "EVENING"}, {"validTo", "2027-03-31"}, {"status", "INACTIVE"}})
        << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"SHIFT","priority":5,"price":45.0,"priceType":"ABSOLUTE","status":"INACTIVE","validFrom":"2026-12-18","validTo":"2027-03-31","shift":"EVENING"})");
    // An empty shift leaves the key out; it is not sent as an empty text or replaced by a default.
    QTest::newRow("shift without a shift")
        << form({{"ruleType", "SHIFT"}, {"shift", ""}})
        << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"SHIFT","priority":5,"price":45.0,"priceType":"ABSOLUTE","status":"ACTIVE","validFrom":"2026-12-18"})");
    // A price of 0 is a real value and is sent, not treated as missing. The product goes out
    // alone, since no variant was chosen.
    QTest::newRow("volume, priority past the hint, price 0")
        << form({{"ruleType", "VOLUME"}, {"minQuantity", "10.5"}, {"priority", "25"}, {"price", "0"}, {"productId", 9001.0}})
        << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"VOLUME","priority":25,"price":0.0,"priceType":"ABSOLUTE","status":"ACTIVE","validFrom":"2026-12-18","productId":9001,"minQuantity":10.5})");
    // Priority must be a whole number, so "2.5" falls back to 5 and is not rounded. The price
    // "abc" becomes 0.0 and an empty type becomes BASE.
    QTest::newRow("texts that are no numbers fall back")
        << form({{"priority", "2.5"}, {"price", "abc"}, {"ruleType", ""}})
        << QStringLiteral(R"({"pricingPlanId":"12","ruleType":"BASE","priority":5,"price":0.0,"priceType":"ABSOLUTE","status":"ACTIVE","validFrom":"2026-12-18"})");
}

void PricingRulesTest::ruleBodies()
{
    QFETCH(QVariantMap, input);
    QFETCH(QString, expected);
    // The conversion from QML values is part of what is tested, since that is where a form's
    // doubles enter the body.
    const Json body = ruleBody(json::fromQml(input));
    QCOMPARE(dumped(body), expected);
}

void PricingRulesTest::planBodies_data()
{
    QTest::addColumn<QVariantMap>("input");
    QTest::addColumn<QString>("expected");
    // An empty description or end date is left out of the body altogether.
    QTest::newRow("new plan, today only")
        << QVariantMap{{"planName", "Winter"}, {"description", ""}, {"status", "ACTIVE"}, {"validFrom", "2026-12-18"}, {"validTo", ""}}
        << QStringLiteral(R"({"planName":"Winter","status":"ACTIVE","validFrom":"2026-12-18"})");
    // A name of two blanks passes through as it is: the body builder neither trims nor refuses it.
    QTest::newRow("spaces kept, both dates")
        << QVariantMap{{"planName", "  "}, {"description", "Cold months"}, {"status", "INACTIVE"}, {"validFrom", "2026-12-01"}, {"validTo", "2027-02-28"}}
        << QStringLiteral(R"({"planName":"  ","description":"Cold months","status":"INACTIVE","validFrom":"2026-12-01","validTo":"2027-02-28"})");
}

void PricingRulesTest::planBodies()
{
    QFETCH(QVariantMap, input);
    QFETCH(QString, expected);
    QCOMPARE(dumped(planBody(json::fromQml(input))), expected);
}

void PricingRulesTest::rulesRead_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("price as text") << R"({"id":4,"price":"45.5"})" << "price" << "45.5";
    // This row and the next belong together: an unreadable price becomes null, but the reading
    // goes on and priceType is still filled.
    QTest::newRow("price no number, rest read") << R"({"id":4,"price":"abc","priceType":"ABSOLUTE"})" << "price" << "null";
    QTest::newRow("price no number keeps later keys") << R"({"id":4,"price":"abc","priceType":"ABSOLUTE"})" << "priceType" << "\"ABSOLUTE\"";
    // When both are present, the name inside the product object is taken before the flat
    // productName; the next row shows the flat one used when product is no object.
    QTest::newRow("nested name wins") << R"({"product":{"id":3,"name":"Toned Milk"},"productName":"Other"})" << "productName" << "\"Toned Milk\"";
    QTest::newRow("nested not a map") << R"({"product":3,"productName":"Other"})" << "productName" << "\"Other\"";
    QTest::newRow("partner name nested") << R"({"partner":{"name":"Sharma Dairy"}})" << "partnerName" << "\"Sharma Dairy\"";
    // A number is accepted for the store id and turned into text.
    QTest::newRow("store id any value") << R"({"storeId":7})" << "storeId" << "\"7\"";
    QTest::newRow("min quantity whole") << R"({"minQuantity":10})" << "minQuantity" << "10.0";
    // Unlike price, a priority of the wrong kind stops the reading: shift, read after it, stays
    // null, while the next row shows that id, read before it, is kept.
    QTest::newRow("wrong kind ends the record") << R"({"id":4,"priority":"high","shift":"MORNING"})" << "shift" << "null";
    QTest::newRow("fields before it kept") << R"({"id":4,"priority":"high","shift":"MORNING"})" << "id" << "4";
    QTest::newRow("metadata not a map") << R"({"metadata":[1]})" << "metadata" << "null";
}

void PricingRulesTest::rulesRead()
{
    QFETCH(QString, input);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const Json rule = readRule(json::parse(input.toUtf8()));
    // A rule has the same 24 keys whatever the input held; what was missing or not reached is
    // null. That is why the lookup by key below does not throw.
    QCOMPARE(rule.size(), size_t(24));
    QCOMPARE(dumped(rule.at(key.toStdString())), expected);
}

void PricingRulesTest::plansRead()
{
    // The id as text ends the reading at the first key: every field empty, no rule list.
    Json p = readPlan(parsed(R"({"id":"7","planName":"Standard","rules":[]})"));
    // The ten plan fields are there as nulls, but the "rules" key is missing, because the reading
    // stopped before it came to the list.
    QCOMPARE(dumped(p), QStringLiteral(R"({"id":null,"storeId":null,"planName":null,"description":null,"status":null,"validFrom":null,"validTo":null,"metadata":null,"createdAt":null,"updatedAt":null})"));
    // An empty list is a list; a null element is a rule with every field empty; no key is no list.
    p = readPlan(parsed(R"({"id":7,"rules":[]})"));
    // The key is checked first, because reading a missing key with [] would add a null, and a null
    // counts as empty as well.
    QVERIFY(p.contains("rules") && p["rules"].empty());
    p = readPlan(parsed(R"({"id":7,"rules":[null]})"));
    QCOMPARE(p["rules"].size(), size_t(1));
    QCOMPARE(p["rules"][0].size(), size_t(24));
    QVERIFY(p["rules"][0]["id"].is_null());
    QVERIFY(!readPlan(parsed(R"({"id":7})")).contains("rules"));
    // A rules value that is no list leaves an empty list and ends the reading.
    p = readPlan(parsed(R"({"id":7,"validTo":"2027-01-01","rules":{"a":1},"createdAt":"x"})"));
    QVERIFY(p["rules"].empty());
    // The end date is read before the rules and survives; createdAt comes after them and stays
    // null.
    QCOMPARE(p["validTo"], Json("2027-01-01"));
    QVERIFY(p["createdAt"].is_null());
    // A rule that fails inside a plan is still listed, and the next one is read.
    p = readPlan(parsed(R"({"id":7,"rules":[{"id":1,"priority":"x"},{"id":2,"priority":3}],"status":"ACTIVE"})"));
    // The first rule keeps its id and loses what follows the bad priority. The failure stays
    // inside that rule: the second one and the plan's status are still read.
    QCOMPARE(p["rules"].size(), size_t(2));
    QCOMPARE(p["rules"][0]["id"], Json(1));
    QCOMPARE(p["rules"][1]["priority"], Json(3));
    QCOMPARE(p["status"], Json("ACTIVE"));
}

void PricingRulesTest::rulesByPriorityAndLabels()
{
    const Json sorted = rulesByPriority(parsed(R"([{"id":"a","priority":3},{"id":"b"},{"id":"c","priority":1},{"id":"d","priority":null}])"));
    QStringList order;
    for (const Json &r : sorted)
        order << json::qs(r["id"].get<std::string>());
    // Rules without a priority, or with null, come before priority 1, and "b" and "d" keep the
    // order they came in.
    QCOMPARE(order, QStringList({"b", "d", "c", "a"}));
    // An unknown code is shown as it is, and only an empty one becomes "N/A".
    const QList<std::pair<QString, QString>> labels = {{"PARTNER_SPECIFIC", "Partner Specific"}, {"PARTNER_TYPE", "Partner Type"},
                                                       {"SHIFT", "Shift"}, {"VOLUME", "Volume"}, {"BASE", "Base"},
                                                       {"TERRITORY", "TERRITORY"}, {"", "N/A"}};
    for (const auto &[code, label] : labels)
        QCOMPARE(ruleTypeLabel(code), label);
}

KIRAVO_TEST_MAIN(QGuiApplication, PricingRulesTest)

#include "tst_milkpricing.moc"
