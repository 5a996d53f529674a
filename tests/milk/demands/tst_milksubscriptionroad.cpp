// Standing orders through the window only, against the stand-in: the owner's form checks its inputs,
// creates a weekly subscription for a partner, and the detail suspends and activates it and shows its
// history; another subscription opened after it never shows the first one's record or history.

#include "Await.h"
#include "../MilkRoad.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "catalog/CatalogListing.h"
#include "db/DatabaseService.h"
#include "sync/ProductSyncService.h"
#include "milk/demands/Subscriptions.h"
#include "milk/core/UserAccess.h"
#include "i18n/LocalString.h"
#include "TextClip.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QDate>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <utility>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

class MilkSubscriptionRoadTest : public QObject, protected MilkRoad
{
    Q_OBJECT

public:
    MilkSubscriptionRoadTest() : MilkRoad(QStringLiteral("subscriptionroad-")) {}

private:
    bool openSubscriptions()
    {
        return openMilkScreen(QStringLiteral("Setup & configuration"), QStringLiteral("Subscriptions"),
                              QStringLiteral("subscriptionsListScreen"));
    }
    // The create requests sent.
    Json creations()
    {
        Json out = Json::array();
        const Json all = backend.requests(QStringLiteral("distribution/subscriptions"));
        for (const Json &r : all)
            if (r["method"] == Json("POST"))
                out.push_back(r);
        return out;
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
        if (QTest::currentTestFailed())
            return;
        signIn(demo::kOwnerMobile);
    }

