// The daily demand through the window only, against the stand-in: the partner (a distributor whose
// partner has a limit of 1000 and a balance of 900) raises a demand worth 170 on credit and is refused,
// pays at dispatch instead, meets the morning cut-off on a demand for today, submits tomorrow's, and is
// refused a second one for the same date and shift; the owner approves changed quantities (one above the
// request refused); the partner sees the approved quantities and the new status.

#include "Await.h"
#include "../MilkRoad.h"
#include "Render.h"
#include "TestBackend.h"
#include "TextClip.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "milk/demands/Demands.h"
#include "milk/core/UserAccess.h"

#include <QScopeGuard>
#include <QApplication>
#include <QPointer>
#include <QColor>
#include <QDate>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

class MilkDemandRoadTest : public QObject, protected MilkRoad
{
    Q_OBJECT

public:
    MilkDemandRoadTest() : MilkRoad(QStringLiteral("demandroad-")) {}

private:
    bool openDemands()
    {
        return openMilkScreen(QStringLiteral("Daily operations"), QStringLiteral("Demands"),
                              QStringLiteral("demandsListScreen"));
    }
    // The topmost card the list has made.
    static QQuickItem *firstCard(QQuickItem *list)
    {
        QQuickItem *first = nullptr;
        std::function<void(QQuickItem *)> look = [&](QQuickItem *i) {
            if (i->objectName().startsWith(QLatin1String("demand_")) && i->isVisible()
                && (!first || i->mapToScene({0, 0}).y() < first->mapToScene({0, 0}).y()))
                first = i;
            for (QQuickItem *c : i->childItems())
                look(c);
        };
        look(list);
        return first;
    }
    Json demands()
    {
        const Json s = backend.state();
        return s.contains("milkDemands") ? s["milkDemands"] : Json::array();
    }
    // A line from the partner's catalogue sheet.
    void addLine(const QString &item, const QString &quantity)
    {
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QVERIFY(waitFor(QStringLiteral("demandCatalogueSheet")) || waitFor(item));
        // Toned Milk has two variants: its rows say so from the product's "haveVariant" and "variants".
        QVERIFY(toastShown(QStringLiteral("Stock received: 100.00 | 2 Variants Available")));
        QVERIFY(clickName(item));
        // The unit starts at the product's own: the store keeps Toned Milk's packs by the piece.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandSheetUnit")), QStringLiteral("PCS"), 5000);
        QVERIFY(typeInto(QStringLiteral("demandSheetQuantity"), quantity, true));
        QVERIFY(typeInto(QStringLiteral("demandSheetUnit"), QStringLiteral("L"), true));
        QVERIFY(clickName(QStringLiteral("demandSheetSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandSheetSubmit")), 5000);
    }
    // A line from the sheet found by typing `search` (which leaves out the row `gone`) and picked by its text.
    void addSearchedLine(const QString &search, const QString &rowText, const QString &gone, const QString &quantity,
                         const QString &unit = QStringLiteral("L"))
    {
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QVERIFY(waitFor(gone));
        QVERIFY(typeInto(QStringLiteral("demandSheetSearch"), search, true));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(gone), 5000);
        QVERIFY(click(driver.waitForText(rowText)));
        QVERIFY(driver.waitForText(QStringLiteral("✔ ") + rowText));
        QVERIFY(typeInto(QStringLiteral("demandSheetQuantity"), quantity, true));
        QVERIFY(typeInto(QStringLiteral("demandSheetUnit"), unit, true));
        QVERIFY(clickName(QStringLiteral("demandSheetSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandSheetSubmit")), 5000);
    }
    // The create form of a new demand: tomorrow or today, the morning shift, the two milk lines.
    void fillDemand(bool tomorrow)
    {
        QVERIFY(clickName(shown(QStringLiteral("addDemandButton")) ? QStringLiteral("addDemandButton")
                                                                    : QStringLiteral("milkListEmptyAction")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QVERIFY(toastShown(QStringLiteral("Used: ₹900.00 / ₹1000.00")));
        QVERIFY(clickName(tomorrow ? QStringLiteral("demandDateTomorrow") : QStringLiteral("demandDateToday")));
        addLine(QStringLiteral("catalogueItem_3_302"), QStringLiteral("2"));
        addLine(QStringLiteral("catalogueItem_3_301"), QStringLiteral("1"));
        QVERIFY(toastShown(QStringLiteral("Estimated total: ₹170.00")));
    }
    QString statusOf(const QString &name)
    {
        QQuickItem *chip = waitFor(name);
        return chip ? chip->property("status").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, driver);
    }

    void partnerIsRefusedOnCreditAndPaysAtDispatch()
    {
        // The store closes the morning's submissions at midnight.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/config"}, {"method", "GET"}, {"status", 200}, {"times", 3},
                                   {"body", {{"status", true}, {"data", {{"storeId", demo::kStoreId},
                                             {"metadata", {{"shiftCutoffs", {{"MORNING", {{"cutoffTime", "00:00"}}}}}}}}}}}}));
        signIn(demo::kStaffMobile);
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("milkListEmpty")));
        fillDemand(false);
        snap(QStringLiteral("credit"));
        qInfo("step: save on credit");
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        qInfo("step: saved");
        snap(QStringLiteral("credit-refused"));
        QVERIFY(toastShown(QStringLiteral("Credit limit exceeded! Current: 900.00, Limit: 1000.00")));
        qInfo("step: toast seen");
        QVERIFY(demands().empty());
        toastGone();
        QVERIFY(clickName(QStringLiteral("demandPay_PAY_AT_DISPATCH")));
        snap(QStringLiteral("pay-at-dispatch"));
        qInfo() << "step: saving" << Registry::instance().tryFind<DemandController>()->isSaving();
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QTest::qWait(1500);
        snap(QStringLiteral("saved"));
        QVERIFY(waitFor(QStringLiteral("demand_D0001")));
        QCOMPARE(demands().size(), size_t(1));
        QCOMPARE(demands()[0]["metadata"]["paymentMode"], Json("PAY_AT_DISPATCH"));
        QCOMPARE(demands()[0]["estimatedTotal"], Json(170));
    }

    void todaysMorningMeetsTheCutoffAndTomorrowsIsSubmitted()
    {
        toastGone();
        QVERIFY(clickName(QStringLiteral("demand_D0001")));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        QVERIFY(clickName(QStringLiteral("demandSubmit")));
        QVERIFY(toastShown(QStringLiteral("Demand submission cutoff has passed (00:00).")));
        QVERIFY(backend.requests(QStringLiteral("distribution/demands/D0001/submit")).empty());
        Navigator::instance().pop();
        QVERIFY(waitFor(QStringLiteral("demandsListScreen")));
        toastGone();

        fillDemand(true);
        QVERIFY(clickName(QStringLiteral("demandPay_PAY_AT_DISPATCH")));
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QVERIFY(waitFor(QStringLiteral("demand_D0002")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("demand_D0002")));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        QVERIFY(clickName(QStringLiteral("demandSubmit")));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("demandDetailStatus")), QStringLiteral("READY_FOR_APPROVAL"), 10000);
        QCOMPARE(demands()[1]["status"], Json("READY_FOR_APPROVAL"));
        Navigator::instance().pop();
    }

    void aSecondDemandForTheDayNamesTheFirst()
    {
        QVERIFY(waitFor(QStringLiteral("demandsListScreen")));
        toastGone();
        fillDemand(true);
        QVERIFY(clickName(QStringLiteral("demandPay_PAY_AT_DISPATCH")));
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QVERIFY(toastShown(QStringLiteral("(Existing demand: D0002)")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen"))); // the form stays with what was entered
        QCOMPARE(demands().size(), size_t(2));
        signOut();
    }

    void ownerApprovesChangedQuantities()
    {
        signIn(demo::kOwnerMobile);
        QVERIFY(openDemands());
        QVERIFY(clickName(QStringLiteral("demand_D0002")));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        QVERIFY(clickName(QStringLiteral("demandApprove")));
        QVERIFY(waitFor(QStringLiteral("demandApprovalScreen")));
        QVERIFY(clickName(QStringLiteral("approvalDecision_MODIFIED")));
        // The field says what is wrong under it: nothing typed above 0, then more than was asked for.
        for (const auto &[typed, message] : {std::pair{"0", "Required"}, std::pair{"3", "Max: 2.0"}}) {
            QVERIFY(typeInto(QStringLiteral("approvalQuantity_0"), QString::fromUtf8(typed), true));
            QVERIFY(clickName(QStringLiteral("submitApproval")));
            QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("approvalQuantity_0"))->property("errorText").toString(),
                                      QString::fromUtf8(message), 5000);
        }
        QCOMPARE(waitFor(QStringLiteral("approvalQuantity_1"))->property("errorText").toString(), QString());
        QVERIFY(backend.requests(QStringLiteral("distribution/demands/D0002/approve")).empty());
        QVERIFY(typeInto(QStringLiteral("approvalQuantity_0"), QStringLiteral("1.5"), true));
        snap(QStringLiteral("approval"));
        QVERIFY(clickName(QStringLiteral("submitApproval")));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("demandDetailStatus")), QStringLiteral("APPROVED"), 10000);
        QCOMPARE(demands()[1]["products"][0]["approvedQuantity"], Json(1.5));
        QCOMPARE(demands()[1]["approval"]["status"], Json("MODIFIED"));
        signOut();
    }

    void partnerSeesTheApproval()
    {
        signIn(demo::kStaffMobile);
        QVERIFY(openDemands());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("demandStatus_D0002")), QStringLiteral("APPROVED"), 10000);
        QCOMPARE(textOf(QStringLiteral("demandApproved_D0002")), QStringLiteral("2.50"));
        QVERIFY(clickName(QStringLiteral("demand_D0002")));
        QVERIFY(clickName(QStringLiteral("demandTab_details")));
        QVERIFY(toastShown(QStringLiteral("✔ Approved: 1.50 L")));
        QVERIFY(toastShown(QStringLiteral("Reduced by 0.50 L")));
        QCOMPARE(textOf(QStringLiteral("demandField_Payment")), QStringLiteral("Pay at dispatch"));
        QCOMPARE(textOf(QStringLiteral("demandField_Total Quantity")), QStringLiteral("3.00"));
        QCOMPARE(textOf(QStringLiteral("demandField_Estimated Total")), QStringLiteral("₹170.00"));
        QVERIFY(toastShown(QStringLiteral("Variant: 1 l")));
        QVERIFY(clickName(QStringLiteral("demandTab_timeline")));
        QCOMPARE(textOf(QStringLiteral("demandTimeline")), QStringLiteral("Timeline information will be displayed here"));
        QVERIFY(clickName(QStringLiteral("demandTab_details")));
        snap(QStringLiteral("partner-detail"));
    }

    // The partner's list: cards side by side at 1366 px, each with its products, source, amount and approval
    // badge; the menu offers what the partner may do to its own demand; the summary per status; date chips.
    void partnerListShowsCardsMenusAndDates()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(openDemands());
        QQuickItem *approved = waitFor(QStringLiteral("demand_D0002"));
        QQuickItem *created = waitFor(QStringLiteral("demand_D0001"));
        QVERIFY(approved && created);
        QTRY_COMPARE_WITH_TIMEOUT(approved->mapToScene({0, 0}).y(), created->mapToScene({0, 0}).y(), 5000); // one row
        QVERIFY(approved->width() < window->width() / 2.0);
        QCOMPARE(textOf(QStringLiteral("demandProducts_D0002")), QStringLiteral("📦 2 Products"));
        // Approved at 2.5 of the 3 L asked: the amount is what the approved quantities come to, not the asked ₹170.
        double approvedWorth = 0;
        const Json lines = demands()[1]["products"];
        for (const Json &l : lines)
            approvedWorth += l["approvedQuantity"].get<double>() * l["unitPrice"].get<double>();
        QVERIFY(approvedWorth > 0 && approvedWorth < 170);
        QCOMPARE(textOf(QStringLiteral("demandAmount_D0002")), QStringLiteral("Total amount: ₹%1").arg(approvedWorth, 0, 'f', 2));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("summaryApprovedCount")), QStringLiteral("Approved count: 1"), 10000);
        QVERIFY(drawn(waitFor(QStringLiteral("demandSource_D0002"))));
        QQuickItem *badge = waitFor(QStringLiteral("demandApprovalBadge_D0002"));
        QVERIFY(badge && drawn(badge));
        QCOMPARE(badge->property("text").toString(), QStringLiteral("MODIFIED"));
        QCOMPARE(badge->property("tone").value<QColor>().name(), QStringLiteral("#fb8c00"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("summaryStatus_APPROVED")), QStringLiteral("APPROVED: 1 | Req: 3.0 | App: 2.5"), 10000);
        QVERIFY(driver.waitForText(QStringLiteral("Summary (filtered)")));

        // An approved demand of its own: nothing for the partner to do; a created one: the whole menu.
        QVERIFY(!drawn(waitFor(QStringLiteral("demandMenu_D0002"))));
        QVERIFY(clickName(QStringLiteral("demandMenu_D0001")));
        QCOMPARE(textOf(QStringLiteral("demandEdit_D0001")), QStringLiteral("✎ Edit"));
        QCOMPARE(textOf(QStringLiteral("demandTarget_D0001_READY_FOR_APPROVAL")), QStringLiteral("➤ Change to READY FOR APPROVAL"));
        QCOMPARE(textOf(QStringLiteral("demandTarget_D0001_CANCELLED")), QStringLiteral("⊘ Change to CANCELLED"));
        QVERIFY(drawn(waitFor(QStringLiteral("demandDelete_D0001"))));
        driver.key(Qt::Key_Escape);
        QTRY_VERIFY(!drawn(driver.find(QStringLiteral("demandEdit_D0001"))));
        // In Bengali the longest choice ("অনুমোদনের জন্য প্রস্তুত-এ পরিবর্তন করুন") is drawn whole: the menu is as
        // wide as its widest entry.
        {
            LocalString::instance().setLocale(QStringLiteral("bn_IN"));
            const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
            QVERIFY(clickName(QStringLiteral("demandMenu_D0001")));
            for (const char *entry : {"demandEdit_D0001", "demandTarget_D0001_READY_FOR_APPROVAL", "demandTarget_D0001_CANCELLED"}) {
                QQuickItem *item = waitFor(QString::fromLatin1(entry));
                QVERIFY2(item && drawn(item), entry);
                QTRY_VERIFY2(kiravo::test::crowdedTexts(item).isEmpty(),
                             qPrintable(kiravo::test::crowdedTexts(item).join(QStringLiteral("; "))));
            }
            driver.key(Qt::Key_Escape);
            QTRY_VERIFY(!drawn(driver.find(QStringLiteral("demandEdit_D0001"))));
        }

        // "Today" asks for today to today; "Clear" shows "Any" and asks without dates.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("demandDateFilter_Today")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandDateFromText")), today, 5000);
        QCOMPARE(textOf(QStringLiteral("demandDateToText")), today);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("distribution/demands")).empty(), 5000);
        const Json asked = backend.requests(QStringLiteral("distribution/demands")).back()["query"];
        QCOMPARE(json::textForm(asked["dateFrom"]), today);
        QCOMPARE(json::textForm(asked["dateTo"]), today);
        QVERIFY(waitFor(QStringLiteral("demand_D0001"))); // created today
        QVERIFY(clickName(QStringLiteral("demandDateFilter_Clear")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandDateFromText")), QStringLiteral("Any"), 5000);
        QVERIFY(waitFor(QStringLiteral("demand_D0002")));
        snap(QStringLiteral("partner-list"));
    }

    // The partner edits its created demand: the form waits for the partner's catalogue, the partner drop-down
    // is there with its own partner, and the payment choice starts at the demand's own mode ("Pay at
    // dispatch"). With the limit used up meanwhile, the edit put on credit is refused as a new demand is (the
    // amber snackbar, nothing sent); kept at "Pay at dispatch" it saves and the demand stays paid at dispatch.
    // A new demand on credit over that limit is refused with the amber "Credit limit exceeded or zero"
    // snackbar and nothing is sent.
    void partnerEditsAndIsRefusedOverAUsedUpLimit()
    {
        const auto balance = [&](int amount) {
            return backend.control("POST", QStringLiteral("/__control/record"),
                                   Json{{"collection", "milkPartners"}, {"id", 1}, {"fields", {{"currentBalance", amount}}}}).status;
        };
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(openDemands());
        // The partner's catalogue answers slowly: the loading indicator stands for the form until it is in.
        const QString products = QStringLiteral("distribution/partners/1/products");
        const TestBackend::Reply catalogue = backend.control("GET", QStringLiteral("/api/") + products, nullptr,
                                                             TestBackend::signInToken());
        QCOMPARE(catalogue.status, 200);
        QVERIFY(clickName(QStringLiteral("demandMenu_D0001")));
        QVERIFY(backend.queueAnswer(products, 200, catalogue.body, 2500, QStringLiteral("GET")));
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("demandEdit_D0001")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(products).empty(), 5000);
        QVERIFY(drawn(driver.find(QStringLiteral("demandFormLoading"))));
        QVERIFY(!drawn(driver.find(QStringLiteral("demandAddProduct"))));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("demandLine_0")), 10000);
        QVERIFY(!drawn(driver.find(QStringLiteral("demandFormLoading"))));
        QQuickItem *partner = waitFor(QStringLiteral("demandPartner"));
        QVERIFY(partner);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(partner), 5000);
        const QString partnerShown = partner->property("displayText").toString();
        QVERIFY2(partnerShown == QStringLiteral("Sharma Dairy Distributors") || partnerShown == QStringLiteral("Partner 1"),
                 qPrintable(partnerShown));
        QVERIFY(demands()[0]["metadata"]["paymentMode"] == Json("PAY_AT_DISPATCH"));

        const auto chipOn = [&](const QString &mode) {
            QQuickItem *chip = driver.find(QStringLiteral("demandPay_") + mode);
            return chip && chip->property("on").toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(chipOn(QStringLiteral("PAY_AT_DISPATCH")), 5000);
        QVERIFY(!chipOn(QStringLiteral("CREDIT")));
        // The edit reads its partner's credit: the figures show, and a partner inside its limit is not told its
        // limit is exceeded or zero.
        QTRY_VERIFY_WITH_TIMEOUT(drawn(driver.find(QStringLiteral("demandCredit"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!textOf(QStringLiteral("demandPaymentNote")).startsWith(QStringLiteral("Credit limit exceeded or zero")), 10000);
        const auto puts = [&] {
            std::vector<Json> out;
            for (const Json &r : backend.requests(QStringLiteral("distribution/demands/D0001")))
                if (r["method"] == Json("PUT"))
                    out.push_back(r);
            return out;
        };

        // On credit over the used-up limit: refused on amber, nothing sent, the demand keeps its mode.
        QCOMPARE(balance(1000), 200);
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("demandPay_CREDIT")));
        QTRY_VERIFY_WITH_TIMEOUT(chipOn(QStringLiteral("CREDIT")), 5000);
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("milkFormSnackbarTitle")), QStringLiteral("Credit limit exceeded or zero"), 10000);
        QVERIFY(!backend.requests(QStringLiteral("distribution/partners/1/credit")).empty());
        QVERIFY(shown(QStringLiteral("demandCreateScreen")));
        QVERIFY(puts().empty());
        QCOMPARE(demands()[0]["metadata"]["paymentMode"], Json("PAY_AT_DISPATCH"));

        // Back at "Pay at dispatch": saved, the body names the mode and the stand-in keeps it.
        QVERIFY(clickName(QStringLiteral("demandPay_PAY_AT_DISPATCH")));
        QTRY_VERIFY_WITH_TIMEOUT(chipOn(QStringLiteral("PAY_AT_DISPATCH")), 5000);
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandCreateScreen")), 10000);
        const std::vector<Json> sent = puts();
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY2(sent[0]["body"]["paymentMode"] == Json("PAY_AT_DISPATCH"), sent[0]["body"].dump().c_str());
        QCOMPARE(demands()[0]["metadata"]["paymentMode"], Json("PAY_AT_DISPATCH"));

        // A new demand for tomorrow evening, on credit over the used-up limit.
        const size_t before = demands().size();
        QVERIFY(clickName(QStringLiteral("addDemandButton")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QVERIFY(toastShown(QStringLiteral("Used: ₹1000.00 / ₹1000.00")));
        // The figures say the limit is used up: now the payment block asks for a mode, in amber.
        QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("demandPayment"))->property("color").value<QColor>().name(),
                                  QStringLiteral("#fff8e1"), 5000);
        QCOMPARE(textOf(QStringLiteral("demandPaymentNote")),
                 QStringLiteral("Credit limit exceeded or zero. Select how the partner will pay (required):"));
        QVERIFY(clickName(QStringLiteral("demandDateTomorrow")));
        QVERIFY(clickName(QStringLiteral("demandShift_EVENING")));
        addLine(QStringLiteral("catalogueItem_3_302"), QStringLiteral("1"));
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QQuickItem *snack = waitFor(QStringLiteral("milkFormSnackbar"));
        QVERIFY(snack);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(snack), 5000);
        QCOMPARE(textOf(QStringLiteral("milkFormSnackbarTitle")), QStringLiteral("Credit limit exceeded or zero"));
        QCOMPARE(textOf(QStringLiteral("milkFormSnackbarText")),
                 QStringLiteral("Select \"Pay at creation (cash)\" or \"Pay at dispatch\" below to create demand."));
        QCOMPARE(snack->property("color").value<QColor>().name(), QStringLiteral("#ffc107"));
        snap(QStringLiteral("amber-refusal"));
        QCOMPARE(demands().size(), before);
        QCOMPARE(balance(900), 200);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // The partner's create form shows no credit block until the partner's figures are in (the payment block
    // already asks for a mode); a read that fails says so with a Retry, never a block without figures, and
    // the retry brings the figures.
    void theCreditBlockWaitsForItsFigures()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kStaffMobile);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        const QString creditPath = QStringLiteral("distribution/partners/1/credit");
        const TestBackend::Reply figures = backend.control("GET", QStringLiteral("/api/") + creditPath, nullptr,
                                                           TestBackend::signInToken());
        QCOMPARE(figures.status, 200);
        QVERIFY(openDemands());
        auto block = [&](const QString &name) { QQuickItem *i = driver.find(name); return i && drawn(i); };

        QVERIFY(backend.queueAnswer(creditPath, 200, figures.body, 2500, QStringLiteral("GET")));
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("addDemandButton")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(creditPath).empty(), 5000);
        QVERIFY(waitFor(QStringLiteral("demandPayment")));
        QVERIFY(!block(QStringLiteral("demandCredit")));
        QVERIFY(!block(QStringLiteral("demandCreditFailed")));
        // Figures on their way are no exceeded limit: the payment block stays grey and optional meanwhile, and
        // once they are in (₹900 of ₹1,000).
        const auto paymentLooks = [&] {
            return waitFor(QStringLiteral("demandPayment"))->property("color").value<QColor>().name() + " "
                + textOf(QStringLiteral("demandPaymentNote"));
        };
        const QString optional = QStringLiteral("#f5f5f5 How will the partner pay? Optional – default is credit.");
        QCOMPARE(paymentLooks(), optional);
        snap(QStringLiteral("credit-awaited"));
        QTRY_VERIFY_WITH_TIMEOUT(block(QStringLiteral("demandCredit")), 10000);
        QCOMPARE(textOf(QStringLiteral("demandCreditUsed")), QStringLiteral("Used: ₹900.00 / ₹1000.00"));
        QCOMPARE(paymentLooks(), optional);
        Navigator::instance().pop();
        QVERIFY(waitFor(QStringLiteral("demandsListScreen")));

        QVERIFY(backend.queueAnswer(creditPath, 500, Json{{"status", false}, {"message", "Credit store down"}}, 0,
                                    QStringLiteral("GET")));
        QVERIFY(clickName(QStringLiteral("addDemandButton")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(block(QStringLiteral("demandCreditFailed")), 10000);
        QCOMPARE(textOf(QStringLiteral("demandCreditFailedText")), QStringLiteral("⚠ Credit figures unavailable"));
        QVERIFY(!block(QStringLiteral("demandCredit")));
        snap(QStringLiteral("credit-failed"));
        QVERIFY(clickName(QStringLiteral("demandCreditRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(block(QStringLiteral("demandCredit")), 10000);
        QVERIFY(!block(QStringLiteral("demandCreditFailed")));
        QCOMPARE(textOf(QStringLiteral("demandCreditUsed")), QStringLiteral("Used: ₹900.00 / ₹1000.00"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // Every demand screen opened, each with its loads still under way, then a sign-out from the list:
    // the app goes on to the sign-in screen and takes the next user (the screens once crashed here).
    void signingOutAfterTheDemandScreens()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        signOut();
        signIn(demo::kOwnerMobile);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(openDemands());
            QVERIFY(waitFor(QStringLiteral("demand_D0002")));
            toastGone();
            QVERIFY(clickName(QStringLiteral("addDemandButton")));
            QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
            // The owner has chosen no partner yet: nothing is said about a credit limit.
            if (round == 0) {
                QCOMPARE(waitFor(QStringLiteral("demandPayment"))->property("color").value<QColor>().name(), QStringLiteral("#f5f5f5"));
                QCOMPARE(textOf(QStringLiteral("demandPaymentNote")), QStringLiteral("How will the partner pay? Optional – default is credit."));
            }
            QVERIFY(clickName(QStringLiteral("demandPartner")));
            QVERIFY(click(driver.waitForText(QStringLiteral("Sharma Dairy Distributors"))));
            QVERIFY(clickName(QStringLiteral("demandAddProduct")));
            QVERIFY(waitFor(QStringLiteral("catalogueItem_3_302")));
            QVERIFY(clickName(QStringLiteral("demandSheetClose")));
            Navigator::instance().pop();
            QVERIFY(clickName(QStringLiteral("demand_D0002")));
            QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
            QVERIFY(clickName(QStringLiteral("demandTab_details")));
            QVERIFY(clickName(QStringLiteral("demandTab_approval")));
            Navigator::instance().pop();
            QVERIFY(waitFor(QStringLiteral("demandsListScreen")));
            // Out while the list reloads under a filter.
            QVERIFY(clickName(QStringLiteral("demandDateFilter_Tomorrow")));
            signOut();
            QTest::qWait(500);
            signIn(round == 0 ? demo::kStaffMobile : demo::kOwnerMobile);
            if (round == 0) {
                QVERIFY(openDemands());
                QVERIFY(clickName(QStringLiteral("demand_D0002")));
                QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
                Navigator::instance().pop();
                signOut();
                signIn(demo::kOwnerMobile);
            }
        }
    }

    // The owner moves a created demand to another partner: the form's drop-down offers every partner, the
    // lines stay, the save sends the new partner and the list shows the demand under it.
    void ownerMovesADemandToAnotherPartner()
    {
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("demand_D0001")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("demandMenu_D0001")));
        QVERIFY(clickName(QStringLiteral("demandEdit_D0001")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("demandLine_0")), 10000);
        const size_t lines = demands()[0]["products"].size();
        QVERIFY(clickName(QStringLiteral("demandPartner")));
        QVERIFY(click(driver.waitForText(QStringLiteral("Partner 02 Distributors"))));
        QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("demandPartner"))->property("displayText").toString(),
                                  QStringLiteral("Partner 02 Distributors"), 5000);
        QVERIFY(shown(QStringLiteral("demandLine_0")));
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandCreateScreen")), 10000);
        Json update;
        for (const Json &r : backend.requests(QStringLiteral("distribution/demands/D0001")))
            if (r["method"] == Json("PUT"))
                update = r;
        QVERIFY(update.is_object());
        QCOMPARE(update["body"]["partnerId"], Json(2));
        QCOMPARE(demands()[0]["partnerId"], Json(2));
        QCOMPARE(demands()[0]["products"].size(), lines);
        QVERIFY(toastShown(QStringLiteral("Demand updated successfully")));
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(waitFor(QStringLiteral("demand_D0001")), QStringLiteral("Partner 02 Distributors"), true), 10000);
        snap(QStringLiteral("moved"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A demand paid at creation waiting for approval: "Change to APPROVED" on its card opens the approval form,
    // which asks the money the demand brought, instead of approving it bare (the money would be lost and its
    // stop would ask for it again); the form's approval carries the amount onto the demand.
    void aDemandPaidAtCreationIsApprovedWithItsAmount()
    {
        QCOMPARE(backend.control("POST", "/__control/record",
                                 Json{{"collection", "milkDemands"}, {"id", "D0001"},
                                      {"fields", {{"status", "READY_FOR_APPROVAL"}, {"metadata", {{"paymentMode", "PAY_AT_CREATION"}}}}}}).status,
                 200);
        const double total = demands()[0]["estimatedTotal"].get<double>();
        QVERIFY(openDemands());
        QVERIFY(clickName(QStringLiteral("milkRefresh"))); // the change was made on the server by another device
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("demandStatus_D0001")), QStringLiteral("READY_FOR_APPROVAL"), 10000);
        toastGone();
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("demandMenu_D0001")));
        QVERIFY(clickName(QStringLiteral("demandTarget_D0001_APPROVED")));
        QVERIFY(waitFor(QStringLiteral("demandApprovalScreen")));
        QVERIFY(waitFor(QStringLiteral("approvalAmount")));
        QVERIFY(backend.requests(QStringLiteral("distribution/demands/D0001/approve")).empty());
        QVERIFY(typeInto(QStringLiteral("approvalAmount"), QString::number(total, 'f', 2), true));
        QVERIFY(clickName(QStringLiteral("submitApproval")));
        QTRY_COMPARE_WITH_TIMEOUT(demands()[0]["status"], Json("APPROVED"), 10000);
        const Json asked = backend.requests(QStringLiteral("distribution/demands/D0001/approve"));
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0]["body"]["amountCollectedAtCreation"].get<double>(), total);
        QCOMPARE(demands()[0]["metadata"]["amountCollectedAtCreation"].get<double>(), total);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // The sheet's search narrows the partner's products as the user types; the row picked by its text is the
    // line the save sends, priced at the partner's price.
    void aSearchedProductIsTheLineSent()
    {
        QVERIFY(openDemands());
        toastGone();
        QVERIFY(clickName(QStringLiteral("addDemandButton")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QVERIFY(clickName(QStringLiteral("demandPartner")));
        QVERIFY(click(driver.waitForText(QStringLiteral("Sharma Dairy Distributors"))));
        QVERIFY(toastShown(QStringLiteral("Used: ₹900.00 / ₹1000.00")));
        QVERIFY(clickName(QStringLiteral("demandDateTomorrow")));
        QVERIFY(clickName(QStringLiteral("demandShift_EVENING")));
        addSearchedLine(QStringLiteral("500"), QStringLiteral("Toned Milk • 500 ml"), QStringLiteral("catalogueItem_3_302"),
                        QStringLiteral("1"));
        QVERIFY(toastShown(QStringLiteral("Estimated total: ₹50.00")));
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandCreateScreen")), 10000);
        Json create;
        for (const Json &r : backend.requests(QStringLiteral("distribution/demands")))
            if (r["method"] == Json("POST"))
                create = r;
        QVERIFY(create.is_object());
        const Json &lines = create["body"]["products"];
        QVERIFY2(lines.is_array() && lines.size() == 1, create["body"].dump().c_str());
        QCOMPARE(lines[0]["productId"], Json(3));
        QCOMPARE(lines[0]["variantId"], Json(301));
        QCOMPARE(lines[0]["quantity"], Json(1));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // The list's grid: three columns when the list area is above 900 px wide, two above 500, else one.
    void theGridTakesThreeTwoOrOneColumns()
    {
        QVERIFY(openDemands());
        QQuickItem *card = waitFor(QStringLiteral("demand_D0001"));
        QVERIFY(card);
        const auto restore = qScopeGuard([&] { window->resize(QSize(1366, 768)); });
        QList<int> seen;
        for (const int width : {1366, 1000, 520}) {
            window->resize(QSize(width, 768));
            QTRY_COMPARE(window->width(), width);
            QTest::qWait(300);
            QQuickItem *list = waitFor(QStringLiteral("milkList"));
            QVERIFY(list);
            const qreal area = list->parentItem() ? list->parentItem()->width() : list->width();
            const int columns = area - 24 > 900 ? 3 : area - 24 > 500 ? 2 : 1;
            // The list's first card (a name wrapped on a narrow card may push D0001 below the fold).
            QTRY_VERIFY_WITH_TIMEOUT((card = firstCard(list)), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(qRound(card->width()), qRound((list->width() - (columns - 1) * 10) / columns), 5000);
            seen << columns;
            snap(QStringLiteral("grid-%1").arg(width));
        }
        QCOMPARE(seen, (QList<int>{3, 2, 1}));
    }

    // A partner's long name wraps on its card to the lines it needs and the card grows with it, in each
    // language and at three and two columns; nothing else on the list is drawn over it or cuts it (the
    // Bengali cards' narrow column elided "👤 Partner 02 Distributors").
    void aPartnersNameIsDrawnWhole_data() { everyLanguage(); }
    void aPartnersNameIsDrawnWhole()
    {
        QFETCH(QString, locale);
        // D0001's partner, renamed on the server.
        const Json partnerId = demands()[0]["partnerId"];
        const QString name = QStringLiteral("Sharma Dairy Distributors and Cold Storage, Salt Lake Sector V");
        const QString before = renamePartner(partnerId, name);
        QVERIFY(!before.isEmpty());
        const auto restore = qScopeGuard([&] {
            renamePartner(partnerId, before);
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            window->resize(QSize(1366, 768));
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        });
        LocalString::instance().setLocale(locale);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(openDemands());
        QVERIFY(clickName(QStringLiteral("milkRefresh"))); // renamed on the server by another device
        longLineStaysWhole(QStringLiteral("demandPartner_D0001"), QStringLiteral("👤 ") + name, QStringLiteral("demand_D0001"),
                           QStringLiteral("long-partner-") + locale);
    }

    // The form's partner drop-down reaches past the first page of partners ("Load more partners"): the
    // owner raises a demand for an agent, the 21st partner (before: only the first 20 could be chosen).
    void theOwnerReachesPartnersPastTheFirstPage()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        QVERIFY(openDemands());
        toastGone();
        QVERIFY(clickName(QStringLiteral("addDemandButton")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QQuickItem *box = waitFor(QStringLiteral("demandPartner"));
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->property("count").toInt() > 20, 10000);
        // A partner with no products assigned: the snackbar says so under its own title (before: "Error").
        QVERIFY(driver.choose(QStringLiteral("demandPartner"), QStringLiteral("demandPartnerOption_3")));
        QTRY_COMPARE_WITH_TIMEOUT(box->property("displayText").toString(), QStringLiteral("Partner 03 Distributors"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!Registry::instance().tryFind<DemandController>()->catalogueLoading(), 10000);
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QQuickItem *snack = waitFor(QStringLiteral("milkFormSnackbar"));
        QVERIFY(snack);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(snack), 5000);
        QCOMPARE(textOf(QStringLiteral("milkFormSnackbarTitle")), QStringLiteral("No products assigned"));
        QCOMPARE(textOf(QStringLiteral("milkFormSnackbarText")),
                 QStringLiteral("No products are assigned to this partner yet. Ask factory to assign products."));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn(snack), 10000);

        QVERIFY(driver.choose(QStringLiteral("demandPartner"), QStringLiteral("demandPartnerOption___more")));
        QTRY_VERIFY_WITH_TIMEOUT(box->property("count").toInt() > 22, 10000);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("Partner 03 Distributors")); // the pick stays
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(driver.choose(QStringLiteral("demandPartner"), QStringLiteral("demandPartnerOption_21")));
        QTRY_COMPARE_WITH_TIMEOUT(box->property("displayText").toString(), QStringLiteral("Partner 21 Agent"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("distribution/partners/21/credit")).empty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(waitFor(QStringLiteral("demandCredit"))), 10000);
        snap(QStringLiteral("partner-21"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // Hindi chosen in Settings › Language: the list, its summary and cards, the create form and its sheet follow.
    void screensFollowTheChosenLanguage()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        QVERIFY(driver.tapMenuUntil(QStringLiteral("menuRow_Settings"), QStringLiteral("subRow_Language")));
        QVERIFY(click(driver.menuRow(QStringLiteral("subRow_Language"))));
        QVERIFY(clickName(QStringLiteral("languageTile_hi_IN")));
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), QStringLiteral("hi_IN"), 10000);
        QTest::qWait(1500); // the window rebuilds its pages in the new language
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("demand_D0002")));
        QVERIFY(driver.waitForText(QStringLiteral("मांगें")));
        QVERIFY(toastShown(QStringLiteral("अनुरोधित: ")));
        QVERIFY(driver.waitForText(QStringLiteral("कल")));
        QVERIFY(!itemWithText(driver.top(), QStringLiteral("Requested: "), true));
        snap(QStringLiteral("hindi-list"));
        toastGone();
        QVERIFY(clickName(QStringLiteral("addDemandButton")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QVERIFY(driver.waitForText(QStringLiteral("मांग बनाएं")));
        QVERIFY(driver.waitForText(QStringLiteral("पार्टनर *")));
        QVERIFY(driver.waitForText(QStringLiteral("तारीख *")));
        QVERIFY(driver.waitForText(QStringLiteral("शिफ्ट *")));
        QVERIFY(driver.waitForText(QStringLiteral("उत्पाद जोड़ें")));
        QVERIFY(!itemWithText(driver.top(), QStringLiteral("Create Demand"), false));
        // The form's own check speaks Hindi too: no partner chosen yet.
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QVERIFY(toastShown(QStringLiteral("कृपया पहले पार्टनर चुनें")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("demandPartner")));
        QVERIFY(click(driver.waitForText(QStringLiteral("Sharma Dairy Distributors"))));
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QVERIFY(waitFor(QStringLiteral("catalogueItem_3_302")));
        QVERIFY(driver.waitForText(QStringLiteral("सौंपा गया उत्पाद चुनें")));
        QVERIFY(toastShown(QStringLiteral("प्राप्त स्टॉक: ")));
        snap(QStringLiteral("hindi-create"));
        QVERIFY(clickName(QStringLiteral("demandSheetClose")));
        // The search and the pick by the row's text make the form's line, priced at the partner's price; the
        // line names its unit in Hindi ("PCS" was shown as the server's code).
        addSearchedLine(QStringLiteral("1 L"), QStringLiteral("Toned Milk • 1 l"), QStringLiteral("catalogueItem_3_301"),
                        QStringLiteral("2"), QStringLiteral("PCS"));
        QVERIFY(itemWithText(waitFor(QStringLiteral("demandLine_0")), QStringLiteral("Toned Milk"), true));
        QVERIFY(itemWithText(waitFor(QStringLiteral("demandLine_0")), QStringLiteral(" पीस X "), true));
        QVERIFY(!itemWithText(waitFor(QStringLiteral("demandLine_0")), QStringLiteral("PCS"), true));
        QVERIFY(!driver.find(QStringLiteral("demandLine_1")));
        QVERIFY(toastShown(QStringLiteral("₹120.00")));
        Navigator::instance().pop();
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkDemandRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkdemandroad.moc"
