// Milk partners through the window only, against the stand-in: the owner's list pages in on scroll, a
// new distributor gets two assigned products and shows in the list and its detail, an agent's body keeps
// its types, a ledger payment lowers the balance, and a partner whose read fails never shows another
// partner's record nor ₹0.00 for figures that could not be read.

#include "Await.h"
#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "catalog/CatalogListing.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/core/UserAccess.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

class MilkPartnerRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40}};
    qint64 m_created = 0;

    // A null result means the name did not turn up within the time, so callers test it before they
    // use the item.
    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    // Looks once and does not wait, which suits checks that something is absent. An item that
    // exists but is not drawn counts as not shown.
    bool shownNow(const QString &name) const
    {
        QQuickItem *item = driver.find(name);
        return item && drawn(item);
    }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = waitFor(name);
        return item ? item->property("text").toString() : QString();
    }
    // Polls for the message in the whole window, because a toast comes only after the answer to a
    // request and goes away again by itself.
    bool toastShown(const QString &message) const
    {
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, 10000);
    }
    // The toast layer takes the presses under it: wait it out.
    void toastGone() const
    {
        // A bubble that does not exist counts as gone, so this may be called when no toast came.
        // The result is not used: after 6 seconds the test goes on, and a press that is still
        // covered fails at its own check.
        QTest::qWaitFor([&] { QQuickItem *t = driver.find(QStringLiteral("toastBubble")); return !t || !drawn(t); }, 6000);
        QTest::qWait(300);
    }
    bool clickName(const QString &name) const
    {
        // Each attempt looks the item up again, so a delegate rebuilt between two tries is clicked
        // in its new form and not through an old pointer. A name that never appears can cost three
        // full waits.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (driver.click(waitFor(name)))
                return true;
        return false;
    }
    // Without clear, the text is added to what the field already holds; with it, the old text is
    // replaced.
    bool typeInto(const QString &field, const QString &value, bool clear = false) const
    {
        return driver.typeInto(field, value, WindowDriver::Typing{false, clear, 0});
    }
    // The requests of one method to a path.
    Json sent(const QString &path, const char *method)
    {
        Json out = Json::array();
        const Json all = backend.requests(path);
        for (const Json &r : all)
            if (r["method"] == Json(method))
                out.push_back(r);
        return out;
    }
    // A request's body as the client wrote it (the stand-in's parsed copy loses 5000.0 against 5000).
    static Json bodyOf(const Json &request) { return Json::parse(request["bodyText"].get<std::string>()); }
    Json partner(qint64 id)
    {
        // The state is held in a local so that it outlives the loop; ranging over a member of a
        // temporary would leave the loop on freed data.
        const Json state = backend.state();
        for (const Json &p : state["milkPartners"])
            if (p["id"] == Json(id))
                return p;
        return Json();
    }
    // Picks a drop-down's entry by its shown text, once the list has opened.
    bool pick(const QString &box, const QString &entry) const
    {
        if (!clickName(box))
            return false;
        // The list is given time to open before its entry is looked for, so the click does not
        // land on an entry still moving.
        QTest::qWait(300);
        QQuickItem *item = driver.waitForText(entry, false, 5000);
        // The outcome is kept and returned only after the closing pause, so the pause happens
        // whether or not the entry could be clicked.
        const bool ok = item && driver.click(item);
        QTest::qWait(400); // the list closes (a closing popup takes the next click)
        return ok;
    }
    bool openPartners()
    {
        // An earlier test may have left a detail or form screen open, so the stack is taken back
        // to the root before the menu is used. Each menu level is then tapped until the next one
        // shows, and the chain stops at the first level that does not open.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_Setup & configuration"))
               && driver.tapMenuUntil(QStringLiteral("subRow_Setup & configuration"), QStringLiteral("nestedRow_Partners"))
               && driver.tapMenuUntil(QStringLiteral("nestedRow_Partners"), QStringLiteral("partnersListScreen"));
    }
    bool openDetail(qint64 id)
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        // Goes to the route directly, without the list or the menu. True means only that the
        // screen is there; its record may still be loading, so tests that read the record poll
        // partnerField_Name first.
        Navigator::instance().toNamed(QStringLiteral("/milkDistribution/partners/detail"),
                                      QVariantMap{{QStringLiteral("partnerId"), id}});
        return waitFor(QStringLiteral("partnerDetailScreen")) != nullptr;
    }
    void snap(const QString &name)
    {
        // Pictures are written only when the variable is set, even to an empty value. No check
        // depends on them.
        if (qEnvironmentVariableIsSet("KIRAVO_MILKROAD_RENDER"))
            renderToPng(window, QStringLiteral("partnerroad-") + name);
    }
    // The form's fields for a new partner (the type chosen first).
    void fillNew(const QString &type, const QString &name, const QString &phone, const QString &credit,
                 const QString &crates)
    {
        QVERIFY(clickName(QStringLiteral("addPartnerButton")));
        QVERIFY(waitFor(QStringLiteral("partnerCreateScreen")));
        QTest::qWait(400); // the first field takes the focus and scrolls itself into view
        // The crate limit is typed before the type is chosen, so that choosing AGENT has a value
        // to overrule: the agent test types 25 here and then expects the field to show 0.
        QVERIFY(typeInto(QStringLiteral("partnerCrateLimit"), crates));
        QVERIFY(clickName(QStringLiteral("partnerType_") + type));
        QVERIFY(typeInto(QStringLiteral("partnerName"), name));
        QVERIFY(typeInto(QStringLiteral("partnerPhone"), phone));
        // The blank at the end is deliberate: the agent's body must carry "12 Mill Road" without
        // it.
        QVERIFY(typeInto(QStringLiteral("partnerAddress"), QStringLiteral("12 Mill Road ")));
        QVERIFY(typeInto(QStringLiteral("partnerCreditLimit"), credit));
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, driver);
        // A failed check inside a helper function returns from that helper only, so the failure
        // has to be looked up here to stop the sign-in from running on a window that did not
        // start.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        driver.key(Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        driver.key(Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        // The root page may show before the access controller is registered or has finished
        // loading. Both are polled, with the null check first because tryFind can come back empty.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
    }

    void theListPagesInOnScroll()
    {
        QVERIFY(openPartners());
        QVERIFY(waitFor(QStringLiteral("partner_1")));
        QCOMPARE(textOf(QStringLiteral("partnerCreditLimit_1")), QStringLiteral("Credit Limit: ₹1000.00"));
        QCOMPARE(textOf(QStringLiteral("partnerOutstanding_1")), QStringLiteral("Outstanding: ₹900.00"));
        // 47 partners, 20 a page: the agents past the first page come in as the list is scrolled.
        // Each scroll to the end asks for the next page once the one before has come.
        QQuickItem *last = nullptr;
        // The card cannot be revealed until its page has loaded, so a miss waits 400 ms and
        // scrolls again, at most 12 times. With 20 partners a page, number 45 lies on the third
        // page (41 to 47).
        for (int i = 0; i < 12 && !last; ++i) {
            last = driver.revealIn(QStringLiteral("milkList"), QStringLiteral("partner_45"));
            if (!last)
                QTest::qWait(400);
        }
        QVERIFY(last);
        QStringList pages;
        // A request that carries no page is noted as an empty string, so the lookup does not throw
        // on it.
        for (const Json &r : sent(QStringLiteral("/api/distribution/partners"), "GET"))
            pages << QString::fromStdString(r["query"].value("page", std::string()));
        QVERIFY2(pages.contains("2") && pages.contains("3"), qPrintable(pages.join(',')));
        // 20 + 20 + 7 makes 47, so the short third page must end the paging, even though the loop
        // may have scrolled to the end more than once.
        QVERIFY(!pages.contains("4"));
        QCOMPARE(textOf(QStringLiteral("partnerTypeBadge_45")), QStringLiteral("AGENT"));
        snap(QStringLiteral("list"));
    }

    // Back from a partner of the third page, the list still holds its pages and shows that card (nothing is
    // asked again); the filters are a dialog whose choices wait for "Apply".
    void aReturnKeepsThePagesAndTheFiltersAreADialog()
    {
        // Goes on from the scrolled list the test before left open; opening the list again would
        // lose the state this test is about.
        QQuickItem *card = driver.revealIn(QStringLiteral("milkList"), QStringLiteral("partner_45"));
        QVERIFY(card);
        // The log is cleared after the card has been revealed, so any GET found later was caused
        // by the return or by the filters.
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(driver.click(card));
        QVERIFY(waitFor(QStringLiteral("partnerDetailScreen")));
        toastGone();
        Navigator::instance().pop();
        QVERIFY(waitFor(QStringLiteral("partnersListScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shownNow(QStringLiteral("partner_45")), 5000);
        QVERIFY(sent(QStringLiteral("/api/distribution/partners"), "GET").empty());

        QVERIFY(clickName(QStringLiteral("partnerFilters")));
        QQuickItem *apply = waitFor(QStringLiteral("partnerFiltersApply"));
        QVERIFY(apply);
        bool inPopup = false; // the filters sit in a dialog over the list, not in the list's page
        // Walks up the parents until a type with "Popup" in its name is met; reaching the top
        // without one means the filters are part of the page.
        for (QQuickItem *up = apply; up && !inPopup; up = up->parentItem())
            inPopup = QByteArray(up->metaObject()->className()).contains("Popup");
        QVERIFY(inPopup);
        QQuickItem *type = waitFor(QStringLiteral("partnerTypeFilter"));
        QVERIFY(type && driver.click(type));
        QQuickItem *booth = driver.waitForText(QStringLiteral("BOOTH"), false, 5000);
        QVERIFY(booth && driver.click(booth));
        QTRY_COMPARE(type->property("displayText").toString(), QStringLiteral("BOOTH"));
        QVERIFY(sent(QStringLiteral("/api/distribution/partners"), "GET").empty()); // not before "Apply"
        QVERIFY(clickName(QStringLiteral("partnerFiltersApply")));
        QTRY_VERIFY_WITH_TIMEOUT(!sent(QStringLiteral("/api/distribution/partners"), "GET").empty(), 5000);
        // The last request is the one made by "Apply". A missing type reads as an empty string and
        // fails the comparison.
        QCOMPARE(QString::fromStdString(sent(QStringLiteral("/api/distribution/partners"), "GET").back()["query"].value("type", std::string())),
                 QStringLiteral("BOOTH"));
        QVERIFY(waitFor(QStringLiteral("partner_11")));
        // The booth's card alone would not prove the filter, as it could sit in an unfiltered list
        // too, so partner 1 must also go away.
        QTRY_VERIFY_WITH_TIMEOUT(!shownNow(QStringLiteral("partner_1")), 5000);
        QVERIFY(clickName(QStringLiteral("partnerFilters")));
        // "Clear" needs no "Apply": every partner comes back at once. It also hands an unfiltered
        // list to the tests that follow.
        QVERIFY(clickName(QStringLiteral("partnerFiltersClear")));
        QVERIFY(waitFor(QStringLiteral("partner_1")));
    }

    void aNewDistributorWithTwoProductsShowsInTheListAndDetail()
    {
        QVERIFY(openPartners());
        // The phone is given only five digits on purpose, so that the first save is stopped by the
        // form.
        fillNew(QStringLiteral("DISTRIBUTOR"), QStringLiteral("Gupta Milk Agency"), QStringLiteral("98111"),
                QStringLiteral("25000"), QStringLiteral("40"));
        // A short phone stops the save with its message; nothing is sent.
        QVERIFY(clickName(QStringLiteral("savePartner")));
        QTRY_COMPARE(textOf(QStringLiteral("partnerPhoneError")), QStringLiteral("Phone must be 10 digits"));
        QVERIFY(sent(QStringLiteral("/api/distribution/partners"), "POST").empty());
        // Typed behind the five digits already there: 98111 and 22334 make 9811122334, the ten
        // digits the form asks for.
        QVERIFY(typeInto(QStringLiteral("partnerPhone"), QStringLiteral("22334")));
        // A second tap while the save is out (its answer held back) is ignored.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/partners"}, {"method", "POST"}, {"commit", true},
                                   {"delayMs", 1500}, {"body", {{"status", true}, {"message", "Partner created successfully"}}}}));
        QQuickItem *save = waitFor(QStringLiteral("savePartner"));
        QVERIFY(driver.click(save));
        // 300 ms lies well inside the 1500 ms for which the answer is held back, so the second tap
        // falls while the first save is still running.
        QTest::qWait(300);
        QVERIFY(driver.click(save));
        QVERIFY(waitFor(QStringLiteral("partnersListScreen")));
        QTRY_COMPARE(int(sent(QStringLiteral("/api/distribution/partners"), "POST").size()), 1);
        // The count reaches 1 as soon as the first POST arrives, so the check above would pass
        // before a second one came. The pause gives a late duplicate time to show.
        QTest::qWait(500);
        QCOMPARE(int(sent(QStringLiteral("/api/distribution/partners"), "POST").size()), 1);
        m_created = 48; // after the 47 seeded partners
        QCOMPARE(partner(m_created)["name"], Json("Gupta Milk Agency"));
        toastGone();

        // Found by the search, opened, edited: two factory products assigned, one by id, one picked.
        QVERIFY(typeInto(QStringLiteral("partnerSearch"), QStringLiteral("Gupta")));
        QVERIFY(waitFor(QStringLiteral("partner_48")));
        // The match can be in view before the other cards are gone, so the search is done only
        // when partner 1 has left the list.
        QTRY_VERIFY(!driver.find(QStringLiteral("partner_1")));
        QVERIFY(clickName(QStringLiteral("partner_48")));
        QVERIFY(waitFor(QStringLiteral("partnerDetailScreen")));
        QTRY_COMPARE(textOf(QStringLiteral("partnerField_Name")), QStringLiteral("Gupta Milk Agency"));
        QCOMPARE(textOf(QStringLiteral("partnerField_Type")), QStringLiteral("DISTRIBUTOR"));
        QCOMPARE(textOf(QStringLiteral("partnerField_CreditLimit")), QStringLiteral("₹25000.00"));
        // Nothing is outstanding for a new partner, so the whole limit of 25000 is available.
        QTRY_COMPARE(textOf(QStringLiteral("partnerAvailableCredit")), QStringLiteral("₹25000.00"));
        QVERIFY(clickName(QStringLiteral("partnerEdit")));
        QVERIFY(waitFor(QStringLiteral("partnerCreateScreen")));
        QTRY_COMPARE(textOf(QStringLiteral("partnerName")), QStringLiteral("Gupta Milk Agency"));
        // The form shows the stored decimal as 25000.0, while the detail screen writes the same
        // value as ₹25000.00.
        QCOMPARE(textOf(QStringLiteral("partnerCreditLimit")), QStringLiteral("25000.0"));
        QVERIFY(waitFor(QStringLiteral("assignedEmpty")));
        QVERIFY(typeInto(QStringLiteral("assignedProductId"), QStringLiteral("3")));
        QVERIFY(typeInto(QStringLiteral("assignedVariantId"), QStringLiteral("301")));
        QVERIFY(clickName(QStringLiteral("assignedAdd")));
        QVERIFY(waitFor(QStringLiteral("assigned_3_301")));
        toastGone();
        // The picker searches a listing of its own: the shared listing (the product list's) keeps its rows.
        CatalogListing *shared = CatalogListing::find();
        QVERIFY(shared);
        // One marker row is put into the shared listing. If the picker's search wrote there, the
        // row would be replaced, and the size and id checks after the search would fail.
        shared->setProducts({Product::fromJson(Json::parse(R"({"id": 990001, "name": "Shared row"})"))});
        QVERIFY(clickName(QStringLiteral("assignedPick")));
        QVERIFY(waitFor(QStringLiteral("factoryProductPickerBody")));
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QStringLiteral("Toned")));
        QVERIFY(clickName(QStringLiteral("pickerProduct_3")));
        // Checked after a product from the search has been clicked, so the picker's results have
        // surely arrived by now.
        QCOMPARE(shared->products().size(), 1);
        QCOMPARE(shared->products().first().id, std::optional<qint64>(990001));
        // The product is chosen but no variant yet, so "Use" must answer with the message and add
        // nothing.
        QVERIFY(clickName(QStringLiteral("pickerUse")));
        QVERIFY(toastShown(QStringLiteral("Please select a variant")));
        QVERIFY(clickName(QStringLiteral("pickerVariant_302")));
        QVERIFY(clickName(QStringLiteral("pickerUse")));
        QVERIFY(waitFor(QStringLiteral("assigned_3_302")));
        // Each addition is saved at once, without the form's save button, and sends the whole
        // list. Two additions make two PUTs, and the second must still hold variant 301 next to
        // the new 302.
        const Json puts = sent(QStringLiteral("/api/distribution/partners/48/assigned-products"), "PUT");
        QCOMPARE(int(puts.size()), 2);
        const Json expected = Json::parse(R"({"assignedProducts":[{"productId":3,"variantId":301},{"productId":3,"variantId":302}]})");
        QCOMPARE(QString::fromStdString(bodyOf(puts.at(1)).dump()), QString::fromStdString(expected.dump()));
        snap(QStringLiteral("assigned"));
        toastGone();
        // Saved unchanged: the update keeps the record and goes to this partner only.
        QVERIFY(clickName(QStringLiteral("savePartner")));
        QVERIFY(waitFor(QStringLiteral("partnerDetailScreen")));
        // Only the record's own save counts here; the two PUTs of the assigned products went to a
        // longer path.
        QTRY_COMPARE(int(sent(QStringLiteral("/api/distribution/partners/48"), "PUT").size()), 1);
        const Json update = bodyOf(sent(QStringLiteral("/api/distribution/partners/48"), "PUT").at(0));
        QCOMPARE(update["creditLimit"], Json(25000.0));
        QCOMPARE(update["name"], Json("Gupta Milk Agency"));
        // Saving the record must leave the assignments alone: both are still stored, under the
        // partner's id as a text key.
        QCOMPARE(backend.state()["milkAssigned"]["48"].size(), size_t(2));
    }

    void anAgentBodyKeepsItsTypes()
    {
        QVERIFY(openPartners());
        // The search typed before is still in force and shown; cleared, every partner shows again.
        QCOMPARE(textOf(QStringLiteral("partnerSearch")), QStringLiteral("Gupta"));
        QVERIFY(typeInto(QStringLiteral("partnerSearch"), QString(), true));
        QVERIFY(waitFor(QStringLiteral("partner_1")));
        // The blanks around the name are there to be trimmed, and the 25 crates are there to be
        // dropped for an agent.
        fillNew(QStringLiteral("AGENT"), QStringLiteral(" Ravi Agent "), QStringLiteral("9811122233"),
                QStringLiteral("5000"), QStringLiteral("25"));
        QVERIFY(waitFor(QStringLiteral("agentNotice")));
        // Choosing AGENT has replaced the typed 25 with 0.
        QCOMPARE(textOf(QStringLiteral("partnerCrateLimit")), QStringLiteral("0"));
        QVERIFY(!waitFor(QStringLiteral("allowDrivers"))->property("checked").toBool());
        // One of the two permissions is switched on and the other left, so the body must show true
        // for drivers and false for vehicles. Equal values would not reveal a mix-up.
        QVERIFY(clickName(QStringLiteral("allowDrivers")));
        QVERIFY(clickName(QStringLiteral("savePartner")));
        QVERIFY(waitFor(QStringLiteral("partnersListScreen")));
        // The distributor's POST is still in the log, so the agent's is the second one, at index
        // 1.
        QTRY_COMPARE(int(sent(QStringLiteral("/api/distribution/partners"), "POST").size()), 2);
        const Json body = bodyOf(sent(QStringLiteral("/api/distribution/partners"), "POST").at(1));
        // Optional fields left blank (email, GST number, code) go out as null and are not left out
        // of the body.
        const Json expected = Json::parse(R"({"name":"Ravi Agent","phone":"9811122233","email":null,
            "address":"12 Mill Road","gstNumber":null,"partnerType":"AGENT","status":"ACTIVE","creditLimit":5000.0,
            "crateLimit":0,"code":null,"allowDriverManagement":true,"allowVehicleManagement":false,"crateLimitEnabled":false})");
        // Compared with their kinds: 5000.0 is a decimal, 0 a whole number.
        QCOMPARE(QString::fromStdString(body.dump()), QString::fromStdString(expected.dump()));
        QVERIFY(body["creditLimit"].is_number_float() && body["crateLimit"].is_number_integer());
        toastGone();
    }

    void aLedgerPaymentLowersTheBalance()
    {
        QVERIFY(openDetail(2));
        QTRY_COMPARE(textOf(QStringLiteral("partnerField_Name")), QStringLiteral("Partner 02 Distributors"));
        QTRY_COMPARE(textOf(QStringLiteral("partnerCurrentOutstanding")), QStringLiteral("₹200.00"));
        QVERIFY(clickName(QStringLiteral("partnerTab_ledger")));
        QTRY_COMPARE(textOf(QStringLiteral("partnerLedgerTotal")), QStringLiteral("₹200.00"));
        QVERIFY(waitFor(QStringLiteral("ledgerEmpty")));
        QVERIFY(clickName(QStringLiteral("recordPaymentButton")));
        QVERIFY(waitFor(QStringLiteral("recordPaymentDialog")));
        // Nothing that is no positive amount is sent: the rule's words, naming the field, under it.
        for (const char *typed : {"0", "1e5", "-150"}) {
            QVERIFY(typeInto(QStringLiteral("paymentAmount"), QString::fromLatin1(typed), true));
            QVERIFY(clickName(QStringLiteral("paymentRecord")));
            QTRY_VERIFY2(waitFor(QStringLiteral("paymentAmount"))->property("errorText").toString().startsWith(QStringLiteral("Amount")),
                         typed);
            QVERIFY(sent(QStringLiteral("/api/distribution/partners/2/ledger/payment"), "POST").empty());
        }
        QVERIFY(typeInto(QStringLiteral("paymentAmount"), QStringLiteral("150"), true));
        QVERIFY(typeInto(QStringLiteral("paymentNote"), QStringLiteral("counter cash")));
        QVERIFY(pick(QStringLiteral("paymentMethod"), QStringLiteral("UPI")));
        QVERIFY(clickName(QStringLiteral("paymentRecord")));
        QVERIFY(toastShown(QStringLiteral("Payment recorded successfully")));
        QTRY_VERIFY(!shownNow(QStringLiteral("recordPaymentDialog")));
        const Json payment = bodyOf(sent(QStringLiteral("/api/distribution/partners/2/ledger/payment"), "POST").at(0));
        // Parsing again with nlohmann::json sorts the keys, so the comparison does not depend on
        // the order in which the client wrote them. The typed 150 must still go out as the decimal
        // 150.0.
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(payment.dump()).dump()),
                 QStringLiteral(R"({"amount":150.0,"note":"counter cash","paymentMethod":"UPI"})"));
        // 200 owed less 150 paid leaves 50.
        QTRY_COMPARE(textOf(QStringLiteral("partnerLedgerTotal")), QStringLiteral("₹50.00"));
        // Entry 0 is the newest. A payment is written with a plus, although it lowers what the
        // partner owes.
        QCOMPARE(textOf(QStringLiteral("ledgerAmount_0")), QStringLiteral("+₹150.00"));
        QCOMPARE(partner(2)["currentBalance"], Json(50));
        snap(QStringLiteral("ledger"));
        toastGone();
        // A charge goes out negative and raises the balance again.
        QVERIFY(clickName(QStringLiteral("recordPaymentButton")));
        QVERIFY(pick(QStringLiteral("paymentType"), QStringLiteral("Debit (Charge / Adjustment)")));
        // The amount is typed without a sign; the choice of "Debit" alone makes it -100 in the
        // body.
        QVERIFY(typeInto(QStringLiteral("paymentAmount"), QStringLiteral("100")));
        QVERIFY(clickName(QStringLiteral("paymentRecord")));
        // 50 + 100 = 150: the charge goes on top of what the payment left.
        QTRY_COMPARE(textOf(QStringLiteral("partnerLedgerTotal")), QStringLiteral("₹150.00"));
        QCOMPARE(bodyOf(sent(QStringLiteral("/api/distribution/partners/2/ledger/payment"), "POST").at(1))["amount"], Json(-100.0));
        QCOMPARE(textOf(QStringLiteral("ledgerAmount_0")), QStringLiteral("-₹100.00"));
        QVERIFY(clickName(QStringLiteral("partnerTab_details")));
        // The details tab must follow the ledger without the screen being opened again. It showed
        // 200 when this test began.
        QTRY_COMPARE(textOf(QStringLiteral("partnerCurrentOutstanding")), QStringLiteral("₹150.00"));
        toastGone();
    }

    // The history writes a demand's quantity in the units of its lines: litres, packs by their size, packs of no
    // known size and weights in their own units; money entries stay rupees.
    void theHistoryWritesEachDemandInItsUnits()
    {
        // The times run from newest to oldest, so entry numbers on the screen match positions in
        // this list. The second entry has its type in lower case and must still be read as a
        // demand.
        const Json entries = Json::parse(R"([
            {"type":"DEMAND","status":"APPROVED","createdAt":"2027-01-02T06:00:00Z","amount":21,
             "products":[{"quantity":18,"unit":"PCS","variantName":"500 ml"},{"quantity":3,"unit":"PCS","productName":"Paneer"}]},
            {"type":"demand","status":"PENDING","createdAt":"2027-01-02T05:00:00Z","amount":4,"unit":"PCS","variantName":"1 l"},
            {"type":"DEMAND","status":"FULFILLED","createdAt":"2027-01-02T04:00:00Z","amount":6},
            {"type":"DEMAND","status":"APPROVED","createdAt":"2027-01-02T03:00:00Z","amount":"2.5","unit":"KG"},
            {"type":"PAYMENT","status":"CREDIT","createdAt":"2027-01-02T02:00:00Z","amount":150}])");
        // 18 packs of 500 ml make 9 litres, and the 3 pieces of paneer, with no size, stay pieces;
        // the entry's own amount of 21 is not shown. 4 packs of 1 l make 4 litres, an amount with
        // no unit at all reads as litres, and the text "2.5" is taken as a number.
        const QStringList shown = {QStringLiteral("9.00 L + 3 pcs"), QStringLiteral("4.00 L"), QStringLiteral("6.00 L"),
                                   QStringLiteral("2.50 kg"), QStringLiteral("₹150.00")};
        // Queued before the screen opens, so the answer is ready whenever the screen asks for the
        // history.
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/partners/2/history"), 200,
                                    Json{{"status", true}, {"message", "ok"}, {"data", Json{{"history", entries}}}}));
        QVERIFY(openDetail(2));
        QTRY_COMPARE(textOf(QStringLiteral("partnerField_Name")), QStringLiteral("Partner 02 Distributors"));
        QVERIFY(clickName(QStringLiteral("partnerTab_history")));
        // Uses find and not waitFor, so that each poll of the comparison returns at once; an entry
        // not there yet reads as empty and is tried again.
        const auto amountOf = [this](int i) {
            QQuickItem *amount = driver.find(QStringLiteral("historyAmount_%1").arg(i));
            return amount ? amount->property("text").toString() : QString();
        };
        // Once the last entry is there, the ones before it can be read in turn.
        QVERIFY(waitFor(QStringLiteral("historyEntry_%1").arg(shown.size() - 1)));
        for (int i = 0; i < shown.size(); ++i)
            QTRY_COMPARE(amountOf(i), shown.at(i));
        snap(QStringLiteral("history"));
    }

    // Back from the partner after a payment, its card shows the new balance.
    void theListCardFollowsAPayment()
    {
        QVERIFY(openPartners());
        QTRY_COMPARE(textOf(QStringLiteral("partnerOutstanding_3")), QStringLiteral("Outstanding: ₹300.00"));
        QVERIFY(clickName(QStringLiteral("partnerOutstanding_3")));
        QQuickItem *detail = waitFor(QStringLiteral("partnerDetailScreen"));
        QVERIFY(detail);
        QVERIFY(clickName(QStringLiteral("partnerTab_ledger")));
        QVERIFY(clickName(QStringLiteral("recordPaymentButton")));
        QVERIFY(typeInto(QStringLiteral("paymentAmount"), QStringLiteral("100")));
        QVERIFY(clickName(QStringLiteral("paymentRecord")));
        // 300 less 100 leaves 200, the same figure the list's card must show after the return.
        QTRY_COMPARE(textOf(QStringLiteral("partnerLedgerTotal")), QStringLiteral("₹200.00"));
        toastGone();
        // The button is looked for inside the detail screen, since another screen in the window
        // may have a back button of the same name.
        QVERIFY(driver.click(driver.findIn(detail, QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!shownNow(QStringLiteral("partnerDetailScreen")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("partnerOutstanding_3")), QStringLiteral("Outstanding: ₹200.00"), 10000);
    }

    void thePolicySavesItsNineKeysOnce()
    {
        QVERIFY(openDetail(2));
        QVERIFY(clickName(QStringLiteral("partnerTab_policies")));
        QVERIFY(clickName(QStringLiteral("partnerEditPolicy")));
        QVERIFY(waitFor(QStringLiteral("partnerPolicyScreen")));
        // The switch turns on when the stored policy has arrived. Editing before that could have
        // the changes overwritten by the loaded values.
        QTRY_VERIFY(waitFor(QStringLiteral("policy_canCreateDemand"))->property("checked").toBool());
        QVERIFY(clickName(QStringLiteral("policy_allowPartnerManagement")));
        QVERIFY(pick(QStringLiteral("policyInvoiceTiming"), QStringLiteral("WEEKLY")));
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/partners/2/policy"}, {"method", "PUT"}, {"commit", true},
                                   {"delayMs", 1500}, {"body", {{"status", true}, {"message", "Policy updated successfully"}}}}));
        QQuickItem *save = waitFor(QStringLiteral("savePolicy"));
        QVERIFY(driver.click(save));
        // The second tap comes 300 ms into a save held back for 1500 ms, so a form that did not
        // ignore it would send a second PUT.
        QTest::qWait(300);
        QVERIFY(driver.click(save));
        QVERIFY(waitFor(QStringLiteral("partnerDetailScreen")));
        const Json puts = sent(QStringLiteral("/api/distribution/partners/2/policy"), "PUT");
        QCOMPARE(int(puts.size()), 1);
        // All nine keys go out, the untouched ones with their loaded values, and only the timing
        // and partner management carry this test's edits. The texts are compared as they stand, so
        // the order of the keys counts as well.
        QCOMPARE(QString::fromStdString(bodyOf(puts.at(0)).dump()),
                 QStringLiteral(R"({"grnMode":"AUTO","invoiceTiming":"WEEKLY","autoForceGrn":false,"autoForceInvoice":false,"canTransferToOtherPartners":false,"canCreateDemand":true,"allowDriverManagement":false,"allowVehicleManagement":false,"allowPartnerManagement":true})"));
        toastGone();
    }

    void aFailedReadShowsNeitherAnotherPartnerNorZero()
    {
        // Partner 2 was open; partner 3's record fails: nothing of partner 2 shows, and no action reaches it.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/partners/3"}, {"method", "GET"}, {"status", 500},
                                   {"body", {{"status", false}, {"message", "down"}}}}));
        QVERIFY(openDetail(3));
        QVERIFY(waitFor(QStringLiteral("partnerMissing")));
        // (the screen left behind may still be sliding out)
        QTRY_VERIFY_WITH_TIMEOUT(!itemWithText(driver.top(), QStringLiteral("Partner 02 Distributors"), true), 3000);
        QVERIFY(!shownNow(QStringLiteral("partnerEdit")));
        toastGone();
        // Its credit read fails too: the figures are unavailable, not ₹0.00.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/partners/3/credit"}, {"status", 500},
                                   {"body", {{"status", false}, {"message", "down"}}}}));
        // The retry reads the record and the credit figures anew. The record now comes through
        // while the credit fails, so the name and "Unavailable" must stand side by side.
        QVERIFY(clickName(QStringLiteral("partnerRetry")));
        QTRY_COMPARE(textOf(QStringLiteral("partnerField_Name")), QStringLiteral("Partner 03 Distributors"));
        QTRY_COMPARE(textOf(QStringLiteral("partnerCurrentOutstanding")), QStringLiteral("Unavailable"));
        QCOMPARE(textOf(QStringLiteral("partnerAvailableCredit")), QStringLiteral("Unavailable"));

        // The form of a partner whose read fails shows no other partner and saves nothing.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/partners/4"}, {"method", "GET"}, {"status", 500},
                                   {"body", {{"status", false}, {"message", "down"}}}}));
        // The create route with a partner's id opens the form to edit that partner.
        Navigator::instance().toNamed(QStringLiteral("/milkDistribution/partners/create"),
                                      QVariantMap{{QStringLiteral("partnerId"), 4}});
        QVERIFY(waitFor(QStringLiteral("partnerCreateScreen")));
        QVERIFY(waitFor(QStringLiteral("partnerFormMissing")));
        QCOMPARE(textOf(QStringLiteral("partnerName")), QString());
        QVERIFY(!shownNow(QStringLiteral("assignedPanel")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("savePartner")));
        QVERIFY(waitFor(QStringLiteral("milkFormSnackbar")));
        QTest::qWait(300);
        QVERIFY(sent(QStringLiteral("/api/distribution/partners/4"), "PUT").empty());
        // Partner 3 was the last one open, so its path is checked too: a form without a record
        // must not write to the partner before it.
        QVERIFY(sent(QStringLiteral("/api/distribution/partners/3/assigned-products"), "PUT").empty());
        QVERIFY(sent(QStringLiteral("/api/distribution/partners/4/assigned-products"), "PUT").empty());
    }

    void cleanupTestCase() { engine.reset(); }
};

// The application is created first and configured before the test object exists. The test object
// is destroyed before the application, as locals go in reverse order.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkPartnerRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkpartnerroad.moc"