    void theFormChecksItsInputs()
    {
        // The sign-in's pull has landed: the listing is the store file's first page (favourites, then by
        // name), which does not hold "Toned Milk" in a catalogue of 360.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::productSyncService().getLastSyncTime().has_value() &&
                                     !DatabaseService::productSyncService().isRunning(),
                                 60000);
        QVERIFY(openSubscriptions());
        QVERIFY(waitFor(QStringLiteral("milkListEmpty")));
        QVERIFY(clickName(QStringLiteral("addSubscriptionButton")));
        QVERIFY(waitFor(QStringLiteral("subscriptionCreateScreen")));
        QCOMPARE(textOf(QStringLiteral("subscriptionInfo")),
                 QStringLiteral("DAILY subscriptions will generate demands every day."));
        QVERIFY(typeInto(QStringLiteral("subscriptionCustomerId"), QStringLiteral("7a")));
        QVERIFY(typeInto(QStringLiteral("subscriptionQuantity"), QStringLiteral("0")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QTRY_COMPARE(textOf(QStringLiteral("subscriptionCustomerError")), QStringLiteral("Invalid customer ID"));
        QCOMPARE(textOf(QStringLiteral("subscriptionProductError")), QStringLiteral("Please select a product"));
        QCOMPARE(textOf(QStringLiteral("subscriptionQuantityError")), QStringLiteral("Please enter a valid quantity"));
        // Weekly without a day is stopped before anything goes out.
        QVERIFY(clickName(QStringLiteral("subscriptionType_PARTNER")));
        QVERIFY(clickName(QStringLiteral("subscriptionPartner")));
        QVERIFY(click(driver.waitForText(QStringLiteral("Sharma Dairy Distributors"))));
        // The product is picked by its name from the catalogue, never typed as an id, also one on a page the
        // listing has not loaded.
        QVERIFY(!driver.find(QStringLiteral("subscriptionProductId")));
        CatalogListing *listing = CatalogListing::find();
        QVERIFY(listing);
        QTRY_VERIFY(!listing->products().isEmpty() && !listing->isLoading());
        for (const Product &p : listing->products())
            QVERIFY2(p.name.value_or(QString()) != QStringLiteral("Toned Milk"), "the first page holds the product");
        QVERIFY(typeInto(QStringLiteral("subscriptionProductSearch"), QStringLiteral("Toned")));
        QVERIFY(clickName(QStringLiteral("subscriptionProduct")));
        QVERIFY(click(driver.waitForText(QStringLiteral("Toned Milk"))));
        QVERIFY(typeInto(QStringLiteral("subscriptionQuantity"), QStringLiteral("2.5"), true));
        QVERIFY(clickName(QStringLiteral("subscriptionFrequency_WEEKLY")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QVERIFY(toastShown(QStringLiteral("Please select day of week for WEEKLY subscription")));
        QVERIFY(creations().empty());
    }

    void aWeeklySubscriptionIsCreatedSuspendedAndActivated()
    {
        QVERIFY(clickName(QStringLiteral("subscriptionWeekday_Wednesday")));
        QVERIFY(typeInto(QStringLiteral("subscriptionDeliveryTime"), QStringLiteral("  09:00 AM ")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QVERIFY(waitFor(QStringLiteral("subscription_1")));
        const Json sent = creations().at(0)["body"];
        const QDate today = QDate::currentDate();
        const Json expected{{"customerId", 1}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 2.5},
                            {"frequency", "WEEKLY"}, {"startDate", today.toString(Qt::ISODate).toStdString()},
                            {"endDate", nullptr}, {"preferredDeliveryTime", "09:00 AM"}, {"dayOfWeek", 3}};
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(sent.dump()).dump()),
                 QString::fromStdString(nlohmann::json::parse(expected.dump()).dump()));
        QVERIFY(sent["customerId"].is_number_integer() && sent["productId"].is_number_integer() && sent["dayOfWeek"].is_number_integer());
        QVERIFY(sent["quantity"].is_number_float());
        QCOMPARE(textOf(QStringLiteral("subscriptionDay_1")), QStringLiteral("Day of Week: Wednesday"));
        QCOMPARE(textOf(QStringLiteral("subscriptionQuantity_1")), QStringLiteral("Quantity: 2.50"));
        toastGone();

        QVERIFY(clickName(QStringLiteral("subscription_1")));
        QVERIFY(waitFor(QStringLiteral("subscriptionDetailScreen")));
        QTRY_COMPARE(textOf(QStringLiteral("subscriptionField_Customer")),
                     QStringLiteral("Sharma Dairy Distributors"));
        // Two cards: the subscription's own rows, then its schedule's.
        QCOMPARE(textOf(QStringLiteral("subscriptionCardTitle_0")), QStringLiteral("Subscription Information"));
        QCOMPARE(textOf(QStringLiteral("subscriptionCardTitle_1")), QStringLiteral("Schedule Information"));
        for (const auto &[field, card] : {std::pair{"Customer", 0}, std::pair{"Status", 0}, std::pair{"Start Date", 1}, std::pair{"End Date", 1}}) {
            QQuickItem *row = waitFor(QStringLiteral("subscriptionField_") + QString::fromLatin1(field));
            QQuickItem *box = waitFor(QStringLiteral("subscriptionCard_%1").arg(card));
            QVERIFY2(row && box && box->isAncestorOf(row), field);
        }
        QVERIFY(clickName(QStringLiteral("subscriptionSuspend")));
        QVERIFY(toastShown(QStringLiteral("Subscription suspended successfully")));
        QTRY_COMPARE(textOf(QStringLiteral("subscriptionField_Status")), QStringLiteral("SUSPENDED"));
        toastGone();
        QVERIFY(clickName(QStringLiteral("subscriptionActivate")));
        QVERIFY(toastShown(QStringLiteral("Subscription activated successfully")));
        QTRY_COMPARE(textOf(QStringLiteral("subscriptionField_Status")), QStringLiteral("ACTIVE"));
        QCOMPARE(backend.state()["milkSubscriptions"][0]["status"], Json("ACTIVE"));

        // The history is the demands the server generated from it ({generatedDate, demand}), newest first.
        for (const char *shift : {"MORNING", "EVENING"})
            QCOMPARE(backend.control("POST", QStringLiteral("/__control/generateSubscriptionDemand"),
                                     Json{{"subscriptionId", 1}, {"date", "2031-05-06"}, {"shift", shift}}).status, 200);
        const Json made = backend.state()["milkDemands"];
        QCOMPARE(made.size(), size_t(2));
        QVERIFY(clickName(QStringLiteral("subscriptionTab_history")));
        QVERIFY(waitFor(QStringLiteral("subscriptionHistory_1")));
        QVERIFY(!shown(QStringLiteral("subscriptionHistory_2")));
        const QDate generated = QDate::fromString(QString::fromStdString(made[1]["createdAt"].get<std::string>()).left(10), Qt::ISODate);
        // A date-time shows its date, as the language writes a day (never the ISO text).
        QCOMPARE(textOf(QStringLiteral("subscriptionHistoryTitle_0")), QLocale(QLocale::English).toString(generated, QStringLiteral("dd MMM yyyy")));
        QCOMPARE(textOf(QStringLiteral("subscriptionHistoryLine_0")), QStringLiteral("EVENING • Qty: 2.5"));
        QCOMPARE(textOf(QStringLiteral("subscriptionHistoryLine_1")), QStringLiteral("MORNING • Qty: 2.5"));
        QCOMPARE(waitFor(QStringLiteral("subscriptionHistoryStatus_0"))->property("text").toString(), QStringLiteral("CREATED"));
        snap(QStringLiteral("history"));
    }

    void anotherSubscriptionNeverShowsTheFirst()
    {
        // A second, daily one for a direct customer; its detail and history are its own.
        Navigator::instance().pop();
        QVERIFY(waitFor(QStringLiteral("subscriptionsListScreen")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("addSubscriptionButton")));
        QVERIFY(waitFor(QStringLiteral("subscriptionCreateScreen")));
        QTest::qWait(400);
        QVERIFY(typeInto(QStringLiteral("subscriptionCustomerId"), QStringLiteral("41")));
        // Any product of the catalogue (the first case picks one by its name).
        QQuickItem *products = waitFor(QStringLiteral("subscriptionProduct"));
        QTRY_VERIFY_WITH_TIMEOUT(products->property("count").toInt() > 0, 10000);
        QVERIFY(QMetaObject::invokeMethod(products, "activated", Q_ARG(int, 0)));
        QVERIFY(typeInto(QStringLiteral("subscriptionQuantity"), QStringLiteral("1")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QVERIFY(waitFor(QStringLiteral("subscription_2")));
        QVERIFY(!creations().at(1)["body"].contains("dayOfWeek"));
        toastGone();
        // The second one's read is held back: nothing of the first shows meanwhile.
        const Json second = backend.state()["milkSubscriptions"][1];
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/subscriptions/2"}, {"method", "GET"}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"data", second}}}}));
        QVERIFY(clickName(QStringLiteral("subscription_2")));
        QVERIFY(waitFor(QStringLiteral("subscriptionDetailScreen")));
        QVERIFY(!driver.find(QStringLiteral("subscriptionSuspend")) || !drawn(driver.find(QStringLiteral("subscriptionSuspend"))));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("subscriptionField_Customer")),
                                  QStringLiteral("Customer 41"), 10000);
        QVERIFY(clickName(QStringLiteral("subscriptionTab_history")));
        QVERIFY(waitFor(QStringLiteral("subscriptionHistoryEmpty"))); // none generated from this one
        QVERIFY(!shown(QStringLiteral("subscriptionHistory_0")));

        // "Delete" asks through the shared confirmation: a refusal leaves it open; a deletion closes it and the
        // detail stays.
        QVERIFY(clickName(QStringLiteral("subscriptionTab_details")));
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/subscriptions/2"), 500,
                                    Json{{"status", false}, {"message", "Deletion refused"}}, 0, QStringLiteral("DELETE")));
        QVERIFY(clickName(QStringLiteral("subscriptionDelete")));
        QCOMPARE(textOf(QStringLiteral("confirmationMessage")), QStringLiteral("Are you sure you want to delete this subscription?"));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(toastShown(QStringLiteral("Deletion refused")));
        QVERIFY(drawn(waitFor(QStringLiteral("confirmationMessage"))));
        QCOMPARE(backend.state()["milkSubscriptions"].size(), size_t(2));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(toastShown(QStringLiteral("Subscription deleted successfully")));
        QTRY_VERIFY_WITH_TIMEOUT(!driver.find(QStringLiteral("confirmationMessage")) || !drawn(driver.find(QStringLiteral("confirmationMessage"))), 5000);
        QCOMPARE(backend.state()["milkSubscriptions"].size(), size_t(1));
        QVERIFY(drawn(waitFor(QStringLiteral("subscriptionDetailScreen"))));
    }

