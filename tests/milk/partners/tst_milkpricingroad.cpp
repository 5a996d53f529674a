// Pricing through the window only, against the stand-in: the owner adds a plan (a second tap on save sends
// nothing more) with a partner rule, and the calculator shows that price with its source; a rule whose
// product the listing does not hold keeps that product when edited; the plan detail shows only the plan of
// the id it was opened for.

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "milk/core/UserAccess.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <utility>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

// Drives the real application window with taps and typing, then checks both what the items show
// and the request bodies the test backend received. One backend, engine and window serve the whole
// run, so state carries over from slot to slot. The slots run in declaration order: the plan and
// rule saved by the first are used later, and the last two start from the plan detail their
// predecessor left open. initTestCase must start the backend and point the client at it before the
// window opens and signs in.
class MilkPricingRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Set by startWindow together with the engine and driver; a plain pointer, not to be used once
    // cleanupTestCase has reset the engine.
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40}};

    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    // The text shown now ("" while the item is not there); for QTRY_ loops.
    QString now(const QString &name) const
    {
        // Looks once without waiting. A missing item gives an empty string, so a QTRY_ loop simply
        // keeps polling until the item and its text arrive.
        QQuickItem *item = driver.find(name);
        return item ? item->property("text").toString() : QString();
    }
    // Waits for the item to exist, then reads its text once. It does not wait for the text to
    // change, so a value that arrives later needs now() inside a QTRY_ macro.
    QString textOf(const QString &name) const
    {
        QQuickItem *item = waitFor(name);
        return item ? item->property("text").toString() : QString();
    }
    // Presses an item once it rests (the page stack idle, the item no longer moving).
    bool press(const QString &name)
    {
        // Each attempt looks the item up again, because a page change can replace it. With the
        // default wait, a name that never appears costs three waits of 15 s before false comes
        // back.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // QTest::qWait runs the event loop, which may destroy the item. QPointer then turns
            // null, and that is why the item is tested again after each wait.
            QPointer<QQuickItem> item = waitFor(name);
            if (!item)
                continue;
            QPointF at = item->mapToScene({0, 0});
            // Samples the scene position every 80 ms and stops at two equal samples. With x at
            // 300, then 120, 0 and 0, the third pass ends the loop. An item that never rests is
            // clicked anyway after 20 samples, about 1.6 s.
            for (int i = 0; i < 20 && item; ++i) {
                QTest::qWait(80);
                if (!item)
                    break;
                // This local point hides the method now() inside the loop.
                const QPointF now = item->mapToScene({0, 0});
                if (now == at)
                    break;
                at = now;
            }
            if (item && driver.click(item))
                return true;
        }
        return false;
    }
    bool typeInto(const QString &field, const QString &value, bool clear = false)
    {
        if (!press(field))
            return false;
        // Without clear, the typed text joins what the field already holds. A priority field
        // showing its default 5 could not become 0 that way.
        if (clear) {
            driver.key(Qt::Key_A, Qt::ControlModifier);
            driver.key(Qt::Key_Backspace);
        }
        driver.type(value);
        return true;
    }
    // Opens a combo box and takes the entry showing `entry`.
    bool pick(const QString &combo, const QString &entry)
    {
        // The combo is pressed first because its entries are looked up by their visible text.
        // False means the combo could not be pressed, no such entry appeared within 5 s, or the
        // click on it failed.
        if (!press(combo))
            return false;
        QTest::qWait(300);
        QQuickItem *row = driver.waitForText(entry, false, 5000);
        const bool ok = row && driver.click(row);
        // Gives the popup time to close, so that the next press meets the form and not the list.
        QTest::qWait(400);
        return ok;
    }
    bool toastShown(const QString &message) const
    {
        // Polls for up to 10 s, so it can be called straight after the action, before the answer
        // has arrived.
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, 10000);
    }
    // The toast layer takes the presses under it: wait it out.
    void toastGone() const
    {
        // A toast counts as gone when its item is missing or when it still exists but is no longer
        // drawn. The wait ends after 6 s either way.
        QTest::qWaitFor([&] { QQuickItem *t = driver.find(QStringLiteral("toastBubble")); return !t || !drawn(t); }, 6000);
        QTest::qWait(300);
    }
    bool back() { return press(QStringLiteral("toolbarBack")); }
    bool openPricing()
    {
        // Returning to the root page first gives every caller the same start, whatever screen the
        // previous slot ended on.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        // Each step taps a row until the next row shows, and that row is the target of the
        // following step. The && chain stops at the first level that does not open.
        return driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_Setup & configuration"))
               && driver.tapMenuUntil(QStringLiteral("subRow_Setup & configuration"), QStringLiteral("nestedRow_Pricing"))
               && driver.tapMenuUntil(QStringLiteral("nestedRow_Pricing"), QStringLiteral("pricingPlansScreen"));
    }
    // The bodies of one method's requests to a path, read from the text as sent (so 45.0 stays a decimal).
    Json sent(const QString &method, const QString &path)
    {
        // One path can receive several methods, so the requests are filtered by method. A request
        // without a body text becomes a JSON null entry and still counts, which the checks for
        // exactly one request rely on.
        Json out = Json::array();
        for (const Json &r : backend.requests(path))
            if (r["method"] == Json(method.toStdString()))
                out.push_back(json::parse(QString::fromStdString(r.value("bodyText", std::string("null")))));
        return out;
    }
    // Comparing whole bodies as text catches missing and extra fields too, and a failing QCOMPARE
    // prints both bodies.
    static QString dumped(const Json &j) { return QString::fromUtf8(json::dump(j)); }
    // The local date in the form 2024-04-01, as the forms send it in validFrom and date.
    static std::string today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }
    void snap(const QString &name)
    {
        // Pictures are written only when the variable is set, even to an empty value. They do not
        // decide whether a test passes.
        if (qEnvironmentVariableIsSet("KIRAVO_PRICINGROAD_RENDER"))
            renderToPng(window, QStringLiteral("pricingroad-") + name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        // The order matters: the backend must listen before the client is pointed at it, and both
        // must be done before the window starts and sends requests.
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, driver);
        // A failed check inside startWindow returns only from that helper. Without this test, the
        // sign-in would go on with no usable window.
        if (QTest::currentTestFailed())
            return;
        // A catalogue of many pages: the listing holds its first page only.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/bulkProducts"), Json{{"count", 400}, {"variants", 1}}).status, 200);
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        driver.key(Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        driver.key(Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        // The controller may not be registered yet, so it is looked up on each poll, and the first
        // half keeps isLoading() from being called on null.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
    }

    void aPartnerRuleGivesThePartnersPrice()
    {
        QVERIFY(openPricing());
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingPlanName_1")), QStringLiteral("Standard Plan"), 10000);
        QCOMPARE(textOf(QStringLiteral("pricingPlanRules_1")), QStringLiteral("Rules: 2"));

        // The plan form checks its name; a second tap while the save is out sends nothing more.
        QVERIFY(press(QStringLiteral("addPricingPlanButton")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanCreateScreen")));
        // Saving the empty form must only raise the name error. The single POST counted further
        // down also proves that this press sent nothing.
        QVERIFY(press(QStringLiteral("savePricingPlan")));
        QTRY_COMPARE(now(QStringLiteral("pricingPlanNameError")), QStringLiteral("Please enter plan name"));
        QVERIFY(typeInto(QStringLiteral("pricingPlanName"), QStringLiteral("Winter Plan")));
        QVERIFY(typeInto(QStringLiteral("pricingPlanDescription"), QStringLiteral("Cold months")));
        // The 1.5 s delay keeps the save in flight while the second tap lands. The answer's data
        // is empty, yet the plan has to exist in the backend afterwards, because later steps open
        // it as plan 2.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/pricing/plans"}, {"method", "POST"}, {"commit", true}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"message", "Pricing plan created successfully"}, {"data", Json::object()}}}}));
        // The button is fetched once and clicked directly. press() would look it up again and wait
        // for it to rest, which could push the second tap past the delayed answer.
        QQuickItem *save = waitFor(QStringLiteral("savePricingPlan"));
        QVERIFY(driver.click(save));
        QVERIFY(driver.click(save));
        QVERIFY(waitFor(QStringLiteral("pricingPlansScreen")));
        // The number in a plan item's name is the plan's id: the demo holds plan 1, so the new one
        // is 2. In rule items the number is the position in the list, starting at 0.
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingPlanName_2")), QStringLiteral("Winter Plan"), 10000);
        const Json plans = sent(QStringLiteral("POST"), QStringLiteral("/api/distribution/pricing/plans"));
        QCOMPARE(plans.size(), size_t(1));
        // Only the name and description were typed. The store, the ACTIVE status and today's date
        // must come from the form itself.
        const Json planExpected{{"storeId", demo::kStoreId}, {"planName", "Winter Plan"}, {"description", "Cold months"},
                                {"status", "ACTIVE"}, {"validFrom", today()}};
        QCOMPARE(dumped(plans[0]), dumped(planExpected));
        toastGone();

        // A partner rule for all products.
        QVERIFY(press(QStringLiteral("pricingPlan_2")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        QTRY_COMPARE(now(QStringLiteral("pricingPlanField_Plan Name")), QStringLiteral("Winter Plan"));
        QVERIFY(press(QStringLiteral("pricingRulesAdd")));
        QVERIFY(waitFor(QStringLiteral("pricingRuleCreateScreen")));
        // Waiting for the default 5 makes sure the form is filled before the test changes it.
        QTRY_COMPARE(textOf(QStringLiteral("pricingRulePriority")), QStringLiteral("5"));
        QVERIFY(pick(QStringLiteral("pricingRuleType"), QStringLiteral("PARTNER SPECIFIC")));
        QVERIFY(typeInto(QStringLiteral("pricingRulePriority"), QStringLiteral("0"), true));
        QVERIFY(press(QStringLiteral("savePricingRule")));
        // One save must report all three problems together. Once the first error shows, the other
        // two are read without another press.
        QTRY_COMPARE(now(QStringLiteral("pricingRulePriorityError")), QStringLiteral("Priority must be greater than 0"));
        QCOMPARE(textOf(QStringLiteral("pricingRulePartnerError")), QStringLiteral("Please select a partner"));
        QCOMPARE(textOf(QStringLiteral("pricingRulePriceError")), QStringLiteral("Please enter price"));
        QVERIFY(typeInto(QStringLiteral("pricingRulePriority"), QStringLiteral("1"), true));
        QVERIFY(pick(QStringLiteral("pricingRulePartner"), QStringLiteral("Sharma Dairy Distributors (DISTRIBUTOR)")));
        QVERIFY(typeInto(QStringLiteral("pricingRulePrice"), QStringLiteral("24.5")));
        snap(QStringLiteral("rule-form"));
        QVERIFY(press(QStringLiteral("savePricingRule")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        // The same type has three spellings: PARTNER SPECIFIC in the combo, PARTNER_SPECIFIC in
        // the request and Partner Specific on the card.
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingRuleType_0")), QStringLiteral("Partner Specific"), 10000);
        QCOMPARE(textOf(QStringLiteral("pricingRulePartner_0")), QStringLiteral("Partner: Sharma Dairy Distributors"));
        QCOMPARE(textOf(QStringLiteral("pricingRulePrice_0")), QStringLiteral("₹24.50"));
        const Json rules = sent(QStringLiteral("POST"), QStringLiteral("/api/distribution/pricing/rules"));
        QCOMPARE(rules.size(), size_t(1));
        // No productId is expected, since the rule covers all products. The plan id travels as a
        // string, while the partner id is a number.
        const Json ruleExpected{{"storeId", demo::kStoreId}, {"pricingPlanId", "2"}, {"ruleType", "PARTNER_SPECIFIC"}, {"priority", 1},
                                {"price", 24.5}, {"priceType", "ABSOLUTE"}, {"status", "ACTIVE"}, {"validFrom", today()}, {"partnerId", 1}};
        QCOMPARE(dumped(rules[0]), dumped(ruleExpected));
        // Checks the number kinds on their own: priority and partner id must be whole numbers, the
        // price a decimal.
        QVERIFY(rules[0]["priority"].is_number_integer() && rules[0]["partnerId"].is_number_integer() && rules[0]["price"].is_number_float());
        toastGone();
        snap(QStringLiteral("plan-detail"));

        // The calculator: the partner's price and where it came from.
        QVERIFY(back());
        QVERIFY(waitFor(QStringLiteral("pricingPlansScreen")));
        QVERIFY(press(QStringLiteral("pricingCalculatorButton")));
        QVERIFY(waitFor(QStringLiteral("pricingCalculatorScreen")));
        QQuickItem *products = waitFor(QStringLiteral("pricingCalcProduct"));
        // The products load after the screen opens. textAt(0) below needs at least one entry.
        QTRY_VERIFY_WITH_TIMEOUT(products->property("count").toInt() > 0, 15000);
        QVERIFY(press(QStringLiteral("pricingCalculate")));
        QTRY_COMPARE(now(QStringLiteral("pricingCalcPartnerError")), QStringLiteral("Please select a partner"));
        QCOMPARE(textOf(QStringLiteral("pricingCalcQuantityError")), QStringLiteral("Please enter quantity"));
        QVERIFY(pick(QStringLiteral("pricingCalcPartner"), QStringLiteral("Sharma Dairy Distributors (DISTRIBUTOR)")));
        QString productName;
        // Takes the name from the combo itself, so the test does not depend on which product comes
        // first. Any product will do, because the partner rule names none.
        QVERIFY(QMetaObject::invokeMethod(products, "textAt", Q_RETURN_ARG(QString, productName), Q_ARG(int, 0)));
        QVERIFY(pick(QStringLiteral("pricingCalcProduct"), productName));
        QVERIFY(typeInto(QStringLiteral("pricingCalcQuantity"), QStringLiteral("2")));
        QVERIFY(press(QStringLiteral("pricingCalculate")));
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingResultPrice")), QStringLiteral("₹24.50"), 10000);
        QCOMPARE(textOf(QStringLiteral("pricingResult_priceSource")), QStringLiteral("PARTNER_SPECIFIC_RULE"));
        // The Standard Plan already holds two rules, so the rule added above is number 3.
        QCOMPARE(textOf(QStringLiteral("pricingResult_appliedRuleId")), QStringLiteral("3"));
        // The breakdown in the server's order, values as sent.
        QCOMPARE(textOf(QStringLiteral("pricingBreakdownLabel_0")), QStringLiteral("basePrice"));
        QCOMPARE(textOf(QStringLiteral("pricingBreakdownLabel_1")), QStringLiteral("unitPrice"));
        // Breakdown values are not formatted as money: 24.5 here against ₹24.50 in the result. For
        // quantity 2 the total is 24.5 × 2 = 49.
        QCOMPARE(textOf(QStringLiteral("pricingBreakdown_unitPrice")), QStringLiteral("24.5"));
        QCOMPARE(textOf(QStringLiteral("pricingBreakdown_total")), QStringLiteral("49"));
        const Json calls = sent(QStringLiteral("POST"), QStringLiteral("/api/distribution/pricing/calculate"));
        // The earlier press with empty fields must not have sent a calculation, so exactly one is
        // expected here.
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0]["partnerId"], Json(1));
        // The quantity was typed as 2 but must be sent as a decimal, while the product id stays a
        // whole number.
        QVERIFY(calls[0]["productId"].is_number_integer() && calls[0]["quantity"].is_number_float());
        // The test never picks a shift or a date; these are the values the screen fills in.
        QCOMPARE(calls[0]["shift"], Json("MORNING"));
        QCOMPARE(calls[0]["date"], Json(today()));
        // A product may have no variant chosen. The field is then left out; if present, it must be
        // a whole number and not null.
        QVERIFY(!calls[0].contains("variantId") || calls[0]["variantId"].is_number_integer());
        snap(QStringLiteral("calculator"));
        // Another partner has no rule of its own: the product's own price.
        QVERIFY(pick(QStringLiteral("pricingCalcPartner"), QStringLiteral("Partner 02 Distributors (DISTRIBUTOR)")));
        // Product and quantity stay as they were, so only the partner can change the outcome. The
        // source is awaited before the price is read, because the previous result may still be on
        // screen.
        QVERIFY(press(QStringLiteral("pricingCalculate")));
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingResult_priceSource")), QStringLiteral("BASE_PRICE"), 10000);
        QVERIFY(textOf(QStringLiteral("pricingResultPrice")) != QStringLiteral("₹24.50"));
    }

    // Every product of the store can be found by its name, also past the listing's first page; the
    // calculator opens and answers at once with 400 products more than the demo's.
    void theCalculatorFindsEveryProduct()
    {
        // The searches below expect the whole catalogue, so the first full pull into the local
        // database must be finished. With 400 extra products it gets up to 180 s.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized()
                                     && SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 180000);
        QVERIFY(openPricing());
        QVERIFY(press(QStringLiteral("pricingCalculatorButton")));
        QVERIFY(waitFor(QStringLiteral("pricingCalculatorScreen")));
        QQuickItem *products = waitFor(QStringLiteral("pricingCalcProduct"));
        QTRY_VERIFY_WITH_TIMEOUT(products->property("count").toInt() > 0, 15000);
        // Typed in lower case on purpose: the search must find Toned Milk regardless of case and
        // narrow the combo to that one entry.
        QVERIFY(typeInto(QStringLiteral("pricingCalcProductSearch"), QStringLiteral("toned")));
        QTRY_COMPARE_WITH_TIMEOUT(products->property("count").toInt(), 1, 5000);
        QVERIFY(pick(QStringLiteral("pricingCalcProduct"), QStringLiteral("Toned Milk")));
        QCOMPARE(products->property("displayText").toString(), QStringLiteral("Toned Milk"));
        // Its two variants are offered.
        QQuickItem *variants = waitFor(QStringLiteral("pricingCalcVariant"));
        QTRY_COMPARE(variants->property("count").toInt(), 2);
        // The last product of the catalogue, far past the first page.
        const Json all = backend.state()["products"];
        // The name and id are read from the backend's own state, so the test holds no fixed id for
        // the last product.
        const std::string lastName = all.back()["name"].get<std::string>();
        const qint64 lastId = all.back()["id"].get<qint64>();
        // The field still holds the earlier search, so it must be cleared first. The name is
        // expected to contain the word product followed by its id.
        QVERIFY(typeInto(QStringLiteral("pricingCalcProductSearch"), QStringLiteral("product %1").arg(lastId), true));
        QTRY_COMPARE_WITH_TIMEOUT(products->property("count").toInt(), 1, 5000);
        QVERIFY(pick(QStringLiteral("pricingCalcProduct"), QString::fromStdString(lastName)));
        QVERIFY(pick(QStringLiteral("pricingCalcPartner"), QStringLiteral("Sharma Dairy Distributors (DISTRIBUTOR)")));
        QVERIFY(typeInto(QStringLiteral("pricingCalcQuantity"), QStringLiteral("3"), true));
        QVERIFY(press(QStringLiteral("pricingCalculate")));
        // The first slot also sent calculations, so the latest request is the one examined. The
        // empty check comes first because back() needs at least one element.
        QTRY_VERIFY_WITH_TIMEOUT(!sent(QStringLiteral("POST"), QStringLiteral("/api/distribution/pricing/calculate")).empty()
                                     && sent(QStringLiteral("POST"), QStringLiteral("/api/distribution/pricing/calculate")).back()["productId"]
                                            == Json(lastId), 10000);
        // A name nobody holds says so.
        QVERIFY(typeInto(QStringLiteral("pricingCalcProductSearch"), QStringLiteral("zzqx"), true));
        // The item may be missing, or exist without being drawn. Both are ruled out before the
        // message counts as shown.
        QTRY_VERIFY(driver.find(QStringLiteral("pricingCalcProductNone")) && drawn(driver.find(QStringLiteral("pricingCalcProductNone"))));
        snap(QStringLiteral("calculator-search"));
    }

    // The rule form's product sheet searches by name (it threw on every keystroke before).
    void theRuleFormsProductSearchFinds()
    {
        QVERIFY(openPricing());
        QVERIFY(press(QStringLiteral("pricingPlan_1")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        QVERIFY(press(QStringLiteral("pricingPlanAddRule")));
        QVERIFY(waitFor(QStringLiteral("pricingRuleCreateScreen")));
        QVERIFY(press(QStringLiteral("pricingRuleProduct")));
        QVERIFY(waitFor(QStringLiteral("pagedProductPickerSheet")));
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QStringLiteral("Toned")));
        QQuickItem *row = driver.waitForText(QStringLiteral("Toned Milk"), false, 10000);
        QVERIFY(row);
        // Only names holding the text are left.
        QTRY_VERIFY_WITH_TIMEOUT(!itemWithText(driver.find(QStringLiteral("pagedProductPickerSheet")), QStringLiteral("Bulk product"), true), 10000);
        // Clicked only after the bulk names have gone, since a list that is still filtering could
        // move the row.
        QVERIFY(driver.click(row));
        // Only the end is compared, as the field's text may carry more than the product name.
        QTRY_VERIFY(textOf(QStringLiteral("pricingRuleProduct")).endsWith(QStringLiteral("Toned Milk")));
        // Leaves the form without saving, so plan 1 still has its two rules when the next slot
        // counts on their order.
        QVERIFY(back());
    }

    void anEditKeepsAProductTheListingDoesNotHold()
    {
        QVERIFY(openPricing());
        QVERIFY(press(QStringLiteral("pricingPlan_1")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        // By priority: the volume rule (3) before the base rule (10).
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingRuleType_0")), QStringLiteral("Volume"), 10000);
        QCOMPARE(textOf(QStringLiteral("pricingRuleType_1")), QStringLiteral("Base"));
        QCOMPARE(textOf(QStringLiteral("pricingRuleMin_0")), QStringLiteral("Min Quantity: 10.0 L"));
        QCOMPARE(textOf(QStringLiteral("pricingRuleProduct_0")), QStringLiteral("Product: Full Cream Milk 40 L Can"));
        QVERIFY(press(QStringLiteral("pricingRuleEdit_0")));
        QVERIFY(waitFor(QStringLiteral("pricingRuleCreateScreen")));
        // The form fills in the saved rule after it opens. Typing before 1800.0 appears could be
        // overwritten by the loaded values.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("pricingRulePrice")), QStringLiteral("1800.0"), 10000);
        QVERIFY(textOf(QStringLiteral("pricingRuleProduct")).endsWith(QStringLiteral("Full Cream Milk 40 L Can")));
        QCOMPARE(textOf(QStringLiteral("pricingRuleMinQuantity")), QStringLiteral("10.0"));
        QVERIFY(typeInto(QStringLiteral("pricingRulePrice"), QStringLiteral("1750"), true));
        // The first card belongs to rule 2: position 0 in the list, id 2 in the path. The delay
        // again holds the save open for the second tap.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/pricing/rules/2"}, {"method", "PUT"}, {"commit", true}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"message", "Pricing rule updated successfully"}, {"data", Json::object()}}}}));
        QQuickItem *save = waitFor(QStringLiteral("savePricingRule"));
        QVERIFY(driver.click(save));
        QVERIFY(driver.click(save));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingRulePrice_0")), QStringLiteral("₹1750.00"), 10000);
        const Json updates = sent(QStringLiteral("PUT"), QStringLiteral("/api/distribution/pricing/rules/2"));
        QCOMPARE(updates.size(), size_t(1));
        // Only the price was edited, so everything else must go back as loaded. That includes
        // product 9001 and the start date 2024-04-01, which must not turn into today's date as on
        // a new rule.
        const Json expected{{"storeId", demo::kStoreId}, {"pricingPlanId", "1"}, {"ruleType", "VOLUME"}, {"priority", 3}, {"price", 1750.0},
                            {"priceType", "ABSOLUTE"}, {"status", "ACTIVE"}, {"validFrom", "2024-04-01"}, {"productId", 9001},
                            {"minQuantity", 10.0}};
        QCOMPARE(dumped(updates[0]), dumped(expected));
        // The card must still name the product after the save, not just the request.
        QCOMPARE(textOf(QStringLiteral("pricingRuleProduct_0")), QStringLiteral("Product: Full Cream Milk 40 L Can"));
        toastGone();
    }

    void theDetailShowsOnlyThePlanAskedFor()
    {
        // Plan 2's read is held back: plan 1, open before, never shows meanwhile.
        QVERIFY(back());
        QVERIFY(waitFor(QStringLiteral("pricingPlansScreen")));
        // The second entry is plan 2, the Winter Plan. Reading it from the live state keeps the
        // rule added by the first slot.
        const Json winter = backend.state()["milkPricingPlans"][1];
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/pricing/plans/2"}, {"method", "GET"}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"data", winter}}}}));
        QVERIFY(press(QStringLiteral("pricingPlan_2")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        // 300 ms is well inside the 1.5 s delay, so the detail is looked at while its plan has not
        // arrived.
        QTest::qWait(300);
        QQuickItem *name = driver.find(QStringLiteral("pricingPlanField_Plan Name"));
        // A missing name field is fine while loading, and so is any other text. Only the name of
        // the plan opened before fails.
        QVERIFY(!name || name->property("text").toString() != QStringLiteral("Standard Plan"));
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingPlanField_Plan Name")), QStringLiteral("Winter Plan"), 10000);
        // A failed read of plan 1 shows that it is missing, not the Winter plan held before.
        QVERIFY(back());
        QVERIFY(waitFor(QStringLiteral("pricingPlansScreen")));
        // Only the read of plan 1 fails, so the list still opens. The failure must be used up by
        // that one read, because the Retry below expects the real plan.
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/pricing/plans/1"), 500,
                                    Json{{"status", false}, {"message", "Plan store unavailable"}}, 0, QStringLiteral("GET")));
        QVERIFY(press(QStringLiteral("pricingPlan_1")));
        QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        // The toast is checked first because it disappears by itself, while the missing-plan text
        // stays on the page.
        QVERIFY(toastShown(QStringLiteral("Plan store unavailable")));
        QTRY_VERIFY(waitFor(QStringLiteral("pricingPlanMissing")));
        QCOMPARE(textOf(QStringLiteral("pricingPlanMissing")), QStringLiteral("Pricing plan not found"));
        QQuickItem *shown = driver.find(QStringLiteral("pricingPlanField_Plan Name"));
        QVERIFY(!shown || shown->property("text").toString() != QStringLiteral("Winter Plan"));
        // No rule card may remain either: its edit button would belong to a plan that is not
        // shown.
        QVERIFY(!driver.find(QStringLiteral("pricingRuleEdit_0")));
        // Its Retry reads the plan again; the edit button's tip is "Edit Plan".
        QVERIFY(press(QStringLiteral("pricingPlanRetry")));
        QTRY_COMPARE_WITH_TIMEOUT(now(QStringLiteral("pricingPlanField_Plan Name")), QStringLiteral("Standard Plan"), 10000);
        QQuickItem *edit = driver.find(QStringLiteral("pricingPlanEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->property("tip").toString(), QStringLiteral("Edit Plan"));
    }

    // A plan whose rules cannot be read: the rule form says "Failed to load pricing rule" and stays open at
    // its defaults; a readable plan without the rule says "Pricing rule not found".
    void aRuleThatCannotBeReadIsSaidSo()
    {
        const Json plan = backend.state()["milkPricingPlans"][0];
        // The route below asks for plan 1, so this makes sure the first entry really is that plan.
        QCOMPARE(plan["id"], Json(1));
        // A string is not a list, and a list of plain numbers holds no rule objects, so both count
        // as unreadable. An empty list can be read; rule 2 is simply not in it.
        const std::pair<Json, QString> cases[] = {
            {Json("broken"), QStringLiteral("Failed to load pricing rule")},
            {Json::array({1, 2}), QStringLiteral("Failed to load pricing rule")},
            {Json::array(), QStringLiteral("Pricing rule not found")},
        };
        for (const auto &[rules, message] : cases) {
            // A fresh copy for each case, with only the rules replaced, so the message can depend
            // on nothing else in the plan.
            Json answer = plan;
            answer["rules"] = rules;
            QVERIFY(backend.queueAnswer(QStringLiteral("distribution/pricing/plans/1"), 200, Json{{"status", true}, {"data", answer}}, 0,
                                        QStringLiteral("GET")));
            // Opened by route and not by a tap, so that rule 2 can be asked for although the
            // answer does not hold it. Both ids are passed as strings.
            QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/pricing/rules/edit"),
                                                  QVariantMap{{QStringLiteral("planId"), QStringLiteral("1")}, {QStringLiteral("ruleId"), QStringLiteral("2")}}));
            QVERIFY(waitFor(QStringLiteral("pricingRuleCreateScreen")));
            QVERIFY2(toastShown(message), qPrintable(message));
            // Priority 5 and an empty price are the values of a new form, so nothing of a rule was
            // filled in.
            QCOMPARE(now(QStringLiteral("pricingRulePriority")), QStringLiteral("5"));
            QCOMPARE(now(QStringLiteral("pricingRulePrice")), QString());
            toastGone();
            // Returns to the plan detail left open by the slot before, so each case starts from
            // the same screen.
            Navigator::instance().pop();
            QVERIFY(waitFor(QStringLiteral("pricingPlanDetailScreen")));
        }
    }

    // Destroys the engine and the QML objects it owns while the application object and the backend
    // still exist.
    void cleanupTestCase() { engine.reset(); }
};

// The application object must exist before any window and outlive the test object, hence the
// order. The exit code comes from qExec and is 0 only when no test failed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkPricingRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkpricingroad.moc"