    // A partner's long name wraps on its card to the lines it needs and the card grows with it, its lines
    // inside its padding, in each language and at two widths; nothing else on the list is drawn over it or
    // cuts it (the card's head was 40 px high and elided the name).
    void aPartnersNameIsDrawnWhole_data() { everyLanguage(); }
    void aPartnersNameIsDrawnWhole()
    {
        QFETCH(QString, locale);
        const QString name = QStringLiteral("Sharma Dairy Distributors and Cold Storage, Salt Lake Sector V, Plot 14 opposite the "
                                            "Municipal Water Tank, Bidhannagar, North 24 Parganas");
        // The server keeps the partner's name on the subscription as it was when made: one made for the
        // partner while so named (once, for every language).
        QString id;
        const Json held = backend.state(); // held while its subscriptions are read
        for (const Json &s : held["milkSubscriptions"])
            if (s["customerName"] == Json(name.toStdString()))
                id = QString::number(s["id"].get<int>());
        if (id.isEmpty()) {
            const QString before = renamePartner(Json(2), name);
            QVERIFY(!before.isEmpty());
            const auto restore = qScopeGuard([&] { renamePartner(Json(2), before); });
            const Json session = backend.control("POST", QStringLiteral("/api/auth/validateOtp"),
                                                 Json{{"mobile", demo::kOwnerMobile}, {"otp", json::ss(TestBackend::devOtp())},
                                                      {"deviceToken", "Windows_test"}}).body;
            QVERIFY2(session.contains("data") && session["data"].contains("token"), session.dump().c_str());
            const Json made = backend.control("POST", QStringLiteral("/api/distribution/subscriptions"),
                                              Json{{"customerId", 2}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 1},
                                                   {"frequency", "DAILY"}, {"startDate", QDate::currentDate().toString(Qt::ISODate).toStdString()},
                                                   {"endDate", nullptr}, {"preferredDeliveryTime", "07:00 AM"}},
                                              json::qs(session["data"]["token"].get<std::string>())).body;
            QVERIFY2(made.value("status", false), made.dump().c_str());
            id = QString::number(made["data"]["id"].get<int>());
        }
        const auto back = qScopeGuard([&] {
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            window->resize(QSize(1366, 768));
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        });
        LocalString::instance().setLocale(locale);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(openSubscriptions());
        QVERIFY(clickName(QStringLiteral("milkRefresh"))); // made on the server by another device
        longLineStaysWhole(QStringLiteral("subscriptionCustomer_") + id, name, QStringLiteral("subscription_") + id,
                           QStringLiteral("long-partner-") + locale, {QStringLiteral("subscriptionQuantity_") + id});
        if (QTest::currentTestFailed())
            return;
        // The name begins at the card's padding.
        QQuickItem *card = waitFor(QStringLiteral("subscription_") + id);
        QQuickItem *line = waitFor(QStringLiteral("subscriptionCustomer_") + id);
        QVERIFY(card && line);
        QVERIFY(line->mapRectToItem(card, QRectF(0, 0, 1, 1)).left() <= card->property("padding").toReal() + 0.5);
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkSubscriptionRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milksubscriptionroad.moc"
